#include "app/product_info.h"

#include "app/app_util.h"
#include "app/file_util.h"

#include <wx/stdpaths.h>

namespace {
// The title is stored with "+" for blanks, as it is on the update server.
const char kStoredProductTitle[] = "Veltrano+Quillory";
}  // namespace

wxString ProductInfo::GetCompanyName() { return "Veltrano"; }

wxString ProductInfo::GetProductTitle() {
    wxString title = kStoredProductTitle;
    title.Replace("+", " ");
    return title;
}

wxString ProductInfo::GetVersion() { return "2.1.7"; }

wxString ProductInfo::GetDocumentsDir() {
    wxString documents = wxStandardPaths::Get().GetDocumentsDir();
    documents.Replace("\\", "/");
    return documents;
}

wxString ProductInfo::DataDirIn(const wxString& documents_dir, const wxString& suffix) {
    wxString path = documents_dir;
    path.Replace("\\", "/");
    path += "/" + GetCompanyName() + suffix;
    FileUtil::MakeDir(path);
    path += "/" + GetProductTitle();
    FileUtil::MakeDir(path);
    return path;
}

wxString ProductInfo::GetDataDir(const wxString& suffix) {
    return DataDirIn(GetDocumentsDir(), suffix);
}

wxString ProductInfo::GetFilesDir() { return GetDataDir(" files"); }

wxString ProductInfo::GetLanguageFilePath() { return GetFilesDir() + "/language.txt"; }

wxString ProductInfo::GetOpenedFoldersFilePath() { return GetFilesDir() + "/opened-folders.txt"; }

wxString ProductInfo::GetOptionFilePath() { return AppUtil::GetInstallDir() + "/option.cfg"; }

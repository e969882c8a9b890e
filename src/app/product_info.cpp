#include "app/product_info.h"

#include "app/app_util.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

namespace {
// The title is stored with "+" for blanks, as it is on the update server.
const char kStoredProductTitle[] = "Veltrano+Quillory";
// The program's folder in the user's data folder, named as the command is.
const char kSettingsFolderName[] = "quillory";
const char kLanguageFileName[] = "language.txt";

// The platform's per-user data folder itself, without the program's name
// wx would append (the executable's, which the test programs do not share).
wxString UserDataBaseDir() {
#if defined(__UNIX__) && !defined(__APPLE__)
    // wx 3.2 puts only the configuration in the XDG folders, even with the
    // XDG layout: the data folder follows the XDG variables here. A relative
    // XDG_DATA_HOME is invalid and ignored.
    wxString dir;
    if (wxGetEnv("XDG_DATA_HOME", &dir) && wxIsAbsolutePath(dir)) return dir;
    return wxFileName::GetHomeDir() + "/.local/share";
#else
    wxStandardPaths& paths = wxStandardPaths::Get();
    int app_info = wxStandardPaths::AppInfo_None;
    for (int part : {wxStandardPaths::AppInfo_AppName, wxStandardPaths::AppInfo_VendorName}) {
        if (paths.UsesAppInfo(part)) app_info |= part;
    }
    paths.UseAppInfo(wxStandardPaths::AppInfo_None);
    const wxString dir = paths.GetUserDataDir();
    paths.UseAppInfo(app_info);  // as any other user of the paths expects them
    return dir;
#endif
}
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

wxString ProductInfo::FilesDirIn(const wxString& user_data_dir) {
    wxString path = user_data_dir;
    path.Replace("\\", "/");
    path += "/" + wxString(kSettingsFolderName);
    // The user's own: what the program remembers is nobody else's business.
    wxFileName::Mkdir(path, wxS_IRUSR | wxS_IWUSR | wxS_IXUSR, wxPATH_MKDIR_FULL);
    return path;
}

wxString ProductInfo::GetFilesDir() { return FilesDirIn(UserDataBaseDir()); }

wxString ProductInfo::OldFilesDirIn(const wxString& documents_dir) {
    wxString path = documents_dir;
    path.Replace("\\", "/");
    return path + "/" + GetCompanyName() + " files/" + GetProductTitle();
}

bool ProductInfo::MoveOldLanguageFile(const wxString& old_dir, const wxString& new_dir) {
    const wxString old_file = old_dir + "/" + kLanguageFileName;
    const wxString new_file = new_dir + "/" + kLanguageFileName;
    if (!wxFileExists(old_file) || wxFileExists(new_file)) return false;
    // Across file systems this copies and deletes.
    if (!wxRenameFile(old_file, new_file, false)) return false;
    // Only folders the move emptied go; rmdir refuses any other.
    wxLogNull quiet;
    if (wxRmdir(old_dir)) wxRmdir(AppUtil::ParentOf(old_dir));
    return true;
}

wxString ProductInfo::GetLanguageFilePath() {
    const wxString dir = GetFilesDir();
    MoveOldLanguageFile(OldFilesDirIn(GetDocumentsDir()), dir);
    return dir + "/" + kLanguageFileName;
}

wxString ProductInfo::GetOpenedFoldersFilePath() { return GetFilesDir() + "/opened-folders.txt"; }

wxString ProductInfo::GetOptionFilePath() { return AppUtil::GetInstallDir() + "/option.cfg"; }

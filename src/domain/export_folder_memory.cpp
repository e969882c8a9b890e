#include "domain/export_folder_memory.h"

#include "app/product_info.h"
#include "tool/nk_tool.h"

#include <wx/filefn.h>

#include <cstdio>

namespace {
// A path longer than this is no folder this program wrote.
constexpr size_t kLongestPath = 4096;
}  // namespace

wxString ExportFolderMemory::FilePath() {
    return ProductInfo::GetFilesDir() + "/export-folder.txt";
}

wxString ExportFolderMemory::StartFolder() { return StartFolderFrom(FilePath()); }

void ExportFolderMemory::Remember(const wxString& folder) { RememberIn(FilePath(), folder); }

wxString ExportFolderMemory::StartFolderFrom(const wxString& path) {
    UniqueFile file(NKfopen(path.utf8_str(), "rb"));
    if (file) {
        char text[kLongestPath + 1] = {};
        const size_t got = std::fread(text, 1, kLongestPath, file.get());
        const wxString folder = wxString::FromUTF8(text, got);
        // A folder that was removed or renamed since would open the dialog
        // somewhere arbitrary.
        if (!folder.empty() && wxDirExists(folder)) return folder;
    }
    return ProductInfo::GetDocumentsDir();
}

void ExportFolderMemory::RememberIn(const wxString& path, const wxString& folder) {
    UniqueFile file(NKfopen(path.utf8_str(), "wb"));
    if (!file) return;  // the dialog starts in the documents folder next time
    const wxScopedCharBuffer utf8 = folder.utf8_str();
    std::fwrite(utf8.data(), 1, utf8.length(), file.get());
}

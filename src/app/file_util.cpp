#include "app/file_util.h"

#include <wx/filefn.h>
#include <wx/log.h>

void FileUtil::MakeDir(const wxString& path) {
    if (path.empty() || wxDirExists(path)) return;
    wxLogNull quiet;  // a failure shows up where the folder is used
    wxMkdir(path);
}

wxString FileUtil::FormatSize(std::uint64_t bytes) {
    const double count = static_cast<double>(bytes);
    const double kilobytes = count / 1024;
    if (kilobytes < 1.0) return wxString::Format("%.1f B", count);
    const double megabytes = kilobytes / 1024;
    if (megabytes < 1.0) return wxString::Format("%.1f KB", kilobytes);
    const double gigabytes = megabytes / 1024;
    if (gigabytes < 1.0) return wxString::Format("%.1f MB", megabytes);
    return wxString::Format("%.1f GB", gigabytes);
}

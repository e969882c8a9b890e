#include "app/app_util.h"

#include <wx/stdpaths.h>

wxString AppUtil::ParentOf(const wxString& path) {
    wxString normalised = path;
    normalised.Replace("\\", "/");
    int slash = normalised.Find('/', true);
    return slash == wxNOT_FOUND ? wxString() : normalised.Left(static_cast<size_t>(slash));
}

wxString AppUtil::GetAppDir() {
    return ParentOf(wxStandardPaths::Get().GetExecutablePath());
}

wxString AppUtil::GetInstallDir() { return ParentOf(GetAppDir()); }

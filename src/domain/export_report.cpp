#include "domain/export_report.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <cerrno>

namespace {

// The errors a user can act on, in their words; others in the system's.
wxString WriteErrorText(int error) {
    switch (error) {
        case EACCES:
        case EPERM: return _("permission denied");
        case ENOSPC:
        case EDQUOT: return _("the disk is full");
        case EROFS: return _("the disk is read-only");
        case EISDIR:
        case ENOTEMPTY:
        case EEXIST: return _("a folder has this name");
        case ENOENT:
        case ENOTDIR: return _("the folder does not exist");
        case ENAMETOOLONG: return _("the name is too long");
        case 0: return _("unknown error");
        default: return wxSysErrorMsgStr(static_cast<unsigned long>(error));
    }
}

}  // namespace

wxString ExportFailure::Reason() const {
    switch (problem) {
        case ExportProblem::kNoRecord: return _("not a record of this kind");
        case ExportProblem::kNotInBackup: return _("not in the backup");
        case ExportProblem::kCannotRead: return _("cannot be read from the backup");
        case ExportProblem::kInsideBackup: return _("the folder is inside a backup");
        case ExportProblem::kNoTemplate: return _("the page template cannot be read");
        case ExportProblem::kCannotWrite: break;
    }
    return wxString::Format(_("cannot write: %s"), WriteErrorText(error));
}

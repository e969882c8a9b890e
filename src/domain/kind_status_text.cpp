#include "domain/kind_status_text.h"

#include "domain/recovery_service.h"

#include <wx/intl.h>

bool IsUnreadStatus(int status) { return status == kKindDamaged || status == kKindNotUnderstood; }

wxString KindStatusSentence(int status, const wxString& database) {
    switch (status) {
        case kKindDamaged:
            return wxString::Format(_("The database %s could not be read: it is damaged."), database);
        case kKindNotUnderstood:
            return wxString::Format(_("The database %s could not be read: its layout is unknown to this program."),
                                    database);
        default:
            return wxString();
    }
}

#include "window/content/backup_details_line.h"

#include "app/file_util.h"

#include <wx/arrstr.h>
#include <wx/intl.h>

wxString BackupDetailsLine(const BackupDetails& details) {
    if (!details.known) return wxString();
    wxArrayString parts;
    if (!details.model.empty()) parts.Add(wxString::Format(_("Model: %s"), details.model));
    if (!details.ios_version.empty()) parts.Add(wxString::Format(_("iOS %s"), details.ios_version));
    if (!details.phone_number.empty())
        parts.Add(wxString::Format(_("Phone number: %s"), details.phone_number));
    parts.Add(wxString::Format(_("Size on disk: %s"), FileUtil::FormatSize(details.size_on_disk)));
    parts.Add(details.encrypted ? _("Encrypted") : _("Not encrypted"));
    wxString line;
    for (const wxString& part : parts) {
        if (!line.empty()) line += wxString::FromUTF8("   \xC2\xB7   ");
        line += part;
    }
    return line;
}

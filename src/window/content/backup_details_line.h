// The one line the backup list shows about the selected backup.
#ifndef QUILLORY_WINDOW_CONTENT_BACKUP_DETAILS_LINE_H
#define QUILLORY_WINDOW_CONTENT_BACKUP_DETAILS_LINE_H

#include "domain/domain_ib.h"

#include <wx/string.h>

// "Model: iPhone14,2 · iOS 17.4 · Phone number: ... · Size on disk: 1.5 GB ·
// Encrypted", in the current language; what is unknown is left out, and
// nothing at all is said when the service could not tell.
wxString BackupDetailsLine(const BackupDetails& details);

#endif

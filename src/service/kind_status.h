// Why a kind reads as it does: read, absent from the backup, or lost to a
// damaged or unknown database. GetKindStatus answers from here, so that a
// kind that comes back empty is never taken for one the device did not have.
#ifndef QUILLORY_SERVICE_KIND_STATUS_H
#define QUILLORY_SERVICE_KIND_STATUS_H

#include "service/backup_source.h"

#include <string>

namespace service {

struct KindStatus {
    int status = 0;        // a KindReadStatus
    std::string database;  // the file at fault ("sms.db"); empty when none is
};

// Opens each database of the kind that the manifest lists and reads through
// the tables its reader knows.
KindStatus ProbeKindStatus(BackupSource& backup, int kind);

// Whether the backup's own file list can be read, and in whole.
KindStatus ProbeBackupStatus(BackupSource& backup);

}  // namespace service

#endif

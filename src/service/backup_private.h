// The service-private part of a BackupEntry: the backup it stands for and
// the texts the entry points to.
#ifndef QUILLORY_SERVICE_BACKUP_PRIVATE_H
#define QUILLORY_SERVICE_BACKUP_PRIVATE_H

#include "domain/kind_code.h"
#include "domain/recovery_service.h"
#include "service/backup_source.h"
#include "service/cancel_switch.h"
#include "service/kind_status.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

struct BackupPrivate {
    explicit BackupPrivate(service::BackupInfo info);
    BackupPrivate(const BackupPrivate&) = delete;
    BackupPrivate& operator=(const BackupPrivate&) = delete;

    service::BackupSource source;
    std::mutex reading;  // one read or unlock of this backup at a time
    service::CancelSwitch unlock_cancel;  // CancelUnlock's request to a running unlock
    std::string name;
    std::string backup_date;
    std::string serial;
    // Walking a large backup takes a while: counted once, when first asked.
    std::once_flag size_counted;
    std::uint64_t size_on_disk = 0;
    // GetKindStatus's answers, index kind + 1 (0: the backup's file list),
    // kept once known: the backup does not change while it is read, and the
    // database names handed out must stay valid. Under `reading`.
    std::array<std::optional<service::KindStatus>, kKindCount + 1> statuses;
    BackupEntry entry{};  // points at the texts above and at this object
};

#endif

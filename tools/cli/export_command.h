// "quillory-cli export": the same export as the window's Recover, for users
// who script their recovery.
#ifndef QUILLORY_TOOLS_CLI_EXPORT_COMMAND_H
#define QUILLORY_TOOLS_CLI_EXPORT_COMMAND_H

#include "domain/recovery_service.h"

#include <string>

// Exports the items of one kind of an opened backup into `folder` (created
// when missing). `items` lists 1-based item numbers in the order of `dump`,
// separated by commas; empty means every item. Returns the exit status:
// 0, 1 when items could not be written (their count on stderr) or `folder`
// lies inside a backup, 2 for bad arguments. Folders it creates are the
// user's alone (0700). With `deleted_only`, the items that hold nothing
// deleted are left out, as the window's "Deleted only" leaves them off screen.
int ExportKind(RecoveryService* service, BackupEntry* entry, int kind, const std::string& folder,
               const std::string& items, bool deleted_only = false);

#endif

// Where the databases this service reads live inside a backup: a domain and
// a path relative to it, as the manifest lists them.
#ifndef QUILLORY_SERVICE_BACKUP_PATHS_H
#define QUILLORY_SERVICE_BACKUP_PATHS_H

namespace service {

struct StoredPath {
    const char* domain;
    const char* relative_path;
};

constexpr StoredPath kSmsDatabase{"HomeDomain", "Library/SMS/sms.db"};
constexpr StoredPath kAddressBook{"HomeDomain", "Library/AddressBook/AddressBook.sqlitedb"};
// iOS 8 and later.
constexpr StoredPath kCallHistoryStore{"HomeDomain", "Library/CallHistoryDB/CallHistory.storedata"};
constexpr StoredPath kCallHistoryTempStore{"HomeDomain",
                                           "Library/CallHistoryDB/CallHistoryTemp.storedata"};
// iOS 7 and earlier.
constexpr StoredPath kCallHistoryLegacy{"WirelessDomain", "Library/CallHistory/call_history.db"};

}  // namespace service

#endif

// quillory-cli: the recovery service from the command line.
//   quillory-cli list                     the backups found, as JSON
//   quillory-cli dump SERIAL-OR-FOLDER KIND
//                                         the records of one kind, as JSON
// KIND is a kind code (0 to 9) or its name ("calls", "contacts", ...).
#include "domain/recovery_service.h"
#include "plist_json.h"
#include "service/backup_info.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const kKindNames[] = {"call-history", "contacts",    "messages",    "notes",  "safari",
                                  "calendar",     "reminders",   "voice-memos", "camera-roll", "photos"};

int Usage() {
    std::fprintf(stderr,
                 "usage: quillory-cli list\n"
                 "       quillory-cli dump SERIAL-OR-FOLDER KIND\n"
                 "KIND: 0-9 or call-history (calls), contacts, messages, notes, safari, calendar,\n"
                 "      reminders, voice-memos, camera-roll, photos\n"
                 "Backups are looked for in QUILLORY_BACKUP_PATH (folders separated by ':'),\n"
                 "else where iTunes and Finder keep them.\n");
    return 2;
}

// "Call History", "call_history", "calls" and "0" all name kind 0.
int KindFromText(std::string text) {
    std::string name;
    for (char c : text) {
        if (c == ' ' || c == '_') c = '-';
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (name == "calls") return 0;
    for (int kind = 0; kind < 10; ++kind) {
        if (name == kKindNames[kind] || name == std::to_string(kind)) return kind;
    }
    return -1;
}

// The entry, where each points back to its service until the service is freed.
struct Service {
    Service() : table(CreateDataRecoveryService()) {}
    ~Service() { FreezArizirOrazidService(table); }
    RecoveryService* table;
};

int List() {
    Service service;
    plist_t list = plist_new_array();
    for (BackupEntry* entry = service.table->ListBackups(); entry; entry = entry->next) {
        plist_t item = plist_new_dict();
        plist_dict_set_item(item, "name", plist_new_string(entry->name));
        plist_dict_set_item(item, "backup_date", plist_new_string(entry->backup_date));
        plist_dict_set_item(item, "serial", plist_new_string(entry->serial));
        plist_array_append_item(list, item);
    }
    WritePlistAsJson(list, stdout);
    plist_free(list);
    return 0;
}

int Dump(const std::string& which, const std::string& kind_text) {
    const int kind = KindFromText(kind_text);
    if (kind < 0) {
        std::fprintf(stderr, "quillory-cli: unknown kind \"%s\"\n", kind_text.c_str());
        return 2;
    }
    // A folder is read on its own; anything else names a serial number in
    // the usual search list.
    const bool is_folder = service::IsBackupFolder(which);
    if (is_folder) setenv("QUILLORY_BACKUP_PATH", which.c_str(), 1);
    Service service;
    BackupEntry* found = nullptr;
    for (BackupEntry* entry = service.table->ListBackups(); entry; entry = entry->next) {
        if (is_folder || which == entry->serial) {
            found = entry;
            break;
        }
    }
    if (!found) {
        std::fprintf(stderr, "quillory-cli: no backup %s \"%s\"\n", is_folder ? "readable in" : "with serial",
                     which.c_str());
        return 1;
    }
    plist_t records = service.table->GetKindData(found, kind);
    if (!records) {
        std::fprintf(stderr, "quillory-cli: the service could not read kind %d\n", kind);
        return 1;
    }
    WritePlistAsJson(records, stdout);
    plist_free(records);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "list") return List();
    if (argc == 4 && std::string(argv[1]) == "dump") return Dump(argv[2], argv[3]);
    return Usage();
}

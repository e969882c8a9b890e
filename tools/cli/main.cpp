// quillory-cli: the recovery service from the command line.
//   quillory-cli list [--folder DIR]      the backups found (and those of DIR), as JSON
//   quillory-cli [--password-file FILE] dump SERIAL-OR-FOLDER KIND [--live-only]
//                                         the records of one kind, as JSON; with
//                                         --live-only without what the user deleted
//   quillory-cli [--password-file FILE] export SERIAL-OR-FOLDER KIND OUT [--items 1,5,9] [--deleted-only]
//                                         the items written into OUT as Recover does
//   quillory-cli carve FILE [--table NAME]
//                                         the deleted records an SQLite file holds, as JSON
// KIND is a kind code (0 to 9) or its name ("calls", "contacts", ...). The
// password of an encrypted backup comes from FILE, else from standard input.
// Exit status: 0 done, 1 failed, 2 usage, 3 dump wrote what it could but the
// kind's database could not be read (damaged, or of a layout not known).
#include "carve_command.h"
#include "domain/kind_code.h"
#include "domain/kind_status_text.h"
#include "domain/recovery_service.h"
#include "export_command.h"
#include "password_input.h"
#include "plist_json.h"
#include "service/ascii_text.h"
#include "service/backup_info.h"
#include "service/live_records.h"
#include "service/secure_bytes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

// dump's status when the kind's database could not be read.
constexpr int kUnreadKindStatus = 3;

// The command-line name of each kind, indexed by kind code.
const char* const kKindNames[] = {"call-history", "contacts", "messages",  "notes",
                                  "safari",       "calendar", "reminders", "voice-memos",
                                  "camera-roll",  "photos"};
static_assert(std::size(kKindNames) == kKindCount, "one name per kind code");

int Usage() {
    std::fprintf(stderr,
                 "usage: quillory-cli list [--folder DIR]   (DIR: a backup or a folder of backups)\n"
                 "       quillory-cli [--password-file FILE] dump SERIAL-OR-FOLDER KIND [--live-only]\n"
                 "                    (--live-only: without the records the user deleted)\n"
                 "       quillory-cli [--password-file FILE] export SERIAL-OR-FOLDER KIND OUT\n"
                 "                    [--items N,N,...]   (1-based, in the order of dump; default all)\n"
                 "                    [--deleted-only]    (only the items that hold deleted records)\n"
                 "       quillory-cli carve FILE [--table NAME]   (deleted records of an SQLite file)\n"
                 "KIND: 0-9 or call-history (calls), contacts, messages, notes, safari, calendar,\n"
                 "      reminders, voice-memos, camera-roll, photos\n"
                 "An encrypted backup's password is read from FILE (its first line), else from\n"
                 "standard input; it is never taken from the command line.\n"
                 "Backups are looked for in QUILLORY_BACKUP_PATH (folders separated by ':'),\n"
                 "else where iTunes and Finder keep them.\n"
                 "Exit status: 0 done, 1 failed, 2 usage, 3 the kind's database could not be read\n"
                 "(damaged, or of an unknown layout; dump still writes what it could read).\n");
    return 2;
}

// "Call History", "call_history", "calls" and "0" all name kKindCallHistory.
int KindFromText(const std::string& text) {
    std::string name = service::AsciiLower(text);
    std::replace(name.begin(), name.end(), ' ', '-');
    std::replace(name.begin(), name.end(), '_', '-');
    if (name == "calls") return kKindCallHistory;
    for (int kind = 0; kind < kKindCount; ++kind) {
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

// "readable", "locked" or "damaged", and the file at fault.
void AddBackupState(RecoveryService* table, BackupEntry* entry, plist_t item) {
    const char* database = nullptr;
    const int status = table->GetKindStatus(entry, kStatusOfBackup, &database);
    const char* state = status == kKindLocked ? "locked" : status == kKindRead ? "readable" : "damaged";
    plist_dict_set_item(item, "state", plist_new_string(state));
    if (database) plist_dict_set_item(item, "damaged_file", plist_new_string(database));
}

// The backups found, then those of `folder` (a backup or a folder of
// backups in no usual place) when it is given.
int List(const char* folder) {
    Service service;
    BackupEntry* first = service.table->ListBackups();
    if (folder) {
        BackupEntry* opened = service.table->OpenBackupFolder(folder);
        if (!opened) {
            std::fprintf(stderr, "quillory-cli: %s holds no backup (a folder with Info.plist and "
                                 "Manifest.db or Manifest.mbdb, or a folder of such folders)\n",
                         folder);
            return 1;
        }
        if (!first) first = opened;
    }
    plist_t list = plist_new_array();
    for (BackupEntry* entry = first; entry; entry = entry->next) {
        plist_t item = plist_new_dict();
        plist_dict_set_item(item, "name", plist_new_string(entry->name));
        plist_dict_set_item(item, "backup_date", plist_new_string(entry->backup_date));
        plist_dict_set_item(item, "serial", plist_new_string(entry->serial));
        // A backup listed as unreadable is not known to be encrypted.
        const int state = service.table->UnlockBackup(entry, nullptr);
        const bool encrypted = state == kBackupLocked || state == kBackupUnlocked;
        plist_dict_set_item(item, "encrypted", plist_new_bool(encrypted));
        AddBackupState(service.table, entry, item);
        plist_array_append_item(list, item);
    }
    WritePlistAsJson(list, stdout);
    plist_free(list);
    return 0;
}

// Unlocks an encrypted backup with the password from the file or standard
// input; true when the backup can be read.
bool Unlock(RecoveryService* table, BackupEntry* entry, const std::string& password_file) {
    const int state = table->UnlockBackup(entry, nullptr);
    if (state == kBackupUnreadable) {
        std::fprintf(stderr, "quillory-cli: the backup's Info.plist cannot be read\n");
        return false;
    }
    if (state != kBackupLocked) return true;
    std::string password;
    const PasswordRead read = password_file.empty() ? ReadPasswordFromInput(&password)
                                                    : ReadPasswordFile(password_file, &password);
    const char* const from = password_file.empty() ? "standard input" : password_file.c_str();
    if (read == PasswordRead::kTooLong) {
        std::fprintf(stderr, "quillory-cli: the first line of %s is longer than %zu bytes: not a password\n",
                     from, kMaxPasswordBytes);
        return false;
    }
    if (read != PasswordRead::kRead) {
        std::fprintf(stderr, "quillory-cli: the backup is encrypted and no password could be read from %s\n",
                     from);
        return false;
    }
    const int result = table->UnlockBackup(entry, password.c_str());
    service::WipeString(password);
    if (result == kBackupWrongPassword) std::fprintf(stderr, "quillory-cli: wrong password\n");
    if (result == kBackupUnreadable) std::fprintf(stderr, "quillory-cli: the backup's keybag or its encrypted Manifest.db cannot be read\n");
    return result == kBackupUnlocked;
}

// What dump and export both do first: the kind, the backup, its password.
// Null, with the exit status in `status`, when one of them fails.
BackupEntry* OpenBackup(const Service& service, const std::string& which,
                        const std::string& password_file, int* status) {
    BackupEntry* found = nullptr;
    const bool is_folder = service::IsBackupFolder(which);
    for (BackupEntry* entry = service.table->ListBackups(); entry; entry = entry->next) {
        if (is_folder || which == entry->serial) {
            found = entry;
            break;
        }
    }
    *status = 1;
    if (!found) {
        std::fprintf(stderr, "quillory-cli: no backup %s \"%s\"\n",
                     service::IsBackupFolder(which) ? "readable in" : "with serial", which.c_str());
        return nullptr;
    }
    if (!Unlock(service.table, found, password_file)) return nullptr;
    *status = 0;
    return found;
}

int KindOrUsage(const std::string& kind_text) {
    const int kind = KindFromText(kind_text);
    if (kind < 0) std::fprintf(stderr, "quillory-cli: unknown kind \"%s\"\n", kind_text.c_str());
    return kind;
}

// A folder is read on its own; anything else names a serial number in the
// usual search list.
void SearchOnly(const std::string& which) {
    if (service::IsBackupFolder(which)) setenv("QUILLORY_BACKUP_PATH", which.c_str(), 1);
}

struct DumpOutput {
    JsonArrayWriter json;
    bool live_only;
};

void WriteRecord(void* context, int part, plist_t record) {
    auto* output = static_cast<DumpOutput*>(context);
    if (part == kLiveRecordsEnd) return;
    if (output->live_only && !service::KeepLiveRecord(record)) return;
    output->json.Add(record);
}

int Dump(const std::string& which, const std::string& kind_text, const std::string& password_file,
         bool live_only) {
    const int kind = KindOrUsage(kind_text);
    if (kind < 0) return 2;
    SearchOnly(which);
    Service service;
    int status = 0;
    BackupEntry* found = OpenBackup(service, which, password_file, &status);
    if (!found) return status;
    // Each record is written as the service hands it over: the kind's
    // records are never all held, nor their JSON text.
    DumpOutput output{JsonArrayWriter(stdout), live_only};
    // What carving rebuilds of the kind's deleted records follows the live ones.
    if (!service.table->ReadKindRecords(found, kind, !live_only, nullptr, &WriteRecord, &output)) {
        std::fprintf(stderr, "quillory-cli: the service could not read kind %d\n", kind);
        return 1;
    }
    output.json.Finish();
    // An empty array must not pass for a kind the device never had.
    const char* database = nullptr;
    const int kind_status = service.table->GetKindStatus(found, kind, &database);
    if (!IsUnreadStatus(kind_status)) return 0;
    std::fprintf(stderr, "quillory-cli: %s\n",
                 KindStatusSentence(kind_status, wxString::FromUTF8(database ? database : "")).utf8_str().data());
    return kUnreadKindStatus;
}

int Export(const std::vector<std::string>& words, const std::string& password_file) {
    const int kind = KindOrUsage(words[2]);
    if (kind < 0) return 2;
    std::string items;
    bool deleted_only = false;
    for (size_t i = 4; i < words.size(); ++i) {
        if (words[i] == "--items" && i + 1 < words.size()) {
            items = words[++i];
        } else if (words[i] == "--deleted-only") {
            deleted_only = true;
        } else {
            return Usage();
        }
    }
    SearchOnly(words[1]);
    Service service;
    int status = 0;
    BackupEntry* found = OpenBackup(service, words[1], password_file, &status);
    if (!found) return status;
    return ExportKind(service.table, found, kind, words[3], items, deleted_only);
}

}  // namespace

int main(int argc, char** argv) {
    std::string password_file;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--password-file" && i + 1 < argc) {
            password_file = argv[++i];
        } else {
            words.push_back(arg);
        }
    }
    if (!words.empty() && words[0] == "carve") return CarveCommand(words);
    if (words.size() == 1 && words[0] == "list") return List(nullptr);
    if (words.size() == 3 && words[0] == "list" && words[1] == "--folder") return List(words[2].c_str());
    if (words.size() == 3 && words[0] == "dump") return Dump(words[1], words[2], password_file, false);
    if (words.size() == 4 && words[0] == "dump" && words[3] == "--live-only")
        return Dump(words[1], words[2], password_file, true);
    if (words.size() >= 4 && words.size() <= 7 && words[0] == "export")
        return Export(words, password_file);
    return Usage();
}

// scan-bench [BACKUP_FOLDER]
// Without a folder it writes a --scale large sample backup first. Then, per
// kind, it prints the records the service returns and the seconds
// GetKindData takes, beside the seconds SQLite takes to run the same queries
// on the same files (through the library, every row stepped and every column
// read; and through the sqlite3 program, -1 when it is missing), and at the
// end the peak memory of the process.
#include "domain/recovery_service.h"
#include "sample_backup.h"
#include "service/address_book_reader.h"
#include "service/backup_info.h"
#include "service/backup_paths.h"
#include "service/backup_source.h"
#include "service/call_history_reader.h"
#include "service/sms_reader.h"

#include <sqlite3.h>
#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// A database as SQLite sees it: its file and -wal copied into a scratch
// folder (not timed), opened normally.
struct RawDatabase {
    sqlite3* db = nullptr;
    ~RawDatabase() { sqlite3_close(db); }
};

bool OpenRaw(service::Manifest& manifest, const service::StoredPath& where, const std::string& scratch,
             RawDatabase* raw) {
    auto main = manifest.Find(where.domain, where.relative_path);
    if (!main) return false;
    const std::string copy = scratch + "/" + main->file_id;
    fs::copy_file(main->stored_path, copy, fs::copy_options::overwrite_existing);
    auto wal = manifest.Find(where.domain, std::string(where.relative_path) + "-wal");
    if (wal) fs::copy_file(wal->stored_path, copy + "-wal", fs::copy_options::overwrite_existing);
    return sqlite3_open_v2(copy.c_str(), &raw->db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
}

// Runs each query to its end, reading every column of every row.
double RunQueries(sqlite3* db, const std::vector<std::string>& queries) {
    const auto start = Clock::now();
    std::size_t bytes = 0;
    for (const std::string& sql : queries) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) continue;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const int columns = sqlite3_column_count(statement);
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(statement, c) == SQLITE_BLOB) {
                    sqlite3_column_blob(statement, c);
                } else {
                    sqlite3_column_text(statement, c);
                }
                bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement, c));
            }
        }
        sqlite3_finalize(statement);
    }
    if (bytes == 0) std::fprintf(stderr, "warning: the queries read nothing\n");
    return Seconds(start);
}

// The queries the readers run on a backup's database, for one kind.
std::vector<std::string> QueriesFor(service::SqliteDb& db, int kind) {
    switch (kind) {
        case 0: {
            auto queries = service::CallStoreQueries(db);
            return queries.empty() ? service::CallLegacyQueries(db) : queries;
        }
        default:
            return service::IsChatLayout(db) ? service::ChatLayoutQueries(db) : service::SingleTableLayoutQueries(db);
    }
}

// The same queries through the sqlite3 program, output thrown away: the
// figure a user would get by hand. Null when the program is not installed.
double CliSeconds(const std::string& database, const std::vector<std::string>& queries, const std::string& scratch) {
    const std::string script = scratch + "/queries.sql";
    std::FILE* file = std::fopen(script.c_str(), "w");
    if (!file) return -1;
    for (const std::string& sql : queries) std::fprintf(file, "%s;\n", sql.c_str());
    std::fclose(file);
    const std::string command = "sqlite3 -readonly '" + database + "' < '" + script + "' > /dev/null 2>&1";
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    return status == 0 ? Seconds(start) : -1;
}

double RawSeconds(service::Manifest& manifest, const std::string& scratch, int kind, double* cli_seconds) {
    std::vector<service::StoredPath> databases;
    if (kind == 0) databases = {service::kCallHistoryStore, service::kCallHistoryLegacy};
    if (kind == 1) databases = {service::kAddressBook};
    if (kind == 2) databases = {service::kSmsDatabase, service::kAddressBook};  // names come from the book
    double seconds = 0;
    for (const service::StoredPath& where : databases) {
        RawDatabase raw;
        if (!OpenRaw(manifest, where, scratch, &raw)) continue;
        // The query texts depend on the schema, as the readers choose them.
        const std::string path = sqlite3_db_filename(raw.db, "main");
        auto probe = service::SqliteDb::Open(path, service::SqliteDb::Mode::kReplayWal);
        if (!probe) continue;
        const bool book = where.relative_path == std::string(service::kAddressBook.relative_path);
        // Messages read only names and handles from the address book.
        const auto detail =
            kind == 2 ? service::AddressBookDetail::kNamesAndHandles : service::AddressBookDetail::kEverything;
        const auto queries = book ? service::AddressBookQueries(*probe, detail) : QueriesFor(*probe, kind);
        seconds += RunQueries(raw.db, queries);
        const double cli = CliSeconds(path, queries, scratch);
        *cli_seconds = cli < 0 || *cli_seconds < 0 ? -1 : *cli_seconds + cli;
        if (kind == 0) break;  // the legacy file is read only without a store
    }
    return seconds;
}

std::size_t CountMessages(plist_t conversations) {
    std::size_t count = 0;
    for (uint32_t i = 0; i < plist_array_get_size(conversations); ++i) {
        plist_t list = plist_dict_get_item(plist_array_get_item(conversations, i), "message");
        if (list) count += plist_array_get_size(list);
    }
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder;
    std::string scratch_root = (fs::temp_directory_path() / "quillory-scan-bench").string();
    fs::remove_all(scratch_root);
    fs::create_directories(scratch_root + "/raw");
    if (argc > 1) {
        folder = argv[1];
    } else {
        folder = scratch_root + "/backup";
        sample::SampleOptions options;
        options.bulk_messages = 200000;
        sample::SampleSummary summary;
        std::string error;
        const auto start = Clock::now();
        if (!sample::WriteSampleBackup(folder, options, &summary, &error)) {
            std::fprintf(stderr, "scan-bench: %s\n", error.c_str());
            return 1;
        }
        std::printf("wrote a large backup in %.2f s: %lld calls, %lld contacts, %lld conversations, %lld messages\n",
                    Seconds(start), static_cast<long long>(summary.calls), static_cast<long long>(summary.contacts),
                    static_cast<long long>(summary.conversations), static_cast<long long>(summary.messages));
    }

    setenv("QUILLORY_BACKUP_PATH", folder.c_str(), 1);
    RecoveryService* service = CreateDataRecoveryService();
    auto start = Clock::now();
    BackupEntry* entry = service->ListBackups();
    const double list_seconds = Seconds(start);
    if (!entry) {
        std::fprintf(stderr, "scan-bench: no backup in %s\n", folder.c_str());
        return 1;
    }
    std::printf("ListBackups: %.3f s\n", list_seconds);

    auto info = service::ReadBackupInfo(folder);
    auto manifest = service::OpenManifest(folder, nullptr);
    if (!info || !manifest) {
        std::fprintf(stderr, "scan-bench: cannot read the manifest of %s\n", folder.c_str());
        return 1;
    }
    std::printf("%-14s %10s %10s %10s %10s %7s %12s\n", "kind", "records", "messages", "service s", "sqlite s",
                "ratio", "sqlite3 cli s");
    const char* const names[] = {"Call History", "Contacts", "Messages"};
    double service_total = 0, raw_total = 0, cli_total = 0;
    for (int kind = 0; kind < 3; ++kind) {
        // The tree of the previous kind was freed chunk by chunk; give its
        // memory back first, so that neither measurement pays for it.
        malloc_trim(0);
        double cli_seconds = 0;
        const double raw_seconds = RawSeconds(*manifest, scratch_root + "/raw", kind, &cli_seconds);
        cli_total = cli_seconds < 0 || cli_total < 0 ? -1 : cli_total + cli_seconds;
        malloc_trim(0);
        start = Clock::now();
        plist_t records = service->GetKindData(entry, kind);
        const double service_seconds = Seconds(start);
        const uint32_t count = records ? plist_array_get_size(records) : 0;
        const std::size_t messages = kind == 2 && records ? CountMessages(records) : 0;
        plist_free(records);
        service_total += service_seconds;
        raw_total += raw_seconds;
        std::printf("%-14s %10u %10zu %10.3f %10.3f %7.2f %12.3f\n", names[kind], count, messages, service_seconds,
                    raw_seconds, raw_seconds > 0 ? service_seconds / raw_seconds : 0.0, cli_seconds);
    }
    std::printf("%-14s %10s %10s %10.3f %10.3f %7.2f %12.3f\n", "total", "", "", service_total, raw_total,
                raw_total > 0 ? service_total / raw_total : 0.0, cli_total);
    FreezArizirOrazidService(service);

    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.0f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    fs::remove_all(scratch_root);  // the copies; a folder given on the command line is elsewhere
    return 0;
}

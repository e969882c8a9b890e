// scan-bench [BACKUP_FOLDER]
// Without a folder it writes a --scale large sample backup first. Then, per
// kind, it prints the records the service returns and the seconds (wall and
// CPU) GetKindData takes, beside the seconds SQLite takes to run the same
// queries on the same files (through the library, every row stepped and every
// column read; and through the sqlite3 program, -1 when it is missing), the
// ratio of the two CPU times with its target, and at the end the peak memory
// of the process. The loading of the manifest, which the service does once
// per backup, has a line of its own. Each figure is the best of three runs
// (up to fifteen for kinds read in a few milliseconds), the service's and
// SQLite's in turn, as the machine's other work makes single runs vary by
// half; the ratios use CPU time, which that work disturbs least. A second
// table gives, wall and CPU, each kind's scan as ReadKindRecords makes it,
// without carving and with it, what carving adds, and the whole scan's ratio
// of the two with its target. A last one gives what bounds the ratio from
// below: the CPU time of copying the records' property-list tree, which
// allocates every node the service must build, with the notes' inflation of
// their bodies, and the ratio SQLite's reading plus those alone would give.
#include "domain/kind_code.h"
#include "domain/recovery_service.h"
#include "sample_backup.h"
#include "service/address_book_reader.h"
#include "service/backup_info.h"
#include "service/backup_paths.h"
#include "service/backup_source.h"
#include "service/calendar_reader.h"
#include "service/call_history_reader.h"
#include "service/gzip_data.h"
#include "service/notes_reader.h"
#include "service/photo_library_reader.h"
#include "service/safari_reader.h"
#include "service/sms_reader.h"
#include "service/voice_memo_reader.h"

#include <sqlite3.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kRuns = 3;
// Kinds whose reads take less than this in all run up to kMostRuns times.
constexpr double kSmallKindSeconds = 0.1;
constexpr int kMostRuns = 15;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double CpuNow() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Wall and CPU seconds of a measurement.
struct Figure {
    double wall = 0, cpu = 0;

    Figure& operator+=(const Figure& other) {
        wall += other.wall;
        cpu += other.cpu;
        return *this;
    }
};

// The least of each time over several runs.
struct BestFigure {
    Figure best{1e9, 1e9};

    void Keep(const Figure& run) {
        best.wall = std::min(best.wall, run.wall);
        best.cpu = std::min(best.cpu, run.cpu);
    }
};

class Stopwatch {
public:
    Stopwatch() : wall_(Clock::now()), cpu_(CpuNow()) {}
    Figure Read() const { return {Seconds(wall_), CpuNow() - cpu_}; }

private:
    Clock::time_point wall_;
    double cpu_;
};

double Ratio(double part, double whole) { return whole > 0 ? part / whole : 0.0; }

// A database as SQLite sees it: its file and -wal copied into a scratch
// folder (not timed), opened normally.
struct RawDatabase {
    sqlite3* db = nullptr;
    ~RawDatabase() { sqlite3_close(db); }
};

// One database that the readers of a kind query, and how they choose their
// queries from its schema. An empty domain names a file of the backup folder
// itself (Manifest.db).
struct KindDatabase {
    std::string domain, relative_path;
    std::function<std::vector<std::string>(service::SqliteDb&)> queries;
};

bool OpenRaw(service::Manifest& manifest, const std::string& folder, const KindDatabase& where,
             const std::string& scratch, RawDatabase* raw) {
    std::string main_path, wal_path, name;
    if (where.domain.empty()) {
        main_path = folder + "/" + where.relative_path;
        name = where.relative_path;
    } else {
        auto main = manifest.Find(where.domain, where.relative_path);
        if (!main) return false;
        main_path = main->stored_path;
        name = main->file_id;
        auto wal = manifest.Find(where.domain, where.relative_path + "-wal");
        if (wal) wal_path = wal->stored_path;
    }
    if (!fs::is_regular_file(main_path)) return false;
    const std::string copy = scratch + "/" + name;
    fs::copy_file(main_path, copy, fs::copy_options::overwrite_existing);
    if (!wal_path.empty()) fs::copy_file(wal_path, copy + "-wal", fs::copy_options::overwrite_existing);
    return sqlite3_open_v2(copy.c_str(), &raw->db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
}

// Runs each query to its end, reading every column of every row.
Figure RunQueries(sqlite3* db, const std::vector<std::string>& queries) {
    const Stopwatch watch;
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
    return watch.Read();
}

// The queries of the manifest's folder listings.
std::function<std::vector<std::string>(service::SqliteDb&)> ListingQueries(
    std::vector<service::StoredPath> folders) {
    return [folders](service::SqliteDb&) {
        std::vector<std::string> queries;
        for (const service::StoredPath& folder : folders) {
            queries.push_back(std::string("SELECT fileID, relativePath, flags, file FROM Files WHERE domain = '") +
                              folder.domain + "' AND relativePath > '" + folder.relative_path +
                              "/' AND relativePath < '" + folder.relative_path + "0' ORDER BY relativePath");
        }
        return queries;
    };
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The databases the readers of a kind query, as they find them.
std::vector<KindDatabase> DatabasesFor(int kind, service::Manifest& manifest) {
    using service::SqliteDb;
    const auto place = [](const service::StoredPath& where, auto queries) {
        return KindDatabase{where.domain, where.relative_path, queries};
    };
    const auto book = [](service::AddressBookDetail detail) {
        return [detail](SqliteDb& db) { return service::AddressBookQueries(db, detail); };
    };
    const auto calendar = [](bool reminders) {
        return [reminders](SqliteDb& db) { return service::CalendarQueries(db, reminders); };
    };
    switch (kind) {
        case 0: {
            const auto calls = [](SqliteDb& db) {
                auto queries = service::CallStoreQueries(db);
                return queries.empty() ? service::CallLegacyQueries(db) : queries;
            };
            // The legacy file is read only without a store. Names of calls
            // that have none come from the address book.
            const auto names = place(service::kAddressBook, book(service::AddressBookDetail::kNamesAndHandles));
            if (manifest.Find(service::kCallHistoryStore.domain, service::kCallHistoryStore.relative_path)) {
                return {place(service::kCallHistoryStore, calls), place(service::kCallHistoryTempStore, calls), names};
            }
            return {place(service::kCallHistoryLegacy, calls), names};
        }
        case 1: return {place(service::kAddressBook, book(service::AddressBookDetail::kEverything))};
        case 2:
            // Names come from the address book.
            return {place(service::kSmsDatabase,
                          [](SqliteDb& db) {
                              return service::IsChatLayout(db) ? service::ChatLayoutQueries(db)
                                                               : service::SingleTableLayoutQueries(db);
                          }),
                    place(service::kAddressBook, book(service::AddressBookDetail::kNamesAndHandles))};
        case 3:
            return {place(service::kNoteStore, &service::NoteStoreQueries),
                    place(service::kLegacyNotes, &service::LegacyNotesQueries)};
        case 4: {
            std::vector<KindDatabase> databases = {place(service::kSafariHistory, &service::HistoryDbQueries),
                                                   place(service::kSafariHistoryInApp, &service::HistoryDbQueries)};
            for (const auto& file :
                 manifest.ListFolder(service::kSafariProfiles.domain, service::kSafariProfiles.relative_path)) {
                if (EndsWith(file.relative_path, "/History.db")) {
                    databases.push_back({service::kSafariProfiles.domain, file.relative_path, &service::HistoryDbQueries});
                }
            }
            databases.push_back(place(service::kSafariBookmarks, &service::BookmarksQueries));
            return databases;
        }
        case 5: return {place(service::kCalendar, calendar(false))};
        case 6: {
            std::vector<KindDatabase> databases = {place(service::kCalendar, calendar(true))};
            for (const service::StoredPath& folder : {service::kReminderStores, service::kReminderGroupStores}) {
                for (const auto& file : manifest.ListFolder(folder.domain, folder.relative_path)) {
                    const std::string name = file.relative_path.substr(std::strlen(folder.relative_path) + 1);
                    if (name.rfind("Data-", 0) == 0 && EndsWith(name, ".sqlite") && name.find('/') == std::string::npos) {
                        databases.push_back({folder.domain, file.relative_path, &service::ReminderStoreQueries});
                    }
                }
            }
            return databases;
        }
        case 7:
            return {place(service::kGroupCloudRecordings, &service::VoiceMemoQueries),
                    place(service::kCloudRecordings, &service::VoiceMemoQueries),
                    place(service::kRecordings, &service::VoiceMemoQueries)};
        case 8:
            return {KindDatabase{"", "Manifest.db", ListingQueries({service::kCameraRoll})},
                    place(service::kPhotosDatabase, &service::PhotoLibraryQueries)};
        default:
            return {KindDatabase{"", "Manifest.db",
                                 ListingQueries({service::kCloudPhotoAssets, service::kSharedAlbums,
                                                 service::kPhotoStream, service::kMediaPhotoStream})},
                    place(service::kPhotosDatabase, &service::PhotoLibraryQueries)};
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

Figure RawSeconds(service::Manifest& manifest, const std::string& folder, const std::string& scratch, int kind,
                  double* cli_seconds) {
    Figure seconds;
    for (const KindDatabase& where : DatabasesFor(kind, manifest)) {
        RawDatabase raw;
        if (!OpenRaw(manifest, folder, where, scratch, &raw)) continue;
        // The query texts depend on the schema, as the readers choose them.
        const std::string path = sqlite3_db_filename(raw.db, "main");
        auto probe = service::SqliteDb::Open(path, service::SqliteDb::Mode::kReplayWal);
        if (!probe) continue;
        const auto queries = where.queries(*probe);
        seconds += RunQueries(raw.db, queries);
        if (!cli_seconds) continue;
        const double cli = CliSeconds(path, queries, scratch);
        *cli_seconds = cli < 0 || *cli_seconds < 0 ? -1 : *cli_seconds + cli;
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

// The CPU seconds of inflating every note body of the note store, as the
// notes' reader must to find each text; the best of a few runs. Zero when
// the backup has no such store.
double NoteInflationCpu(service::Manifest& manifest, const std::string& folder, const std::string& scratch) {
    RawDatabase raw;
    if (!OpenRaw(manifest, folder, {service::kNoteStore.domain, service::kNoteStore.relative_path, {}}, scratch, &raw)) {
        return 0;
    }
    std::vector<std::string> bodies;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(raw.db, "SELECT ZDATA FROM ZICNOTEDATA", -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, 0));
            if (bytes) bodies.emplace_back(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
        }
    }
    sqlite3_finalize(statement);
    BestFigure best;
    service::Inflater inflater;
    for (int run = 0; run < kRuns; ++run) {
        const Stopwatch watch;
        for (const std::string& body : bodies) inflater.Inflate(body, std::size_t{1} << 24);
        best.Keep(watch.Read());
    }
    return bodies.empty() ? 0 : best.best.cpu;
}

// What no work on the service's own code can remove: every record is a
// property-list tree of nodes the caller frees, and copying a kind's tree
// allocates and fills as many nodes as building it did. Notes must also
// inflate every body to find its text, which SQLite only hands over.
// SQLite's reading plus those gives the least ratio the kind can have.
void PrintTreeBounds(RecoveryService* service, BackupEntry* entry, const char* const names[], const double raw_cpu[],
                     double inflation_cpu) {
    std::printf("\n%-14s %10s %10s %11s %10s\n", "kind", "sql cpu s", "tree cpu s", "inflate cpu", "least ratio");
    double raw_total = 0, tree_total = 0;
    for (int kind = 0; kind < kKindCount; ++kind) {
        double tree_cpu = 1e9;
        for (int run = 0; run < kRuns; ++run) {
            plist_t records = service->GetKindData(entry, kind);
            malloc_trim(0);
            const Stopwatch watch;
            plist_t copy = records ? plist_copy(records) : nullptr;
            tree_cpu = std::min(tree_cpu, watch.Read().cpu);
            plist_free(copy);
            plist_free(records);
        }
        const double inflate_cpu = kind == kKindNotes ? inflation_cpu : 0;
        char inflate[32] = "-";
        if (kind == kKindNotes) std::snprintf(inflate, sizeof inflate, "%.3f", inflate_cpu);
        std::printf("%-14s %10.3f %10.3f %11s %10.2f\n", names[kind], raw_cpu[kind], tree_cpu, inflate,
                    Ratio(raw_cpu[kind] + tree_cpu + inflate_cpu, raw_cpu[kind]));
        raw_total += raw_cpu[kind];
        tree_total += tree_cpu + inflate_cpu;
    }
    std::printf("%-14s %10.3f %10.3f %11.3f %10.2f\n", "total", raw_total, tree_total - inflation_cpu, inflation_cpu,
                Ratio(raw_total + tree_total, raw_total));
}

// Counts the carved records ReadKindRecords hands over; the live ones are
// only received, as a caller that keeps them would.
void CountCarved(void* context, int part, plist_t) {
    if (part == kCarvedRecord) ++*static_cast<std::size_t*>(context);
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
        std::printf("wrote a large backup in %.2f s: %lld calls, %lld contacts, %lld conversations, %lld messages, "
                    "%lld notes, %lld Safari records, %lld events, %lld reminders, %lld voice memos, %lld camera-roll "
                    "files, %lld other photos\n",
                    Seconds(start), static_cast<long long>(summary.calls), static_cast<long long>(summary.contacts),
                    static_cast<long long>(summary.conversations), static_cast<long long>(summary.messages),
                    static_cast<long long>(summary.notes), static_cast<long long>(summary.safari),
                    static_cast<long long>(summary.events), static_cast<long long>(summary.reminders),
                    static_cast<long long>(summary.voice_memos), static_cast<long long>(summary.camera_roll),
                    static_cast<long long>(summary.photos));
    }

    setenv("QUILLORY_BACKUP_PATH", folder.c_str(), 1);
    RecoveryService* service = CreateDataRecoveryService();
    const auto start = Clock::now();
    BackupEntry* entry = service->ListBackups();
    const double list_seconds = Seconds(start);
    if (!entry) {
        std::fprintf(stderr, "scan-bench: no backup in %s\n", folder.c_str());
        return 1;
    }
    std::printf("ListBackups: %.3f s\n", list_seconds);

    auto info = service::ReadBackupInfo(folder);
    auto manifest = service::OpenManifest(folder);
    if (!info || !manifest) {
        std::fprintf(stderr, "scan-bench: cannot read the manifest of %s\n", folder.c_str());
        return 1;
    }
    // The manifest as the service loads it, beside SQLite reading its rows.
    BestFigure manifest_service, manifest_raw;
    for (int run = 0; run < kRuns; ++run) {
        malloc_trim(0);
        const Stopwatch watch;
        auto loaded = service::OpenManifest(folder);
        manifest_service.Keep(watch.Read());
        RawDatabase raw;
        if (OpenRaw(*manifest, folder, KindDatabase{"", "Manifest.db", {}}, scratch_root + "/raw", &raw)) {
            manifest_raw.Keep(RunQueries(raw.db, {"SELECT fileID, domain, relativePath, flags FROM Files"}));
        }
    }
    std::printf("%-14s %8s %8s %9s %9s %9s %9s %6s %6s %12s\n", "kind", "records", "messages", "service s",
                "svc cpu s", "sqlite s", "sql cpu s", "ratio", "target", "sqlite3 cli s");
    const char* const names[] = {"Call History", "Contacts", "Messages",    "Notes",       "Safari",
                                 "Calendar",     "Reminders", "Voice Memos", "Camera Roll", "Photos"};
    const auto print_row = [](const char* name, const std::string& records, const std::string& messages,
                              const Figure& service_figure, const Figure& raw_figure, const char* target,
                              const std::string& cli) {
        std::printf("%-14s %8s %8s %9.3f %9.3f %9.3f %9.3f %6.2f %6s %12s\n", name, records.c_str(),
                    messages.c_str(), service_figure.wall, service_figure.cpu, raw_figure.wall, raw_figure.cpu,
                    Ratio(service_figure.cpu, raw_figure.cpu), target, cli.c_str());
    };
    print_row("(manifest)", std::to_string(manifest->file_count()), "", manifest_service.best, manifest_raw.best, "",
              "");
    Figure service_total = manifest_service.best, raw_total = manifest_raw.best;
    double cli_total = 0;
    double raw_cpu[kKindCount] = {};
    // The service loads the manifest on its first read: that one is not timed.
    plist_free(service->GetKindData(entry, kKindPhotos));
    for (int kind = 0; kind < kKindCount; ++kind) {
        double cli_seconds = 0;
        BestFigure raw_figure, service_figure;
        uint32_t count = 0;
        std::size_t messages = 0;
        // A kind read in a few milliseconds varies by a quarter from run to
        // run, which three runs do not even out: such kinds run more often.
        double service_seconds = 0;
        for (int run = 0; run < kRuns || (run < kMostRuns && service_seconds < kSmallKindSeconds); ++run) {
            // The tree of the previous read was freed chunk by chunk; give
            // its memory back first, so that neither measurement pays for it.
            malloc_trim(0);
            // The sqlite3 program runs once.
            raw_figure.Keep(RawSeconds(*manifest, folder, scratch_root + "/raw", kind,
                                       run == 0 ? &cli_seconds : nullptr));
            malloc_trim(0);
            const Stopwatch watch;
            plist_t records = service->GetKindData(entry, kind);
            const Figure service_run = watch.Read();
            service_figure.Keep(service_run);
            service_seconds += service_run.wall;
            count = records ? plist_array_get_size(records) : 0;
            messages = kind == kKindMessages && records ? CountMessages(records) : 0;
            plist_free(records);
        }
        raw_cpu[kind] = raw_figure.best.cpu;
        cli_total = cli_seconds < 0 || cli_total < 0 ? -1 : cli_total + cli_seconds;
        service_total += service_figure.best;
        raw_total += raw_figure.best;
        char cli[32];
        std::snprintf(cli, sizeof cli, "%.3f", cli_seconds);
        // Kinds of a thousand records or fewer have no target: fixed costs
        // (opening the databases) rule them.
        print_row(names[kind], std::to_string(count), kind == kKindMessages ? std::to_string(messages) : "",
                  service_figure.best, raw_figure.best, count > 1000 ? "2.00" : "-", cli);
    }
    char cli[32];
    std::snprintf(cli, sizeof cli, "%.3f", cli_total);
    print_row("total", "", "", service_total, raw_total, "1.50", cli);

    // The scan reads each kind as ReadKindRecords does, carving its
    // databases after its live records when asked: the carving time of a
    // kind is what the scan with carving takes beyond the one without, as
    // the carve may use what the live read kept for it.
    std::printf("\n%-14s %8s %9s %9s %9s %9s %9s %9s\n", "kind", "carved", "scan s", "scan cpu", "with s",
                "with cpu", "carving s", "carve cpu");
    Figure without_total = manifest_service.best, with_total = manifest_service.best;
    for (int kind = 0; kind < kKindCount; ++kind) {
        BestFigure without_carving, with_carving;
        std::size_t carved = 0;
        for (int run = 0; run < kRuns; ++run) {
            for (const bool carve : {false, true}) {
                malloc_trim(0);
                std::size_t count = 0;
                const Stopwatch watch;
                service->ReadKindRecords(entry, kind, carve, nullptr, &CountCarved, &count);
                (carve ? with_carving : without_carving).Keep(watch.Read());
                if (carve) carved = count;
            }
        }
        without_total += without_carving.best;
        with_total += with_carving.best;
        std::printf("%-14s %8zu %9.3f %9.3f %9.3f %9.3f %9.3f %9.3f\n", names[kind], carved,
                    without_carving.best.wall, without_carving.best.cpu, with_carving.best.wall, with_carving.best.cpu,
                    with_carving.best.wall - without_carving.best.wall, with_carving.best.cpu - without_carving.best.cpu);
    }
    std::printf("scan without carving %.3f s (cpu %.3f s), with carving %.3f s (cpu %.3f s): %.2fx wall, %.2fx cpu "
                "(target: at most 1.50x)\n",
                without_total.wall, without_total.cpu, with_total.wall, with_total.cpu,
                Ratio(with_total.wall, without_total.wall), Ratio(with_total.cpu, without_total.cpu));

    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.0f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    // After the peak is read: the copy holds a kind's records twice.
    PrintTreeBounds(service, entry, names, raw_cpu, NoteInflationCpu(*manifest, folder, scratch_root + "/raw"));
    FreezArizirOrazidService(service);
    fs::remove_all(scratch_root);  // the copies; a folder given on the command line is elsewhere
    return 0;
}

// carve-bench [--keep] [MB...] (default: 100 1024)
// carve-bench --hostile
// For each size, generates in a scratch folder a database of about MB
// megabytes with 100,000 deleted rows: a third deleted one by one all over
// the table (freeblocks), a third as one range (free pages), a third in
// transactions still in the -wal file. Then it times `quillory-cli carve`
// beside `cat FILE FILE-wal > /dev/null` of the same files (target: carve
// within 3x cat), best of three runs each, and gives the carve's peak memory
// (target: the same for every size, as the carver streams pages). The
// generated files are removed at the end, unless --keep leaves them (as
// bench-MB.db in the scratch folder, which it names) for carving outputs to be
// compared. Figures, not pass/fail.
// With --hostile it times instead the carve of databases whose table pages
// hold nothing but hostile bytes (hostile_pages.h), per page: what a damaged
// or crafted database costs the scan that carves it.
#include "hostile_pages.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kRuns = 3;
constexpr std::int64_t kDeleted = 100000;
constexpr double kTargetRatio = 3.0;

void Exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "carve-bench: %s: %s\n", sql.c_str(), error ? error : "");
        std::exit(1);
    }
}

// Rows of about 230 bytes until the file holds `megabytes`; returns the
// number of rows.
std::int64_t Generate(const std::string& path, int megabytes) {
    fs::remove(path);
    fs::remove(path + "-wal");
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    Exec(db, "PRAGMA page_size=4096; PRAGMA secure_delete=OFF; PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0");
    int persist = 1;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Exec(db, "CREATE TABLE messages(id INTEGER PRIMARY KEY, sender TEXT, body TEXT, sent INTEGER, score REAL, flags INTEGER)");
    const std::int64_t rows = static_cast<std::int64_t>(megabytes) * 1024 * 1024 / 250;
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO messages(sender, body, sent, score, flags) VALUES (?, ?, ?, ?, ?)", -1, &insert,
                       nullptr);
    std::string body;
    Exec(db, "BEGIN");
    for (std::int64_t i = 1; i <= rows; ++i) {
        body = "message " + std::to_string(i) + " ";
        while (body.size() < 160 + static_cast<std::size_t>(i % 40)) body += "lorem ipsum dolor sit amet ";
        const std::string sender = "+1555" + std::to_string(1000000 + i % 9000000);
        sqlite3_bind_text(insert, 1, sender.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, body.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 3, 700000000 + i * 37);
        sqlite3_bind_double(insert, 4, i / 7.0);
        sqlite3_bind_int64(insert, 5, i % 3);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        if (i % 200000 == 0) Exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE); BEGIN");
    }
    Exec(db, "COMMIT");
    sqlite3_finalize(insert);
    // A third one by one all over the table, a third as one range in the
    // middle; then all in the main file, and the last third in the WAL.
    const std::int64_t third = kDeleted / 3;
    const std::int64_t step = rows / third;
    Exec(db, "DELETE FROM messages WHERE id % " + std::to_string(step) + " = 0 AND id <= " +
                 std::to_string(step * third));
    const std::int64_t middle = rows / 2 + 1;
    Exec(db, "DELETE FROM messages WHERE id BETWEEN " + std::to_string(middle) + " AND " +
                 std::to_string(middle + third - 1));
    Exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    const std::int64_t last = kDeleted - 2 * third;
    for (int part = 0; part < 4; ++part) {
        Exec(db, "DELETE FROM messages WHERE id % " + std::to_string(step) + " = " + std::to_string(step / 2) +
                     " AND id > " + std::to_string(step * last * part / 4) + " AND id <= " +
                     std::to_string(step * last * (part + 1) / 4));
    }
    sqlite3_close(db);
    return rows;
}

struct Run {
    double seconds = 0;      // wall clock
    double cpu_seconds = 0;  // user and system, which other work on the machine does not inflate
    long peak_kb = 0;
};

// Runs a program with its output thrown away; its time and peak memory.
Run Spawn(const std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    Run run;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return run;
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.peak_kb = usage.ru_maxrss;
    run.cpu_seconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                      usage.ru_stime.tv_usec / 1e6;
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// The best of kRuns carves of `path`.
Run BestCarve(const fs::path& cli, const std::string& path) {
    Run best;
    best.seconds = best.cpu_seconds = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        const Run carved = Spawn({cli.string(), "carve", path});
        best.seconds = std::min(best.seconds, carved.seconds);
        best.cpu_seconds = std::min(best.cpu_seconds, carved.cpu_seconds);
        best.peak_kb = std::max(best.peak_kb, carved.peak_kb);
    }
    return best;
}

void TimeHostilePages(const fs::path& cli, const fs::path& folder) {
    for (const carve_bench::HostileKind& kind : carve_bench::HostileKinds()) {
        const std::string path = (folder / "hostile.db").string();
        const std::uint32_t pages = carve_bench::WriteHostileDatabase(path, kind);
        const Run carve = BestCarve(cli, path);
        std::printf("hostile pages, %s: %u pages of 64 KiB, carve %.2f s (CPU %.2f s), %.1f ms CPU per page; peak "
                    "memory %.1f MB\n",
                    kind.name, pages, carve.seconds, carve.cpu_seconds, carve.cpu_seconds * 1000 / std::max(1u, pages),
                    carve.peak_kb / 1024.0);
        std::fflush(stdout);
        fs::remove(path);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    bool keep = false, hostile = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--keep") keep = true;
        else if (std::string(argv[i]) == "--hostile") hostile = true;
        else sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) sizes = {100, 1024};
    const fs::path cli = fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "quillory-cli";
    const fs::path folder = fs::temp_directory_path() / ("carve-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    if (hostile) {
        TimeHostilePages(cli, folder);
        fs::remove_all(folder);
        return 0;
    }
    for (int megabytes : sizes) {
        const std::string path = (folder / ("bench-" + std::to_string(megabytes) + ".db")).string();
        const Clock::time_point start = Clock::now();
        const std::int64_t rows = Generate(path, megabytes);
        const double generated = std::chrono::duration<double>(Clock::now() - start).count();
        const double size = static_cast<double>(fs::file_size(path) + fs::file_size(path + "-wal")) / (1 << 20);
        const Run carve = BestCarve(cli, path);
        Run cat;
        cat.seconds = cat.cpu_seconds = 1e9;
        for (int run = 0; run < kRuns; ++run) {
            const Run read = Spawn({"cat", path, path + "-wal"});
            cat.seconds = std::min(cat.seconds, read.seconds);
            cat.cpu_seconds = std::min(cat.cpu_seconds, read.cpu_seconds);
        }
        const double ratio = carve.seconds / cat.seconds;
        std::printf("carve %d MB (%.0f MB with its -wal, %lld rows, 100000 deleted; generated in %.0f s): carve %.2f s "
                    "(CPU %.2f s), cat %.2f s (CPU %.2f s), ratio %.2f (target <= %.1f)%s; carve peak memory %.1f MB "
                    "(target: the same for every size)\n",
                    megabytes, size, static_cast<long long>(rows), generated, carve.seconds, carve.cpu_seconds,
                    cat.seconds, cat.cpu_seconds, ratio, kTargetRatio, ratio <= kTargetRatio ? "" : "  MISSED",
                    carve.peak_kb / 1024.0);
        std::fflush(stdout);
        if (keep) continue;
        fs::remove(path);
        fs::remove(path + "-wal");
        fs::remove(path + "-shm");
    }
    if (keep) std::printf("the databases are kept in %s\n", folder.string().c_str());
    else fs::remove_all(folder);
    return 0;
}

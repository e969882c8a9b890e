// memory-bench [--dir DIR]
// The peak memory (maximum resident size) of two processes, each beside its
// target: quillory-cli dumping the 200,000 messages of a --scale large
// sample backup (with carving, then --live-only), and the window with that
// backup scanned and every kind shown once (gui-bench --scan-only). Each is
// its own process, so each peak is its own. Also their wall and processor
// times: on a machine shared with other work the processor time tells more.
// Run under a display (xvfb-run) for the window's figure. DIR keeps the
// generated backup between runs (the same folder gui-bench uses).
#include "sample_backup.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ChildFigures {
    bool ran = false;
    double peak_mb = 0;
    double wall_seconds = 0;
    double cpu_seconds = 0;
};

double Seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; }

// Runs `program` with `arguments`, its standard output thrown away, and
// gives what the kernel counted for it.
ChildFigures Run(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    ChildFigures figures;
    if (child < 0) return figures;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return figures;
    figures.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    figures.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.cpu_seconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    figures.peak_mb = usage.ru_maxrss / 1024.0;
    return figures;
}

void Print(const char* what, const ChildFigures& figures, double target_mb) {
    if (!figures.ran) {
        std::printf("%-46s FAILED\n", what);
        return;
    }
    std::printf("%-46s peak %4.0f MB (target < %.0f MB)  wall %.2f s, processor %.2f s\n", what, figures.peak_mb,
                target_mb, figures.wall_seconds, figures.cpu_seconds);
}

}  // namespace

int main(int argc, char** argv) {
    fs::path dir = fs::temp_directory_path() / "quillory-gui-bench";
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--dir")) dir = argv[++i];
    const fs::path backup = dir / "00008030-00BE0C0FFEE00001";
    sample::SampleSummary summary;
    if (!fs::exists(backup / "Manifest.db")) {
        std::printf("writing a large sample backup into %s ...\n", backup.c_str());
        sample::SampleOptions options;
        sample::ParseScale("large", &options.bulk_messages);
        std::string error;
        if (!sample::WriteSampleBackup(backup.string(), options, &summary, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    // The staged programs sit beside this one's folder.
    const fs::path stage = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
    const std::string cli = (stage / "bin" / "quillory-cli").string();
    const std::string gui = (stage / "bench" / "gui-bench").string();

    Print("quillory-cli dump messages (carving too)", Run(cli, {"dump", backup.string(), "messages"}), 150);
    Print("quillory-cli dump messages --live-only",
          Run(cli, {"dump", backup.string(), "messages", "--live-only"}), 150);
    Print("window: scanned, every kind shown", Run(gui, {"--dir", dir.string(), "--scan-only"}), 600);
    return 0;
}

#include "headless_chromium.h"

#include "temp_dir.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

extern char** environ;

namespace {

constexpr int kTimeoutSeconds = 120;

}  // namespace

HeadlessChromium::HeadlessChromium() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (browser_.empty() && std::getline(folders, folder, ':')) {
        for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
            const std::string candidate = folder + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0) {
                browser_ = candidate;
                break;
            }
        }
    }
}

std::string HeadlessChromium::FileUrl(const std::string& path, const std::string& fragment) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return fragment.empty() ? url : url + "#" + fragment;
}

bool HeadlessChromium::DumpDom(const std::string& url, std::string& dom, int budget_ms) const {
    if (budget_ms <= 0) return Run({"--dump-dom", url}, &dom);
    return Run({"--virtual-time-budget=" + std::to_string(budget_ms), "--dump-dom", url}, &dom);
}

bool HeadlessChromium::Screenshot(const std::string& url, const std::string& png_path) const {
    return Run({"--window-size=1280,900", "--screenshot=" + png_path, url}, nullptr);
}

bool HeadlessChromium::Run(const std::vector<std::string>& page_args, std::string* output) const {
    if (browser_.empty()) return false;
    // A fresh profile folder per run, so that no run sees another's state.
    TempDir profile;
    if (profile.path().empty()) return false;
    // Runs as root in CI, where the sandbox needs --no-sandbox; nothing may
    // reach the network.
    std::vector<std::string> args = {browser_,
                                     "--headless",
                                     "--no-sandbox",
                                     "--disable-gpu",
                                     "--disable-quic",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--user-data-dir=" + profile.path().string()};
    args.insert(args.end(), page_args.begin(), page_args.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_ends[1]);
    if (spawned != 0) {
        close(pipe_ends[0]);
        return false;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeoutSeconds);
    bool timed_out = false;
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd readable{pipe_ends[0], POLLIN, 0};
        if (poll(&readable, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t got = read(pipe_ends[0], buffer, sizeof buffer);
        if (got <= 0) break;
        if (output) output->append(buffer, static_cast<size_t>(got));
    }
    close(pipe_ends[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return !timed_out && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs a hostile-input case in a child process whose memory is watched, so
// that a decoder that loses its bound fails the test at once instead of
// making the machine swap. The watch is on resident memory, polled by the
// parent and checked again against the child's peak when it ends: an
// address-space limit alone would not do, because a single huge allocation
// then fails quietly and the decoder that asked for it looks sound.
// The address-space limit stays as a backstop, set far above the budget;
// sanitizer builds reserve terabytes of address space, so they go without it
// and get more room for the memory the sanitizer keeps itself.
#ifndef QUILLORY_TESTS_SUPPORT_MEMORY_LIMIT_H
#define QUILLORY_TESTS_SUPPORT_MEMORY_LIMIT_H

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <thread>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define QUILLORY_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLORY_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define QUILLORY_TEST_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUILLORY_TEST_TSAN 1
#endif
#endif

namespace memory_limit {

// Resident and virtual size of a process, in bytes; 0 when unknown.
struct Sizes {
    std::uint64_t resident = 0, virtual_size = 0;
};

inline Sizes SizesOf(pid_t pid) {
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    std::uint64_t pages = 0, resident = 0;
    Sizes sizes;
    if (statm >> pages >> resident) {
        const auto page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
        sizes.virtual_size = pages * page;
        sizes.resident = resident * page;
    }
    return sizes;
}

// What a case may add to the memory of the process that runs it.
inline std::uint64_t Allowance(std::uint64_t budget) {
#if defined(QUILLORY_TEST_ASAN)
    // The sanitizer keeps freed blocks in quarantine (256 MB) and a shadow
    // of an eighth of what is used.
    return budget + budget / 4 + (256ull << 20);
#elif defined(QUILLORY_TEST_TSAN)
    // The thread sanitizer shadows every word it sees used with four, and
    // keeps the shadow of memory already freed.
    return budget * 5;
#else
    return budget;
#endif
}

// Runs `body` in a forked child. Succeeds when it returns true, ended by
// itself within `most_seconds`, and its resident memory never grew by more
// than `budget` bytes over the memory it started with.
inline ::testing::AssertionResult RunsWithin(std::uint64_t budget, const std::function<bool()>& body,
                                             int most_seconds = 120) {
    const std::uint64_t start = SizesOf(getpid()).resident;
    const std::uint64_t most = start + Allowance(budget);
    const pid_t child = fork();
    if (child < 0) return ::testing::AssertionFailure() << "fork failed";
    if (child == 0) {
#ifndef QUILLORY_TEST_ASAN
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = SizesOf(getpid()).virtual_size + (8ull << 30);
        setrlimit(RLIMIT_AS, &limit);
#endif
        int code = 2;
        try {
            code = body() ? 0 : 1;
        } catch (...) {
            code = 3;
        }
        _exit(code);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(most_seconds);
    const char* stopped_for = nullptr;
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t ended = wait4(child, &status, WNOHANG, &usage);
        if (ended == child) break;
        if (ended < 0) return ::testing::AssertionFailure() << "lost the child process";
        if (!stopped_for) {
            if (SizesOf(child).resident > most) stopped_for = "used too much memory";
            if (std::chrono::steady_clock::now() > deadline) stopped_for = "did not end in time";
            if (stopped_for) kill(child, SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (stopped_for) return ::testing::AssertionFailure() << "stopped: it " << stopped_for;
    const std::uint64_t peak = static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
    if (peak > most) {
        return ::testing::AssertionFailure() << "its memory peaked at " << (peak >> 20) << " MB, "
                                             << ((peak - start) >> 20) << " MB over the start";
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return ::testing::AssertionFailure() << "it ended with status " << status
                                             << (WIFEXITED(status) && WEXITSTATUS(status) == 1 ? " (a wrong result)" : "");
    }
    return ::testing::AssertionSuccess();
}

}  // namespace memory_limit

#endif

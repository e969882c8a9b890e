/*
 * Runs a job's parts on threads sized to the core count. Each thread, the caller included, takes
 * the next part index from a shared atomic counter until it passes the end. The first exception is
 * kept and rethrown once Workers has joined every thread. The sizing helpers split a count into
 * parts with rounded-up division, so no item is left out.
 */
#include "service/parallel_parts.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace service {

namespace {

// Joins the threads it holds when it goes away, however the caller leaves.
class Workers {
public:
    Workers() = default;
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;
    // Joining here keeps the locals of RunParts that the work lambda refers to alive until every
    // thread has ended.
    ~Workers() {
        for (std::thread& thread : threads_) thread.join();
    }
    template <typename Work>
    void Start(Work work) {
        threads_.emplace_back(std::move(work));
    }

private:
    std::vector<std::thread> threads_;
};

// hardware_concurrency may return 0 when unknown; that is taken as one thread.
std::size_t ThreadCount() { return std::max(1u, std::thread::hardware_concurrency()); }

}  // namespace

void RunParts(std::size_t parts, const std::function<void(std::size_t part)>& run) {
    std::atomic<std::size_t> next{0};
    std::mutex failure_mutex;
    std::exception_ptr failure;
    auto work = [&] {
        // The atomic increment hands each part index to exactly one thread.
        for (std::size_t part = next++; part < parts; part = next++) {
            try {
                run(part);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failure_mutex);
                if (!failure) failure = std::current_exception();
                // Threads finish their current part and then find the counter at or past the end.
                next = parts;  // the others start nothing more
            }
        }
    };
    // Never more threads than parts; with zero parts the caller's work returns at once.
    const std::size_t threads = std::min(parts, ThreadCount());
    {
        Workers workers;
        // The calling thread is one of them; a thread that cannot be started
        // leaves its share to the others.
        for (std::size_t i = 1; i < threads; ++i) {
            try {
                workers.Start(work);
            } catch (const std::system_error&) {
                break;
            }
        }
        work();
    }
    // Rethrown only after the Workers scope has closed, so no thread still runs.
    if (failure) std::rethrow_exception(failure);
}

std::uint64_t ItemsPerPart(std::uint64_t count, std::uint64_t most) {
    const std::uint64_t threads = ThreadCount();
    // For example, 1000 items on 8 threads with most 2048 give 125 per part; a count of 0 still
    // gives 1.
    return std::max<std::uint64_t>(1, std::min(most, (count + threads - 1) / threads));
}

std::size_t PartCount(std::uint64_t count, std::uint64_t per_part) {
    per_part = std::max<std::uint64_t>(1, per_part);
    // For example, 1001 items at 125 per part make 9 parts.
    return static_cast<std::size_t>((count + per_part - 1) / per_part);
}

PartRange PartOf(std::uint64_t count, std::uint64_t per_part, std::size_t part) {
    per_part = std::max<std::uint64_t>(1, per_part);
    // A part past the end is the empty range [count, count); 1001 items at 125 make part 8 [1000,
    // 1001).
    const std::uint64_t first = part < PartCount(count, per_part) ? part * per_part : count;
    return {first, std::min(count, first + per_part)};
}

}  // namespace service

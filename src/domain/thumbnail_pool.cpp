#include "domain/thumbnail_pool.h"

#include <wx/log.h>

#include <chrono>
#include <system_error>

namespace {
// How often a wait looks at the stop flag, which is set without a notice.
constexpr std::chrono::milliseconds kStopPoll{10};
}  // namespace

ThumbnailPool::ThumbnailPool(Receiver receiver, unsigned threads, const std::atomic<bool>* stop)
    : receiver_(std::move(receiver)), stop_(stop) {
    const unsigned wanted = threads ? threads : DefaultThreads();
    // Decoders silence wx's log on their own thread. wx keeps every thread's
    // log state in a list it creates, with its lock, on first use from a
    // thread other than the main one; made here, before any worker starts,
    // no two workers race to create it.
    { wxLogNull first_use; }
    workers_.reserve(wanted);
    for (unsigned i = 0; i < wanted; ++i) {
        try {
            workers_.emplace_back(&ThumbnailPool::RunWorker, this);
        } catch (const std::system_error&) {
            break;  // fewer workers; with none, Add decodes on its caller's thread
        }
    }
}

ThumbnailPool::~ThumbnailPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
        DropQueue();
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

unsigned ThumbnailPool::DefaultThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores ? cores : 1;
}

void ThumbnailPool::Add(Id id, Work work, int priority) {
    if (workers_.empty()) {
        // The system had no room for a thread: the work is done at once.
        if (!Stopped() && work) {
            auto image = std::make_unique<wxImage>(work());
            if (receiver_ && !Stopped()) receiver_(id, std::move(image));
        }
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (closing_) return;
        const auto known = keys_.find(id);
        if (known != keys_.end()) queue_.erase(known->second);
        const Key key(priority, arrivals_++);
        queue_.emplace(key, Request{id, std::move(work)});
        keys_[id] = key;
    }
    wake_.notify_one();
}

bool ThumbnailPool::Prioritise(Id id, int priority) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto known = keys_.find(id);
    if (known == keys_.end()) return false;
    auto node = queue_.extract(known->second);
    // A new arrival number: among its new equals it comes last.
    node.key() = Key(priority, arrivals_++);
    known->second = node.key();
    queue_.insert(std::move(node));
    return true;
}

bool ThumbnailPool::Cancel(Id id) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto known = keys_.find(id);
    if (known == keys_.end()) return false;
    queue_.erase(known->second);
    keys_.erase(known);
    if (IsIdle()) idle_.notify_all();
    return true;
}

void ThumbnailPool::CancelAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    DropQueue();
}

void ThumbnailPool::WaitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!IsIdle()) {
        if (Stopped()) DropQueue();
        idle_.wait_for(lock, kStopPoll);
    }
}

size_t ThumbnailPool::queued() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

void ThumbnailPool::DropQueue() {
    queue_.clear();
    keys_.clear();
    if (IsIdle()) idle_.notify_all();
}

void ThumbnailPool::RunWorker() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return closing_ || !queue_.empty(); });
        if (closing_) return;
        if (Stopped()) {
            DropQueue();
            continue;
        }
        auto first = queue_.begin();
        Request request = std::move(first->second);
        keys_.erase(request.id);
        queue_.erase(first);
        ++running_;
        lock.unlock();
        // Made on the heap from the decoder's result, whose temporary ends
        // here: the pointer then holds the only reference.
        auto image = std::make_unique<wxImage>(request.work ? request.work() : wxImage());
        request.work = nullptr;
        // Reported outside the lock: the receiver may take locks of its own,
        // or call back into the pool.
        if (receiver_ && !Stopped()) receiver_(request.id, std::move(image));
        image.reset();
        lock.lock();
        --running_;
        if (IsIdle()) idle_.notify_all();
    }
}

// Decodes thumbnails on a pool of threads, one per core, so that a camera
// roll of thousands of photos keeps every core busy. Requests carry an id the
// owner chooses (a record's index, a view's slot) and a priority; the owner
// may move or cancel a queued request by its id as the user scrolls. Each
// finished image goes to the owner's receiver on the worker thread that made
// it; the receiver hands it on (queues an event, fills an inbox) and never
// touches a window. The pool's threads end with it.
#ifndef QUILLORY_DOMAIN_THUMBNAIL_POOL_H
#define QUILLORY_DOMAIN_THUMBNAIL_POOL_H

#include <wx/image.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

class ThumbnailPool {
public:
    using Id = std::size_t;
    // Makes one image; an invalid image when the picture cannot be read.
    using Work = std::function<wxImage()>;
    // Called on a worker thread with each request's image, never null. The
    // pool keeps no reference to it: wxImage counts its references without
    // atomics, so a copy must never live on two threads at once. The receiver
    // moves the pointer on (into an event's payload, an inbox).
    using Receiver = std::function<void(Id id, std::unique_ptr<wxImage> image)>;

    // Starts `threads` workers (DefaultThreads() when 0). While `stop`
    // (which may be null) is set, nothing more is decoded nor reported and
    // the queue is dropped: a task passes TaskGroup::StopFlag() here.
    explicit ThumbnailPool(Receiver receiver, unsigned threads = 0,
                           const std::atomic<bool>* stop = nullptr);
    // Drops the queued requests and waits for the ones being decoded; their
    // images may still reach the receiver until it returns.
    ~ThumbnailPool();
    ThumbnailPool(const ThumbnailPool&) = delete;
    ThumbnailPool& operator=(const ThumbnailPool&) = delete;

    // One worker per core the machine reports, at least one.
    static unsigned DefaultThreads();

    // Queues a request. Lower priorities are decoded first, equal ones in
    // the order added. A queued request of the same id is replaced.
    void Add(Id id, Work work, int priority = 0);
    // Gives a queued request another priority; false when it is not queued
    // (being decoded, done, cancelled or never added).
    bool Prioritise(Id id, int priority);
    // Takes a queued request out; false when it is not queued. A request
    // already being decoded still reports its image.
    bool Cancel(Id id);
    // Takes every queued request out.
    void CancelAll();

    // Blocks until nothing is queued or being decoded (or the stop flag is
    // set and the requests being decoded have ended).
    void WaitIdle();
    // How many requests wait for a worker.
    size_t queued() const;
    // How many workers run.
    unsigned threads() const { return static_cast<unsigned>(workers_.size()); }

private:
    // Queued requests in the order they are decoded: (priority, arrival).
    using Key = std::pair<int, std::uint64_t>;
    struct Request {
        Id id = 0;
        Work work;
    };

    void RunWorker();
    bool Stopped() const { return stop_ && stop_->load(); }
    // The mutex is held.
    void DropQueue();
    bool IsIdle() const { return queue_.empty() && running_ == 0; }

    const Receiver receiver_;
    const std::atomic<bool>* const stop_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::map<Key, Request> queue_;
    std::unordered_map<Id, Key> keys_;
    std::uint64_t arrivals_ = 0;
    size_t running_ = 0;
    bool closing_ = false;
    std::vector<std::thread> workers_;
};

#endif

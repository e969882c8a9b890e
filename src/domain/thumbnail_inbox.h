// Where a task collects the images its ThumbnailPool finishes: the pool's
// workers put them in, the task's own thread takes them out between its
// checks for a stop request, and hands them to the GUI thread in the order
// its view expects.
#ifndef QUILLORY_DOMAIN_THUMBNAIL_INBOX_H
#define QUILLORY_DOMAIN_THUMBNAIL_INBOX_H

#include "domain/thumbnail_pool.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class ThumbnailInbox {
public:
    using Delivery = std::pair<ThumbnailPool::Id, std::unique_ptr<wxImage>>;

    // A receiver for the pool that puts each image here. The inbox must
    // outlive the pool.
    ThumbnailPool::Receiver Receiver();
    // Moves the images that have arrived to the end of `out`, waiting up to
    // `wait` for the first; false when none arrived.
    bool Take(std::vector<Delivery>* out, std::chrono::milliseconds wait);

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Delivery> images_;
};

#endif

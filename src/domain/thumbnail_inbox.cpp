#include "domain/thumbnail_inbox.h"

ThumbnailPool::Receiver ThumbnailInbox::Receiver() {
    return [this](ThumbnailPool::Id id, std::unique_ptr<wxImage> image) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            images_.emplace_back(id, std::move(image));
        }
        arrived_.notify_one();
    };
}

bool ThumbnailInbox::Take(std::vector<Delivery>* out, std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!arrived_.wait_for(lock, wait, [this] { return !images_.empty(); })) return false;
    for (Delivery& delivery : images_) out->push_back(std::move(delivery));
    images_.clear();
    return true;
}

#include "window/content/thumbnail_cache.h"

#include <algorithm>
#include <tuple>

const wxBitmap* ThumbnailCache::Find(Key key) {
    const auto found = entries_.find(key);
    if (found == entries_.end()) return nullptr;
    found->second.used = ++uses_;
    return &found->second.bitmap;
}

void ThumbnailCache::Put(Key key, const wxBitmap& bitmap, const Distance& distance,
                         std::vector<Key>* dropped) {
    const auto known = entries_.find(key);
    if (known != entries_.end()) {
        bytes_ -= known->second.bytes;
        entries_.erase(known);
    }
    const std::size_t bytes = BytesOf(bitmap);
    MakeRoom(bytes, distance, dropped);
    entries_[key] = Entry{bitmap, bytes, ++uses_};
    bytes_ += bytes;
    peak_bytes_ = std::max(peak_bytes_, bytes_);
}

void ThumbnailCache::Clear() {
    entries_.clear();
    bytes_ = 0;
}

std::size_t ThumbnailCache::BytesOf(const wxBitmap& bitmap) {
    if (!bitmap.IsOk()) return 0;
    return static_cast<std::size_t>(bitmap.GetWidth()) * static_cast<std::size_t>(bitmap.GetHeight()) * 4;
}

void ThumbnailCache::MakeRoom(std::size_t needed, const Distance& distance, std::vector<Key>* dropped) {
    if (bytes_ + needed <= limit_) return;
    // An eighth of the limit to spare: the sort below is paid once per many
    // pictures, not once per picture.
    const std::size_t spare = limit_ / 8;
    const std::size_t target = limit_ > needed + spare ? limit_ - needed - spare : 0;
    struct Candidate {
        int distance;
        std::uint64_t used;
        Key key;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(entries_.size());
    for (const auto& [key, entry] : entries_) {
        const int far = distance ? distance(key) : 1;
        if (far > 0) candidates.push_back({far, entry.used, key});
    }
    // Farthest first; among equals the least recently used.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return std::tie(b.distance, a.used) < std::tie(a.distance, b.used);
    });
    for (const Candidate& candidate : candidates) {
        if (bytes_ <= target) break;
        const auto entry = entries_.find(candidate.key);
        bytes_ -= entry->second.bytes;
        entries_.erase(entry);
        if (dropped) dropped->push_back(candidate.key);
    }
}

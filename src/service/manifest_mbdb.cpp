// Manifest.mbdb (iOS 5 to 9): a flat sequence of big-endian records after a
// six-byte header. The stored name is not recorded; it is the SHA-1 of
// "domain-path", computed for the files asked for.
#include "service/manifest.h"
#include "service/stored_file.h"

#include <algorithm>
#include <unordered_map>

namespace service {
namespace {

// The largest Manifest.mbdb that will be read, 1 GiB, given to ReadSmallFile as its limit.
constexpr std::uint64_t kMbdbLimit = 1ull << 30;
// The file-type bits of a Unix mode. Mode 0x81A4 gives 0x8000 and is kept; a directory's 0x41ED
// gives 0x4000 and is skipped.
constexpr unsigned kTypeMask = 0xF000;
constexpr unsigned kRegularFile = 0x8000;

// Reads big-endian fields and stops for good at the first field that would
// run past the end, so a truncated manifest keeps its complete records.
class MbdbCursor {
public:
    // Holds a reference, so data must outlive the cursor. Reading starts after the six-byte
    // header, which Load has already checked.
    explicit MbdbCursor(const std::string& data) : data_(data) {}
    bool ok() const { return ok_; }
    bool AtEnd() const { return position_ >= data_.size(); }

    // Reads `bytes` bytes as one big-endian number: 00 00 01 02 gives 258. On a short read it
    // returns 0, and the cursor stays failed.
    std::uint64_t Number(size_t bytes) {
        if (!Has(bytes)) return 0;
        std::uint64_t value = 0;
        for (size_t i = 0; i < bytes; ++i) {
            value = (value << 8) | static_cast<unsigned char>(data_[position_ + i]);
        }
        position_ += bytes;
        return value;
    }
    // A length-prefixed string; 0xFFFF marks an absent one.
    std::string String() {
        const std::uint64_t length = Number(2);
        // 0xFFFF gives an empty string and consumes only its two length bytes, exactly like a
        // present empty string.
        if (!ok_ || length == 0xFFFF) return std::string();
        if (!Has(length)) return std::string();
        std::string text = data_.substr(position_, length);
        position_ += length;
        return text;
    }

private:
    bool Has(size_t bytes) {
        // Checking position_ <= size first keeps the unsigned subtraction from wrapping. Once ok_
        // is false, every later read fails, even one that would fit.
        if (ok_ && position_ <= data_.size() && data_.size() - position_ >= bytes) return true;
        ok_ = false;
        return false;
    }
    const std::string& data_;
    size_t position_ = 6;  // after "mbdb\5\0"
    bool ok_ = true;
};

struct MbdbEntry {
    std::int64_t size;
    std::string encryption_key;  // encrypted backups only
    std::uint32_t modified;      // Unix seconds; 0 unknown
    std::uint32_t birth;
};

class ManifestMbdb : public Manifest {
public:
    explicit ManifestMbdb(std::string folder) : folder_(std::move(folder)) {}

    bool Load(const std::string& data) {
        // The magic is checked first, and data shorter than the header is refused, so the cursor's
        // start at 6 is within the data.
        if (data.compare(0, 4, "mbdb") != 0 || data.size() < 6) return false;
        MbdbCursor cursor(data);
        // Every field is read whether it is needed or not: records carry no length, and the next
        // record starts where this one ends.
        while (!cursor.AtEnd()) {
            std::string domain = cursor.String();
            std::string path = cursor.String();
            cursor.String();  // link target
            cursor.String();  // data hash
            std::string encryption_key = cursor.String();
            const unsigned mode = static_cast<unsigned>(cursor.Number(2));
            cursor.Number(8);                // inode
            cursor.Number(4);                // user
            cursor.Number(4);                // group
            const auto modified = static_cast<std::uint32_t>(cursor.Number(4));
            cursor.Number(4);                // status change
            const auto birth = static_cast<std::uint32_t>(cursor.Number(4));
            const std::uint64_t size = cursor.Number(8);
            cursor.Number(1);                // protection class
            const std::uint64_t properties = cursor.Number(1);
            // properties is the number of key-value string pairs that follow. The loop stops early
            // once the cursor fails.
            for (std::uint64_t i = 0; i < properties && cursor.ok(); ++i) {
                cursor.String();
                cursor.String();
            }
            // A record cut short is dropped whole and parsing ends; the records read before it
            // stay.
            if (!cursor.ok()) {
                complete_ = false;  // cut inside a record
                break;
            }
            if ((mode & kTypeMask) != kRegularFile) continue;
            // Masking the top bit keeps the unsigned size non-negative as an int64. A later record
            // with the same domain and path replaces the earlier one.
            entries_[ManifestKey(domain, path)] = MbdbEntry{static_cast<std::int64_t>(size & INT64_MAX),
                                                 std::move(encryption_key), modified, birth};
        }
        return true;
    }

    std::optional<ManifestFile> Find(const std::string& domain,
                                     const std::string& relative_path) override {
        auto found = entries_.find(ManifestKey(domain, relative_path));
        if (found == entries_.end()) return std::nullopt;
        ManifestFile file;
        file.file_id = FileIdOf(domain, relative_path);
        // Flat first, the layout of mbdb backups. A listed file without a stored copy is reported
        // as not found.
        file.stored_path = StoredPathOf(folder_, file.file_id, false);
        if (file.stored_path.empty()) return std::nullopt;
        file.size = found->second.size;
        file.encryption_key = found->second.encryption_key;
        return file;
    }

    std::vector<ManifestListing> ListFolder(const std::string& domain, const std::string& folder) override {
        std::vector<ManifestListing> files;
        // Domain, NUL, folder and slash, so that "Library/SMSx" never passes for a file under
        // "Library/SMS".
        const std::string prefix = ManifestKey(domain, folder + '/');
        // Scans every entry because the hash map keeps no order; the sort below gives path order.
        for (const auto& entry : entries_) {
            if (entry.first.compare(0, prefix.size(), prefix) != 0) continue;
            ManifestListing listing;
            listing.relative_path = entry.first.substr(domain.size() + 1);
            listing.file.file_id = FileIdOf(domain, listing.relative_path);
            listing.file.stored_path = StoredPathOf(folder_, listing.file.file_id, false);
            if (listing.file.stored_path.empty()) continue;
            listing.file.size = entry.second.size;
            listing.file.encryption_key = entry.second.encryption_key;
            // Uses the birth time when it is recorded, else the modification time. When both are
            // 0, unix_time stays empty.
            const std::uint32_t time = entry.second.birth ? entry.second.birth : entry.second.modified;
            if (time) listing.unix_time = time;
            files.push_back(std::move(listing));
        }
        std::sort(files.begin(), files.end(), [](const ManifestListing& a, const ManifestListing& b) {
            return a.relative_path < b.relative_path;
        });
        return files;
    }

    bool Lists(const std::string& domain, const std::string& relative_path) const override {
        return entries_.count(ManifestKey(domain, relative_path)) > 0;
    }

    size_t file_count() const override { return entries_.size(); }
    bool complete() const override { return complete_; }

private:
    std::string folder_;
    std::unordered_map<std::string, MbdbEntry> entries_;
    bool complete_ = true;
};

}  // namespace

std::unique_ptr<Manifest> OpenManifestMbdb(const std::string& folder) {
    std::string data;
    if (!ReadSmallFile(folder + "/Manifest.mbdb", kMbdbLimit, &data)) return nullptr;
    auto manifest = std::make_unique<ManifestMbdb>(folder);
    if (!manifest->Load(data)) return nullptr;
    return manifest;
}

}  // namespace service

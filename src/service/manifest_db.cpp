// Manifest.db: a SQLite table Files(fileID, domain, relativePath, flags,
// file) whose "file" blob is an archived MBFile carrying the Size.
#include "service/keyed_archive.h"
#include "service/manifest.h"
#include "service/stored_database.h"
#include "service/stored_file.h"

#include <array>
#include <string_view>
#include <unordered_map>

namespace service {
namespace {

// Flags value of a regular file. Directories and links carry other values and have no stored copy.
// A row whose flags are NULL is still kept by Load.
constexpr std::int64_t kRegularFileFlag = 1;

// Stored file names are hex digests; anything else could lead outside the
// backup folder and is ignored. Without a branch per character: digits and
// letters alternate at random in a digest, and every manifest row is checked.
bool IsHexName(const std::string& id) {
    // Built once, on the first call: a table indexed by byte that is true for the hex characters
    // in either case, so each character costs one lookup.
    static const auto kIsHex = [] {
        std::array<bool, 256> table{};
        for (const char c : std::string_view("0123456789abcdefABCDEF")) table[static_cast<unsigned char>(c)] = true;
        return table;
    }();
    // Names shorter than two characters are refused, because StoredPathOf takes the first two as
    // the subfolder.
    if (id.size() < 2) return false;
    bool hex = true;
    // Folds with &= instead of returning at the first bad byte, so every character is read. For
    // example, "a1/x" ends false on the slash.
    for (const char c : id) hex &= kIsHex[static_cast<unsigned char>(c)];
    return hex;
}

class ManifestDb : public Manifest {
public:
    ManifestDb(std::string folder, std::unique_ptr<StoredDatabase> database)
        : folder_(std::move(folder)), database_(std::move(database)) {}

    bool Load() {
        SqliteDb& db = database_->db();
        // Without these three columns nothing can be indexed, so Load fails and
        // ManifestFromDatabase returns null.
        if (!db.HasColumns("Files", {"fileID", "domain", "relativePath"})) return false;
        const bool has_flags = db.HasColumn("Files", "flags");
        SqliteStatement rows =
            db.Prepare(has_flags ? "SELECT fileID, domain, relativePath, flags FROM Files"
                                 : "SELECT fileID, domain, relativePath FROM Files");
        while (rows.Step()) {
            // A row with a NULL domain or path marks the manifest incomplete, but it still goes
            // through the checks below and may be indexed.
            if (rows.IsNull(1) || rows.IsNull(2)) complete_ = false;
            // Directories and links have no stored file.
            if (has_flags && !rows.IsNull(3) && rows.Int(3) != kRegularFileFlag) continue;
            std::string id(rows.Bytes(0));
            if (!IsHexName(id)) continue;
            // When two rows share a domain and path, emplace keeps the fileID read first.
            ids_.emplace(ManifestKey(rows.Bytes(1), rows.Bytes(2)), std::move(id));
        }
        // After the loop, rows.failed() means reading stopped on an error, so later rows may be
        // missing.
        if (rows.failed()) complete_ = false;
        // Prepared once and reused by ReadFacts on every Find. Without a file column, sizes and
        // keys stay unknown.
        if (db.HasColumn("Files", "file")) size_query_ = db.Prepare("SELECT file FROM Files WHERE fileID = ?");
        return true;
    }

    std::optional<ManifestFile> Find(const std::string& domain,
                                     const std::string& relative_path) override {
        auto found = ids_.find(ManifestKey(domain, relative_path));
        if (found == ids_.end()) return std::nullopt;
        ManifestFile file;
        file.file_id = found->second;
        // Nested first, the Manifest.db layout. A file the manifest lists but whose stored copy is
        // missing is reported as not found.
        file.stored_path = StoredPathOf(folder_, file.file_id, true);
        if (file.stored_path.empty()) return std::nullopt;
        ReadFacts(&file);
        return file;
    }

    std::vector<ManifestListing> ListFolder(const std::string& domain, const std::string& folder) override {
        std::vector<ManifestListing> files;
        SqliteDb& db = database_->db();
        // Queries the database again instead of ids_, because a listing needs relativePath order
        // and each row's archived facts.
        if (!db.HasColumns("Files", {"fileID", "domain", "relativePath"})) return files;
        // Every path under "folder/" sorts between "folder/" and "folder0"
        // ('0' follows '/'), so the range uses the index on relativePath.
        SqliteStatement rows = db.Prepare(
            "SELECT fileID, relativePath, " + db.ColumnsOrNull("Files", {"flags", "file"}) +
            " FROM Files WHERE domain = ?1 AND relativePath > ?2 AND relativePath < ?3 ORDER BY relativePath");
        // Example: folder "Library/SMS" binds the range ("Library/SMS/", "Library/SMS0"). It holds
        // "Library/SMS/Attachments/a.jpg" but not "Library/SMSx".
        rows.Bind(1, domain);
        rows.Bind(2, folder + "/");
        rows.Bind(3, folder + "0");
        while (rows.Step()) {
            // Columns 2 and 3 are flags and file, or NULL when the table lacks them. NULL flags
            // count as a regular file.
            if (!rows.IsNull(2) && rows.Int(2) != kRegularFileFlag) continue;
            ManifestListing listing;
            listing.file.file_id = std::string(rows.Bytes(0));
            if (!IsHexName(listing.file.file_id)) continue;
            listing.relative_path = std::string(rows.Bytes(1));
            const ArchivedFileFacts facts = ReadArchivedFileFacts(rows.Bytes(3));
            listing.file.size = facts.size.value_or(-1);
            listing.file.encryption_key = facts.encryption_key;
            if (facts.unix_time) listing.unix_time = static_cast<double>(*facts.unix_time);
            files.push_back(std::move(listing));
        }
        // Only the files stored in the backup folder are listed.
        std::vector<std::string> ids;
        ids.reserve(files.size());
        for (const ManifestListing& listing : files) ids.push_back(listing.file.file_id);
        // ids_.size() is the number of indexed regular files, which lets NestedStoredPathsOf
        // choose between listing subfolders and looking up each file.
        std::vector<std::string> paths = NestedStoredPathsOf(folder_, ids, ids_.size());
        std::size_t kept = 0;
        // Compacts in place and keeps the path order: entries without a stored copy are dropped,
        // and later ones move down over them.
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (paths[i].empty()) continue;
            files[i].file.stored_path = std::move(paths[i]);
            if (kept != i) files[kept] = std::move(files[i]);
            ++kept;
        }
        files.erase(files.begin() + static_cast<std::ptrdiff_t>(kept), files.end());
        return files;
    }

    bool Lists(const std::string& domain, const std::string& relative_path) const override {
        return ids_.count(ManifestKey(domain, relative_path)) > 0;
    }

    size_t file_count() const override { return ids_.size(); }
    bool complete() const override { return complete_; }

private:
    // Decoded only for the files asked for: a whole manifest holds hundreds
    // of thousands of archives.
    void ReadFacts(ManifestFile* file) {
        // Returns at once when Load found no file column, so size stays -1 and the key stays
        // empty.
        if (!size_query_.ok()) return;
        // Reset before binding so each lookup starts fresh, and reset again afterwards so the
        // statement is not left mid-result between calls.
        size_query_.Reset();
        size_query_.Bind(1, file->file_id);
        if (size_query_.Step()) {
            ArchivedFileFacts facts = ReadArchivedFileFacts(size_query_.Bytes(0));
            file->size = facts.size.value_or(-1);
            file->encryption_key = std::move(facts.encryption_key);
        }
        size_query_.Reset();
    }

    std::string folder_;
    std::unique_ptr<StoredDatabase> database_;
    std::unordered_map<std::string, std::string> ids_;  // domain \0 path -> fileID
    SqliteStatement size_query_;
    bool complete_ = true;
};

}  // namespace

std::unique_ptr<Manifest> OpenManifestDb(const std::string& folder) {
    const std::string path = folder + "/Manifest.db";
    const std::string wal = folder + "/Manifest.db-wal";
    // The write-ahead log is passed only when it exists beside Manifest.db; otherwise an empty
    // string is passed.
    return ManifestFromDatabase(folder, StoredDatabase::Open(path, IsRegularFile(wal) ? wal : std::string()));
}

std::unique_ptr<Manifest> ManifestFromDatabase(const std::string& folder, std::unique_ptr<StoredDatabase> database) {
    if (!database) return nullptr;
    auto manifest = std::make_unique<ManifestDb>(folder, std::move(database));
    if (!manifest->Load()) return nullptr;
    return manifest;
}

}  // namespace service

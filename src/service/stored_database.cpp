#include "service/stored_database.h"

#include "service/private_temp_folder.h"
#include "service/stored_file.h"
#include "service/unnamed_file.h"

namespace service {
namespace {

std::string FolderOf(const PrivateTempFolder* temp) { return temp ? temp->path() : std::string(); }

// The stored file's bytes in a new unnamed file; null when it cannot be read.
UniqueFile CopyIntoUnnamedFile(const std::string& path, const PrivateTempFolder* temp) {
    UniqueFile out = CreateUnnamedFile(FolderOf(temp), RegularFileSize(path));
    if (!out || !CopyRegularFile(path, out.get())) return nullptr;
    return out;
}

}  // namespace

std::unique_ptr<StoredDatabase> StoredDatabase::Open(const std::string& main_path, const std::string& wal_path,
                                                     PrivateTempFolder* temp) {
    if (!IsRegularFile(main_path)) return nullptr;
    if (wal_path.empty()) {
        std::unique_ptr<StoredDatabase> stored(new StoredDatabase());
        stored->db_ = SqliteDb::Open(main_path, SqliteDb::Mode::kImmutable);
        if (!stored->db_) return nullptr;
        return stored;
    }
    UniqueFile wal = OpenRegularFile(wal_path);
    if (!wal) return nullptr;
    return FromImage(DatabaseImage::Build(CopyIntoUnnamedFile(main_path, temp), wal.get()));
}

std::unique_ptr<StoredDatabase> StoredDatabase::FromImage(std::unique_ptr<DatabaseImage> image) {
    if (!image) return nullptr;
    std::unique_ptr<StoredDatabase> stored(new StoredDatabase());
    stored->image_ = std::move(image);
    stored->db_ = SqliteDb::OpenImage(stored->image_->data(), stored->image_->size());
    if (!stored->db_) return nullptr;
    return stored;
}

}  // namespace service

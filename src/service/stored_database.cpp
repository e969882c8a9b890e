/*
 * Builds a StoredDatabase from a stored file alone opened immutable by path, from a stored file
 * and its -wal read through opened descriptors and laid in layers for SQLite, or from an image
 * already in memory. Whatever SQLite reads from is kept in the object beside db_, and any failing
 * step returns null.
 */
#include "service/stored_database.h"

#include "service/byte_source.h"
#include "service/stored_file.h"

namespace service {

std::unique_ptr<StoredDatabase> StoredDatabase::Open(const std::string& main_path, const std::string& wal_path) {
    // A link, or anything but a regular file, is refused before SQLite sees the path.
    if (!IsRegularFile(main_path)) return nullptr;
    std::unique_ptr<StoredDatabase> stored(new StoredDatabase());
    if (wal_path.empty()) {
        stored->db_ = SqliteDb::Open(main_path, SqliteDb::Mode::kImmutable);
        if (!stored->db_) return nullptr;
        return stored;
    }
    // Both files are opened as the regular files they are, never through a
    // link; SQLite reads them through these descriptors only.
    const UniqueFile main = OpenRegularFile(main_path);
    const UniqueFile wal = OpenRegularFile(wal_path);
    std::unique_ptr<ByteSource> main_bytes = main ? DescriptorBytes(fileno(main.get())) : nullptr;
    std::unique_ptr<ByteSource> wal_bytes = wal ? DescriptorBytes(fileno(wal.get())) : nullptr;
    // If either file could not be opened as a regular file, no database is opened.
    if (!main_bytes || !wal_bytes) return nullptr;
    // layers_ takes both byte sources and stays in the object, since db_ reads through it.
    stored->layers_ = std::make_unique<LayeredDatabase>(std::move(main_bytes), std::move(wal_bytes));
    stored->db_ = SqliteDb::OpenLayered(*stored->layers_);
    if (!stored->db_) return nullptr;
    return stored;
}

std::unique_ptr<StoredDatabase> StoredDatabase::FromImage(std::unique_ptr<DatabaseImage> image) {
    if (!image) return nullptr;
    std::unique_ptr<StoredDatabase> stored(new StoredDatabase());
    stored->image_ = std::move(image);
    // image_ is stored before opening, so the data SQLite is given lives as long as the
    // StoredDatabase.
    stored->db_ = SqliteDb::OpenImage(stored->image_->data(), stored->image_->size());
    if (!stored->db_) return nullptr;
    return stored;
}

}  // namespace service

// The bytes of a database, with the pages of its write-ahead log applied, in
// an unnamed file mapped into memory for SQLite to read as it is. Every
// database of an encrypted backup is read this way once decrypted, so no
// decrypted copy ever has a name on disk.
#ifndef QUILLORY_SERVICE_DATABASE_IMAGE_H
#define QUILLORY_SERVICE_DATABASE_IMAGE_H

#include "tool/nk_tool.h"

#include <cstddef>
#include <cstdio>
#include <memory>

namespace service {

class DatabaseImage {
public:
    // `file` holds the database's bytes (an unnamed file of our own, which
    // the image keeps and changes); `wal`, when not null, its log, whose
    // committed pages are written over them. Null when the file cannot be
    // mapped.
    static std::unique_ptr<DatabaseImage> Build(UniqueFile file, std::FILE* wal);
    ~DatabaseImage();
    DatabaseImage(const DatabaseImage&) = delete;
    DatabaseImage& operator=(const DatabaseImage&) = delete;

    const unsigned char* data() const { return data_; }
    size_t size() const { return size_; }

private:
    DatabaseImage(UniqueFile file, unsigned char* data, size_t size)
        : file_(std::move(file)), data_(data), size_(size) {}

    UniqueFile file_;
    unsigned char* data_;  // null when the database is empty
    size_t size_;
};

}  // namespace service

#endif

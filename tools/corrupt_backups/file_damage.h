// Ways to damage the files of a backup folder in place, shared by the
// corrupt-backup corpus and the tests that damage a backup themselves.
#ifndef QUILLORY_FILE_DAMAGE_H
#define QUILLORY_FILE_DAMAGE_H

#include "sample_random.h"

#include <cstddef>
#include <string>

namespace corrupt {

// A whole file's bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// Replaces a file's bytes (creates it when missing).
void WriteFile(const std::string& path, const std::string& bytes);

// Where a backup stores domain + path: "xx/<id>" when `nested` (the
// Manifest.db era), else "<id>".
std::string Stored(const std::string& folder, const std::string& domain, const std::string& path, bool nested);

// Cuts a file to the given fraction of its length.
void Truncate(const std::string& path, double fraction);
// Cuts a file to at most `size` bytes.
void TruncateTo(const std::string& path, std::size_t size);

// `count` bytes from the generator, any value.
std::string RandomBytes(sample::SampleRandom& random, std::size_t count);
// Overwrites a file with random bytes of the same length.
void ScrambleFile(const std::string& path, sample::SampleRandom& random);

// A database as a backup keeps it: its stored file and the stored file of
// its -wal, each under its own name (the latter may not exist).
struct StoredDatabase {
    std::string file;
    std::string wal;
};
StoredDatabase StoredDb(const std::string& folder, const std::string& domain, const std::string& path,
                        bool nested);

// Runs SQL on a copy of a stored database and puts the copy back. Rows in
// its -wal file stay there with the change added, as an interrupted device
// would leave them; without a -wal the change goes into the file. Throws
// std::runtime_error when SQLite fails.
void ChangeDatabase(const StoredDatabase& db, const std::string& sql);

// Puts another database (and its -wal, when it has one) in the place of a
// stored one; the -wal of the one replaced goes.
void ReplaceDatabase(const StoredDatabase& stored, const StoredDatabase& replacement);

}  // namespace corrupt

#endif

/*
 * Looks up a stored database and its -wal and -journal in the backup's manifest, opens each for
 * reading, and hands the three byte sources to the carver. A missing companion file is passed as
 * null, so carving goes on with the database alone; the report is left empty on any failure.
 */
#include "service/carved_database.h"

#include <cstdio>
#include <memory>
#include <optional>

namespace service {
namespace {

// The bytes of one stored file, held open for the carver's reads. An
// encrypted backup's file is decrypted into an unnamed file first.
struct StoredBytes {
    UniqueFile file;
    // Declared after `file`, so it is destroyed first and never outlives the descriptor it reads.
    std::unique_ptr<ByteSource> bytes;
};

StoredBytes OpenStoredBytes(BackupSource& backup, Manifest& files, const std::string& domain,
                            const std::string& relative_path) {
    StoredBytes stored;
    std::optional<ManifestFile> found = files.Find(domain, relative_path);
    // Not in the manifest: both members stay empty, and callers test `bytes`.
    if (!found) return stored;
    stored.file.reset(backup.OpenStoredFile(found->stored_path));
    if (stored.file) stored.bytes = DescriptorBytes(fileno(stored.file.get()));
    return stored;
}

}  // namespace

bool CarveStoredDatabase(BackupSource& backup, const std::string& domain, const std::string& relative_path,
                         const std::atomic<bool>* stop, sqlite::CarveReport* report) {
    *report = sqlite::CarveReport();
    Manifest* files = backup.manifest();
    if (!files || StopAsked(stop)) return false;
    const StoredBytes database = OpenStoredBytes(backup, *files, domain, relative_path);
    if (!database.bytes) return false;
    // Absent logs give null sources here rather than failing the carve.
    const StoredBytes wal = OpenStoredBytes(backup, *files, domain, relative_path + "-wal");
    const StoredBytes journal = OpenStoredBytes(backup, *files, domain, relative_path + "-journal");
    const sqlite::CarveInput input{database.bytes.get(), wal.bytes.get(), journal.bytes.get()};
    // Any status but kCarved, a stop included, clears whatever the carver had partly filled in.
    if (sqlite::CarveDeletedRecords(input, report, stop) != sqlite::CarveStatus::kCarved) {
        *report = sqlite::CarveReport();
        return false;
    }
    return true;
}

}  // namespace service

// Databases of encrypted backups are decrypted into unnamed files only: a
// kill at any moment leaves no plaintext that anything could open by name.
#include "service/decrypted_file.h"
#include "service/private_temp_folder.h"
#include "service/stored_database.h"
#include "service/stored_file.h"
#include "service/unnamed_file.h"

namespace service {
namespace {

UniqueFile DecryptIntoUnnamedFile(const BackupKeys& keys, const ManifestFile& file, const PrivateTempFolder* temp) {
    UniqueFile out = CreateUnnamedFile(temp ? temp->path() : std::string(), RegularFileSize(file.stored_path));
    if (!out || !DecryptStoredFile(keys, file, out.get())) return nullptr;
    return out;
}

}  // namespace

std::unique_ptr<StoredDatabase> StoredDatabase::OpenDecrypted(const BackupKeys& keys, const ManifestFile& main,
                                                              const ManifestFile* wal, PrivateTempFolder* temp) {
    UniqueFile database = DecryptIntoUnnamedFile(keys, main, temp);
    if (!database) return nullptr;
    UniqueFile log;
    if (wal && !(log = DecryptIntoUnnamedFile(keys, *wal, temp))) return nullptr;
    return FromImage(DatabaseImage::Build(std::move(database), log.get()));
}

}  // namespace service

// The original bytes of a stored file of an encrypted backup: AES-256-CBC
// under the file's own key, which one of the backup's class keys unwraps.
// The length the manifest records is not used to cut the result: some real
// backups record a wrong one, and the padding tells the true end.
#ifndef QUILLORY_SERVICE_DECRYPTED_FILE_H
#define QUILLORY_SERVICE_DECRYPTED_FILE_H

#include "service/backup_keys.h"
#include "service/manifest.h"

#include <cstdio>
#include <string>

namespace service {

// Decrypts the stored file into `out`; false when it is missing, has no key
// that unwraps, or is not whole cipher blocks. A file without a key is only
// accepted when it is empty (nothing to encrypt).
bool DecryptStoredFile(const BackupKeys& keys, const ManifestFile& file, std::FILE* out);

// Decrypts into a stream without a name, positioned at its start: in memory
// for files of ordinary size, else an unnamed temporary file. Either is gone
// when the stream is closed or the process ends, however it ends. Null on
// failure; the caller closes it.
std::FILE* OpenDecryptedStream(const BackupKeys& keys, const ManifestFile& file);

}  // namespace service

#endif

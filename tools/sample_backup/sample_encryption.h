// Encrypts a sample backup as iTunes and Finder do when the device has a
// backup password: a keybag whose class keys the password's key wraps, every
// stored file under a key of its own (wrapped by a class key, kept in the
// manifest as the file's EncryptionKey) and, from the Manifest.db era on,
// Manifest.db itself under the ManifestKey.
#ifndef QUILLORY_SAMPLE_ENCRYPTION_H
#define QUILLORY_SAMPLE_ENCRYPTION_H

#include "sample_random.h"
#include "service/secure_bytes.h"

#include <plist/plist.h>

#include <cstdint>
#include <map>
#include <string>

namespace sample {

// The round counts of the keybag.
struct KeyDerivation {
    // iOS 10.2 and later: PBKDF2-HMAC-SHA256 (DPSL, DPIC) before the
    // PBKDF2-HMAC-SHA1 step (SALT, ITER); older keybags only have the latter.
    bool double_step = true;
    std::uint32_t iterations = 10000;            // ITER, as real backups have it
    std::uint32_t double_iterations = 10000000;  // DPIC, as real backups have it

    // Tiny counts that keep tests fast.
    static KeyDerivation Fast(bool double_step) { return {double_step, 10, 100}; }
};

class SampleEncryption {
public:
    // Derives the password's key (seconds at the real counts) and makes the
    // class keys; every key and salt comes from `seed`.
    SampleEncryption(const std::string& password, const KeyDerivation& derivation, std::uint64_t seed);

    // Encrypts a stored file in place under a new key; gives the file's
    // EncryptionKey and its length before encryption.
    void EncryptFile(const std::string& path, std::string* encryption_key, std::uint64_t* plain_size);
    // Encrypts the written Manifest.db in place under the ManifestKey.
    void EncryptManifestDb(const std::string& path);
    // BackupKeyBag, and ManifestKey when the backup has a Manifest.db.
    void AddToManifestPlist(plist_t manifest, bool has_manifest_db) const;

private:
    std::string RandomBytes(size_t count);
    service::SecureBytes RandomKey();
    // 4-byte little-endian class, then the key wrapped by that class's key.
    std::string ClassedKey(std::uint32_t protection_class, const service::SecureBytes& key) const;
    void EncryptInPlace(const std::string& path, const service::SecureBytes& key, std::uint64_t* plain_size);

    SampleRandom random_;
    std::map<std::uint32_t, service::SecureBytes> class_keys_;
    std::string keybag_;
    service::SecureBytes manifest_key_;
};

}  // namespace sample

#endif

#include "sample_encryption.h"

#include "service/aes_cbc.h"
#include "service/aes_key_wrap.h"
#include "service/keybag.h"
#include "service/password_key.h"
#include "service/stored_file.h"

#include <fstream>
#include <stdexcept>

namespace sample {
namespace {

// The protection classes of a backup keybag; files are kept under class 3
// (the MBFile's ProtectionClass), Manifest.db under class 4.
constexpr std::uint32_t kFirstClass = 1;
constexpr std::uint32_t kLastClass = 11;
constexpr std::uint32_t kFileClass = 3;
constexpr std::uint32_t kManifestClass = 4;
constexpr std::uint32_t kWrappedByPassword = 2;
constexpr std::uint32_t kBackupKeybag = 1;
constexpr size_t kKeySize = 32;
constexpr size_t kSaltSize = 20;
constexpr std::uint64_t kLargestFile = 1ull << 30;

void PutItem(std::string* keybag, const char* tag, const std::string& value) {
    keybag->append(tag, 4);
    for (int shift = 24; shift >= 0; shift -= 8) keybag->push_back(static_cast<char>((value.size() >> shift) & 0xFF));
    keybag->append(value);
}

std::string BigEndian32(std::uint32_t value) {
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    return bytes;
}

std::string LittleEndian32(std::uint32_t value) {
    std::string bytes;
    for (int shift = 0; shift <= 24; shift += 8) bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    return bytes;
}

void WriteWhole(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

SampleEncryption::SampleEncryption(const std::string& password, const KeyDerivation& derivation, std::uint64_t seed)
    : random_(seed ^ 0x6B65796261672121ull) {
    service::Keybag counts;
    counts.salt = RandomBytes(kSaltSize);
    counts.iterations = derivation.iterations;
    if (derivation.double_step) {
        counts.double_salt = RandomBytes(kSaltSize);
        counts.double_iterations = derivation.double_iterations;
    }
    std::optional<service::SecureBytes> password_key = service::DerivePasswordKey(password, counts);
    if (!password_key) throw std::runtime_error("key derivation failed");

    PutItem(&keybag_, "VERS", BigEndian32(derivation.double_step ? 4 : 3));
    PutItem(&keybag_, "TYPE", BigEndian32(kBackupKeybag));
    PutItem(&keybag_, "UUID", RandomBytes(16));
    PutItem(&keybag_, "HMCK", RandomBytes(40));
    PutItem(&keybag_, "WRAP", BigEndian32(0));
    PutItem(&keybag_, "SALT", counts.salt);
    PutItem(&keybag_, "ITER", BigEndian32(counts.iterations));
    if (derivation.double_step) {
        PutItem(&keybag_, "DPWT", BigEndian32(1));
        PutItem(&keybag_, "DPIC", BigEndian32(counts.double_iterations));
        PutItem(&keybag_, "DPSL", counts.double_salt);
    }
    for (std::uint32_t protection_class = kFirstClass; protection_class <= kLastClass; ++protection_class) {
        service::SecureBytes class_key = RandomKey();
        PutItem(&keybag_, "UUID", RandomBytes(16));
        PutItem(&keybag_, "CLAS", BigEndian32(protection_class));
        PutItem(&keybag_, "WRAP", BigEndian32(kWrappedByPassword));
        PutItem(&keybag_, "KTYP", BigEndian32(0));
        PutItem(&keybag_, "WPKY", service::AesWrapKey(*password_key, class_key));
        class_keys_[protection_class] = std::move(class_key);
    }
    manifest_key_ = RandomKey();
}

std::string SampleEncryption::RandomBytes(size_t count) {
    std::string bytes;
    while (bytes.size() < count) {
        const std::uint64_t word = random_.Next();
        for (int i = 0; i < 8 && bytes.size() < count; ++i)
            bytes.push_back(static_cast<char>((word >> (8 * i)) & 0xFF));
    }
    return bytes;
}

service::SecureBytes SampleEncryption::RandomKey() { return service::SecureBytes(RandomBytes(kKeySize)); }

std::string SampleEncryption::ClassedKey(std::uint32_t protection_class, const service::SecureBytes& key) const {
    return LittleEndian32(protection_class) + service::AesWrapKey(class_keys_.at(protection_class), key);
}

void SampleEncryption::EncryptInPlace(const std::string& path, const service::SecureBytes& key,
                                      std::uint64_t* plain_size) {
    std::string plain;
    if (!service::ReadSmallFile(path, kLargestFile, &plain)) throw std::runtime_error("cannot read " + path);
    if (plain_size) *plain_size = plain.size();
    WriteWhole(path, service::EncryptCbc(key, plain));
}

void SampleEncryption::EncryptFile(const std::string& path, std::string* encryption_key, std::uint64_t* plain_size) {
    const service::SecureBytes file_key = RandomKey();
    EncryptInPlace(path, file_key, plain_size);
    *encryption_key = ClassedKey(kFileClass, file_key);
}

void SampleEncryption::EncryptManifestDb(const std::string& path) { EncryptInPlace(path, manifest_key_, nullptr); }

void SampleEncryption::AddToManifestPlist(plist_t manifest, bool has_manifest_db) const {
    plist_dict_set_item(manifest, "BackupKeyBag", plist_new_data(keybag_.data(), keybag_.size()));
    if (has_manifest_db) {
        const std::string key = ClassedKey(kManifestClass, manifest_key_);
        plist_dict_set_item(manifest, "ManifestKey", plist_new_data(key.data(), key.size()));
    }
}

}  // namespace sample

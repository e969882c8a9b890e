// The builder's encrypted backups, checked with the ciphers alone: nothing
// readable is left in the folder, the keys in Manifest.plist open
// Manifest.db, and the same seed writes the same bytes.
#include "sample_backup.h"
#include "service/aes_cbc.h"
#include "service/backup_keys.h"
#include "service/keybag.h"
#include "service/plist_value.h"
#include "service_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using service_test::ReadFile;
using service_test::SnapshotTree;

// Every SQLite database file begins with these bytes, so finding them at offset 0 means the file
// is stored as plain text.
constexpr char kSqliteHeader[] = "SQLite format 3";

// Options for a small encrypted backup: a bulk of 20 messages and the password "pw" that the
// unlock below must accept.
sample::SampleOptions Encrypted(int ios, std::uint64_t seed = 4) {
    sample::SampleOptions options;
    options.ios = ios;
    options.bulk_messages = 20;
    options.seed = seed;
    options.password = "pw";
    options.fast_kdf = true;
    return options;
}

// rfind starting at position 0 can only match at the start, so this is a prefix test.
bool LooksLikeDatabase(const std::string& path) { return ReadFile(path).rfind(kSqliteHeader, 0) == 0; }

TEST(SampleEncryptionTest, NothingReadableIsLeftAndTheKeysOpenManifestDb) {
    TempDir dir;
    for (int ios : {9, 17}) {
        SCOPED_TRACE(ios);
        const std::string folder = dir / std::to_string(ios);
        std::string error;
        ASSERT_TRUE(sample::WriteSampleBackup(folder, Encrypted(ios), nullptr, &error)) << error;
        int stored = 0;
        for (const auto& item : fs::recursive_directory_iterator(folder)) {
            // Plists are skipped because Manifest.plist stays readable: it is parsed below without
            // any key.
            if (!item.is_regular_file() || item.path().extension() == ".plist") continue;
            EXPECT_FALSE(LooksLikeDatabase(item.path().string())) << item.path();
            ++stored;
        }
        // At least six files must have been checked, so an empty or nearly empty folder cannot
        // pass the loop above.
        EXPECT_GE(stored, 6);

        service::PlistPtr manifest = service::ReadPlistFile(folder + "/Manifest.plist");
        EXPECT_EQ(service::DictBool(manifest.get(), "IsEncrypted"), std::optional<bool>(true));
        std::optional<service::Keybag> keybag = service::ParseKeybag(service::DictData(manifest.get(), "BackupKeyBag"));
        ASSERT_TRUE(keybag);
        std::unique_ptr<service::BackupKeys> keys;
        // The keybag from Manifest.plist must unlock with the password the builder used.
        ASSERT_EQ(service::BackupKeys::Unlock(*keybag, "pw", &keys), service::UnlockOutcome::kUnlocked);
        const std::string manifest_key = service::DictData(manifest.get(), "ManifestKey");
        // Manifest.mbdb is never encrypted; Manifest.db is.
        if (ios < 10) {
            EXPECT_TRUE(manifest_key.empty());
            EXPECT_EQ(ReadFile(folder + "/Manifest.mbdb").substr(0, 4), "mbdb");
            continue;
        }
        // ManifestKey is unwrapped with the unlocked class keys; the result is the key that opens
        // Manifest.db.
        std::optional<service::SecureBytes> key = keys->UnwrapClassed(manifest_key);
        ASSERT_TRUE(key);
        std::optional<std::string> database = service::DecryptCbc(*key, ReadFile(folder + "/Manifest.db"));
        ASSERT_TRUE(database);
        // Once decrypted, the manifest starts with the SQLite header.
        EXPECT_EQ(database->rfind(kSqliteHeader, 0), 0u);
    }
}

TEST(SampleEncryptionTest, TheSameSeedAndPasswordWriteTheSameBackup) {
    TempDir dir;
    std::string error;
    sample::SampleOptions options = Encrypted(17, 7);
    ASSERT_TRUE(sample::WriteSampleBackup(dir / "a", options, nullptr, &error)) << error;
    ASSERT_TRUE(sample::WriteSampleBackup(dir / "b", options, nullptr, &error)) << error;
    // Only the password changes between "b" and "c"; the seed stays the same.
    options.password = "other";
    ASSERT_TRUE(sample::WriteSampleBackup(dir / "c", options, nullptr, &error)) << error;
    EXPECT_EQ(SnapshotTree(dir / "a"), SnapshotTree(dir / "b"));
    // Another password wraps the same class keys differently: only the
    // keybag changes.
    EXPECT_NE(ReadFile(dir / "a/Manifest.plist"), ReadFile(dir / "c/Manifest.plist"));
    // Manifest.db is byte-identical under both passwords, so its key does not depend on the
    // password.
    EXPECT_EQ(ReadFile(dir / "a/Manifest.db"), ReadFile(dir / "c/Manifest.db"));
}

}  // namespace

// Encrypted backups written by the sample builder, read through the
// service's entry points: unlocking in both key-derivation generations and
// both manifest eras, every kind equal to the same backup unencrypted, the
// media files' original bytes, damaged keys and manifests, and what stays
// decrypted on disk.
#include "backup_writer.h"
#include "sample_encryption.h"
#include "service/aes_cbc.h"
#include "service/aes_key_wrap.h"
#include "service/backup_private.h"
#include "service/decrypted_file.h"
#include "service/keybag.h"
#include "service_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <thread>

namespace {

namespace fs = std::filesystem;
using service_test::ReadFile;
using service_test::ServiceSession;
using service_test::Size;
using service_test::WriteFile;

constexpr char kPassword[] = "c0rrect h\xC3\xB6rse";  // UTF-8, with a blank

sample::SampleOptions Options(int ios, bool encrypted) {
    sample::SampleOptions options;
    options.ios = ios;
    options.bulk_messages = 60;
    options.seed = 9;
    if (encrypted) {
        options.password = kPassword;
        options.fast_kdf = true;
    }
    return options;
}

std::string Xml(plist_t node) {
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    std::string text(xml ? xml : "", length);
    std::free(xml);
    return text;
}

std::string ReadAndClose(FILE* stream) {
    std::string bytes;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0;) bytes.append(buffer, got);
    std::fclose(stream);
    return bytes;
}

service::PlistPtr ManifestPlist(const std::string& folder) {
    return service::ReadPlistFile(folder + "/Manifest.plist");
}

void WriteManifestPlist(const std::string& folder, plist_t manifest) {
    char* data = nullptr;
    uint32_t length = 0;
    plist_to_bin(manifest, &data, &length);
    WriteFile(folder + "/Manifest.plist", std::string(data, length));
    std::free(data);
}

// Every kind as XML text, and for each record with a "path" the bytes the
// service hands out for it.
struct KindsRead {
    std::vector<std::string> kinds;
    std::vector<std::string> media;
};

// The records that name a stored file: media records themselves, and the
// attachments of every message.
std::vector<plist_t> FileRecords(plist_t records, int kind) {
    std::vector<plist_t> files;
    for (uint32_t i = 0; i < Size(records); ++i) {
        plist_t record = plist_array_get_item(records, i);
        if (kind != kKindMessages) {
            files.push_back(record);
            continue;
        }
        plist_t messages = plist_dict_get_item(record, "message");
        for (uint32_t m = 0; m < Size(messages); ++m) {
            plist_t attachments = plist_dict_get_item(plist_array_get_item(messages, m), "attachments");
            for (uint32_t a = 0; a < Size(attachments); ++a) files.push_back(plist_array_get_item(attachments, a));
        }
    }
    return files;
}

KindsRead ReadEverything(const ServiceSession& session, BackupEntry* entry) {
    KindsRead read;
    for (int kind = 0; kind < kKindCount; ++kind) {
        service::PlistPtr records = session.Kind(entry, kind);
        read.kinds.push_back(Xml(records.get()));
        for (plist_t record : FileRecords(records.get(), kind)) {
            plist_t path = plist_dict_get_item(record, "path");
            // A recording whose audio is missing is listed with no path.
            if (!path || !*plist_get_string_ptr(path, nullptr)) continue;
            FILE* stream = session.service()->OpenBackupFile(entry, plist_get_string_ptr(path, nullptr));
            EXPECT_TRUE(stream) << "kind " << kind << " " << plist_get_string_ptr(path, nullptr);
            read.media.push_back(stream ? ReadAndClose(stream) : std::string());
        }
    }
    return read;
}

class EncryptedBackupTest : public service_test::BackupFolderTest, public ::testing::WithParamInterface<int> {
protected:
    int ios() const { return GetParam(); }
};

TEST_P(EncryptedBackupTest, UnlocksWithTheRightPasswordOnlyAndStaysUnlocked) {
    const std::string folder = MakeBackup("locked", Options(ios(), true));
    // The keybag is of the generation that the version implies: the
    // samples' "10.1" comes before the double step of iOS 10.2.
    std::optional<service::Keybag> keybag =
        service::ParseKeybag(service::DictData(ManifestPlist(folder).get(), "BackupKeyBag"));
    ASSERT_TRUE(keybag);
    EXPECT_EQ(keybag->has_double_step(), ios() >= 11);

    ServiceSession session(folder, temp_root());
    BackupEntry* entry = session.Entries().at(0);
    RecoveryService* service = session.service();
    EXPECT_EQ(service->UnlockBackup(entry, nullptr), kBackupLocked);
    for (int kind = 0; kind < kKindCount; ++kind)
        EXPECT_EQ(Size(session.Kind(entry, kind).get()), 0u) << kind;

    EXPECT_EQ(service->UnlockBackup(entry, "correct horse"), kBackupWrongPassword);
    EXPECT_EQ(service->UnlockBackup(entry, ""), kBackupWrongPassword);
    EXPECT_EQ(service->UnlockBackup(entry, nullptr), kBackupLocked);
    EXPECT_EQ(Size(session.Kind(entry, kKindCallHistory).get()), 0u);

    EXPECT_EQ(service->UnlockBackup(entry, kPassword), kBackupUnlocked);
    EXPECT_EQ(service->UnlockBackup(entry, nullptr), kBackupUnlocked);
    EXPECT_GT(Size(session.Kind(entry, kKindCallHistory).get()), 0u);
    // Unlocked for the rest of the run: no second key derivation, whatever
    // is passed.
    EXPECT_EQ(service->UnlockBackup(entry, "anything"), kBackupUnlocked);

    BackupEntry stranger{};
    EXPECT_EQ(service->UnlockBackup(&stranger, kPassword), kBackupUnreadable);
    EXPECT_EQ(service->UnlockBackup(nullptr, kPassword), kBackupUnreadable);
}

TEST_P(EncryptedBackupTest, EveryKindReadsAsTheSameBackupUnencrypted) {
    const std::string plain_folder = MakeBackup("plain", Options(ios(), false));
    const std::string locked_folder = MakeBackup("locked", Options(ios(), true));
    KindsRead plain;
    {
        ServiceSession session(plain_folder, temp_root());
        BackupEntry* entry = session.Entries().at(0);
        EXPECT_EQ(session.service()->UnlockBackup(entry, nullptr), kBackupNotEncrypted);
        EXPECT_EQ(session.service()->UnlockBackup(entry, kPassword), kBackupNotEncrypted);
        plain = ReadEverything(session, entry);
    }
    ServiceSession session(locked_folder, temp_root());
    BackupEntry* entry = session.Entries().at(0);
    ASSERT_EQ(session.service()->UnlockBackup(entry, kPassword), kBackupUnlocked);
    const KindsRead decrypted = ReadEverything(session, entry);
    // Media paths name the stored files, which lie in each backup's own folder.
    for (int kind = 0; kind < kKindCount; ++kind) {
        std::string same_folder = decrypted.kinds[kind];
        for (size_t at; (at = same_folder.find(locked_folder)) != std::string::npos;)
            same_folder.replace(at, locked_folder.size(), plain_folder);
        EXPECT_EQ(same_folder, plain.kinds[kind]) << "kind " << kind;
    }
    EXPECT_EQ(decrypted.media, plain.media);
    for (int kind : {kKindCallHistory, kKindContacts, kKindMessages})
        EXPECT_NE(plain.kinds[kind].find("<dict>"), std::string::npos) << kind;
    // The PDF's type comes from its first bytes, read through the decryption.
    EXPECT_NE(decrypted.kinds[kKindMessages].find("application/pdf"), std::string::npos);

    // Once read, nothing decrypted has a name on disk, though the manifest
    // stays open: only the service's folder is left, which only this user
    // may enter.
    for (const auto& item : fs::recursive_directory_iterator(temp_root())) {
        EXPECT_TRUE(item.is_directory()) << item.path();
        EXPECT_EQ(fs::status(item.path()).permissions() & fs::perms::all, fs::perms::owner_all);
    }
}

INSTANTIATE_TEST_SUITE_P(Generations, EncryptedBackupTest, ::testing::Values(9, 10, 17),
                         [](const ::testing::TestParamInfo<int>& info) { return "iOS" + std::to_string(info.param); });

class EncryptedMediaTest : public service_test::BackupFolderTest {
protected:
    struct MediaFile {
        std::string relative_path;
        std::string bytes;
    };

    // A backup of media files of awkward sizes, written directly.
    std::string WriteMediaBackup(const std::string& name, bool encrypted) {
        const std::string folder = root() + "/" + name;
        sample::BackupWriter writer(folder, sample::ManifestLayout::kManifestDb);
        for (const MediaFile& file : files_) writer.AddFileBytes("CameraRollDomain", file.relative_path, file.bytes);
        sample::SampleEncryption encryption(kPassword, sample::KeyDerivation::Fast(true), 3);
        if (encrypted) writer.EncryptWith(&encryption);
        sample::DeviceFacts device;
        device.encrypted = encrypted;
        writer.Finish(device);
        Watch(folder);
        return folder;
    }

    // Asks the manifest for a file, as a media reader does, and gives the
    // path that the records would carry.
    static std::string NamedPath(BackupEntry* entry, const std::string& relative_path) {
        service::Manifest* manifest = entry->private_data->source.manifest();
        std::optional<service::ManifestFile> file =
            manifest ? manifest->Find("CameraRollDomain", relative_path) : std::nullopt;
        return file ? file->stored_path : std::string();
    }

    std::vector<MediaFile> files_ = {
        {"Media/DCIM/100APPLE/IMG_0001.JPG", std::string("\xFF\xD8\xFF\xE0", 4) + std::string(200000, '\x5a')},
        {"Media/DCIM/100APPLE/IMG_0002.HEIC", std::string(16, '\x10')},  // one block that looks like padding
        {"Media/DCIM/100APPLE/EMPTY.PNG", std::string()},
        {"Media/DCIM/101APPLE/IMG_0003.MOV", std::string((1 << 20) + 3, '\x01')},
    };
};

TEST_F(EncryptedMediaTest, MediaFilesComeBackByteIdenticalAndNameless) {
    const std::string folder = WriteMediaBackup("media", true);
    ServiceSession session(folder, temp_root());
    BackupEntry* entry = session.Entries().at(0);
    RecoveryService* service = session.service();
    const std::string id = sample::BackupWriter::FileId("CameraRollDomain", files_[0].relative_path);
    const std::string first_path = folder + "/" + id.substr(0, 2) + "/" + id;
    // Locked, nothing comes out.
    EXPECT_EQ(service->OpenBackupFile(entry, first_path.c_str()), nullptr);
    ASSERT_EQ(service->UnlockBackup(entry, kPassword), kBackupUnlocked);
    // Unlocked, only files the service itself has named.
    EXPECT_EQ(service->OpenBackupFile(entry, first_path.c_str()), nullptr);

    std::vector<std::string> paths;
    for (const MediaFile& file : files_) paths.push_back(NamedPath(entry, file.relative_path));
    ASSERT_EQ(paths[0], first_path);

    // Asked for on another thread while kinds are read, as thumbnails are.
    std::thread thumbnails([&] {
        for (int round = 0; round < 20; ++round) {
            FILE* stream = service->OpenBackupFile(entry, paths[round % paths.size()].c_str());
            EXPECT_TRUE(stream);
            if (stream) std::fclose(stream);
        }
    });
    for (int kind = 0; kind < kKindCount; ++kind) session.Kind(entry, kind);
    thumbnails.join();

    for (size_t i = 0; i < files_.size(); ++i) {
        SCOPED_TRACE(files_[i].relative_path);
        FILE* stream = service->OpenBackupFile(entry, paths[i].c_str());
        ASSERT_TRUE(stream);
        // The decrypted bytes have no name anywhere on disk.
        struct stat info;
        ASSERT_EQ(fstat(fileno(stream), &info), 0);
        EXPECT_EQ(info.st_nlink, 0u);
        EXPECT_EQ(ReadAndClose(stream), files_[i].bytes);
    }
    EXPECT_EQ(service->OpenBackupFile(entry, (root() + "/elsewhere").c_str()), nullptr);
    EXPECT_EQ(service->OpenBackupFile(entry, (folder + "/Manifest.plist").c_str()), nullptr);
    EXPECT_EQ(service->OpenBackupFile(entry, nullptr), nullptr);
}

TEST_F(EncryptedMediaTest, PlainBackupsHandOutTheirOwnFilesOnly) {
    const std::string folder = WriteMediaBackup("media", false);
    ServiceSession session(folder, temp_root());
    BackupEntry* entry = session.Entries().at(0);
    const std::string path = NamedPath(entry, files_[0].relative_path);
    FILE* stream = session.service()->OpenBackupFile(entry, path.c_str());
    ASSERT_TRUE(stream);
    EXPECT_EQ(ReadAndClose(stream), files_[0].bytes);
    WriteFile(root() + "/outside", "not of the backup");
    EXPECT_EQ(session.service()->OpenBackupFile(entry, (root() + "/outside").c_str()), nullptr);
    EXPECT_EQ(session.service()->OpenBackupFile(entry, (folder + "/../outside").c_str()), nullptr);
}

// Some real backups record a Size that differs from the file: the padding,
// not the Size, tells where the file ends.
TEST(DecryptedFileTest, TheRecordedSizeNeverCutsOrPadsTheFile) {
    TempDir dir;
    const service::SecureBytes class_key(std::string(32, 'c'));
    const service::SecureBytes file_key(std::string(32, 'f'));
    std::map<std::uint32_t, service::SecureBytes> class_keys;
    class_keys[3] = service::SecureBytes(class_key.view());
    const service::BackupKeys keys(std::move(class_keys));
    const std::string plain(5000, 'p');
    service::ManifestFile file;
    file.stored_path = dir / "stored";
    file.encryption_key = std::string("\3\0\0\0", 4) + service::AesWrapKey(class_key, file_key);
    WriteFile(file.stored_path, service::EncryptCbc(file_key, plain));
    // The whole plaintext, or nullopt when the file does not decrypt.
    auto decrypt = [&]() -> std::optional<std::string> {
        UniqueFile stream(service::OpenDecryptedStream(keys, file));
        if (!stream) return std::nullopt;
        std::string bytes;
        char buffer[4096];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, stream.get())) > 0;) bytes.append(buffer, got);
        return bytes;
    };
    for (std::int64_t size : {-1, 4990, 5000, 5008, 100000}) {
        file.size = size;
        EXPECT_EQ(decrypt(), plain) << size;
    }
    file.encryption_key[0] = 4;
    EXPECT_EQ(decrypt(), std::nullopt);
    // Without a key only an empty file is accepted.
    file.encryption_key.clear();
    EXPECT_EQ(decrypt(), std::nullopt);
    WriteFile(file.stored_path, "");
    EXPECT_EQ(decrypt(), "");
}

struct DamageCase {
    const char* name;
    std::function<void(const std::string& folder)> damage;
    int unlock;          // the expected answer; -1: any, as long as nothing crashes
    int lost_kind = -1;  // unlocked: the one kind that comes back empty, the others read
};

void EditManifestPlist(const std::string& folder, const std::function<void(plist_t)>& edit) {
    service::PlistPtr manifest = ManifestPlist(folder);
    edit(manifest.get());
    WriteManifestPlist(folder, manifest.get());
}

void EditData(const std::string& folder, const char* key, const std::function<void(std::string&)>& edit) {
    EditManifestPlist(folder, [&](plist_t manifest) {
        std::string data = service::DictData(manifest, key);
        edit(data);
        plist_dict_set_item(manifest, key, plist_new_data(data.data(), data.size()));
    });
}

void CutFile(const std::string& path, size_t remove) {
    const std::string bytes = ReadFile(path);
    WriteFile(path, bytes.substr(0, bytes.size() - remove));
}

std::string StoredSms(const std::string& folder) {
    const std::string id = sample::BackupWriter::FileId("HomeDomain", "Library/SMS/sms.db");
    return folder + "/" + id.substr(0, 2) + "/" + id;
}

const DamageCase kDamage[] = {
    {"NoKeybag",
     [](const std::string& f) { EditManifestPlist(f, [](plist_t m) { plist_dict_remove_item(m, "BackupKeyBag"); }); },
     kBackupUnreadable},
    {"TruncatedKeybag",
     [](const std::string& f) { EditData(f, "BackupKeyBag", [](std::string& d) { d.resize(d.size() / 2 + 3); }); },
     kBackupUnreadable},
    {"KeybagRoundsZeroed",
     [](const std::string& f) {
         EditData(f, "BackupKeyBag", [](std::string& d) { d.replace(d.find("ITER") + 8, 4, std::string(4, '\0')); });
     },
     kBackupUnreadable},
    {"ManifestKeyDamaged", [](const std::string& f) { EditData(f, "ManifestKey", [](std::string& d) { d[10] ^= 1; }); },
     kBackupUnreadable},
    {"ManifestKeyOfAnUnknownClass",
     [](const std::string& f) { EditData(f, "ManifestKey", [](std::string& d) { d[0] = 99; }); }, kBackupUnreadable},
    {"ManifestDbNotWholeBlocks", [](const std::string& f) { CutFile(f + "/Manifest.db", 5); }, kBackupUnreadable},
    {"ManifestDbEmpty", [](const std::string& f) { WriteFile(f + "/Manifest.db", ""); }, kBackupUnreadable},
    {"ManifestDbGarbage", [](const std::string& f) { WriteFile(f + "/Manifest.db", std::string(40960, '\x3c')); },
     kBackupUnreadable},
    // Whole blocks cut off: the cipher cannot tell; what remains is read.
    {"ManifestDbHalved",
     [](const std::string& f) { CutFile(f + "/Manifest.db", ReadFile(f + "/Manifest.db").size() / 32 * 16); }, -1},
    {"SmsDbNotWholeBlocks", [](const std::string& f) { CutFile(StoredSms(f), 7); }, kBackupUnlocked, kKindMessages},
};

class EncryptedDamageTest : public service_test::BackupFolderTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(EncryptedDamageTest, AnswersWithoutACrash) {
    const std::string folder = MakeBackup("locked", Options(17, true));
    GetParam().damage(folder);
    Watch(folder);
    ServiceSession session(folder, temp_root());
    BackupEntry* entry = session.Entries().at(0);
    const int answer = session.service()->UnlockBackup(entry, kPassword);
    if (GetParam().unlock >= 0) {
        EXPECT_EQ(answer, GetParam().unlock);
    }
    const bool unlocked = answer == kBackupUnlocked;
    EXPECT_EQ(session.service()->UnlockBackup(entry, nullptr), unlocked ? kBackupUnlocked : kBackupLocked);
    for (int kind = 0; kind < kKindCount; ++kind) {
        const uint32_t records = Size(session.Kind(entry, kind).get());
        if (!unlocked || kind == GetParam().lost_kind) {
            EXPECT_EQ(records, 0u) << kind;
        } else if (GetParam().lost_kind >= 0 && kind <= kKindMessages) {
            EXPECT_GT(records, 0u) << kind;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Damage, EncryptedDamageTest, ::testing::ValuesIn(kDamage),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

// The one test at the counts of real backups (DPIC 10,000,000 and ITER
// 10,000): the builder derives the key once and the service once more, so
// it takes seconds.
class RealCountsTest : public service_test::BackupFolderTest {};

TEST_F(RealCountsTest, SlowUnlockAtTheRealKeyDerivationCounts) {
    sample::SampleOptions options = Options(17, true);
    options.fast_kdf = false;
    options.bulk_messages = 0;
    const std::string folder = MakeBackup("real-counts", options);
    std::optional<service::Keybag> keybag =
        service::ParseKeybag(service::DictData(ManifestPlist(folder).get(), "BackupKeyBag"));
    ASSERT_TRUE(keybag);
    EXPECT_EQ(keybag->double_iterations, 10000000u);
    EXPECT_EQ(keybag->iterations, 10000u);

    ServiceSession session(folder, temp_root());
    BackupEntry* entry = session.Entries().at(0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(session.service()->UnlockBackup(entry, kPassword), kBackupUnlocked);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "unlock at the real counts: " << seconds << " s\n";
    RecordProperty("unlock_seconds", std::to_string(seconds));
    EXPECT_GT(Size(session.Kind(entry, kKindCallHistory).get()), 0u);
}

}  // namespace

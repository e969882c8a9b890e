// The archived MBFile of every Manifest.db row: the quick reader agrees with
// the full property-list parser on a real manifest, and damaged archives
// never read past their bytes.
#include "service/binary_plist.h"
#include "service/keyed_archive.h"
#include "service/plist_value.h"
#include "service/sqlite_db.h"
#include "service_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using service::ArchivedFileFacts;
using service::PlistPtr;

// The same facts, found through libplist's tree.
ArchivedFileFacts FactsFromTree(std::string_view blob) {
    ArchivedFileFacts facts;
    PlistPtr archive = service::ParsePlist(blob);
    plist_t objects = archive ? plist_dict_get_item(archive.get(), "$objects") : nullptr;
    plist_t top = archive ? plist_dict_get_item(archive.get(), "$top") : nullptr;
    plist_t root = top ? plist_dict_get_item(top, "root") : nullptr;
    if (!objects || !root) return facts;
    uint64_t index = 0;
    plist_get_uid_val(root, &index);
    plist_t file = plist_array_get_item(objects, static_cast<uint32_t>(index));
    if (auto size = service::DictUint(file, "Size")) facts.size = static_cast<std::int64_t>(*size);
    for (const char* key : {"Birth", "LastModified"}) {
        auto time = service::DictUint(file, key);
        if (time && *time > 0) {
            facts.unix_time = static_cast<std::int64_t>(*time);
            break;
        }
    }
    return facts;
}

std::vector<std::string> RealArchives(const TempDir& dir) {
    const std::string copy = dir / "Manifest.db";
    std::filesystem::copy_file(service_test::FixturePath("mvt-ios14-backup/Manifest.db"), copy);
    auto db = service::SqliteDb::Open(copy, service::SqliteDb::Mode::kImmutable);
    std::vector<std::string> blobs;
    if (!db) return blobs;
    auto rows = db->Prepare("SELECT file FROM Files");
    while (rows.Step()) blobs.emplace_back(rows.Bytes(0));
    return blobs;
}

TEST(KeyedArchiveTest, AgreesWithTheFullParserOnARealManifest) {
    TempDir dir;
    const std::vector<std::string> blobs = RealArchives(dir);
    ASSERT_EQ(blobs.size(), 3721u);
    int with_size = 0;
    for (const std::string& blob : blobs) {
        const ArchivedFileFacts quick = service::ReadArchivedFileFacts(blob), tree = FactsFromTree(blob);
        EXPECT_EQ(quick.size, tree.size);
        EXPECT_EQ(quick.unix_time, tree.unix_time);
        with_size += quick.size.has_value();
        // The quick reader itself, not its fallback, reads these archives.
        auto plist = service::BinaryPlist::Open(blob);
        ASSERT_TRUE(plist);
        EXPECT_TRUE(plist->Find(plist->top(), "$objects"));
    }
    EXPECT_EQ(with_size, 3721);
}

TEST(KeyedArchiveTest, DamagedArchivesNeverReadPastTheirBytes) {
    TempDir dir;
    const std::vector<std::string> blobs = RealArchives(dir);
    ASSERT_FALSE(blobs.empty());
    const std::string& blob = blobs[blobs.size() / 2];
    // Every cut, and every byte changed in turn: only no crash is asked,
    // which the sanitizer builds check.
    for (size_t length = 0; length < blob.size(); ++length) service::ReadArchivedFileFacts(blob.substr(0, length));
    for (size_t at = 0; at < blob.size(); ++at) {
        for (unsigned char value : {0x00, 0x0F, 0x7F, 0xFF}) {
            std::string changed = blob;
            changed[at] = static_cast<char>(value);
            service::ReadArchivedFileFacts(changed);
        }
    }
    EXPECT_FALSE(service::ReadArchivedFileFacts("").size);
    EXPECT_FALSE(service::ReadArchivedFileFacts("bplist00").size);
}

}  // namespace

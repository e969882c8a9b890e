// The manifest in both forms: lookups by domain and path, the recorded
// size, stored names, and damaged manifests.
#include "backup_writer.h"
#include "sample_sqlite.h"
#include "service/manifest.h"
#include "service_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using service_test::ReadFile;
using service_test::WriteFile;

class ManifestTest : public service_test::BackupFolderTest {
protected:
    // A backup with two files in one domain and one in another.
    std::string Write(sample::ManifestLayout layout) {
        // The subfolder name follows the layout, so a loop over both layouts writes two separate
        // backups instead of overwriting one.
        const std::string folder = root() + (layout == sample::ManifestLayout::kManifestDb ? "/db" : "/mbdb");
        sample::BackupWriter writer(folder, layout);
        // 1234 bytes lets the tests compare the size the manifest records with the length of the
        // stored copy.
        writer.AddFileBytes("HomeDomain", "Library/SMS/sms.db", std::string(1234, 's'));
        // A space, '?', '#' and '%' in the path check that lookup takes these characters
        // literally.
        writer.AddFileBytes("HomeDomain", "Library/Notes/a b?#%.txt", "odd name");
        // The same path as the first file but in another domain, so a lookup must match on both
        // domain and path.
        writer.AddFileBytes("MediaDomain", "Library/SMS/sms.db", "other domain");
        // Finish comes after every AddFileBytes, and the tests read the backup only after it.
        writer.Finish(sample::DeviceFacts());
        return folder;
    }
};

// This is the same id that FindsFilesInBothLayouts expects for this domain and path, so both tests
// pin one value.
TEST(ManifestIdTest, StoredNamesAreTheSha1OfDomainAndPath) {
    EXPECT_EQ(service::FileIdOf("HomeDomain", "Library/SMS/sms.db"), "3d0d7e5fb2ce288813306e4d4636395e047a3d28");
}

TEST_F(ManifestTest, FindsFilesInBothLayouts) {
    for (auto layout : {sample::ManifestLayout::kManifestDb, sample::ManifestLayout::kManifestMbdb}) {
        const std::string folder = Write(layout);
        // OpenManifest gives something testable as a bool, and it is false when no manifest could
        // be read.
        auto manifest = service::OpenManifest(folder);
        ASSERT_TRUE(manifest);
        auto sms = manifest->Find("HomeDomain", "Library/SMS/sms.db");
        ASSERT_TRUE(sms);
        // The stored id does not depend on the layout.
        EXPECT_EQ(sms->file_id, "3d0d7e5fb2ce288813306e4d4636395e047a3d28");
        EXPECT_EQ(sms->size, 1234);
        EXPECT_EQ(ReadFile(sms->stored_path), std::string(1234, 's'));
        const bool nested = layout == sample::ManifestLayout::kManifestDb;
        // With kManifestDb the copy sits in a subfolder named by the id's first two characters,
        // for example folder + "/3d/" + id. With kManifestMbdb it sits directly in the folder.
        EXPECT_EQ(sms->stored_path, folder + (nested ? "/3d/" : "/") + sms->file_id);
        auto odd = manifest->Find("HomeDomain", "Library/Notes/a b?#%.txt");
        ASSERT_TRUE(odd);
        EXPECT_EQ(ReadFile(odd->stored_path), "odd name");
        // The lookup is dereferenced unchecked: the same path under MediaDomain must resolve to
        // its own copy.
        EXPECT_EQ(ReadFile(manifest->Find("MediaDomain", "Library/SMS/sms.db")->stored_path), "other domain");
        // Folders are listed but hold no file; unknown paths are not there.
        EXPECT_FALSE(manifest->Find("HomeDomain", "Library/SMS"));
        EXPECT_FALSE(manifest->Find("HomeDomain", "Library/SMS/missing.db"));
        // Three files were added; the folders the manifest lists are not counted.
        EXPECT_EQ(manifest->file_count(), 3u);
        Watch(folder);
    }
}

TEST_F(ManifestTest, ListsTheFilesUnderAFolderOfADomain) {
    for (auto layout : {sample::ManifestLayout::kManifestDb, sample::ManifestLayout::kManifestMbdb}) {
        const std::string folder = root() + (layout == sample::ManifestLayout::kManifestDb ? "/db" : "/mbdb");
        sample::BackupWriter writer(folder, layout);
        // Added before 100APPLE, so the check below shows that the listing is sorted and not kept
        // in insertion order.
        writer.AddFileBytes("CameraRollDomain", "Media/DCIM/101APPLE/IMG_0001.JPG", "b");
        writer.AddFileBytes("CameraRollDomain", "Media/DCIM/100APPLE/IMG_0001.JPG", "aa");
        // "Media/DCIM0" shares the folder's text as a prefix but is not inside it, so the listing
        // must match whole path segments.
        writer.AddFileBytes("CameraRollDomain", "Media/DCIM0/beside.JPG", "not under the folder");
        // A file whose path equals the folder itself is not one of its contents.
        writer.AddFileBytes("CameraRollDomain", "Media/DCIM", "a file named like the folder");
        writer.AddFileBytes("MediaDomain", "Media/DCIM/100APPLE/IMG_0002.JPG", "another domain");
        // This file is listed in the manifest, but its stored copy is deleted below, so the
        // listing must leave it out.
        writer.AddFileBytes("CameraRollDomain", "Media/DCIM/100APPLE/IMG_0003.JPG", "stored copy removed");
        writer.Finish(sample::DeviceFacts());
        const std::string removed =
            sample::BackupWriter::FileId("CameraRollDomain", "Media/DCIM/100APPLE/IMG_0003.JPG");
        const bool nested = layout == sample::ManifestLayout::kManifestDb;
        // The removed path repeats the layout rule: a two-character subfolder for kManifestDb, the
        // folder itself for kManifestMbdb.
        fs::remove(folder + "/" + (nested ? removed.substr(0, 2) + "/" : std::string()) + removed);
        Watch(folder);
        auto manifest = service::OpenManifest(folder);
        ASSERT_TRUE(manifest);
        const auto files = manifest->ListFolder("CameraRollDomain", "Media/DCIM");
        // Only the two IMG_0001 files remain: the DCIM0 file, the file named like the folder, the
        // other domain and the file without a copy are all excluded.
        ASSERT_EQ(files.size(), 2u);
        EXPECT_EQ(files[0].relative_path, "Media/DCIM/100APPLE/IMG_0001.JPG");
        // Size 2 is the length of "aa", so the size belongs to the 100APPLE file and not the one
        // added first.
        EXPECT_EQ(files[0].file.size, 2);
        EXPECT_EQ(ReadFile(files[0].file.stored_path), "aa");
        EXPECT_EQ(files[1].relative_path, "Media/DCIM/101APPLE/IMG_0001.JPG");
        // DeviceFacts' backup date is the time every file is written with.
        EXPECT_EQ(files[1].unix_time, std::optional<double>(sample::DeviceFacts().backup_date));
        // An unknown folder gives an empty list, not an error.
        EXPECT_TRUE(manifest->ListFolder("CameraRollDomain", "Media/Nothing").empty());
    }
}

// Many files at once are found by listing their subfolders, few by looking
// each up: either way exactly the files StoredPathOf finds, never a link or
// anything else named like a stored file.
TEST_F(ManifestTest, ManyStoredFilesAreFoundAsEachOneIs) {
    const std::string folder = root() + "/many";
    std::vector<std::string> ids;
    // 300 ids, each stored nested under the subfolder named by its first two characters; the cases
    // below alter a few of them.
    for (int i = 0; i < 300; ++i) {
        ids.push_back(service::FileIdOf("CameraRollDomain", "Media/DCIM/100APPLE/IMG_" + std::to_string(i) + ".JPG"));
        fs::create_directories(folder + "/" + ids.back().substr(0, 2));
        WriteFile(folder + "/" + ids.back().substr(0, 2) + "/" + ids.back(), "photo");
    }
    const auto nested = [&](const std::string& id) { return folder + "/" + id.substr(0, 2) + "/" + id; };
    // Stored flat, as older backups are.
    fs::remove(nested(ids[1]));
    WriteFile(folder + "/" + ids[1], "flat");
    // Not stored at all.
    fs::remove(nested(ids[2]));
    // A link to a stored file, a folder and a FIFO in a stored file's place.
    fs::remove(nested(ids[3]));
    // ids[3] becomes a link to ids[0]'s real copy, yet its lookup must give "".
    fs::create_symlink(nested(ids[0]), nested(ids[3]));
    fs::remove(nested(ids[4]));
    fs::create_directory(nested(ids[4]));
    fs::remove(nested(ids[5]));
    // The assertion stops the test if the FIFO cannot be made, since the later checks rely on it.
    ASSERT_EQ(mkfifo(nested(ids[5]).c_str(), 0600), 0);
    // A subfolder that is no folder.
    const std::string lone = "zz" + ids[6].substr(2);
    WriteFile(folder + "/zz", "not a folder");
    ids.push_back(lone);
    // Stored in another file's subfolder, which is not where it belongs.
    std::size_t misplaced = 7;
    while (ids[misplaced].compare(0, 2, ids[0], 0, 2) == 0) ++misplaced;
    // The while loop skips ids that share ids[0]'s prefix, so the rename really moves the copy out
    // of its own subfolder and its lookup must fail.
    fs::rename(nested(ids[misplaced]), folder + "/" + ids[0].substr(0, 2) + "/" + ids[misplaced]);
    // Asked for twice.
    const std::size_t twice = misplaced + 1;
    // A repeated id must give the same path both times; ids now holds 302 entries.
    ids.push_back(ids[twice]);

    std::vector<std::string> each;
    // Looking up each id on its own gives the reference result that the batch call must match.
    for (const std::string& id : ids) each.push_back(service::StoredPathOf(folder, id, true));
    EXPECT_EQ(each[1], folder + "/" + ids[1]);
    for (const std::size_t absent : {std::size_t{2}, std::size_t{3}, std::size_t{4}, std::size_t{5}, misplaced}) {
        EXPECT_EQ(each[absent], "") << absent;
    }
    EXPECT_EQ(each.back(), nested(ids[twice]));
    // The call is made with two very different backup sizes, 302 and 100000, and must equal the
    // one-by-one result whichever way NestedStoredPathsOf searches.
    for (const std::size_t backup_files : {ids.size(), std::size_t{100000}}) {
        EXPECT_EQ(service::NestedStoredPathsOf(folder, ids, backup_files), each) << backup_files;
    }
}

TEST_F(ManifestTest, AListedFileWhoseStoredCopyIsMissingIsNotFound) {
    const std::string folder = Write(sample::ManifestLayout::kManifestDb);
    // The manifest row stays in place; only the nested copy of sms.db is deleted.
    fs::remove(folder + "/3d/3d0d7e5fb2ce288813306e4d4636395e047a3d28");
    Watch(folder);
    auto manifest = service::OpenManifest(folder);
    ASSERT_TRUE(manifest);
    EXPECT_FALSE(manifest->Find("HomeDomain", "Library/SMS/sms.db"));
}

TEST_F(ManifestTest, NamesThatAreNoDigestAreIgnored) {
    const std::string folder = Write(sample::ManifestLayout::kManifestDb);
    {
        // The block ends SampleDb's lifetime before OpenManifest reads Manifest.db.
        sample::SampleDb db(folder + "/Manifest.db");
        // The stored id is a relative path that climbs out of the backup folder, not a digest, so
        // no stored path may be built from it.
        db.Exec("INSERT INTO Files VALUES ('../../Info.plist', 'HomeDomain', 'Library/escape.db', 1, NULL)");
    }
    Watch(folder);
    auto manifest = service::OpenManifest(folder);
    ASSERT_TRUE(manifest);
    EXPECT_FALSE(manifest->Find("HomeDomain", "Library/escape.db"));
}

TEST_F(ManifestTest, ATruncatedMbdbKeepsItsCompleteRecords) {
    const std::string folder = Write(sample::ManifestLayout::kManifestMbdb);
    const std::string whole = ReadFile(folder + "/Manifest.mbdb");
    // Records are written folders first, then files in the order given: cut
    // into the last file's record.
    WriteFile(folder + "/Manifest.mbdb", whole.substr(0, whole.size() - 30));
    Watch(folder);
    auto manifest = service::OpenManifest(folder);
    ASSERT_TRUE(manifest);
    EXPECT_TRUE(manifest->Find("HomeDomain", "Library/SMS/sms.db"));
    EXPECT_FALSE(manifest->Find("MediaDomain", "Library/SMS/sms.db"));

    // These are an empty file, the bare word "mbdb" and text with no records.
    for (const std::string& bytes : {std::string(), std::string("mbdb"), std::string("garbage, no manifest")}) {
        WriteFile(folder + "/Manifest.mbdb", bytes);
        auto damaged = service::OpenManifest(folder);
        // Either result is allowed: no manifest at all, or one that lists no files.
        if (damaged) {
            EXPECT_EQ(damaged->file_count(), 0u);
        }
    }
    Watch(folder);
}

}  // namespace

// Damaged databases and files of notes, Safari, calendars, reminders, voice
// memos and photos: the kind reads what it can, never crashes, hangs or
// writes into the backup, and the other kinds are not affected.
#include "sample_sqlite.h"
#include "tool/nk_tool.h"
#include "service_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;
using service_test::ServiceSession;
using service_test::Size;
using service_test::Stored;
using service_test::SummaryCount;
using service_test::Truncate;
using service_test::WriteFile;

enum class Expect {
    kEmpty,
    kAll,
    kAllButOne,  // one file was taken out of the backup
    kAtMost,     // whatever could still be read
};

struct BadKindCase {
    const char* name;
    int ios;
    int kind;
    std::function<void(const std::string& folder)> damage;
    Expect expect;
    // More to check in the records of the damaged kind.
    std::function<void(plist_t records)> check = nullptr;
};

std::string StoredIn(const std::string& folder, int ios, const std::string& domain, const std::string& path) {
    return Stored(folder, domain, path, ios >= 10);
}

const char kNotes[] = "AppDomainGroup-group.com.apple.notes";
const char kReminderStore[] = "AppDomainGroup-group.com.apple.reminders";
const char kAccountStore[] = "Container_v1/Stores/Data-9C3FDBA9-DDC2-420C-B37F-3283F5D18C94.sqlite";

const BadKindCase kCases[] = {
    {"NoteStoreIsGarbage", 17, kKindNotes,
     [](const std::string& f) { WriteFile(StoredIn(f, 17, kNotes, "NoteStore.sqlite"), std::string(9000, 'n')); },
     Expect::kEmpty},
    {"NoteStoreCutShort", 17, kKindNotes, [](const std::string& f) { Truncate(StoredIn(f, 17, kNotes, "NoteStore.sqlite"), 0.4); },
     Expect::kAtMost},
    {"NoteStoreOfUnknownDesign", 17, kKindNotes,
     [](const std::string& f) {
         const std::string path = StoredIn(f, 17, kNotes, "NoteStore.sqlite");
         fs::remove(path);
         sample::SampleDb db(path);
         db.Exec("CREATE TABLE ZICCLOUDSYNCINGOBJECT (ZTITLE1 TEXT); INSERT INTO ZICCLOUDSYNCINGOBJECT VALUES ('x');"
                 "CREATE TABLE ZICNOTEDATA (ZDATA BLOB);");
     },
     Expect::kEmpty},
    {"OldNotesAreGarbage", 5, kKindNotes,
     [](const std::string& f) { WriteFile(StoredIn(f, 5, "HomeDomain", "Library/Notes/notes.sqlite"), "SQLite format 3"); },
     Expect::kEmpty},
    {"HistoryPlistIsGarbage", 7, kKindSafari,
     [](const std::string& f) {
         WriteFile(StoredIn(f, 7, "AppDomain-com.apple.mobilesafari", "Library/Safari/History.plist"),
                   "bplist00\xd0\xff\xff garbage");
     },
     Expect::kAtMost},
    {"BookmarksInACycle", 17, kKindSafari,
     [](const std::string& f) {
         // BookmarksBar and its folder "Work" each other's parent: no way
         // from the root reaches them.
         sample::SampleDb db(StoredIn(f, 17, "HomeDomain", "Library/Safari/Bookmarks.db"));
         db.Exec("UPDATE bookmarks SET parent = 4 WHERE id = 1");
     },
     Expect::kAtMost},
    {"CalendarIsGarbage", 11, kKindCalendar,
     [](const std::string& f) {
         WriteFile(StoredIn(f, 11, "HomeDomain", "Library/Calendar/Calendar.sqlitedb"), std::string(4096, '\0'));
     },
     Expect::kEmpty},
    {"CalendarWithoutReminders", 11, kKindReminders,
     [](const std::string& f) { fs::remove(StoredIn(f, 11, "HomeDomain", "Library/Calendar/Calendar.sqlitedb")); },
     Expect::kEmpty},
    {"OneRemindersStoreIsGarbage", 17, kKindReminders,
     [](const std::string& f) { WriteFile(StoredIn(f, 17, kReminderStore, kAccountStore), "not a store"); },
     Expect::kAtMost},
    {"RecordingsCutShort", 11, kKindVoiceMemos,
     [](const std::string& f) { Truncate(StoredIn(f, 11, "MediaDomain", "Media/Recordings/Recordings.db"), 0.5); },
     Expect::kAtMost},
    {"AudioFileTakenAway", 17, kKindVoiceMemos,
     [](const std::string& f) {
         // Every recording stays listed, this one with an empty path.
         for (const auto& entry : fs::recursive_directory_iterator(f)) {
             if (entry.is_regular_file() && service_test::ReadFile(entry.path().string()).substr(4, 8) == "ftypM4A ") {
                 fs::remove(entry.path());
                 return;
             }
         }
     },
     Expect::kAll},
    {"RecordingPathsOfOtherTypes", 17, kKindVoiceMemos,
     [](const std::string& f) {
         // The label and path of a recording are the database's words: here
         // they would name the backup's own Manifest.db and hidden files.
         corrupt::ChangeDatabase(
             corrupt::StoredDb(f, "MediaDomain", "Media/Recordings/CloudRecordings.db", true),
             "UPDATE ZCLOUDRECORDING SET ZCUSTOMLABEL = 'Manifest', ZPATH = 'x.db' WHERE Z_PK = 1;"
             "UPDATE ZCLOUDRECORDING SET ZCUSTOMLABEL = 'Status', ZPATH = 'Status.plist' WHERE Z_PK = 2;"
             "UPDATE ZCLOUDRECORDING SET ZCUSTOMLABEL = 'NoType', ZPATH = 'recording' WHERE Z_PK = 3;"
             "UPDATE ZCLOUDRECORDING SET ZCUSTOMLABEL = 'Wave', ZPATH = '/x/REC.WAV' WHERE Z_PK = 4;");
     },
     Expect::kAll,
     [](plist_t memos) {
         const std::vector<std::string> names = service_test::Texts(memos, "name");
         for (const char* expected : {"Manifest.m4a", "Status.m4a", "NoType.m4a", "Wave.wav"}) {
             EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
         }
         for (const std::string& name : names) {
             const std::string extension = name.substr(name.find_last_of('.') + 1);
             EXPECT_TRUE(extension == "m4a" || extension == "wav") << name;
         }
     }},
    {"PhotoLibraryIsGarbage", 17, kKindCameraRoll,
     [](const std::string& f) {
         WriteFile(StoredIn(f, 17, "CameraRollDomain", "Media/PhotoData/Photos.sqlite"), std::string(5000, 'p'));
     },
     // All but the trashed file of a type the list does not know: only the
     // library tells it is a photo.
     Expect::kAllButOne},
    {"PhotoTakenAway", 9, kKindCameraRoll,
     [](const std::string& f) { fs::remove(StoredIn(f, 9, "CameraRollDomain", "Media/DCIM/100APPLE/IMG_0002.PNG")); },
     Expect::kAllButOne},
};

class BadKindInputTest : public service_test::BackupFolderTest, public ::testing::WithParamInterface<BadKindCase> {};

TEST_P(BadKindInputTest, ReadsWhatItCanAndLeavesTheOtherKindsAlone) {
    const BadKindCase& c = GetParam();
    sample::SampleOptions options;
    options.ios = c.ios;
    options.bulk_messages = 50;
    sample::SampleSummary summary;
    const std::string folder = MakeBackup("backup", options, &summary);
    c.damage(folder);
    Watch(folder);

    ServiceSession session(folder, temp_root());
    const auto entries = session.Entries();
    ASSERT_EQ(entries.size(), 1u);
    for (int kind = 0; kind < kKindCount; ++kind) {
        const auto records = session.Kind(entries[0], kind);
        const uint32_t count = Size(records.get());
        if (kind == c.kind && c.check) c.check(records.get());
        const auto expected = static_cast<uint32_t>(SummaryCount(summary, kind));
        // Events and the reminders of old systems share the calendar's file.
        const bool shared_file = c.ios <= 12 && kind + c.kind == kKindCalendar + kKindReminders &&
                                 (kind == kKindCalendar || kind == kKindReminders);
        const bool affected = kind == c.kind || shared_file;
        if (!affected) {
            EXPECT_EQ(count, expected) << "kind " << kind;
            continue;
        }
        switch (c.expect) {
            case Expect::kEmpty: EXPECT_EQ(count, 0u) << "kind " << kind; break;
            case Expect::kAll: EXPECT_EQ(count, expected) << "kind " << kind; break;
            case Expect::kAllButOne: EXPECT_EQ(count + 1, expected) << "kind " << kind; break;
            case Expect::kAtMost: EXPECT_LE(count, expected) << "kind " << kind; break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Damage, BadKindInputTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BadKindCase>& info) { return info.param.name; });

}  // namespace

namespace {

class StoredLinkTest : public service_test::BackupFolderTest {};

// A camera-roll file whose stored file is a link to a file outside the
// backup: what the link leads to is neither read nor decrypted, so it can
// never be exported; the other photos still open.
TEST_F(StoredLinkTest, AStoredFileThatLinksOutOfTheBackupIsNotRead) {
    const char kPassword[] = "links";
    for (const bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted ? "encrypted" : "plain");
        sample::SampleOptions options;
        options.bulk_messages = 0;
        if (encrypted) {
            options.password = kPassword;
            options.fast_kdf = true;
        }
        const std::string name = encrypted ? "encrypted" : "plain";
        const std::string folder = MakeBackup(name, options);
        const std::string stored = Stored(folder, "CameraRollDomain", "Media/DCIM/100APPLE/IMG_0001.JPG", true);
        const std::string outside = root() + "/outside-" + name;
        fs::rename(stored, outside);
        fs::create_symlink(outside, stored);
        Watch(folder);

        ServiceSession session(folder, temp_root());
        ASSERT_EQ(session.Entries().size(), 1u);
        BackupEntry* entry = session.Entries()[0];
        if (encrypted) {
            ASSERT_EQ(session.service()->UnlockBackup(entry, kPassword), kBackupUnlocked);
        }
        // The linked photo may be left out of the list or listed as a file
        // the backup lacks; it never opens.
        const auto photos = session.Kind(entry, 8);
        const std::vector<std::string> paths = service_test::Texts(photos.get(), "path");
        EXPECT_GT(paths.size(), 1u);
        for (const std::string& path : paths) {
            UniqueFile opened(session.service()->OpenBackupFile(entry, path.c_str()));
            EXPECT_EQ(opened != nullptr, path != stored) << path;
        }
    }
}

}  // namespace

// GetKindStatus over backups of the corrupt-backup corpus: each way of
// breaking a backup gives the kinds it touched the status the user is to be
// told, with the database at fault, and leaves the others read; quillory-cli
// says the same on standard error and in its exit status.
#include "corrupt_backups.h"
#include "corrupt_variants.h"
#include "service_test_support.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using service_test::ReadFile;
using service_test::RunCli;
using service_test::ServiceSession;

constexpr std::uint64_t kSeed = 7;

const std::set<int> kEveryKind = {kKindCallHistory, kKindContacts, kKindMessages,  kKindNotes,
                                  kKindSafari,      kKindCalendar, kKindReminders, kKindVoiceMemos,
                                  kKindCameraRoll,  kKindPhotos};

struct StatusRow {
    const char* variant;
    std::set<int> kinds;   // these answer `status`; every other kind is read
    int status;
    const char* database;  // named with a damaged or not-understood status
};

const StatusRow kStatusRows[] = {
    // A stored database cut, overwritten or gone, though the manifest lists it.
    {"sms-db-garbage", {kKindMessages}, kKindDamaged, "sms.db"},
    {"sms-db-one-page", {kKindMessages}, kKindDamaged, "sms.db"},
    {"sms-db-missing", {kKindMessages}, kKindDamaged, "sms.db"},
    {"sms-db-link-loop", {kKindMessages}, kKindDamaged, "sms.db"},
    {"address-book-one-page", {kKindContacts}, kKindDamaged, "AddressBook.sqlitedb"},
    {"call-history-garbage", {kKindCallHistory}, kKindDamaged, "CallHistory.storedata"},
    {"note-store-missing", {kKindNotes}, kKindDamaged, "NoteStore.sqlite"},
    // Reminders of older systems are kept in the calendar's database too.
    {"calendar-one-page", {kKindCalendar, kKindReminders}, kKindDamaged, "Calendar.sqlitedb"},
    // A file the manifest does not list is one the device did not have.
    {"sms-db-unlisted", {kKindMessages}, kKindAbsent, nullptr},
    // Older layouts that the readers know; one they do not.
    {"sms-db-from-ios5", {}, kKindRead, nullptr},
    {"note-store-from-ios9", {}, kKindRead, nullptr},
    {"call-history-from-ios5", {kKindCallHistory}, kKindNotUnderstood, "CallHistory.storedata"},
    // Without its file list nothing of the backup can be found.
    {"manifest-db-garbage", kEveryKind, kKindDamaged, "Manifest.db"},
    {"manifest-db-cut-half", kEveryKind, kKindDamaged, "Manifest.db"},
    {"mbdb-garbage-header", kEveryKind, kKindDamaged, "Manifest.mbdb"},
    // A file list read in part: what it lists reads, what it does not may
    // have been lost with the rest.
    {"mbdb-cut-mid-record",
     {kKindMessages, kKindNotes, kKindSafari, kKindCalendar, kKindReminders, kKindVoiceMemos, kKindCameraRoll,
      kKindPhotos},
     kKindDamaged,
     "Manifest.mbdb"},
    // Which kinds lose their files depends on the rows the damage falls on.
    {"manifest-db-null-columns",
     {kKindCallHistory, kKindContacts, kKindMessages, kKindNotes, kKindSafari, kKindCalendar, kKindPhotos},
     kKindDamaged,
     "Manifest.db"},
};

// The variants the tests read, written once for the suite.
class KindStatusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        corpus_ = new TempDir();
        corrupt::CorpusOptions options;
        options.seed = kSeed;
        for (const StatusRow& row : kStatusRows) options.only.push_back(row.variant);
        options.only.push_back("encrypted-sms-db-cut");
        std::vector<corrupt::WrittenVariant> written;
        std::string error;
        ASSERT_TRUE(corrupt::WriteCorruptBackups(corpus_->path().string(), options, &written, &error)) << error;
        for (const corrupt::WrittenVariant& variant : written) variants_[variant.name] = variant;
    }
    static void TearDownTestSuite() {
        delete corpus_;
        corpus_ = nullptr;
        variants_.clear();
    }
    void TearDown() override {
        unsetenv("QUILLORY_BACKUP_PATH");
        unsetenv("TMPDIR");
    }

    static const corrupt::WrittenVariant& Variant(const std::string& name) { return variants_.at(name); }
    // Runs quillory-cli; its output and errors are in out_ and err_.
    int Cli(const std::string& arguments) {
        setenv("TMPDIR", temp_.path().c_str(), 1);
        return RunCli(arguments, out_, err_);
    }

    TempDir temp_;
    const std::string out_ = temp_ / "out.json";
    const std::string err_ = temp_ / "err.txt";

private:
    static inline TempDir* corpus_ = nullptr;
    static inline std::map<std::string, corrupt::WrittenVariant> variants_;
};

// The status of a kind (or of the backup) and the database it names.
std::pair<int, std::string> StatusOf(RecoveryService* service, BackupEntry* entry, int kind) {
    const char* database = nullptr;
    const int status = service->GetKindStatus(entry, kind, &database);
    return {status, database ? database : ""};
}

TEST_F(KindStatusTest, EachDamageGivesItsKindsTheirStatus) {
    for (const StatusRow& row : kStatusRows) {
        SCOPED_TRACE(row.variant);
        const TempDir temp;
        ServiceSession session(Variant(row.variant).folder, temp.path().string());
        const std::vector<BackupEntry*> entries = session.Entries();
        ASSERT_EQ(entries.size(), 1u);
        RecoveryService* service = session.service();
        const std::string named = row.database ? row.database : "";
        for (int kind = 0; kind < kKindCount; ++kind) {
            const bool touched = row.kinds.count(kind) > 0;
            EXPECT_EQ(StatusOf(service, entries[0], kind),
                      touched ? std::make_pair(row.status, named) : std::make_pair(int(kKindRead), std::string()))
                << "kind " << kind;
        }
        // The backup itself is damaged only when its file list is.
        const bool file_list = named.rfind("Manifest.", 0) == 0;
        EXPECT_EQ(StatusOf(service, entries[0], kStatusOfBackup),
                  file_list ? std::make_pair(row.status, named) : std::make_pair(int(kKindRead), std::string()));
    }
}

TEST_F(KindStatusTest, AnEncryptedBackupIsLookedAtOnceUnlocked) {
    const corrupt::WrittenVariant& variant = Variant("encrypted-sms-db-cut");
    ServiceSession session(variant.folder, temp_.path().string());
    RecoveryService* service = session.service();
    BackupEntry* entry = session.Entries().at(0);
    EXPECT_EQ(StatusOf(service, entry, kStatusOfBackup).first, kKindLocked);
    EXPECT_EQ(StatusOf(service, entry, kKindMessages).first, kKindLocked);

    ASSERT_EQ(service->UnlockBackup(entry, corrupt::kPassword), kBackupUnlocked);
    EXPECT_EQ(StatusOf(service, entry, kStatusOfBackup).first, kKindRead);
    EXPECT_EQ(StatusOf(service, entry, kKindMessages), std::make_pair(int(kKindDamaged), std::string("sms.db")));
    EXPECT_EQ(StatusOf(service, entry, kKindContacts).first, kKindRead);
}

TEST_F(KindStatusTest, QuestionsOutsideTheServicesListAreRefused) {
    ServiceSession session(Variant("sms-db-garbage").folder, temp_.path().string());
    BackupEntry* entry = session.Entries().at(0);
    const char* database = "untouched";
    EXPECT_EQ(session.service()->GetKindStatus(entry, kKindCount, &database), kKindAbsent);
    EXPECT_EQ(database, nullptr);
    BackupEntry stranger{"x", "", "", nullptr, nullptr};
    EXPECT_EQ(session.service()->GetKindStatus(&stranger, kKindMessages, nullptr), kKindDamaged);
}

TEST_F(KindStatusTest, DumpSaysWhyAKindCouldNotBeRead) {
    struct Case {
        const char* variant;
        const char* kind;
        int exit_status;
        const char* error;  // all of standard error
    };
    const Case cases[] = {
        {"sms-db-garbage", "messages", 3, "quillory-cli: The database sms.db could not be read: it is damaged.\n"},
        {"manifest-db-garbage", "photos", 3,
         "quillory-cli: The database Manifest.db could not be read: it is damaged.\n"},
        {"call-history-from-ios5", "calls", 3,
         "quillory-cli: The database CallHistory.storedata could not be read: its layout is unknown to this "
         "program.\n"},
        {"sms-db-garbage", "contacts", 0, ""},
        {"sms-db-unlisted", "messages", 0, ""},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.variant) + " " + c.kind;
        EXPECT_EQ(Cli("dump " + Variant(c.variant).folder + " " + c.kind), c.exit_status) << what;
        EXPECT_EQ(ReadFile(err_), c.error) << what;
        // The records that could be read are written all the same.
        rapidjson::Document records;
        records.Parse(ReadFile(out_).c_str());
        EXPECT_TRUE(!records.HasParseError() && records.IsArray()) << what;
    }
}

TEST_F(KindStatusTest, ListTellsEachBackupsState) {
    const std::map<std::string, std::string> expected = {
        {"sms-db-garbage", "readable"},
        {"manifest-db-garbage", "damaged"},
        {"encrypted-sms-db-cut", "locked"},
    };
    for (const auto& [variant, state] : expected) {
        setenv("QUILLORY_BACKUP_PATH", Variant(variant).folder.c_str(), 1);
        ASSERT_EQ(Cli("list"), 0) << ReadFile(err_);
        rapidjson::Document list;
        list.Parse(ReadFile(out_).c_str());
        ASSERT_TRUE(list.IsArray() && list.Size() == 1u) << variant;
        EXPECT_STREQ(list[0]["state"].GetString(), state.c_str()) << variant;
        if (state == "damaged") {
            EXPECT_STREQ(list[0]["damaged_file"].GetString(), "Manifest.db");
        } else {
            EXPECT_FALSE(list[0].HasMember("damaged_file")) << variant;
        }
    }
}

}  // namespace

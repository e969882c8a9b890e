// quillory-cli as a script would use it: JSON on standard output with the
// service's keys, errors on standard error with a non-zero exit.
#include "service_test_support.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using service_test::ReadFile;
using service_test::RunCli;

// CliTest adds nothing to BackupFolderTest, so each case here uses that fixture's MakeBackup,
// root() and temp_root() as they are.
class CliTest : public service_test::BackupFolderTest {};

TEST_F(CliTest, ListsAndDumpsAsJson) {
    sample::SampleOptions options;
    options.bulk_messages = 0;
    const std::string folder = MakeBackup("backup", options);
    const std::string out = root() + "/out.json", err = root() + "/err.txt";
    // TMPDIR points at temp_root() so the program's temporary files land under the test's own
    // folder. It is set before the first run and unset at the end, because setenv changes this
    // test process's environment for every later test too.
    setenv("TMPDIR", temp_root().c_str(), 1);

    // The search path is root(), where MakeBackup wrote "backup", so list should find exactly that
    // one backup.
    setenv("QUILLORY_BACKUP_PATH", root().c_str(), 1);
    // RunCli returns the exit status. Standard output goes to the out file and standard error to
    // the err file, and both are read back with ReadFile.
    ASSERT_EQ(RunCli("list", out, err), 0);
    rapidjson::Document list;
    list.Parse(ReadFile(out).c_str());
    // This assertion stops the test before list[0] is indexed when the output is not a JSON array.
    ASSERT_TRUE(list.IsArray());
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_STREQ(list[0]["serial"].GetString(), "QS1700000001");

    // By serial number, with the kind's name.
    ASSERT_EQ(RunCli("dump QS1700000001 messages", out, err), 0) << ReadFile(err);
    rapidjson::Document messages;
    messages.Parse(ReadFile(out).c_str());
    ASSERT_TRUE(messages.IsArray());
    ASSERT_GT(messages.Size(), 0u);
    // Each dumped conversation carries a "message" array, and a message's "type" must come out as
    // an unsigned integer, not as text.
    EXPECT_TRUE(messages[0]["message"][0]["type"].IsUint64());
    // The search path is removed before the next dump, so the backup must be found from the folder
    // given on the command line alone.
    unsetenv("QUILLORY_BACKUP_PATH");

    // By folder, with the kind's code.
    ASSERT_EQ(RunCli("dump " + folder + " 1", out, err), 0) << ReadFile(err);
    rapidjson::Document contacts;
    contacts.Parse(ReadFile(out).c_str());
    ASSERT_TRUE(contacts.IsArray());
    EXPECT_TRUE(contacts[0]["properties"].IsObject());
    // The variable is unset so the tests that run after this one in the same process do not
    // inherit it.
    unsetenv("TMPDIR");
}

// A folder in no usual place, as `idevicebackup2 backup DIR` leaves one: its
// backups come after those found; a folder without any is an error.
TEST_F(CliTest, ListsTheBackupsOfAFolderGivenToIt) {
    sample::SampleOptions options;
    options.bulk_messages = 0;
    MakeBackup("usual/A", options);
    // The second backup reuses the first one's options except for ios, and the list below expects
    // a different serial for it.
    options.ios = 12;
    MakeBackup("elsewhere/00008020-000C1D2E3F405162", options);
    const std::string out = root() + "/out.json", err = root() + "/err.txt";
    // Only "usual" is searched. The backup under "elsewhere" can therefore come only from
    // --folder, and it must be listed after the searched one.
    setenv("QUILLORY_BACKUP_PATH", (root() + "/usual").c_str(), 1);

    ASSERT_EQ(RunCli("list --folder " + root() + "/elsewhere", out, err), 0) << ReadFile(err);
    rapidjson::Document list;
    list.Parse(ReadFile(out).c_str());
    ASSERT_TRUE(list.IsArray());
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_STREQ(list[0]["serial"].GetString(), "QS1700000001");
    EXPECT_STREQ(list[1]["serial"].GetString(), "QS1200000001");

    // usual/A/.. names the folder that was already searched, so its backup must not be listed a
    // second time.
    EXPECT_EQ(RunCli("list --folder " + root() + "/usual/A/..", out, err), 0);
    list.Parse(ReadFile(out).c_str());
    EXPECT_EQ(list.Size(), 1u);  // listed already: once

    // temp_root() holds no backup. The expected result is exit status 1 and a message on standard
    // error, not an empty list.
    EXPECT_EQ(RunCli("list --folder " + temp_root(), out, err), 1);
    EXPECT_NE(ReadFile(err).find("holds no backup"), std::string::npos) << ReadFile(err);
    unsetenv("QUILLORY_BACKUP_PATH");
}

TEST_F(CliTest, DumpsEveryKindWithTheServicesKeys) {
    sample::SampleOptions options;
    options.bulk_messages = 0;
    const std::string folder = MakeBackup("backup", options);
    const std::string out = root() + "/out.json", err = root() + "/err.txt";
    setenv("TMPDIR", temp_root().c_str(), 1);
    // names and first_keys are parallel tables indexed by kind code. For example, kind 2 is
    // "messages" and its first record must have "phone". Both tables must stay in code order and
    // hold kKindCount entries, because the loop indexes them up to that count.
    const char* const names[] = {"calls",       "contacts",    "messages", "notes",  "safari",
                                 "calendar",    "reminders",   "voice-memos", "camera-roll", "photos"};
    const char* const first_keys[] = {"name", "name", "phone", "create_date", "title",
                                      "title", "title", "date", "file_name", "file_name"};
    for (int kind = 0; kind < kKindCount; ++kind) {
        ASSERT_EQ(RunCli("dump " + folder + " " + names[kind], out, err), 0) << ReadFile(err);
        rapidjson::Document records;
        records.Parse(ReadFile(out).c_str());
        ASSERT_TRUE(records.IsArray()) << names[kind];
        ASSERT_GT(records.Size(), 0u) << names[kind];
        EXPECT_TRUE(records[0].HasMember(first_keys[kind])) << names[kind];
    }
    // Sizes are numbers, not texts.
    ASSERT_EQ(RunCli("dump " + folder + " 8", out, err), 0);
    rapidjson::Document photos;
    photos.Parse(ReadFile(out).c_str());
    EXPECT_TRUE(photos[0]["size"].IsUint64());
    unsetenv("TMPDIR");
}

TEST_F(CliTest, DumpsWhatMessagesCarryBesideTheirText) {
    sample::SampleOptions options;
    options.bulk_messages = 0;
    const std::string folder = MakeBackup("backup", options);
    const std::string out = root() + "/out.json", err = root() + "/err.txt";
    setenv("TMPDIR", temp_root().c_str(), 1);
    ASSERT_EQ(RunCli("dump " + folder + " messages", out, err), 0) << ReadFile(err);
    rapidjson::Document conversations;
    conversations.Parse(ReadFile(out).c_str());
    ASSERT_TRUE(conversations.IsArray());
    // The counts are summed across every conversation. A key that a message lacks adds nothing.
    int attachments = 0, reactions = 0, edited = 0, unsent = 0;
    for (const auto& conversation : conversations.GetArray()) {
        for (const auto& message : conversation["message"].GetArray()) {
            // Only the messages that have them carry these keys.
            if (message.HasMember("attachments")) {
                for (const auto& file : message["attachments"].GetArray()) {
                    ++attachments;
                    EXPECT_TRUE(file["file_name"].IsString());
                    EXPECT_TRUE(file["mime_type"].IsString());
                    EXPECT_TRUE(file["size"].IsUint64());
                    EXPECT_TRUE(file["path"].IsString());
                }
            }
            if (message.HasMember("reactions")) {
                for (const auto& reaction : message["reactions"].GetArray()) {
                    ++reactions;
                    EXPECT_TRUE(reaction["who"].IsString());
                    EXPECT_TRUE(reaction["which"].IsString());
                }
            }
            // "edited" and "unsent" are read as counts with GetUint, not as booleans, and added
            // up.
            if (message.HasMember("edited")) edited += message["edited"].GetUint();
            if (message.HasMember("unsent")) unsent += message["unsent"].GetUint();
        }
    }
    // Nine sent files (one not in the backup) and a picture never stored;
    // the tapbacks still standing; one edit, one unsent message.
    EXPECT_EQ(attachments, 10);
    EXPECT_EQ(reactions, 3);
    EXPECT_EQ(edited, 1);
    EXPECT_EQ(unsent, 1);
    unsetenv("TMPDIR");
}

TEST_F(CliTest, ErrorsGoToStandardErrorWithAFailingExit) {
    const std::string out = root() + "/out.json", err = root() + "/err.txt";
    setenv("QUILLORY_BACKUP_PATH", root().c_str(), 1);
    // An unknown serial is a runtime failure: status 1, with "no backup" on standard error.
    EXPECT_EQ(RunCli("dump NO-SUCH-SERIAL calls", out, err), 1);
    EXPECT_NE(ReadFile(err).find("no backup"), std::string::npos);
    // An unknown kind name gets status 2, the same status as the usage error on the next call.
    EXPECT_EQ(RunCli("dump NO-SUCH-SERIAL parrots", out, err), 2);
    EXPECT_EQ(RunCli("", out, err), 2);
    EXPECT_NE(ReadFile(err).find("usage"), std::string::npos);
    // Each run rewrites the out file, so an empty file here shows that the last failing run
    // printed nothing on standard output.
    EXPECT_EQ(ReadFile(out), "");
    unsetenv("QUILLORY_BACKUP_PATH");
}

}  // namespace

namespace {

TEST_F(CliTest, ExportsAsRecoverDoes) {
    sample::SampleOptions options;
    options.bulk_messages = 0;
    const std::string folder = MakeBackup("backup", options);
    const std::string out = root() + "/out.txt", err = root() + "/err.txt";
    const std::string pages = root() + "/pages";

    ASSERT_EQ(RunCli("export " + folder + " calls " + pages + " --items 1,3", out, err), 0)
        << ReadFile(err);
    const std::string page = ReadFile(pages + "/Call History.html");
    // The page holds its rows as a JavaScript literal after "var data = ".
    const size_t data = page.find("var data = ");
    ASSERT_NE(data, std::string::npos);
    rapidjson::Document rows;
    // 11 is the length of "var data = ". The JSON runs from just after it up to the first ";\n"
    // that follows.
    rows.Parse(page.substr(data + 11, page.find(";\n", data) - data - 11).c_str());
    ASSERT_TRUE(rows.IsArray());
    // The two items chosen with --items 1,3, plus the header row of titles.
    EXPECT_EQ(rows.Size(), 3u);  // the titles and two calls

    // Every item by default; a number past the end is refused.
    ASSERT_EQ(RunCli("export " + folder + " contacts " + pages, out, err), 0) << ReadFile(err);
    EXPECT_FALSE(ReadFile(pages + "/Contacts.html").empty());
    // There are far fewer call records than 100000, so the item number is refused as bad usage
    // with status 2.
    EXPECT_EQ(RunCli("export " + folder + " calls " + pages + " --items 100000", out, err), 2);
    EXPECT_NE(ReadFile(err).find("no item"), std::string::npos);
}

TEST_F(CliTest, ExportsMessagesWithTheirFilesBesideThePage) {
    sample::SampleOptions options;
    options.bulk_messages = 0;
    const std::string folder = MakeBackup("backup", options);
    const std::string out = root() + "/out.txt", err = root() + "/err.txt";
    const std::string pages = root() + "/pages";

    // The photo the backup lost is a failure, named on the error output.
    EXPECT_EQ(RunCli("export " + folder + " messages " + pages, out, err), 1);
    EXPECT_NE(ReadFile(err).find("IMG_0420.JPG: not in the backup"), std::string::npos) << ReadFile(err);
    const std::string files = pages + "/Messages_files/Walker";
    // Copied files are kept under Messages_files, in a folder per conversation, next to the page.
    for (const char* name : {"photo.jpeg", "IMG_0001.PNG", "Audio Message.caf", "Boarding pass.pdf"}) {
        EXPECT_FALSE(ReadFile(files + "/" + name).empty()) << name;
    }
    // The photo the backup lacks leaves no file behind, or an empty one.
    EXPECT_TRUE(ReadFile(files + "/IMG_0420.JPG").empty());
    const std::string page = ReadFile(pages + "/Messages.html");
    // The page refers to a copied file by its path relative to the page, followed by its name and
    // the word "image".
    EXPECT_NE(page.find("[\"Messages_files/Walker/photo.jpeg\",\"photo.jpeg\",\"image\"]"), std::string::npos);
}

// --deleted-only writes the notes iOS keeps in Recently Deleted and those
// carving rebuilt, each with its mark under "Deleted", and none of the live
// ones.
TEST_F(CliTest, ExportsTheDeletedItemsOnlyWhenAsked) {
    sample::SampleOptions options;
    options.bulk_messages = 0;
    const std::string folder = MakeBackup("backup", options);
    const std::string out = root() + "/out.txt", err = root() + "/err.txt";
    const std::string pages = root() + "/pages";

    // The lambda re-reads Notes.html on each call, so it sees whatever the latest export wrote. It
    // cuts the JSON out the same way as the calls page above.
    auto rows_of_page = [&] {
        const std::string page = ReadFile(pages + "/Notes.html");
        const size_t data = page.find("var data = ");
        rapidjson::Document rows;
        rows.Parse(page.substr(data + 11, page.find(";\n", data) - data - 11).c_str());
        return rows;
    };
    ASSERT_EQ(RunCli("export " + folder + " notes " + pages, out, err), 0) << ReadFile(err);
    const rapidjson::Document all = rows_of_page();
    ASSERT_TRUE(all.IsArray());
    // The header row all[0] gives the column count. Its last column must be "Deleted".
    const unsigned mark = all[0].Size() - 1;
    EXPECT_STREQ(all[0][mark].GetString(), "Deleted");
    unsigned deleted = 0;
    // Row 0 is the header, so counting starts at 1. A row counts as deleted when its mark is
    // non-empty.
    for (unsigned row = 1; row < all.Size(); ++row) deleted += all[row][mark].GetStringLength() > 0;
    ASSERT_GT(deleted, 0u);
    // At least one live note must exist, so that --deleted-only has something to leave out.
    ASSERT_LT(deleted + 1, all.Size());

    ASSERT_EQ(RunCli("export " + folder + " notes " + pages + " --deleted-only", out, err), 0) << ReadFile(err);
    const rapidjson::Document only = rows_of_page();
    ASSERT_TRUE(only.IsArray());
    // The header plus exactly the deleted rows found in the full export.
    EXPECT_EQ(only.Size(), deleted + 1);
    std::map<std::string, int> marks;
    for (unsigned row = 1; row < only.Size(); ++row) ++marks[only[row][mark].GetString()];
    EXPECT_GT(marks["Recently deleted"], 0);
    EXPECT_GT(marks["Carved"], 0);
    // Every deleted row carries one of the two marks and nothing else.
    EXPECT_EQ(marks["Recently deleted"] + marks["Carved"], static_cast<int>(deleted));
    // The same command with --more added must fail with usage status 2.
    EXPECT_EQ(RunCli("export " + folder + " notes " + pages + " --deleted-only --items 1 --more", out, err), 2);

    // The trashed photos' files are copied like the others.
    ASSERT_EQ(RunCli("dump " + folder + " camera-roll", out, err), 0) << ReadFile(err);
    rapidjson::Document photos;
    photos.Parse(ReadFile(out).c_str());
    ASSERT_TRUE(photos.IsArray());
    std::vector<std::string> trashed;
    for (const auto& photo : photos.GetArray())
        if (photo.HasMember("deleted")) trashed.push_back(photo["file_name"].GetString());
    ASSERT_FALSE(trashed.empty());
    const std::string media = root() + "/media";
    ASSERT_EQ(RunCli("export " + folder + " camera-roll " + media + " --deleted-only", out, err), 0)
        << ReadFile(err);
    for (const std::string& name : trashed) EXPECT_FALSE(ReadFile(media + "/" + name).empty()) << name;
}

}  // namespace

namespace {

// A page or a memo named like one of the backup's own files would destroy
// the backup: every spelling of a folder inside it is refused, and nothing is
// written (the fixture checks the backup after the test).
TEST_F(CliTest, RefusesToExportIntoABackup) {
    sample::SampleOptions options;
    options.bulk_messages = 0;
    const std::string folder = MakeBackup("backup", options);
    const std::string out = root() + "/out.txt", err = root() + "/err.txt";
    // The link gives a second spelling of the backup folder, which the refusal must see through.
    ASSERT_EQ(symlink(folder.c_str(), (root() + "/link").c_str()), 0);
    // Each destination reaches the backup or a folder inside it in a different way: with a
    // trailing slash, through a folder that does not exist yet, through the link, through "..", or
    // with a leading "//".
    const std::string destinations[] = {
        folder,
        folder + "/",
        folder + "/new/deeper",
        root() + "/link",
        root() + "/link/new",
        root() + "/elsewhere/../backup",
        "//" + folder,
    };
    for (const std::string& destination : destinations) {
        for (const char* kind : {"contacts", "voice-memos"}) {
            // The single quotes keep each destination as one word of the command. Both a page kind
            // and a memo kind are tried.
            EXPECT_EQ(RunCli("export " + folder + " " + kind + " '" + destination + "'", out, err), 1)
                << destination;
            EXPECT_NE(ReadFile(err).find("inside a backup folder"), std::string::npos) << ReadFile(err);
        }
    }
    // A folder beside the backup is fine, and made for the user alone.
    ASSERT_EQ(RunCli("export " + folder + " contacts " + root() + "/pages", out, err), 0) << ReadFile(err);
    struct stat info {};
    ASSERT_EQ(stat((root() + "/pages").c_str(), &info), 0);
    // 0700 means read, write and search for the owner only.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// A folder is one folder, whatever its name holds: "s9:z" is not the search
// list "s9" and "z", and "//folder" is not a host name for SQLite.
TEST_F(CliTest, AFolderArgumentIsReadAsTheOneFolderItNames) {
    sample::SampleOptions options;
    // The two backups get different seeds and serials so that their message dumps can be told
    // apart.
    options.bulk_messages = 20;
    options.seed = 1;
    const std::string first = MakeBackup("s9", options);
    options.seed = 2;
    options.serial = "OTHER0000002";
    // This folder's name holds a colon, the character that separates entries in a search list.
    const std::string second = MakeBackup("s9:z", options);
    const std::string out = root() + "/out.json", err = root() + "/err.txt";
    setenv("TMPDIR", temp_root().c_str(), 1);

    ASSERT_EQ(RunCli("dump '" + first + "' messages", out, err), 0) << ReadFile(err);
    const std::string of_first = ReadFile(out);
    ASSERT_EQ(RunCli("dump '" + second + "' messages", out, err), 0) << ReadFile(err);
    const std::string of_second = ReadFile(out);
    // The dump must hold records, or the comparison with the first backup below would prove
    // nothing.
    ASSERT_NE(of_second, "[]\n");
    EXPECT_NE(of_second, of_first);
    // Stored files are named under the folder as it was given: "//" then.
    const auto same_folder = [](std::string dump) {
        // The loop drops one slash after each quote that is followed by "//". For example,
        // "\"//tmp/s9" becomes "\"/tmp/s9", which is how the paths read when the folder is given
        // without the extra slash.
        for (size_t at = 0; (at = dump.find("\"//", at)) != std::string::npos;) dump.erase(at + 1, 1);
        return dump;
    };
    // Prefixing "/" to the already absolute path gives a path starting with "//", which must still
    // open the same backup.
    ASSERT_EQ(RunCli("dump '/" + second + "' messages", out, err), 0) << ReadFile(err);
    EXPECT_EQ(same_folder(ReadFile(out)), of_second);
    ASSERT_EQ(RunCli("dump '/" + first + "' messages", out, err), 0) << ReadFile(err);
    EXPECT_EQ(same_folder(ReadFile(out)), of_first);
    unsetenv("TMPDIR");
}

}  // namespace

// How exported files reach the disk: whatever already has an output's name
// (a link, a pipe, a folder) is replaced or refused, never written through
// or waited on; nothing incomplete carries a final name; files are the
// user's alone. And where they may go: never into a backup.
#include "domain/export_destination.h"
#include "domain/export_file_names.h"
#include "domain/output_file.h"

#include "export_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {


// One way of writing an output named `name` into `folder`: true when written.
struct Writer {
    const char* what;
    std::function<bool(const fs::path& folder, const std::string& name)> write;
};

const Writer kWriters[] = {
    {"page",
     [](const fs::path& folder, const std::string& name) {
         WriteText(folder / "template.html", kPlainTemplate);
         return DomainExport::FillTemplate(Wx(folder / "template.html"), Wx(folder / name), "[]", "T");
     }},
    {"media copy",
     [](const fs::path& folder, const std::string& name) {
         WriteText(folder / "source", "copied bytes");
         return DomainExport::CopyFile(Wx(folder / "source"), Wx(folder / name));
     }},
};

// The temporary files of outputs in a folder.
std::vector<std::string> LeftOver(const fs::path& folder) {
    std::vector<std::string> names;
    for (const std::string& name : FileNames(folder)) {
        if (OutputFile::IsTemporaryName(name)) names.push_back(name);
    }
    return names;
}

// Runs `work`; if it has not ended after `seconds`, opens the FIFO at `fifo`
// for reading and drains it, so that a writer blocked on it goes on and the
// test can fail instead of hanging.
bool EndsWithin(int seconds, const fs::path& fifo, const std::function<void()>& work) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const bool in_time = done;
    if (!in_time) {
        const int reader = ::open(fifo.c_str(), O_RDONLY);
        char buffer[4096];
        while (reader >= 0 && ::read(reader, buffer, sizeof buffer) > 0) {
        }
        if (reader >= 0) ::close(reader);
    }
    worker.join();
    return in_time;
}

}  // namespace

TEST(OutputFileTest, ALinkNamedLikeAnOutputIsReplacedNotWrittenThrough) {
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.what);
        TempDir folder;
        fs::create_directory(folder.path() / "out");
        WriteText(folder.path() / "victim", "not to be touched");
        fs::create_symlink(folder.path() / "victim", folder.path() / "out" / "output");

        EXPECT_TRUE(writer.write(folder.path() / "out", "output"));
        EXPECT_EQ(ReadText(folder.path() / "victim"), "not to be touched");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder.path() / "out" / "output")));
        EXPECT_FALSE(ReadText(folder.path() / "out" / "output").empty());
        EXPECT_TRUE(LeftOver(folder.path() / "out").empty());
    }
}

TEST(OutputFileTest, AFifoNamedLikeAnOutputDoesNotHoldTheExport) {
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.what);
        TempDir folder;
        const fs::path fifo = folder.path() / "output";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        bool written = false;
        ASSERT_TRUE(EndsWithin(20, fifo, [&] { written = writer.write(folder.path(), "output"); }));
        EXPECT_TRUE(written);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(fifo)));
    }
}

TEST(OutputFileTest, AFolderNamedLikeAnOutputFailsAndStays) {
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.what);
        TempDir folder;
        fs::create_directories(folder.path() / "output" / "inside");
        EXPECT_FALSE(writer.write(folder.path(), "output"));
        EXPECT_TRUE(fs::is_directory(folder.path() / "output" / "inside"));
        EXPECT_TRUE(LeftOver(folder.path()).empty());
    }
}

TEST(OutputFileTest, OutputsAreReadableByTheUserAlone) {
    const mode_t saved = umask(022);
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.what);
        TempDir folder;
        ASSERT_TRUE(writer.write(folder.path(), "output"));
        struct stat info {};
        ASSERT_EQ(stat((folder.path() / "output").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    umask(saved);
}

// While a copy is under way its bytes have a temporary name only: an export
// killed now would leave no cut file that looks whole.
TEST(OutputFileTest, NothingIncompleteHasTheFinalName) {
    TempDir folder;
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    FILE* source = fdopen(ends[0], "rb");
    ASSERT_TRUE(source);
    const fs::path output = folder.path() / "IMG_0001.JPG";
    bool result = false;
    std::thread copy([&] { result = DomainExport::CopyStream(source, Wx(output)); });

    const std::string first(100000, 'a');
    ASSERT_EQ(write(ends[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
    bool started = false;
    for (int i = 0; i < 2000 && !started; ++i) {
        started = !LeftOver(folder.path()).empty();
        if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(started);
    EXPECT_FALSE(fs::exists(fs::symlink_status(output)));

    close(ends[1]);
    copy.join();
    std::fclose(source);
    EXPECT_TRUE(result);
    EXPECT_EQ(ReadText(output), first);
    EXPECT_EQ(FileNames(folder.path()), std::vector<std::string>{"IMG_0001.JPG"});
}

TEST(OutputFileTest, TemporaryNamesAreRecognisedAndNeverGivenToAnOutput) {
    const std::pair<const char*, bool> names[] = {
        {".quillory-partial-a1b2c3", true},
        {".quillory-partial-zzzzzz", true},
        {".quillory-partial-a1b2c", false},     // too short
        {".quillory-partial-a1b2c3d", false},   // too long
        {".quillory-partial-A1B2C3", false},    // not made by the program
        {"quillory-partial-a1b2c3", false},
        {"IMG_0001.JPG", false},
    };
    for (const auto& [name, temporary] : names) {
        EXPECT_EQ(OutputFile::IsTemporaryName(name), temporary) << name;
        // A file of the backup that happens to look like one keeps the
        // export from ever writing under such a name.
        EXPECT_FALSE(OutputFile::IsTemporaryName(ExportFileNames::MakeSafe(name).utf8_string())) << name;
    }
}

TEST(ExportDestinationTest, FoldersAtOrUnderABackupAreRecognisedHoweverTheyAreSpelled) {
    TempDir folder;
    const fs::path backup = folder.path() / "backup";
    fs::create_directories(backup / "ab");
    fs::create_directories(folder.path() / "backup2");
    fs::create_directory_symlink(backup, folder.path() / "link");
    const std::vector<std::string> backups = {backup.string()};

    const std::pair<fs::path, bool> cases[] = {
        {backup, true},
        {backup / "ab", true},
        {backup / "new" / "deeper", true},            // not there yet
        {folder.path() / "link", true},                      // through a link
        {folder.path() / "link" / "new", true},
        {folder.path() / "backup2" / ".." / "backup", true},  // through ".."
        {fs::path(backup.string() + "/"), true},
        {folder.path() / "backup2", false},                  // a name that only starts alike
        {folder.path(), false},                       // the folder holding it
        {folder.path() / "elsewhere", false},
    };
    for (const auto& [destination, inside] : cases) {
        EXPECT_EQ(ExportDestination::IsAtOrUnder(Wx(destination), backups), inside) << destination;
    }
    // A backup that has gone away protects nothing and breaks nothing.
    EXPECT_FALSE(ExportDestination::IsAtOrUnder(Wx(folder.path() / "elsewhere"), {(folder.path() / "gone").string()}));
}

TEST(ExportDestinationTest, FoldersItMakesAreTheUsersAlone) {
    const mode_t saved = umask(022);
    TempDir folder;
    const fs::path made = folder.path() / "one" / "two" / "three";
    EXPECT_TRUE(ExportDestination::MakeFolders(Wx(made)));
    for (const fs::path& level : {folder.path() / "one", folder.path() / "one" / "two", made}) {
        struct stat info {};
        ASSERT_EQ(stat(level.c_str(), &info), 0) << level;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << level;
    }
    EXPECT_TRUE(ExportDestination::MakeFolders(Wx(made)));  // already there
    WriteText(folder.path() / "file", "a file where a folder should be");
    EXPECT_FALSE(ExportDestination::MakeFolders(Wx(folder.path() / "file" / "below")));
    umask(saved);
}

// The private folders of runs that were killed are removed by a later run;
// those of running processes, and anything that is not such a folder of
// ours, are left alone.
#include "service/private_temp_folder.h"
#include "service_test_support.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

using service_test::WriteFile;

// TMPDIR set for the scope, as it was before afterwards.
class ScopedTmpdir {
public:
    explicit ScopedTmpdir(const std::string& path) {
        if (const char* old = std::getenv("TMPDIR")) saved_ = old;
        setenv("TMPDIR", path.c_str(), 1);
    }
    ~ScopedTmpdir() { saved_ ? setenv("TMPDIR", saved_->c_str(), 1) : unsetenv("TMPDIR"); }

private:
    std::optional<std::string> saved_;
};

// The id of a process that has ended.
pid_t EndedProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

TEST(PrivateTempFolderTest, FoldersOfEndedRunsAreRemovedAndNothingElse) {
    TempDir temp;
    TempDir elsewhere;
    WriteFile(elsewhere / "keep.txt", "not ours to remove");
    const std::string ended = "quillory-" + std::to_string(EndedProcess()) + "-aB3xYz";
    const std::string running = "quillory-" + std::to_string(getppid()) + "-aB3xYz";
    const std::string own = "quillory-" + std::to_string(getpid()) + "-aB3xYz";
    fs::create_directory(temp / ended);
    WriteFile(temp / (ended + "/sms.db"), "left by a killed run");
    for (const std::string& name : {running, own, std::string("quillory-1-aB3xYz"), std::string("quillory-test-aB3xYz"),
                                    std::string("quillory-12x-aB3xYz"), std::string("other-99999999-aB3xYz")}) {
        fs::create_directory(temp / name);
        WriteFile(temp / (name + "/file"), "kept");
    }
    WriteFile(temp / ("quillory-" + std::to_string(EndedProcess()) + "-aB3xY"), "a file, not a folder");
    // A link named like a folder of an ended run: neither it nor what it
    // points to is removed.
    const std::string link = temp / ("quillory-" + std::to_string(EndedProcess()) + "-linkXX");
    fs::create_directory_symlink(elsewhere.path(), link);

    {
        ScopedTmpdir tmpdir(temp.path());
        service::PrivateTempFolder::RemoveLeftByEndedRuns();
    }

    EXPECT_FALSE(fs::exists(temp / ended));
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 8);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(elsewhere / "keep.txt"));
}

TEST(PrivateTempFolderTest, AFolderIsNamedWithItsProcess) {
    TempDir temp;
    ScopedTmpdir tmpdir(temp.path());
    {
        auto folder = service::PrivateTempFolder::Create();
        ASSERT_TRUE(folder);
        const std::string name = fs::path(folder->path()).filename().string();
        EXPECT_EQ(name.rfind("quillory-" + std::to_string(getpid()) + "-", 0), 0u) << name;
        EXPECT_EQ(fs::status(folder->path()).permissions() & fs::perms::all, fs::perms::owner_all);
        // Our own folder survives a sweep made while we run.
        service::PrivateTempFolder::RemoveLeftByEndedRuns();
        EXPECT_TRUE(fs::exists(folder->path()));
    }
    EXPECT_TRUE(fs::is_empty(temp.path()));
}

}  // namespace

// What stays on disk when a process that read an encrypted backup ends: the
// normal way (the window's close, even during a scan) removes everything the
// service made; a kill leaves no decrypted file with a name, only the
// service's empty folder.
#include "service_test_support.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr char kPassword[] = "pw";

class EncryptedExitTest : public service_test::BackupFolderTest {
protected:
    void SetUp() override {
        sample::SampleOptions options;
        options.bulk_messages = 3000;
        options.password = kPassword;
        options.fast_kdf = true;
        folder_ = MakeBackup("locked", options);
    }

    std::vector<std::string> RegularFilesLeft() const {
        std::vector<std::string> files;
        for (const auto& item : fs::recursive_directory_iterator(temp_root())) {
            if (!item.is_directory()) files.push_back(item.path().string());
        }
        return files;
    }

    std::string folder_;
};

TEST_F(EncryptedExitTest, ClosingDuringAScanRemovesEverything) {
    // A program of its own, so that the service is the first user of
    // OpenSSL in the process, as in the program.
    const std::string input = root() + "/password.txt";
    service_test::WriteFile(input, std::string(kPassword) + "\n");
    const std::string command = "QUILLORY_BACKUP_PATH='" + folder_ + "' TMPDIR='" + temp_root() + "' " +
                                QUILLORY_STAGE_DIR + "/tests/scan-then-exit < " + input;
    for (int run = 0; run < 5; ++run) {
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_TRUE(fs::is_empty(temp_root())) << "run " << run;
    }
}

TEST_F(EncryptedExitTest, AKilledProcessLeavesNoDecryptedFile) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("QUILLORY_BACKUP_PATH", folder_.c_str(), 1);
        setenv("TMPDIR", temp_root().c_str(), 1);
        RecoveryService* service = CreateDataRecoveryService();
        BackupEntry* entry = service->ListBackups();
        if (!entry || service->UnlockBackup(entry, kPassword) != kBackupUnlocked) _exit(3);
        // Manifest.db stays open for the run; each kind's databases close
        // after its read.
        plist_free(service->GetKindData(entry, kKindCallHistory));
        if (write(ready[1], "!", 1) != 1) _exit(4);
        pause();
        _exit(5);
    }
    close(ready[1]);
    char signal_byte = 0;
    ASSERT_EQ(read(ready[0], &signal_byte, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(RegularFilesLeft(), std::vector<std::string>());
    // The empty folder is what a kill leaves; it is not the service's to
    // clean up after its own death.
    for (const auto& item : fs::directory_iterator(temp_root())) fs::remove_all(item.path());
}

}  // namespace

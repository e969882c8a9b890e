// What stays on disk when a process that read an encrypted backup ends: the
// normal way (the window's close, even during a scan) removes everything the
// service made; a kill leaves no decrypted file with a name, only the
// service's empty folder.
#include "service_test_support.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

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

    // In a child process: a service on the backup, unlocked. Never returns.
    [[noreturn]] void RunChild(const std::function<void(RecoveryService*, BackupEntry*)>& work) {
        setenv("QUILLORY_BACKUP_PATH", folder_.c_str(), 1);
        setenv("TMPDIR", temp_root().c_str(), 1);
        RecoveryService* service = CreateDataRecoveryService();
        BackupEntry* entry = service->ListBackups();
        if (!entry || service->UnlockBackup(entry, kPassword) != kBackupUnlocked) _exit(3);
        work(service, entry);
        _exit(4);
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
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RunChild([](RecoveryService* service, BackupEntry* entry) {
            // The scan runs on a detached thread; the window's close ends the
            // process with exit() while it reads.
            std::thread([service, entry] {
                for (;;) {
                    for (int kind = 0; kind < 10; ++kind) plist_free(service->GetKindData(entry, kind));
                }
            }).detach();
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            std::exit(0);
        });
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    // TearDown checks that the temporary folder is empty.
}

TEST_F(EncryptedExitTest, AKilledProcessLeavesNoDecryptedFile) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RunChild([&](RecoveryService* service, BackupEntry* entry) {
            // Manifest.db stays open for the run; each kind's databases close
            // after its read.
            plist_free(service->GetKindData(entry, 0));
            FILE* stream = service->OpenBackupFile(entry, "");
            if (stream) std::fclose(stream);
            if (write(ready[1], "!", 1) != 1) _exit(5);
            pause();
        });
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

// What stays on disk when a process that read an encrypted backup ends: the
// normal way (the window's close, even during a scan) removes everything the
// service made; a kill leaves no decrypted file with a name, only the
// service's empty folder.
#include "service_test_support.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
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

// quillory-cli killed by each signal a user or the system sends, at points
// spread over its run: whatever it was doing (decrypting, applying a log,
// reading), no decrypted file is left, and the next run sweeps the folder.
TEST_F(EncryptedExitTest, AKilledDumpLeavesNoPlaintext) {
    const std::string password_file = root() + "/password.txt";
    service_test::WriteFile(password_file, std::string(kPassword) + "\n");
    const std::string cli = std::string(QUILLORY_STAGE_DIR) + "/bin/quillory-cli";
    const auto start_dump = [&] {
        const pid_t child = fork();
        if (child == 0) {
            setenv("TMPDIR", temp_root().c_str(), 1);
            if (!freopen("/dev/null", "w", stdout)) _exit(6);
            execl(cli.c_str(), cli.c_str(), "--password-file", password_file.c_str(), "dump", folder_.c_str(),
                  "messages", static_cast<char*>(nullptr));
            _exit(7);
        }
        return child;
    };
    // One whole run tells how long a run takes.
    const auto started = std::chrono::steady_clock::now();
    int status = 0;
    const pid_t whole = start_dump();
    ASSERT_EQ(waitpid(whole, &status, 0), whole);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    const auto run_time = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(fs::is_empty(temp_root()));

    for (int signal_number : {SIGKILL, SIGTERM, SIGINT, SIGHUP}) {
        int killed = 0;
        for (int tenth : {1, 3, 5, 7, 9}) {
            const pid_t child = start_dump();
            std::this_thread::sleep_for(run_time * tenth / 10);
            kill(child, signal_number);
            ASSERT_EQ(waitpid(child, &status, 0), child);
            if (WIFSIGNALED(status)) ++killed;
            EXPECT_EQ(RegularFilesLeft(), std::vector<std::string>()) << strsignal(signal_number) << " " << tenth;
        }
        EXPECT_GT(killed, 0) << strsignal(signal_number);
    }
    // The folders the killed runs left, empty, go with the next run.
    const pid_t sweeping = start_dump();
    ASSERT_EQ(waitpid(sweeping, &status, 0), sweeping);
    EXPECT_TRUE(fs::is_empty(temp_root()));
}

// Keys and decrypted records must never reach a core file: from the
// service's start, the process writes none and others cannot read it.
TEST(CoreDumpTest, TheServiceTurnsCoreDumpsOff) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CreateDataRecoveryService();
        rlimit core = {1, 1};
        getrlimit(RLIMIT_CORE, &core);
        _exit(core.rlim_cur == 0 && prctl(PR_GET_DUMPABLE) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace

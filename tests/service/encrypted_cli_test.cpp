// quillory-cli with encrypted backups: the list tells which are encrypted,
// the password comes from a file or standard input and never from the
// command line, and a wrong one fails with a message.
#include "service_test_support.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>

namespace {

using service_test::ReadFile;
using service_test::RunCli;
using service_test::WriteFile;

constexpr char kPassword[] = "s3cret p\xC3\xA4ss";

class EncryptedCliTest : public service_test::BackupFolderTest {
protected:
    void SetUp() override {
        sample::SampleOptions options;
        options.bulk_messages = 10;
        plain_ = MakeBackup("plain", options);
        options.password = kPassword;
        options.fast_kdf = true;
        options.serial = "LOCKED000001";
        locked_ = MakeBackup("locked", options);
        setenv("TMPDIR", temp_root().c_str(), 1);
    }
    void TearDown() override {
        unsetenv("TMPDIR");
        unsetenv("QUILLORY_BACKUP_PATH");
        BackupFolderTest::TearDown();
    }
    std::string out() const { return root() + "/out.json"; }
    std::string err() const { return root() + "/err.txt"; }
    // What went to standard output and error never shows the password.
    void ExpectNoPasswordShown() const {
        EXPECT_EQ(ReadFile(out()).find(kPassword), std::string::npos);
        EXPECT_EQ(ReadFile(err()).find(kPassword), std::string::npos);
    }

    std::string plain_, locked_;
};

TEST_F(EncryptedCliTest, ListTellsWhichBackupsAreEncrypted) {
    setenv("QUILLORY_BACKUP_PATH", root().c_str(), 1);
    ASSERT_EQ(RunCli("list", out(), err()), 0) << ReadFile(err());
    rapidjson::Document list;
    list.Parse(ReadFile(out()).c_str());
    ASSERT_TRUE(list.IsArray());
    ASSERT_EQ(list.Size(), 2u);
    for (const auto& backup : list.GetArray()) {
        EXPECT_EQ(backup["encrypted"].GetBool(), std::string(backup["serial"].GetString()) == "LOCKED000001");
    }
}

TEST_F(EncryptedCliTest, ThePasswordComesFromAFileOrStandardInput) {
    ASSERT_EQ(RunCli("dump " + plain_ + " messages", out(), err()), 0) << ReadFile(err());
    const std::string expected = ReadFile(out());
    ASSERT_NE(expected, "[]\n");
    // Sent files are named under each backup's own folder.
    const auto as_plain = [this](std::string dump) {
        for (size_t at; (at = dump.find(locked_)) != std::string::npos;) dump.replace(at, locked_.size(), plain_);
        return dump;
    };

    // The file's first line, with its line ending (Windows' too) left out.
    const std::string password_file = root() + "/password.txt";
    WriteFile(password_file, std::string(kPassword) + "\r\nnot part of it\n");
    ASSERT_EQ(RunCli("--password-file " + password_file + " dump " + locked_ + " messages", out(), err()), 0)
        << ReadFile(err());
    EXPECT_EQ(as_plain(ReadFile(out())), expected);

    const std::string input = root() + "/input.txt";
    WriteFile(input, std::string(kPassword) + "\n");
    ASSERT_EQ(RunCli("dump " + locked_ + " messages < " + input, out(), err()), 0) << ReadFile(err());
    EXPECT_EQ(as_plain(ReadFile(out())), expected);
    ExpectNoPasswordShown();
}

TEST_F(EncryptedCliTest, WrongOrMissingPasswordsFail) {
    const std::string wrong = root() + "/wrong.txt";
    WriteFile(wrong, "not it\n");
    EXPECT_EQ(RunCli("--password-file " + wrong + " dump " + locked_ + " calls", out(), err()), 1);
    EXPECT_NE(ReadFile(err()).find("wrong password"), std::string::npos);
    EXPECT_EQ(ReadFile(out()), "");

    EXPECT_EQ(RunCli("dump " + locked_ + " calls < /dev/null", out(), err()), 1);
    EXPECT_NE(ReadFile(err()).find("no password"), std::string::npos);
    EXPECT_EQ(RunCli("--password-file " + root() + "/missing.txt dump " + locked_ + " calls", out(), err()), 1);
    EXPECT_NE(ReadFile(err()).find("no password"), std::string::npos);
    // A first line without end is no password: refused at once, without
    // filling memory, from a file or from standard input.
    for (const std::string& endless : {std::string("--password-file /dev/zero dump ") + locked_ + " calls",
                                       "dump " + locked_ + " calls < /dev/zero"}) {
        EXPECT_EQ(RunCli(endless, out(), err(), 20), 1) << endless;
        EXPECT_NE(ReadFile(err()).find("longer than 4096 bytes"), std::string::npos) << ReadFile(err());
    }
    const std::string long_line = root() + "/long.txt";
    WriteFile(long_line, std::string(5000, 'x') + "\n");
    EXPECT_EQ(RunCli("--password-file " + long_line + " dump " + locked_ + " calls", out(), err()), 1);
    EXPECT_NE(ReadFile(err()).find("longer than 4096 bytes"), std::string::npos);

    // Never on the command line.
    EXPECT_EQ(RunCli(std::string("--password '") + kPassword + "' dump " + locked_ + " calls", out(), err()), 2);
    EXPECT_NE(ReadFile(err()).find("usage"), std::string::npos);
    ExpectNoPasswordShown();
}

}  // namespace

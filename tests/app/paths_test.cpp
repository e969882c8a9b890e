#include "app/app_util.h"
#include "app/product_info.h"

#include <gtest/gtest.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <sys/stat.h>

#include <cstdlib>

TEST(AppUtilTest, ParentOfCutsBeforeTheLastSeparator) {
    struct Case {
        const char* path;
        const char* parent;
    } cases[] = {
        {"C:\\Prog\\Tool\\bin\\tool.exe", "C:/Prog/Tool/bin"},
        {"C:/Prog/Tool/bin", "C:/Prog/Tool"},
        {"/opt/quillory/bin/quillory", "/opt/quillory/bin"},
        {"tool.exe", ""},
        {"", ""},
        {"/quillory", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AppUtil::ParentOf(c.path), c.parent) << c.path;
    }
}

TEST(AppUtilTest, InstallFolderIsTheParentOfTheRunningExecutablesFolder) {
    // Test programs run from <stage>/tests, so the installation folder is the
    // staged one, whatever argv[0] says.
    wxFileName stage = wxFileName::DirName(QUILLORY_STAGE_DIR);
    stage.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    wxFileName install = wxFileName::DirName(AppUtil::GetInstallDir());
    install.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    EXPECT_EQ(install.GetFullPath(), stage.GetFullPath());
    EXPECT_TRUE(AppUtil::GetAppDir().EndsWith("/tests"));
    EXPECT_EQ(ProductInfo::GetOptionFilePath(), AppUtil::GetInstallDir() + "/option.cfg");
}

TEST(ProductInfoTest, IdentityTexts) {
    EXPECT_EQ(ProductInfo::GetCompanyName(), "Veltrano");
    EXPECT_EQ(ProductInfo::GetProductTitle(), "Veltrano Quillory");
    EXPECT_EQ(ProductInfo::GetProductTitle().Find('+'), wxNOT_FOUND);
    EXPECT_TRUE(ProductInfo::GetProductTitle().StartsWith(ProductInfo::GetCompanyName() + " "));
    EXPECT_EQ(ProductInfo::GetVersion(), "2.1.7");
}

class SettingsDirTest : public testing::Test {
protected:
    void SetUp() override {
        root_ = wxFileName::CreateTempFileName("quillory-settings");
        wxRemoveFile(root_);
        ASSERT_TRUE(wxMkdir(root_));
    }
    void TearDown() override { wxFileName::Rmdir(root_, wxPATH_RMDIR_RECURSIVE); }

    static void Write(const wxString& path, const char* text) {
        ASSERT_TRUE(wxFileName::Mkdir(AppUtil::ParentOf(path), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        wxFile(path, wxFile::write).Write(text);
    }
    static wxString Read(const wxString& path) {
        wxString text;
        wxFile(path).ReadAll(&text);
        return text;
    }
    wxString root_;
};

TEST_F(SettingsDirTest, ThePlatformsUserDataFolderHoldsTheProgramsFolder) {
    // The test programs run with XDG_DATA_HOME in their own home folder.
    wxString data_home;
    ASSERT_TRUE(wxGetEnv("XDG_DATA_HOME", &data_home));
    EXPECT_EQ(ProductInfo::GetFilesDir(), data_home + "/quillory");
    EXPECT_TRUE(wxDirExists(data_home + "/quillory"));
    EXPECT_EQ(ProductInfo::GetLanguageFilePath(), data_home + "/quillory/language.txt");

    // Without it, or with a relative one (which XDG calls invalid), the
    // default below the home folder, made with the levels it lacks.
    const wxString home = wxGetHomeDir();
    wxSetEnv("HOME", root_);
    for (const char* relative : {"", "share"}) {
        if (*relative) {
            wxSetEnv("XDG_DATA_HOME", relative);
        } else {
            wxUnsetEnv("XDG_DATA_HOME");
        }
        EXPECT_EQ(ProductInfo::GetFilesDir(), root_ + "/.local/share/quillory") << relative;
    }
    wxSetEnv("HOME", home);
    wxSetEnv("XDG_DATA_HOME", data_home);
    const wxString dir = root_ + "/.local/share/quillory";
    EXPECT_TRUE(wxDirExists(dir));
    struct stat status = {};
    ASSERT_EQ(::stat(dir.utf8_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(SettingsDirTest, FolderInABackslashedPathGetsSlashes) {
    wxString windows_style = root_;
    windows_style.Replace("/", "\\");
    EXPECT_EQ(ProductInfo::FilesDirIn(windows_style), root_ + "/quillory");
    EXPECT_EQ(ProductInfo::OldFilesDirIn(windows_style), root_ + "/Veltrano files/Veltrano Quillory");
}

TEST_F(SettingsDirTest, ALanguageFileInTheOldPlaceIsMovedOnce) {
    const wxString old_dir = ProductInfo::OldFilesDirIn(root_ + "/Documents");
    const wxString new_dir = ProductInfo::FilesDirIn(root_ + "/share");
    struct Case {
        const char* name;
        const char* old_text;  // null: no file in the old place
        const char* new_text;  // null: no file in the new place
        bool other_file_in_old_dir;
        bool moved;
        const char* new_text_after;
    } cases[] = {
        {"only the old file", "89", nullptr, false, true, "89"},
        {"the new file wins", "89", "80", false, false, "80"},
        {"nothing to move", nullptr, nullptr, false, false, nullptr},
        {"the old folder holds more", "110", nullptr, true, true, "110"},
    };
    for (const Case& c : cases) {
        wxFileName::Rmdir(root_ + "/Documents", wxPATH_RMDIR_RECURSIVE);
        wxRemoveFile(new_dir + "/language.txt");
        if (c.old_text) Write(old_dir + "/language.txt", c.old_text);
        if (c.other_file_in_old_dir) Write(old_dir + "/notes.txt", "mine");
        if (c.new_text) Write(new_dir + "/language.txt", c.new_text);

        EXPECT_EQ(ProductInfo::MoveOldLanguageFile(old_dir, new_dir), c.moved) << c.name;
        EXPECT_EQ(wxFileExists(new_dir + "/language.txt"), c.new_text_after != nullptr) << c.name;
        if (c.new_text_after) {
            EXPECT_EQ(Read(new_dir + "/language.txt"), c.new_text_after) << c.name;
        }
        // A file that was moved is gone, and so are the folders it left
        // empty; a file that was not moved is left alone.
        EXPECT_EQ(wxFileExists(old_dir + "/language.txt"), c.old_text && !c.moved) << c.name;
        EXPECT_EQ(wxDirExists(old_dir), c.other_file_in_old_dir || (c.old_text && !c.moved)) << c.name;
        if (c.other_file_in_old_dir) {
            EXPECT_EQ(Read(old_dir + "/notes.txt"), "mine") << c.name;
        }
        // Nothing is moved twice.
        EXPECT_FALSE(ProductInfo::MoveOldLanguageFile(old_dir, new_dir)) << c.name;
    }
}

TEST(ProductInfoTest, TheLanguageFileNoLongerMakesAFolderInTheDocuments) {
    const wxString old_dir = ProductInfo::OldFilesDirIn(ProductInfo::GetDocumentsDir());
    wxFileName::Rmdir(AppUtil::ParentOf(old_dir), wxPATH_RMDIR_RECURSIVE);
    const wxString path = ProductInfo::GetLanguageFilePath();
    EXPECT_TRUE(wxDirExists(AppUtil::ParentOf(path)));
    EXPECT_FALSE(wxDirExists(AppUtil::ParentOf(old_dir)));
}

#include "app/app_util.h"
#include "app/product_info.h"

#include <gtest/gtest.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>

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

class DataDirTest : public testing::Test {
protected:
    void SetUp() override {
        root_ = wxFileName::CreateTempFileName("quillory-docs");
        wxRemoveFile(root_);
        ASSERT_TRUE(wxMkdir(root_));
    }
    void TearDown() override { wxFileName::Rmdir(root_, wxPATH_RMDIR_RECURSIVE); }
    wxString root_;
};

TEST_F(DataDirTest, CreatesBothLevelsOnceAndKeepsThem) {
    const wxString expected = root_ + "/Veltrano files/Veltrano Quillory";
    EXPECT_EQ(ProductInfo::DataDirIn(root_, " files"), expected);
    EXPECT_TRUE(wxDirExists(expected));
    // Asking again finds the folders in place and changes nothing.
    wxFile(expected + "/keep.txt", wxFile::write).Write("x");
    EXPECT_EQ(ProductInfo::DataDirIn(root_, " files"), expected);
    EXPECT_TRUE(wxFileExists(expected + "/keep.txt"));
}

TEST_F(DataDirTest, BackslashesFromThePlatformBecomeSlashes) {
    wxString windows_style = root_;
    windows_style.Replace("/", "\\");
    EXPECT_EQ(ProductInfo::DataDirIn(windows_style, " files"),
              root_ + "/Veltrano files/Veltrano Quillory");
}

TEST(ProductInfoTest, LanguageFileLivesInTheUsersDataFolder) {
    const wxString path = ProductInfo::GetLanguageFilePath();
    EXPECT_TRUE(path.EndsWith("/Veltrano files/Veltrano Quillory/language.txt")) << path;
    EXPECT_TRUE(wxDirExists(AppUtil::ParentOf(path)));
}

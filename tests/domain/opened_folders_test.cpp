// The file of the folders the user opened: written and read back in order,
// each once, and a file not of the program's making taken within bounds.
#include "domain/opened_folders.h"

#include "../support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(OpenedFoldersTest, KeepsEachFolderOnceInTheOrderOpened) {
    TempDir dir;
    const OpenedFolders kept(wxString::FromUTF8((dir / "opened-folders.txt").c_str()));
    EXPECT_TRUE(kept.Read().empty());  // no file yet

    const wxString accented = wxString::FromUTF8("/media/usb/Sauvegardes d\xE2\x80\x99\xC3\xA9t\xC3\xA9");
    EXPECT_TRUE(kept.Add("/home/ann/backups"));
    EXPECT_TRUE(kept.Add(accented));
    EXPECT_TRUE(kept.Add("/home/ann/backups"));
    EXPECT_EQ(kept.Read(), (std::vector<wxString>{"/home/ann/backups", accented}));

    // A name with a line break would come back as two folders: it is not kept.
    EXPECT_TRUE(kept.Write({"/b", "/a\n/etc", "", "/b", "/c"}));
    EXPECT_EQ(kept.Read(), (std::vector<wxString>{"/b", "/c"}));
}

TEST(OpenedFoldersTest, AFileNotWrittenByTheProgramIsReadWithinBounds) {
    TempDir dir;
    const std::string path = dir / "opened-folders.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << "/one\n\n\xFF\xFE broken\n/two";  // no final line break
        for (int i = 0; i < 500; ++i) out << "\n/many/" << i;
    }
    const std::vector<wxString> folders = OpenedFolders(wxString::FromUTF8(path.c_str())).Read();
    ASSERT_EQ(folders.size(), 100u);
    EXPECT_EQ(folders[0], "/one");
    EXPECT_EQ(folders[1], "/two");
    EXPECT_EQ(folders[2], "/many/0");

    EXPECT_FALSE(OpenedFolders(wxString::FromUTF8((dir / "no/such.txt").c_str())).Write({"/x"}));
}

}  // namespace

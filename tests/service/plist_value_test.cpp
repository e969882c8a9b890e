// Property lists are backup input: whatever libplist accepts must read
// without stopping the program, the strings that hold a NUL included.
#include "service/backup_info.h"
#include "service/plist_value.h"
#include "service_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// An Info.plist whose device name holds a NUL, in binary form (written by
// libplist, then a character of the name replaced) or as XML.
std::string InfoPlistWithNul(bool binary) {
    if (!binary) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>Device Name</key><string>Phone&#0;Name</string>"
               "<key>Serial Number</key><string>S1</string></dict></plist>";
    }
    service::PlistPtr info(plist_new_dict());
    plist_dict_set_item(info.get(), "Device Name", plist_new_string("Phone\x01Name \xC3\xA9"));
    plist_dict_set_item(info.get(), "Serial Number", plist_new_string("S1"));
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(info.get(), &bytes, &length);
    std::string plist(bytes, length);
    std::free(bytes);
    // A name beyond ASCII is stored as UTF-16: the U+0001 becomes U+0000.
    plist[plist.find(std::string("\0e\0\x01", 4)) + 3] = '\0';
    return plist;
}

TEST(PlistValueTest, AStringWithANulEndsAtIt) {
    for (bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "XML");
        const std::string bytes = InfoPlistWithNul(binary);
        service::PlistPtr info = service::ParsePlist(bytes);
        if (!info && !binary) continue;  // refusing the reference is as good
        ASSERT_TRUE(info);
        EXPECT_EQ(service::DictString(info.get(), "Device Name"), "Phone");

        service_test::TempDir folder;
        service_test::WriteFile(folder / "Info.plist", bytes);
        std::optional<service::BackupInfo> backup = service::ReadBackupInfo(folder.path());
        ASSERT_TRUE(backup);
        EXPECT_EQ(backup->device_name, "Phone");
        EXPECT_EQ(backup->serial, "S1");
    }
}

}  // namespace

// Property lists are backup input: whatever libplist accepts must read
// without stopping the program, the strings that hold a NUL included.
#include "service/backup_info.h"
#include "service/binary_plist.h"
#include "service/plist_depth.h"
#include "service/plist_value.h"
#include "service_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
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

// A binary list of `depth` arrays, each holding the next; the innermost
// holds the outermost when `cyclic`. Four-byte offsets and references.
std::string NestedBinaryPlist(std::uint32_t depth, bool cyclic = false) {
    auto be32 = [](std::string& out, std::uint64_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
    };
    std::string plist = "bplist00";
    std::string offsets;
    for (std::uint32_t i = 0; i < depth; ++i) {
        be32(offsets, plist.size());
        const bool innermost = i + 1 == depth;
        if (innermost && !cyclic) {
            plist += '\xA0';
        } else {
            plist += '\xA1';
            be32(plist, innermost ? 0 : i + 1);
        }
    }
    const std::uint64_t table = plist.size();
    plist += offsets;
    plist += std::string(6, '\0') + "\x04\x04";
    for (std::uint64_t value : {std::uint64_t{depth}, std::uint64_t{0}, table}) {
        be32(plist, value >> 32);
        be32(plist, value & 0xFFFFFFFF);
    }
    return plist;
}

std::string NestedXmlPlist(std::size_t depth, const std::string& between = std::string()) {
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (std::size_t i = 0; i < depth; ++i) xml += "<array>" + between;
    xml += "<true/>";
    for (std::size_t i = 0; i < depth; ++i) xml += "</array>";
    return xml + "</plist>";
}

// libplist recurses once per level: a deep enough list overflowed the stack.
TEST(PlistValueTest, NestingBeyondTheLimitIsRefusedBeforeParsing) {
    const std::size_t most = service::kMostPlistDepth;
    struct Case {
        const char* name;
        std::string bytes;
        bool parses;
    } cases[] = {
        {"binary at the limit", NestedBinaryPlist(most), true},
        {"binary one beyond", NestedBinaryPlist(most + 1), false},
        {"binary, 200,000 deep", NestedBinaryPlist(200000), false},
        {"binary, a cycle", NestedBinaryPlist(3, true), false},
        // The plist element itself is one level.
        {"XML at the limit", NestedXmlPlist(most - 1), true},
        {"XML one beyond", NestedXmlPlist(most), false},
        {"XML, 200,000 deep", NestedXmlPlist(200000), false},
        // Each level's string is one more level; its CDATA, like the
        // comment, is none.
        {"XML, comments and CDATA do not count",
         NestedXmlPlist(most - 2, "<!-- <array> --><string><![CDATA[<array>]]></string>"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(service::ParsePlist(c.bytes) != nullptr, c.parses);
    }
}

// Keyed archives share objects between parents; each is walked once, so a
// list whose paths multiply at every level is measured at once.
TEST(PlistValueTest, SharedObjectsAreMeasuredOnce) {
    // Object i is an array holding object i + 1 twice: 2^60 paths.
    const std::uint32_t levels = 60;
    std::string plist = "bplist00";
    std::string offsets;
    auto be32 = [](std::string& out, std::uint64_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
    };
    for (std::uint32_t i = 0; i <= levels; ++i) {
        be32(offsets, plist.size());
        if (i == levels) {
            plist += '\x09';  // true
        } else {
            plist += '\xA2';
            be32(plist, i + 1);
            be32(plist, i + 1);
        }
    }
    const std::uint64_t table = plist.size();
    plist += offsets + std::string(6, '\0') + "\x04\x04";
    for (std::uint64_t value : {std::uint64_t{levels + 1}, std::uint64_t{0}, table}) {
        be32(plist, value >> 32);
        be32(plist, value & 0xFFFFFFFF);
    }
    std::optional<service::BinaryPlist> view = service::BinaryPlist::Open(plist);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->NestsWithin(levels));
    EXPECT_FALSE(view->NestsWithin(levels - 1));
}

}  // namespace

// Property lists are backup input: whatever libplist accepts must read
// without stopping the program, the strings that hold a NUL included.
#include "service/backup_info.h"
#include "service/binary_plist.h"
#include "service/plist_depth.h"
#include "service/plist_value.h"
#include "hostile_plists.h"
#include "service_test_support.h"
#include "../support/memory_limit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace {

// A small Info.plist whose device name holds a NUL, in binary form or as
// XML (where a character reference writes it).
std::string InfoPlistWithNul(bool binary) {
    auto info = [](const char* name) {
        return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                           "<key>Device Name</key><string>") +
               name + "</string><key>Serial Number</key><string>S1</string></dict></plist>";
    };
    return binary ? corrupt::WithNulInString(info("Phone"), "Device Name", "Phone", "Name") : info("Phone&#0;Name");
}

TEST(PlistValueTest, AStringWithANulEndsAtIt) {
    for (bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "XML");
        const std::string bytes = InfoPlistWithNul(binary);
        service::PlistPtr info = service::ParsePlist(bytes);
        if (!info && !binary) continue;  // refusing the reference is as good
        ASSERT_TRUE(info);
        EXPECT_EQ(service::DictString(info.get(), "Device Name"), "Phone");

        TempDir folder;
        service_test::WriteFile(folder / "Info.plist", bytes);
        std::optional<service::BackupInfo> backup = service::ReadBackupInfo(folder.path());
        ASSERT_TRUE(backup);
        EXPECT_EQ(backup->device_name, "Phone");
        EXPECT_EQ(backup->serial, "S1");
    }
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
        {"binary at the limit", corrupt::NestedBinaryPlist(most), true},
        {"binary one beyond", corrupt::NestedBinaryPlist(most + 1), false},
        {"binary, 200,000 deep", corrupt::NestedBinaryPlist(200000), false},
        {"binary, a cycle", corrupt::NestedBinaryPlist(3, true), false},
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
    const std::uint32_t levels = 60;
    const std::string plist = corrupt::FanningBinaryPlist(levels);
    std::optional<service::BinaryPlist> view = service::BinaryPlist::Open(plist);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->FitsWithin(levels));
    EXPECT_FALSE(view->FitsWithin(levels - 1));
}

// libplist copies a shared object at every reference: a 48 KB list of
// 6,000 references to 6,000 references to one string took gigabytes. What a
// parse would make is counted first, each reference counted; the reads run
// in a child whose memory is watched, so that a regression fails at once.
TEST(PlistValueTest, SharedObjectsAreCountedAtEveryReferenceBeforeParsing) {
    const auto many_leaves = [](std::size_t count) {
        std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><array>";
        for (std::size_t i = 0; i < count; ++i) xml += "<true/>";
        return xml + "</array></plist>";
    };
    // What a square of `width` references makes: the width² strings, the
    // inner array at every reference, and the dictionary with its three
    // keys, two strings and the outer array.
    const auto square_nodes = [](std::size_t width) { return width * width + width + 7; };
    // The bound itself, exactly, without parsing a million nodes.
    const auto fits = [](const std::string& bytes) {
        std::optional<service::BinaryPlist> view = service::BinaryPlist::Open(bytes);
        return view && view->FitsWithin(service::kMostPlistDepth, service::kMostPlistNodes);
    };
    EXPECT_LE(square_nodes(1020), service::kMostPlistNodes);
    EXPECT_TRUE(fits(corrupt::SquareOfReferences(1020)));
    EXPECT_GT(square_nodes(1030), service::kMostPlistNodes);
    EXPECT_FALSE(fits(corrupt::SquareOfReferences(1030)));
    // The plist and array elements are two of the nodes.
    EXPECT_TRUE(service::XmlPlistFitsWithin(many_leaves(998), service::kMostPlistDepth, 1000));
    EXPECT_FALSE(service::XmlPlistFitsWithin(many_leaves(999), service::kMostPlistDepth, 1000));

    struct Case {
        const char* name;
        std::string bytes;
        bool parses;
    } cases[] = {
        {"a square of 6,000", corrupt::SquareOfReferences(6000), false},
        {"a square just beyond", corrupt::SquareOfReferences(1030), false},
        {"a square of 100", corrupt::SquareOfReferences(100), true},
        {"2^60 paths to one leaf", corrupt::FanningBinaryPlist(60), false},
        {"XML beyond", many_leaves(service::kMostPlistNodes - 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(memory_limit::RunsWithin(256u << 20, [&] {
            return (service::ParsePlist(c.bytes) != nullptr) == c.parses;
        }));
    }

    // As an Info.plist, the square leaves its backup listed but unreadable.
    TempDir folder;
    service_test::WriteFile(folder / "Info.plist", cases[0].bytes);
    EXPECT_TRUE(memory_limit::RunsWithin(256u << 20, [&] {
        const std::optional<service::BackupInfo> backup = service::ReadBackupInfo(folder.path());
        return backup && !backup->readable && backup->device_name == std::filesystem::path(folder.path()).filename().string();
    }));
}

}  // namespace

#include "app/file_util.h"
#include "app/string_util.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(FileUtilTest, FormatSizePicksTheUnitBeforeRounding) {
    struct Case {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0.0 B"},
        {512, "512.0 B"},
        {1023, "1023.0 B"},
        {1024, "1.0 KB"},
        {1536, "1.5 KB"},
        {1048575, "1024.0 KB"},
        {1048576, "1.0 MB"},
        {1073741824ULL, "1.0 GB"},
        {5ULL * 1024 * 1024 * 1024 * 1024, "5120.0 GB"},
        {UINT64_MAX, "17179869184.0 GB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileUtil::FormatSize(c.bytes), c.text) << c.bytes;
    }
}

TEST(StringUtilTest, BuildYearIsTheLastWordOfTheBuildDate) {
    EXPECT_EQ(StringUtil::YearOf("Jul 26 2013"), "2013");
    EXPECT_EQ(StringUtil::YearOf("Dec  1 2026"), "2026");
    EXPECT_EQ(StringUtil::GetBuildYear().length(), 4u);
    EXPECT_EQ(StringUtil::GetBuildYear(), StringUtil::YearOf(__DATE__));
}

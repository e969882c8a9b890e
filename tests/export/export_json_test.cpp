// The data array of a page: compact JSON that a record text can never break
// out of.
#include "domain/domain_export.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

namespace {

ExportTable ParseBack(const std::string& json) {
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    EXPECT_FALSE(document.HasParseError()) << json;
    ExportTable table;
    if (document.HasParseError()) return table;
    for (const auto& row : document.GetArray()) {
        table.emplace_back();
        for (const auto& cell : row.GetArray()) {
            table.back().emplace_back(cell.GetString(), cell.GetStringLength());
        }
    }
    return table;
}

}  // namespace

TEST(ExportJsonTest, WritesRowsAsCompactArraysOfStrings) {
    EXPECT_EQ(DomainExport::TableToJson({}), "[]");
    ExportTable table;
    DomainExport::AddRow(table, {"Name", "Phone Number"});
    DomainExport::AddRow(table, {"Ann", "+1 555"});
    DomainExport::AddRow(table, {});
    DomainExport::AddRow(table, {"", "é✓"});
    EXPECT_EQ(DomainExport::TableToJson(table),
              "[[\"Name\",\"Phone Number\"],[\"Ann\",\"+1 555\"],[],[\"\",\"é✓\"]]");
}

TEST(ExportJsonTest, RecordTextsAreEscapedAndParseBackUnchanged) {
    const std::string hostile[] = {
        "say \"hi\"",
        "C:\\Users\\ann",
        "two\nlines\r\nand\ttab",
        "</script><script>alert(1)</script>",
        "<!-- <script>",
        "Tom & Jerry &amp; <b>bold</b>",
        std::string("nul\0inside", 10),
        "line\xE2\x80\xA8separator\xE2\x80\xA9paragraph",
        "emoji 😀 and \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",
        "\x01\x1F control",
    };
    ExportTable table;
    for (const std::string& text : hostile) DomainExport::AddRow(table, {text, "x"});

    const std::string json = DomainExport::TableToJson(table);
    // Nothing in the text can end the script element or a line of script.
    for (char c : {'<', '>', '&', '\n', '\r', '\0'}) {
        EXPECT_EQ(json.find(c), std::string::npos) << "raw character " << int(c);
    }
    EXPECT_EQ(json.find("\xE2\x80\xA8"), std::string::npos);
    EXPECT_EQ(json.find("\xE2\x80\xA9"), std::string::npos);
    EXPECT_NE(json.find("\\u003c/script\\u003e"), std::string::npos);
    EXPECT_NE(json.find("\\\"hi\\\""), std::string::npos);
    EXPECT_NE(json.find("C:\\\\Users"), std::string::npos);

    EXPECT_EQ(ParseBack(json), table);
}

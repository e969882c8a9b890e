// Note bodies: the gzipped protocol buffers of real notes decode to their
// texts; damaged ones (not gzip, cut short, lying lengths, inflating beyond
// reason) give no text instead of garbage; old notes' HTML becomes text.
#include "sample_note_body.h"
#include "service/gzip_data.h"
#include "service/html_text.h"
#include "service/note_body.h"
#include "service/note_body_limit.h"
#include "service/protobuf_reader.h"
#include "service_test_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <optional>

namespace {

using service::DecodeNoteBody;
using service_test::FixturePath;
using service_test::ReadFile;

std::optional<std::string> BodyOf(const std::string& fixture) {
    const std::string bytes = ReadFile(FixturePath("notes-bodies/" + fixture));
    EXPECT_FALSE(bytes.empty()) << fixture;
    std::optional<service::NoteBody> body = DecodeNoteBody(bytes);
    if (!body) return std::nullopt;
    return body->text;
}

TEST(NoteBodyTest, RealNoteBodiesDecodeToTheirTexts) {
    const struct {
        const char* file;
        std::string text;
    } cases[] = {
        {"simple_note_protobuf_gzipped.bin", "Title"},
        {"simple_note_protobuf.bin", "Title"},  // the same, not gzipped
        {"block_quotes_gzipped.bin",
         "Block quotes\n\nThis is a block quote\n\n\nThis is monostyled\n\nThis is a monostyled block quote\n\n"},
        {"color_formatting_gzipped.bin",
         "Text colors\n\nRed\nGreen\nRed Bold Red italic\nBlue\nBold blue bold red\n\nBulleted list red in the "
         "middle\nBulleted list bullet two, red at the end\n\nChecklist, unchecked, red in the middle\nChecklist, "
         "checked, red at the end\n\n\nSuper script red\n\n\n\nSubscript red"},
        {"emoji_formatting_2_gzipped.bin",
         "Graphic designer\nGraphic Designer 💻 from Stockport, UK 📍\nI am currently available for freelance "
         "projects\n\nEmail\n"},
        {"html_gzipped.bin",
         "Things that mess HTML up\t\n\n<HTML>\n\t<head>\n\t\t<title>This should never show up</title>\n\t\t<script "
         "src=‘evil.js’></script>\n\t</head>\n\t<body>\n\t\tThis is body text\n\t</body>\n</html>"},
        {"list_indents_gzipped.bin",
         "Indents in lists\n\nChecklist\nIndented checklist 1\nIndented checklist 2 checked\nIndented 1\n\nDotted "
         "list\nDotted list second indent\nDotted list\n\nDashed list indent 2\nDashed list\n\nNumbered list\nNumbers "
         "list indent 2\n"},
        {"text_decorations_gzipped.bin",
         "Title\nBold body \nItalic body\nBold italic body \nUnderlined body\nStrikethrough body\nUnderline "
         "strikethrough body"},
        {"url_gzipped.bin",
         "Link test\n\n.. that Jim Nettles followed his older brother to San Diego State University and the "
         "Minnesota Twins, but preceded him in being diagnosed for prostate cancer"},
        {"wide_characters_gzipped.bin",
         "但他還是希望\n體驗看法覺得很大\n\n6 character title\n8 character body\n\n\xEF\xBF\xBC\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(BodyOf(c.file), c.text) << c.file;

    // Long bodies: their beginning, end and length.
    const std::optional<std::string> emoji = BodyOf("emoji_formatting_1_gzipped.bin");
    ASSERT_TRUE(emoji);
    EXPECT_EQ(emoji->substr(0, 23), "Emojis and formatting\n\n");
    EXPECT_EQ(emoji->substr(emoji->size() - 27), "\n\n體驗看法覺得很大\n");
    EXPECT_EQ(emoji->size(), 363u);
    const std::optional<std::string> more = BodyOf("emoji_formatting_3_gzipped.bin");
    ASSERT_TRUE(more);
    EXPECT_EQ(more->substr(0, 30), "More emoji formatting\n\nBold: b");
    EXPECT_EQ(std::count(more->begin(), more->end(), '\n'), 30);
    EXPECT_EQ(more->size(), 261u);
}

TEST(NoteBodyTest, BlobsThatAreNoNoteBodyGiveNoText) {
    // CloudKit records and a table's mergeable data lack the text's fields.
    for (const char* file : {"ZSERVERRECORDDATA.bin", "ZSERVERSHAREDATA.bin", "right_to_left_table_gzipped.bin"}) {
        EXPECT_EQ(BodyOf(file), std::nullopt) << file;
    }
}

TEST(NoteBodyTest, DamagedBodiesGiveNoText) {
    const std::string protobuf = sample::NoteBodyProtobuf("A note that is long enough to be cut");
    std::string lying = protobuf;
    lying[3] = static_cast<char>(0x7F);  // the document's length, past the end
    std::string huge_length = protobuf;
    huge_length.replace(3, 1, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x01");  // a length near 2^64
    const std::string gzipped = sample::Gzip(protobuf);
    const std::string cases[] = {
        std::string(),
        "not gzip and no protocol buffer",
        gzipped.substr(0, gzipped.size() / 2),   // gzip cut short
        sample::Gzip(protobuf.substr(0, 20)),     // protocol buffer cut short
        sample::Gzip(lying),
        sample::Gzip(huge_length),
        sample::Gzip(std::string(12, '\xFF')),    // a varint longer than ten bytes
        std::string("\x1F\x8B\x08\x00", 4) + std::string(100, 'x'),  // a gzip header, then garbage
        "bp" + std::string(64, '\x13'),           // the start of an encrypted body
    };
    for (const std::string& data : cases) EXPECT_EQ(DecodeNoteBody(data), std::nullopt);
    // A body of gigabytes of nothing stops at the bound, quickly.
    EXPECT_EQ(service::Inflate(sample::Gzip(std::string(80u << 20, '\0')), 64u << 20), std::nullopt);
    EXPECT_EQ(service::Inflate(gzipped, 64u << 20), protobuf);
}

std::string ZlibCompress(const std::string& data) {
    uLongf size = compressBound(data.size());
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()), data.size(),
              Z_BEST_COMPRESSION);
    out.resize(size);
    return out;
}

// The whole stream comes back whether or not the data ends with gzip's size
// trailer, and however much it grows; the bound still holds.
TEST(NoteBodyTest, InflateReturnsTheWholeStream) {
    std::string text;
    for (int i = 0; text.size() < (1u << 20); ++i) text += "line " + std::to_string(i * 7919 % 100003) + "\n";
    const std::string zeros(5u << 20, '\0');  // grows past a thousand times
    const struct {
        const char* what;
        std::string data, inflated;
    } cases[] = {
        {"gzip", sample::Gzip(text), text},
        {"gzip followed by other bytes", sample::Gzip(text) + "trailing", text},
        {"zlib", ZlibCompress(text), text},
        {"zlib of zeros", ZlibCompress(zeros), zeros},
        {"empty gzip", sample::Gzip(""), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(service::Inflate(c.data, 64u << 20), c.inflated);
        EXPECT_EQ(service::Inflate(c.data, c.inflated.size()), c.inflated);  // exactly at the bound
        if (!c.inflated.empty()) {
            EXPECT_EQ(service::Inflate(c.data, c.inflated.size() - 1), std::nullopt);
        }
    }
    EXPECT_EQ(service::Inflate("plain text, neither gzip nor zlib", 1024), std::nullopt);
}

// Each body is cut at its bound and so is their sum, never inside a UTF-8
// character, and a cut body says so on its last line.
TEST(NoteBodyTest, BodiesAreCutAtTheirBoundsWithAMark) {
    const std::string mark = service::kTruncatedNoteMark;
    service::NoteBodyBudget budget(/*most_total=*/30, /*most_each=*/8);
    const struct {
        std::string body, kept;
    } cases[] = {
        {"short", "short"},                                          // 25 left
        {"exactly8", "exactly8"},                                    // 17 left
        {"nine long", "nine lon\n" + mark},                          // 9 left
        {"x\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "x\xC3\xA9\xC3\xA9\xC3\xA9\n" + mark},  // not inside "é"; 2 left
        {"", ""},
        {"more", "mo\n" + mark},                                     // what the sum leaves
        {"again", mark},                                             // the sum is spent
    };
    for (const auto& c : cases) EXPECT_EQ(budget.Take(c.body), c.kept) << c.body;

    // Stray continuation bytes are cut where the bound says.
    service::NoteBodyBudget stray(100, 4);
    EXPECT_EQ(stray.Take(std::string(10, '\x80')), std::string(4, '\x80') + "\n" + mark);
    // Real bounds leave real notes whole.
    service::NoteBodyBudget real;
    const std::string long_note(200000, 'n');
    EXPECT_EQ(real.Take(long_note), long_note);
}

TEST(NoteBodyTest, AttachmentsAreNamedInTheOrderOfTheText) {
    const std::string text = "One \xEF\xBF\xBC two \xEF\xBF\xBC";
    std::optional<service::NoteBody> body = DecodeNoteBody(
        sample::Gzip(sample::NoteBodyProtobuf(text, {{"ID-1", "public.jpeg"}, {"ID-2", "com.apple.notes.table"}})));
    ASSERT_TRUE(body);
    EXPECT_EQ(body->text, text);
    ASSERT_EQ(body->attachments.size(), 2u);
    EXPECT_EQ(body->attachments[0].identifier, "ID-1");
    EXPECT_EQ(body->attachments[0].type, "public.jpeg");
    EXPECT_EQ(body->attachments[1].identifier, "ID-2");
}

TEST(NoteBodyTest, ProtobufFieldsAreFoundOnlyInWellFormedMessages) {
    // Field 1 varint 150, field 2 "hi", field 3 fixed32, field 4 fixed64.
    const std::string message("\x08\x96\x01\x12\x02hi\x1d\x01\x02\x03\x04\x21\x01\x02\x03\x04\x05\x06\x07\x08", 21);
    service::ProtobufReader reader(message);
    std::vector<std::uint64_t> fields;
    while (reader.Next()) fields.push_back(reader.field());
    EXPECT_FALSE(reader.failed());
    EXPECT_EQ(fields, (std::vector<std::uint64_t>{1, 2, 3, 4}));
    EXPECT_EQ(service::FindBytesField(message, 2), std::optional<std::string_view>("hi"));
    EXPECT_EQ(service::FindBytesField(message, 9), std::nullopt);
    // A group (wire type 3) and field number 0 end the walk.
    for (const std::string& bad : {std::string("\x0b\x12\x02hi", 5), std::string("\x02\x01x\x12\x02hi", 7)}) {
        service::ProtobufReader broken(bad);
        while (broken.Next()) {
        }
        EXPECT_TRUE(broken.failed());
        EXPECT_EQ(service::FindBytesField(bad, 2), std::nullopt);
    }
}

TEST(HtmlTextTest, TagsDroppedReferencesDecodedBreaksKept) {
    const struct {
        std::string html, text;
    } cases[] = {
        {"<div>One</div><div>Two</div>", "One\nTwo"},
        {"<div>a</div><div><br></div><div>b</div>", "a\n\nb"},
        {"Title<div>line</div>", "Title\nline"},
        {"a<br/>b<BR>c", "a\nb\nc"},
        {"<b>bold</b> and <i>it</i>", "bold and it"},
        {"&lt;script&gt; &amp;amp; &quot;q&quot; &apos;s&apos;", "<script> &amp; \"q\" 's'"},
        {"&#233;&#xE9;&#X1F600;&nbsp;!", "\xC3\xA9\xC3\xA9\xF0\x9F\x98\x80 !"},
        {"&#0; &#xD800; &#x110000;", "\xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD"},  // no such characters
        {"AT&T & co &unknown; &#xZZ; &", "AT&T & co &unknown; &#xZZ; &"},
        {"a<script>var x = '<div>';</script>b<style>p{}</style>c", "abc"},
        {"<ul><li>one</li><li>two</li></ul>", "one\ntwo"},
        {"cut <div class=\"x", "cut"},
        {"1 < 2 and 3 > 2", "1 < 2 and 3 > 2"},
        {"<!-- a comment -->text", "text"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(service::HtmlToText(c.html), c.text) << c.html;
}

// The work per byte must not grow with the note: a note four times as long
// costs four times as much, not sixteen. The same number of bytes is read as
// many short notes and as fewer long ones, and the CPU times compared (the
// best of a few rounds, so that a busy machine does not decide it): a
// quadratic reading is about four times slower on the long notes.
TEST(HtmlTextTest, LongNotesCostNoMorePerByteThanShortOnes) {
    // What used to cost a search of the rest of the note: a script, a style
    // and a head element each, and a '&' that no ';' ends.
    const std::string unit = "<script>x</script>a & b<STYLE></style><head></HEAD>&amp c &#1 ";
    const auto note = [&](size_t bytes) {
        std::string html;
        while (html.size() < bytes) html += unit;
        return html;
    };
    const std::string short_note = note(64 << 10), long_note = note(256 << 10);
    size_t text_bytes = 0;
    const auto best_cpu_time = [&](const std::string& html, int reads) {
        std::clock_t best = 0;
        for (int round = 0; round < 3; ++round) {
            const std::clock_t start = std::clock();
            for (int i = 0; i < reads; ++i) text_bytes += service::HtmlToText(html).size();
            const std::clock_t spent = std::clock() - start;
            if (round == 0 || spent < best) best = spent;
        }
        return std::max<std::clock_t>(best, 1);
    };
    const double short_time = static_cast<double>(best_cpu_time(short_note, 16));
    const double long_time = static_cast<double>(best_cpu_time(long_note, 4));
    EXPECT_LT(long_time / short_time, 2.5) << "short notes: " << short_time << ", long notes: " << long_time;
    EXPECT_GT(text_bytes, 0u);
    // And what the elements hide stays hidden.
    EXPECT_EQ(service::HtmlToText(unit), "a & b&amp c &#1");
}

}  // namespace

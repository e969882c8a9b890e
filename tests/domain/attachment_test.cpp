// What the domain makes of a message's attachments and marks: the kind a
// file is shown as, the thumbnail's box, the marks line, and the copies the
// user opens.
#include "domain/attachment_copies.h"
#include "domain/attachment_kind.h"
#include "domain/attachment_thumbnails.h"
#include "domain/kind_obj.h"
#include "domain/message_marks.h"

#include "../support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadFile(const wxString& path) {
    std::ifstream in(path.utf8_string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

wxString English(const char* text) { return wxString::FromUTF8(text); }

}  // namespace

TEST(AttachmentKindTest, TheTypeDecidesAndTheNameStandsInWhenTheTypeTellsNothing) {
    struct Case {
        const char* mime_type;
        const char* file_name;
        AttachmentKind kind;
    } const cases[] = {
        {"image/jpeg", "IMG_0001.JPG", AttachmentKind::kImage},
        {"IMAGE/PNG", "shot", AttachmentKind::kImage},
        {"image/gif", "party.gif", AttachmentKind::kImage},
        {"image/heic", "IMG_0002.HEIC", AttachmentKind::kImage},
        {"image/tiff", "scan.tif", AttachmentKind::kOther},  // no thumbnail decoder of ours
        {"audio/x-caf", "Audio Message.caf", AttachmentKind::kVoice},
        {"audio/amr", "voice.amr", AttachmentKind::kVoice},
        {"video/quicktime", "IMG_0003.MOV", AttachmentKind::kVideo},
        {"application/pdf; name=x", "Invoice.pdf", AttachmentKind::kPdf},
        {"text/vcard", "Ann.vcf", AttachmentKind::kContactCard},
        {"text/x-vcard", "Bo", AttachmentKind::kContactCard},
        {"application/zip", "photo.jpg", AttachmentKind::kOther},  // the type wins over the name
        // No type, or one that says nothing: the extension decides.
        {"", "IMG_0004.jpeg", AttachmentKind::kImage},
        {"application/octet-stream", "memo.m4a", AttachmentKind::kVoice},
        {"", "clip.mp4", AttachmentKind::kVideo},
        {"", "no extension", AttachmentKind::kOther},
        {"", "", AttachmentKind::kOther},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AttachmentKindOf(c.mime_type, c.file_name), c.kind) << c.mime_type << " " << c.file_name;
    }
}

TEST(AttachmentThumbnailsTest, FitsTheBoxKeepingProportionsWithoutEnlarging) {
    const int w = AttachmentThumbnails::kBoxWidth;
    const int h = AttachmentThumbnails::kBoxHeight;
    struct Case {
        int width, height;
        wxSize fitted;
    } const cases[] = {
        {4032, 3024, wxSize(w, h)},             // a phone's 4:3 photo fills the box
        {3024, 4032, wxSize(h * 3 / 4, h)},     // upright: the height decides
        {1600, 200, wxSize(w, 20)},             // a panorama
        {50, 40, wxSize(50, 40)},               // small pictures stay as they are
        {100000, 1, wxSize(w, 1)},              // never a zero side
        {0, 100, wxSize(0, 0)},
        {2000000000, 2000000000, wxSize(h, h)},  // no overflow
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AttachmentThumbnails::Fit(c.width, c.height), c.fitted) << c.width << "x" << c.height;
    }
}

TEST(MessageMarksTest, EditedUnsentAndReactionsMakeOneLine) {
    Message message;
    EXPECT_EQ(MessageMarksLine(message, English), "");
    message.edited = true;
    message.reactions.push_back({"Ann", "loved", 0});
    message.reactions.push_back({"", "questioned", 1});
    message.reactions.push_back({"Bo", "shrugged", 0});  // a reaction of a later iOS: its name
    EXPECT_EQ(MessageMarksLine(message, English),
              wxString::FromUTF8("Edited · ♥ Ann · ? · shrugged Bo"));

    Message unsent;
    unsent.unsent = true;
    const auto to_french = [](const char* english) {
        return wxString(english) == "Unsent" ? wxString::FromUTF8("Annulé") : English(english);
    };
    EXPECT_EQ(MessageMarksLine(unsent, to_french), wxString::FromUTF8("Annulé"));
}

TEST(AttachmentCopiesTest, OpensACopyUnderItsOwnNameThatGoesWithTheCopies) {
    TempDir backup;
    const std::string stored = backup.Write("ab/ab12cd", "picture bytes");
    wxString first, second;
    {
        AttachmentCopies copies;
        // Without a backup entry the path is read as it is.
        first = copies.Copy(nullptr, wxString::FromUTF8(stored), "IMG_0001.JPG");
        second = copies.Copy(nullptr, wxString::FromUTF8(stored), "IMG_0001.JPG");
        ASSERT_FALSE(first.empty());
        ASSERT_FALSE(second.empty());
        EXPECT_NE(first, second);  // a program may still hold the first open
        EXPECT_TRUE(first.EndsWith("/IMG_0001.JPG"));
        EXPECT_EQ(ReadFile(first), "picture bytes");
        EXPECT_FALSE(first.StartsWith(wxString::FromUTF8(backup.path().string())));

        // A name from the backup cannot lead the copy out of its folder.
        const wxString hostile = copies.Copy(nullptr, wxString::FromUTF8(stored), "../../evil.sh");
        ASSERT_FALSE(hostile.empty());
        EXPECT_EQ(std::filesystem::path(hostile.utf8_string()).parent_path().parent_path(),
                  std::filesystem::path(first.utf8_string()).parent_path().parent_path());

        // Missing from the backup: nothing to open.
        EXPECT_TRUE(copies.Copy(nullptr, "", "gone.jpg").empty());
        EXPECT_TRUE(copies.Copy(nullptr, wxString::FromUTF8(backup / "nothing"), "gone.jpg").empty());
    }
    EXPECT_FALSE(std::filesystem::exists(first.utf8_string()));
    EXPECT_EQ(ReadFile(wxString::FromUTF8(stored)), "picture bytes");
}

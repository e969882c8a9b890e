// The text inside a message's attributedBody: the builder writes the stream
// as Messages does; the reader must get the text back at every length
// encoding and give nothing, without reading past the end, for damaged blobs.
#include "sample_typedstream.h"
#include "service/typedstream_text.h"

#include <gtest/gtest.h>

namespace {

using sample::BodyLayout;

TEST(TypedstreamTest, GivesBackTheTextAtEveryLengthEncodingAndLayout) {
    for (BodyLayout layout : {BodyLayout::kString, BodyLayout::kMutableString, BodyLayout::kClassReference}) {
        for (size_t length : {0u, 1u, 127u, 128u, 65535u, 65536u, 200000u}) {
            std::string text(length, 'x');
            if (length > 3) text.replace(0, 4, "\xF0\x9F\x98\x80");
            EXPECT_EQ(service::TypedstreamText(sample::AttributedBody(text, layout)), text)
                << length << " layout " << static_cast<int>(layout);
        }
    }
}

// The structure decides, not the class names: bytes of another class are
// not the text, and names inside the text do not mislead.
TEST(TypedstreamTest, FollowsTheStreamNotTheNames) {
    using namespace std::string_literals;
    // Bytes at the top level, of no string object, then a string whose
    // bytes' type refers back to the first one's.
    const std::string loose = "\x04\x0bstreamtyped\x81\xe8\x03"s + "\x84\x01+\x08NSString"s +
                              "\x84\x01@\x84\x84\x84\x08NSString\x01\x85"s + "\x92\x05hello\x86"s;
    EXPECT_EQ(service::TypedstreamText(loose), "hello");
    const std::string names = "NSString\x01\x94\x84\x01+\x03" "abc";
    EXPECT_EQ(service::TypedstreamText(sample::AttributedBody(names)), names);
}

TEST(TypedstreamTest, DamagedOrForeignBlobsGiveNoText) {
    const std::string whole = sample::AttributedBody("Hello there");
    const std::string cases[] = {
        "",
        "bplist00",                                   // another format
        whole.substr(0, 20),                          // cut before the string class
        whole.substr(0, whole.find("Hello") + 3),     // cut inside the text
        whole.substr(0, whole.find("Hello") - 1),     // cut inside the length
        std::string("\x04\x0bstreamtyped\x81\xe8\x03", 16) + "NSString\x01\x94\x84\x01+\x82\xff\xff\xff\x7f",
        // References past what the stream has defined: a type string, a class.
        std::string("\x04\x0bstreamtyped\x81\xe8\x03\x99", 17),
        std::string("\x04\x0bstreamtyped\x81\xe8\x03\x84\x01@\x84\x9a", 21),
        // A class whose superclass is itself, then no end.
        std::string("\x04\x0bstreamtyped\x81\xe8\x03\x84\x01@\x84\x84\x84\x01X\x00\x93", 26),
        // Objects nested deeper than any archive.
        std::string("\x04\x0bstreamtyped\x81\xe8\x03\x84\x01@", 19) + [] {
            std::string nest;
            for (int i = 0; i < 200; ++i) nest += std::string("\x84\x84\x84\x01Y\x00\x85\x92", 8);
            return nest;
        }(),
        // An array of a million values of nothing.
        std::string("\x04\x0bstreamtyped\x81\xe8\x03\x84\x09[999999v]", 27),
    };
    for (const std::string& blob : cases) EXPECT_EQ(service::TypedstreamText(blob), "") << blob.size();
}

}  // namespace

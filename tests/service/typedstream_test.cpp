// The text inside a message's attributedBody: the builder writes the stream
// as Messages does; the reader must get the text back at every length
// encoding and give nothing, without reading past the end, for damaged blobs.
#include "sample_typedstream.h"
#include "service/typedstream_text.h"

#include <gtest/gtest.h>

namespace {

TEST(TypedstreamTest, GivesBackTheTextAtEveryLengthEncoding) {
    for (size_t length : {0u, 1u, 127u, 128u, 65535u, 65536u, 200000u}) {
        std::string text(length, 'x');
        if (length > 3) text.replace(0, 4, "\xF0\x9F\x98\x80");
        EXPECT_EQ(service::TypedstreamText(sample::AttributedBody(text)), text) << length;
    }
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
    };
    for (const std::string& blob : cases) EXPECT_EQ(service::TypedstreamText(blob), "") << blob.size();
}

}  // namespace

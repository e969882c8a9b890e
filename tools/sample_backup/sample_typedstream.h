// The attributedBody of a message: the text archived as an NSAttributedString
// in Apple's typedstream format, as Messages writes it.
#ifndef QUILLORY_SAMPLE_TYPEDSTREAM_H
#define QUILLORY_SAMPLE_TYPEDSTREAM_H

#include <string>
#include <string_view>

namespace sample {

// How the archive names the class of the text.
enum class BodyLayout {
    kString,         // an NSString defined where the text is
    kMutableString,  // an NSMutableString, its superclass NSString defined right after it
    kClassReference  // an NSString class defined earlier in the stream, referred to by number
};

std::string AttributedBody(std::string_view text, BodyLayout layout = BodyLayout::kString);

}  // namespace sample

#endif

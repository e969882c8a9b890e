// The attributedBody of a message: the text archived as an NSAttributedString
// in Apple's typedstream format, as Messages writes it.
#ifndef QUILLORY_SAMPLE_TYPEDSTREAM_H
#define QUILLORY_SAMPLE_TYPEDSTREAM_H

#include <string>
#include <string_view>

namespace sample {

std::string AttributedBody(std::string_view text);

}  // namespace sample

#endif

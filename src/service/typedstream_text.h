// The plain text of a message's attributedBody: an NSAttributedString
// archived as an Apple "typedstream" (NSArchiver, not a property list).
#ifndef QUILLORY_SERVICE_TYPEDSTREAM_TEXT_H
#define QUILLORY_SERVICE_TYPEDSTREAM_TEXT_H

#include <string>
#include <string_view>

namespace service {

// The bytes of the first NSString in the stream, or empty when the blob is
// not a typedstream or is cut short. The result is not yet UTF-8 checked.
std::string TypedstreamText(std::string_view blob);

}  // namespace service

#endif

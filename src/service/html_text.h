// The plain text of the HTML fragments that old notes (notes.sqlite) keep as
// their bodies: tags dropped, character references decoded, and the breaks
// of <br> and of block elements kept as line breaks.
#ifndef QUILLORY_SERVICE_HTML_TEXT_H
#define QUILLORY_SERVICE_HTML_TEXT_H

#include <string>
#include <string_view>

namespace service {

std::string HtmlToText(std::string_view html);

}  // namespace service

#endif

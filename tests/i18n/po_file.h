// Reads gettext catalogs (.po and .pot files) as plain data, for the tests
// that compare the catalogs with the texts that the sources mark.
#ifndef QUILLORY_TESTS_I18N_PO_FILE_H
#define QUILLORY_TESTS_I18N_PO_FILE_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One message of a catalog. Texts are UTF-8 with their escapes resolved.
struct PoMessage {
    std::string context;                    // msgctxt; empty when there is none
    std::string id;                         // msgid: the English text
    std::string plural_id;                  // msgid_plural; empty when there is none
    std::vector<std::string> translations;  // msgstr, or msgstr[0], msgstr[1], ...
    std::vector<std::string> references;    // "file:line" of the "#:" comments
    bool fuzzy = false;
    int line = 0;  // line of the msgid in the file

    // Whether msgfmt puts a translation of this message into the compiled
    // catalog: not fuzzy, and every form translated.
    bool IsTranslated() const;
};

struct PoFile {
    std::vector<PoMessage> messages;  // in file order, without the header and obsolete ones
    std::string error;                // empty when the whole file was read
};

PoFile ParsePo(std::string_view text);
PoFile ReadPoFile(const std::string& path);

// Decodes one C-style quoted string such as "a \"b\"\n"; nullopt when it is
// not one.
std::optional<std::string> UnquotePoString(std::string_view quoted);

#endif

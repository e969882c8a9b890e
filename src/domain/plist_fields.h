// Reading record fields out of the service's property-list dictionaries.
#ifndef QUILLORY_DOMAIN_PLIST_FIELDS_H
#define QUILLORY_DOMAIN_PLIST_FIELDS_H

#include "domain/kind_obj.h"

#include <plist/plist.h>
#include <wx/string.h>

#include <cstdint>
#include <initializer_list>
#include <memory>

// The text at `key`; empty when the item is missing, not a string or empty.
wxString ReadText(plist_t dict, const char* key);
// The unsigned number at `key`; 0 when missing or not a number.
std::uint64_t ReadNumber(plist_t dict, const char* key);
// The record's `deleted` mark; live when the key is missing or holds a
// value this program does not know.
DeletedMark ReadDeletedMark(plist_t dict);
// The text of a string node; empty for anything else.
wxString TextOf(plist_t node);

// A text field of a record and the key that fills it.
template <class Record>
struct TextField {
    const char* key;
    wxString Record::*field;
};

template <class Record>
void ReadTextFields(plist_t dict, Record& record,
                    std::initializer_list<TextField<Record>> fields) {
    for (const TextField<Record>& f : fields) record.*(f.field) = ReadText(dict, f.key);
}

struct PlistDeleter {
    void operator()(plist_t node) const {
        if (node) plist_free(node);
    }
};
using UniquePlist = std::unique_ptr<void, PlistDeleter>;

#endif

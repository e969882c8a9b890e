// The table of one exported page: row 0 holds the column titles, the other
// rows the cell texts, every cell UTF-8 text, and the files a row links to
// (a message's attachments, copied beside the page). The page's script
// reads it as the JSON array of arrays that ExportTableToJson writes.
#ifndef QUILLORY_DOMAIN_EXPORT_TABLE_H
#define QUILLORY_DOMAIN_EXPORT_TABLE_H

#include <wx/string.h>

#include <string>
#include <vector>

// A file beside the page. The page shows a picture inline, scaled down, and
// any other file as a link with its name.
struct ExportLink {
    std::string path;  // relative to the page, "/" between its parts, UTF-8
    std::string name;  // as the user knows the file
    bool image = false;

    bool operator==(const ExportLink& other) const {
        return path == other.path && name == other.name && image == other.image;
    }
};

// The cells of a row, and the files it links to, which the page shows in
// its last cell.
struct ExportRow : std::vector<std::string> {
    using std::vector<std::string>::vector;
    std::vector<ExportLink> links;
};
using ExportTable = std::vector<ExportRow>;

// The compact JSON text of the table: one array of strings per row, in row
// order, no white space between tokens; an empty table gives "[]". A row
// with links has one more element after its cells: an array of
// [path, name, "image" or "file"] arrays.
// The text is meant to sit inside a <script> element, so "<", ">" and "&"
// (and the line separators U+2028 and U+2029) are written as \u escapes: a
// record text holding "</script>" or "<!--" can then never end the script,
// and the data parses to the same strings.
std::string ExportTableToJson(const ExportTable& table);

// The page's "Only deleted" filter as a JSON object, as safe inside a
// <script> element as the table: the column holding the deleted marks and
// the check box's label, {"column":7,"label":"Only deleted"}.
std::string DeletedFilterToJson(size_t column, const std::string& label);

// A record's text as a cell.
inline std::string ToCell(const wxString& text) { return text.utf8_string(); }

#endif

#include "po_file.h"

#include <fstream>
#include <iterator>
#include <sstream>

bool PoMessage::IsTranslated() const {
    if (fuzzy || translations.empty()) return false;
    for (const std::string& translation : translations) {
        if (translation.empty()) return false;
    }
    return true;
}

std::optional<std::string> UnquotePoString(std::string_view quoted) {
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return std::nullopt;
    std::string text;
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
        char c = quoted[i];
        if (c == '"') return std::nullopt;  // an unescaped quote inside
        if (c != '\\') {
            text += c;
            continue;
        }
        if (++i + 1 >= quoted.size()) return std::nullopt;
        switch (quoted[i]) {
            case 'n': text += '\n'; break;
            case 't': text += '\t'; break;
            case 'r': text += '\r'; break;
            case '"': text += '"'; break;
            case '\\': text += '\\'; break;
            default: return std::nullopt;  // gettext writes no other escapes
        }
    }
    return text;
}

namespace {

std::string_view Trim(std::string_view line) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Reads the catalog line by line. A message starts with its comments,
// msgctxt or msgid; quoted lines continue the field named last.
class PoParser {
public:
    PoFile Parse(std::string_view text) {
        std::istringstream lines{std::string(text)};
        std::string raw;
        while (result_.error.empty() && std::getline(lines, raw)) {
            ++line_number_;
            ParseLine(Trim(raw));
        }
        if (result_.error.empty()) Finish();
        return std::move(result_);
    }

private:
    void ParseLine(std::string_view line) {
        if (line.empty()) {
            field_ = nullptr;
        } else if (StartsWith(line, "#~")) {
            // an obsolete message: msgfmt ignores it
        } else if (line.front() == '#') {
            ParseComment(line);
        } else if (line.front() == '"') {
            if (!field_) return Fail("a quoted line that continues no field");
            if (!Append(line, field_)) return;
        } else {
            ParseKeyword(line);
        }
    }

    void ParseComment(std::string_view line) {
        if (has_id_ && !current_.translations.empty()) Finish();
        field_ = nullptr;
        if (StartsWith(line, "#,")) {
            if (line.find("fuzzy") != std::string_view::npos) current_.fuzzy = true;
        } else if (StartsWith(line, "#:")) {
            std::istringstream references{std::string(line.substr(2))};
            std::string reference;
            while (references >> reference) current_.references.push_back(reference);
        }
    }

    void ParseKeyword(std::string_view line) {
        const size_t space = line.find_first_of(" \t");
        if (space == std::string_view::npos) return Fail("a keyword without a text");
        const std::string_view keyword = line.substr(0, space);
        const std::string_view value = Trim(line.substr(space));
        if (keyword == "msgctxt") {
            if (has_id_) Finish();
            Start(value, &current_.context);
        } else if (keyword == "msgid") {
            if (has_id_) Finish();
            has_id_ = true;
            current_.line = line_number_;
            Start(value, &current_.id);
        } else if (!has_id_) {
            Fail("a field before its msgid");
        } else if (keyword == "msgid_plural") {
            Start(value, &current_.plural_id);
        } else if (keyword == "msgstr" || StartsWith(keyword, "msgstr[")) {
            if (keyword != "msgstr" &&
                keyword != "msgstr[" + std::to_string(current_.translations.size()) + "]") {
                return Fail("plural forms out of order");
            }
            current_.translations.emplace_back();
            Start(value, &current_.translations.back());
        } else {
            Fail("an unknown keyword");
        }
    }

    void Start(std::string_view value, std::string* field) {
        field->clear();
        if (Append(value, field)) field_ = field;
    }

    bool Append(std::string_view quoted, std::string* field) {
        const std::optional<std::string> text = UnquotePoString(quoted);
        if (!text) {
            Fail("a malformed quoted text");
            return false;
        }
        *field += *text;
        return true;
    }

    void Finish() {
        const bool header = current_.id.empty() && current_.context.empty();
        if (has_id_ && !header) result_.messages.push_back(std::move(current_));
        current_ = PoMessage();
        has_id_ = false;
        field_ = nullptr;
    }

    void Fail(const std::string& what) {
        result_.error = "line " + std::to_string(line_number_) + ": " + what;
    }

    PoFile result_;
    PoMessage current_;
    bool has_id_ = false;
    std::string* field_ = nullptr;  // the field that a quoted line continues
    int line_number_ = 0;
};

}  // namespace

PoFile ParsePo(std::string_view text) {
    return PoParser().Parse(text);
}

PoFile ReadPoFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        PoFile missing;
        missing.error = "cannot open " + path;
        return missing;
    }
    PoFile file = ParsePo(std::string(std::istreambuf_iterator<char>(in), {}));
    if (!file.error.empty()) file.error = path + ": " + file.error;
    return file;
}

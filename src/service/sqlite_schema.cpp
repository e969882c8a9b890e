/*
 * Turns the SQL text of a CREATE TABLE statement into a Table. Tokenize splits the text into
 * words, quoted names and the marks ( ) , and drops comments. ParseCreateTable then cuts the
 * tokens inside the outer parentheses into definitions at top-level commas. Each definition
 * becomes a column through AddColumn, or is set aside as a table constraint. Constraints are
 * applied only after every column is known, because a table-level PRIMARY KEY names its column and
 * needs that column's declared type.
 */
#include "service/sqlite_schema.h"

#include <algorithm>
#include <cctype>

namespace service::sqlite {

namespace {

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// A word, a quoted name (unquoted here) or one of ( ) , as a token.
struct Token {
    std::string text;
    bool quoted = false;
    // A quoted token never matches a keyword, so a quoted name such as "primary" stays a name;
    // unquoted words match case-insensitively.
    bool Is(const char* word) const { return !quoted && Upper(text) == word; }
};

std::vector<Token> Tokenize(std::string_view sql) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            while (i < sql.size() && sql[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const std::size_t end = sql.find("*/", i + 2);
            // A block comment with no closing mark swallows the rest of the text.
            i = end == std::string_view::npos ? sql.size() : end + 2;
        } else if (c == '(' || c == ')' || c == ',') {
            tokens.push_back({std::string(1, c), false});
            ++i;
        } else if (c == '"' || c == '\'' || c == '`' || c == '[') {
            // Brackets close with ], every other quote with itself; a quote with no close runs to
            // the end of the text.
            const char close = c == '[' ? ']' : c;
            Token token{std::string(), true};
            ++i;
            while (i < sql.size()) {
                if (sql[i] == close) {
                    // A doubled quote stands for itself inside the name.
                    if (close != ']' && i + 1 < sql.size() && sql[i + 1] == close) {
                        token.text += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                token.text += sql[i++];
            }
            tokens.push_back(token);
        } else {
            Token token;
            // A bare word ends only at whitespace or a parenthesis or comma, so INTEGER(10) yields
            // INTEGER, (, 10 and ) as four tokens.
            while (i < sql.size() && !std::isspace(static_cast<unsigned char>(sql[i])) && sql[i] != '(' &&
                   sql[i] != ')' && sql[i] != ',') {
                token.text += sql[i++];
            }
            tokens.push_back(token);
        }
    }
    return tokens;
}

bool StartsConstraint(const Token& token) {
    // Words that end a column's declared type; the tokens before the first of them at depth 0 form
    // the type.
    for (const char* word : {"CONSTRAINT", "PRIMARY", "NOT", "NULL", "UNIQUE", "CHECK", "DEFAULT", "COLLATE",
                             "REFERENCES", "GENERATED", "AS"}) {
        if (token.Is(word)) return true;
    }
    return false;
}

bool StartsTableConstraint(const Token& token) {
    return token.Is("CONSTRAINT") || token.Is("PRIMARY") || token.Is("UNIQUE") || token.Is("CHECK") ||
           token.Is("FOREIGN");
}

// One column definition or table constraint: its tokens up to a top-level comma.
using Definition = std::vector<Token>;

bool HasPrimaryKey(const Definition& definition, std::size_t from) {
    // Only the first PRIMARY KEY pair from `from` on decides the answer.
    for (std::size_t i = from; i + 1 < definition.size(); ++i) {
        if (definition[i].Is("PRIMARY") && definition[i + 1].Is("KEY")) {
            // INTEGER PRIMARY KEY DESC is the one form that is no rowid alias.
            return !(i + 2 < definition.size() && definition[i + 2].Is("DESC"));
        }
    }
    return false;
}

void AddColumn(const Definition& definition, Table* table) {
    Column column;
    column.name = definition[0].text;
    std::string type;
    std::size_t i = 1;
    // Depth keeps a constraint word inside a type's parentheses from ending the type.
    for (int depth = 0; i < definition.size(); ++i) {
        if (depth == 0 && StartsConstraint(definition[i])) break;
        if (definition[i].text == "(") ++depth;
        if (definition[i].text == ")") --depth;
        // Words are joined by spaces, but no space goes before ( or after it: VARCHAR ( 20 )
        // becomes "VARCHAR(20 )", which is enough for the substring tests of AffinityOfType.
        if (!type.empty() && definition[i].text != "(" && type.back() != '(') type += ' ';
        type += definition[i].text;
    }
    column.affinity = AffinityOfType(type);
    // Only a type spelled exactly INTEGER makes an alias, so INT or BIGINT keys do not. The key is
    // searched from where the type ended, and the first such column wins.
    if (Upper(type) == "INTEGER" && HasPrimaryKey(definition, i) && table->rowid_alias < 0) {
        table->rowid_alias = static_cast<int>(table->columns.size());
    }
    table->columns.push_back(column);
}

// PRIMARY KEY (x) naming one INTEGER column makes it the alias too.
void ApplyTablePrimaryKey(const Definition& definition, const std::vector<std::string>& types, Table* table) {
    if (!HasPrimaryKey(definition, 0)) return;
    std::vector<std::string> names;
    bool open = false;
    for (const Token& token : definition) {
        // Names are gathered between the first unquoted ( and the next ).
        if (token.text == "(" && !token.quoted) open = true;
        else if (token.text == ")" && !token.quoted) break;
        else if (open && token.text != "," && !token.Is("ASC") && !token.Is("COLLATE")) names.push_back(token.text);
    }
    // A key of several columns, or an alias already set by a column constraint, leaves the alias
    // as it is.
    if (names.size() != 1 || table->rowid_alias >= 0) return;
    for (std::size_t c = 0; c < table->columns.size(); ++c) {
        // `types` runs in step with table->columns, one entry per column. Each entry is its type
        // tokens joined without spaces and upper-cased, so only INTEGER matches.
        if (Upper(table->columns[c].name) == Upper(names[0]) && types[c] == "INTEGER") {
            table->rowid_alias = static_cast<int>(c);
        }
    }
}

}  // namespace

Affinity AffinityOfType(std::string_view declared_type) {
    const std::string type = Upper(declared_type);
    // The tests run in SQLite's order, so INT wins over everything: "FLOATING POINT" holds INT and
    // gets integer affinity. An empty type gets blob affinity, and an unmatched one such as
    // DECIMAL(10,2) gets numeric.
    if (type.find("INT") != std::string::npos) return Affinity::kInteger;
    if (type.find("CHAR") != std::string::npos || type.find("CLOB") != std::string::npos ||
        type.find("TEXT") != std::string::npos) {
        return Affinity::kText;
    }
    if (type.empty() || type.find("BLOB") != std::string::npos) return Affinity::kBlob;
    if (type.find("REAL") != std::string::npos || type.find("FLOA") != std::string::npos ||
        type.find("DOUB") != std::string::npos) {
        return Affinity::kReal;
    }
    return Affinity::kNumeric;
}

bool ParseCreateTable(std::string_view sql, Table* table) {
    const std::vector<Token> tokens = Tokenize(sql);
    // Fewer than four tokens cannot hold CREATE TABLE, a name and a parenthesis.
    if (tokens.size() < 4 || !tokens[0].Is("CREATE")) return false;
    std::size_t i = 1;
    while (i < tokens.size() && (tokens[i].Is("TEMP") || tokens[i].Is("TEMPORARY"))) ++i;
    if (i >= tokens.size() || !tokens[i].Is("TABLE")) return false;
    while (i < tokens.size() && (tokens[i].quoted || tokens[i].text != "(")) ++i;
    if (i >= tokens.size()) return false;
    std::vector<Definition> definitions(1);
    int depth = 0;
    std::size_t close = 0;
    // Depth counts nested parentheses, so the comma in DECIMAL(10,2) or CHECK(a IN (1,2)) does not
    // split a definition.
    for (++i; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (!token.quoted && token.text == "(") ++depth;
        if (!token.quoted && token.text == ")") {
            if (depth == 0) {
                close = i;
                break;
            }
            --depth;
        }
        if (depth == 0 && !token.quoted && token.text == ",") {
            definitions.emplace_back();
        } else {
            definitions.back().push_back(token);
        }
    }
    // The opening ( is at index 3 or later, so a real close is never 0; 0 means the parentheses
    // never closed.
    if (close == 0) return false;
    // Any WITHOUT after the closing parenthesis rejects the statement.
    for (std::size_t after = close + 1; after < tokens.size(); ++after) {
        if (tokens[after].Is("WITHOUT")) return false;
    }
    table->columns.clear();
    table->rowid_alias = -1;
    std::vector<std::string> types;
    std::vector<const Definition*> constraints;
    for (const Definition& definition : definitions) {
        // An empty definition comes from () or from a doubled or trailing comma.
        if (definition.empty()) return false;
        if (StartsTableConstraint(definition[0])) {
            constraints.push_back(&definition);
            continue;
        }
        AddColumn(definition, table);
        std::string type;
        // This type is joined without spaces, unlike the one AddColumn builds, for the exact
        // INTEGER test in ApplyTablePrimaryKey.
        for (std::size_t t = 1; t < definition.size() && !StartsConstraint(definition[t]); ++t) type += definition[t].text;
        types.push_back(Upper(type));
    }
    for (const Definition* definition : constraints) ApplyTablePrimaryKey(*definition, types, table);
    // The name and root page are left to the caller.
    return !table->columns.empty();
}

// The five columns follow the order of a sqlite_master row, which SchemaColumn in the schema
// reader mirrors.
Table SchemaTable() {
    Table table;
    table.name = "sqlite_master";
    table.root_page = 1;
    table.strict_types = true;
    table.columns = {{"type", Affinity::kText},
                     {"name", Affinity::kText},
                     {"tbl_name", Affinity::kText},
                     {"rootpage", Affinity::kInteger},
                     {"sql", Affinity::kText}};
    return table;
}

}  // namespace service::sqlite

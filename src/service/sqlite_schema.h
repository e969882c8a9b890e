// The tables of an SQLite database as its `sqlite_master` rows describe them:
// each column's name and type affinity, and which column, if any, is the
// INTEGER PRIMARY KEY that stands for the rowid.
#ifndef QUILLORY_SERVICE_SQLITE_SCHEMA_H
#define QUILLORY_SERVICE_SQLITE_SCHEMA_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace service::sqlite {

enum class Affinity { kInteger, kReal, kText, kBlob, kNumeric };

struct Column {
    std::string name;
    Affinity affinity = Affinity::kBlob;
};

struct Table {
    std::string name;
    std::uint32_t root_page = 0;  // 0 for a table known only from a deleted schema row
    std::vector<Column> columns;
    int rowid_alias = -1;  // the INTEGER PRIMARY KEY column, stored as NULL in each record
    // Every value has its column's natural storage class (or is NULL), as
    // SQLite's own schema rows do.
    bool strict_types = false;
};

// The affinity SQLite gives a declared column type.
Affinity AffinityOfType(std::string_view declared_type);

// The columns of a CREATE TABLE statement. False for one this reader does not
// model (WITHOUT ROWID, virtual tables, CREATE TABLE ... AS SELECT) or cannot parse.
bool ParseCreateTable(std::string_view sql, Table* table);

// The schema table itself, whose rows describe all the others.
Table SchemaTable();

}  // namespace service::sqlite

#endif

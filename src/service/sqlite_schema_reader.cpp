/*
 * Reads the live cells of every table leaf under page 1 as sqlite_master rows and keeps those that
 * describe ordinary tables with a root page inside the file. The schema table stays first, so a
 * cell decoded against it reports table 0. AddDroppedTables then adds tables from carved schema
 * rows whose names are not yet known.
 */
#include "service/sqlite_schema_reader.h"

#include "service/cell_readings.h"

namespace service::sqlite {

namespace {

// Column positions of a `sqlite_master` row.
enum SchemaColumn { kType, kName, kTableName, kRootPage, kSql, kSchemaColumns };

// A table's row; its type may have gone with a freed cell's head, and then
// its CREATE TABLE statement says what it was.
bool TableFromRow(const CarvedRecord& row, Table* table) {
    // The row must have all five columns, with its SQL known and stored as text; a type that is
    // not known is allowed.
    if (row.values.size() != kSchemaColumns || !row.known[kSql] || row.values[kSql].kind != Value::Kind::kText) {
        return false;
    }
    // A known type other than "table", such as an index, view or trigger row, is rejected.
    if (row.known[kType] && row.values[kType].bytes != "table") return false;
    if (!ParseCreateTable(row.values[kSql].bytes, table)) return false;
    table->name = row.values[kName].bytes;
    return !table->name.empty();
}

}  // namespace

std::vector<Table> ReadSchema(const PageStore& store) {
    // While the walk runs, `context` sees only the schema table. Tables found on the way go into
    // `found` and join `tables` only afterwards.
    std::vector<Table> tables = {SchemaTable()};
    CarveContext context;
    context.tables = &tables;
    context.encoding = store.header().encoding;
    context.usable_size = store.header().usable_size;
    context.fetch = [&store](std::uint32_t number, std::string* page) { return store.Read(number, page); };
    std::vector<Table> found;
    ForEachTableLeaf(store, 1, [&](std::uint32_t number) {
        std::string page;
        PageHeader header;
        if (!store.Read(number, &page) ||
            !ReadPageHeader(page, BtreeHeaderOffset(number), context.usable_size, &header)) {
            return;
        }
        for (std::uint32_t i = 0; i < header.cell_count; ++i) {
            CarvedRecord row;
            std::size_t end = 0;
            // Each cell pointer is a 2-byte big-endian offset; one that points back into the
            // header or the pointer array is skipped.
            const std::size_t cell = Big16(page, header.cell_pointers + 2 * static_cast<std::size_t>(i));
            if (cell < header.cell_pointers_end || !ReadWholeCell(context, page, cell, context.usable_size, true, &row, &end)) {
                continue;
            }
            Table table;
            if (row.table != 0 || !TableFromRow(row, &table) || row.values[kRootPage].kind != Value::Kind::kInteger) {
                continue;
            }
            const std::int64_t root = row.values[kRootPage].integer;
            // Page 1 is the schema's own root, so a root below 2 or past the page count is not
            // taken.
            if (root < 2 || root > static_cast<std::int64_t>(store.page_count())) continue;
            table.root_page = static_cast<std::uint32_t>(root);
            found.push_back(table);
        }
    });
    tables.insert(tables.end(), found.begin(), found.end());
    return tables;
}

// Dropped tables keep root_page 0, as TableFromRow never sets it. A name already present,
// including one added earlier in this loop, is skipped, so each name is added at most once.
void AddDroppedTables(const std::vector<CarvedRecord>& schema_rows, std::vector<Table>* tables) {
    for (const CarvedRecord& row : schema_rows) {
        Table table;
        if (row.table != 0 || !TableFromRow(row, &table)) continue;
        bool known = false;
        for (const Table& existing : *tables) known = known || existing.name == table.name;
        if (!known) tables->push_back(table);
    }
}

}  // namespace service::sqlite

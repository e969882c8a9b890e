#include "service/core_data_entity.h"

namespace service {

std::optional<std::int64_t> CoreDataEntity(SqliteDb& db, const char* name) {
    if (!db.HasColumns("Z_PRIMARYKEY", {"Z_ENT", "Z_NAME"})) return std::nullopt;
    SqliteStatement rows = db.Prepare("SELECT Z_ENT FROM Z_PRIMARYKEY WHERE Z_NAME = ?1");
    rows.Bind(1, std::string_view(name));
    if (!rows.Step() || rows.IsNull(0)) return std::nullopt;
    return rows.Int(0);
}

}  // namespace service

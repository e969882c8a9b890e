// Core Data stores number their entities, and the numbers change between
// releases and even between stores of one device: an entity is found by its
// name in Z_PRIMARYKEY.
#ifndef QUILLORY_SERVICE_CORE_DATA_ENTITY_H
#define QUILLORY_SERVICE_CORE_DATA_ENTITY_H

#include "service/sqlite_db.h"

#include <cstdint>
#include <optional>

namespace service {

// Z_ENT of the entity named `name`, when the store lists it.
std::optional<std::int64_t> CoreDataEntity(SqliteDb& db, const char* name);

}  // namespace service

#endif

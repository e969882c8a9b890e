#include "hostile_pages.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace carve_bench {

namespace {

constexpr std::uint32_t kPageSize = 65536;
constexpr std::int64_t kRows = 16000;  // about 64 leaves of 64 KiB
constexpr std::uint8_t kTableLeaf = 13;

// A fixed sequence, so that every run times the same bytes.
std::uint64_t NextRandom(std::uint64_t* state) {
    *state ^= *state << 13;
    *state ^= *state >> 7;
    *state ^= *state << 17;
    return *state;
}

std::uint8_t RandomByte(std::uint64_t* state) { return static_cast<std::uint8_t>(NextRandom(state)); }

// Serial types 1 to 9 and values alike: every position reads as the start
// of some record header.
std::uint8_t SmallByte(std::uint64_t* state) {
    return static_cast<std::uint8_t>(1 + NextRandom(state) % 9);
}

// Small serial types, text types and letters mixed, as a page of short
// records in a damaged file would look.
std::uint8_t MixedByte(std::uint64_t* state) {
    const std::uint64_t r = NextRandom(state);
    switch (r % 4) {
        case 0: return static_cast<std::uint8_t>(1 + (r >> 8) % 9);
        case 1: return static_cast<std::uint8_t>(13 + 2 * ((r >> 8) % 40));
        default: return static_cast<std::uint8_t>('a' + (r >> 8) % 26);
    }
}

void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = std::string(sql) + ": " + (error ? error : "");
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

}  // namespace

const std::vector<HostileKind>& HostileKinds() {
    static const std::vector<HostileKind> kinds = {
        {"random bytes", RandomByte}, {"small serial types", SmallByte}, {"types and letters", MixedByte}};
    return kinds;
}

std::uint32_t WriteHostileDatabase(const std::string& path, const HostileKind& kind) {
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot write " + path);
    Exec(db, "PRAGMA page_size=65536; PRAGMA secure_delete=OFF");
    Exec(db, "CREATE TABLE messages(id INTEGER PRIMARY KEY, sender TEXT, body TEXT, sent INTEGER, score REAL, "
             "flags INTEGER)");
    Exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO messages(sender, body, sent, score, flags) VALUES ('+15551234567', "
                           "printf('%.200c', 'x'), ?, 0.5, 1)", -1, &insert, nullptr);
    for (std::int64_t i = 0; i < kRows; ++i) {
        sqlite3_bind_int64(insert, 1, i);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec(db, "COMMIT");
    sqlite3_close(db);

    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::uint64_t state = 0x9e3779b97f4a7c15;
    std::uint32_t leaves = 0;
    // Page 1 keeps the schema; every other table leaf loses its cells to
    // unallocated space that holds the hostile bytes.
    for (std::size_t page = kPageSize; page + kPageSize <= bytes.size(); page += kPageSize) {
        if (static_cast<std::uint8_t>(bytes[page]) != kTableLeaf) continue;
        ++leaves;
        for (std::size_t i = 1; i < 8; ++i) bytes[page + i] = 0;  // no freeblock, no cells, content at the end
        for (std::size_t i = 8; i < kPageSize; ++i) bytes[page + i] = static_cast<char>(kind.byte(&state));
    }
    file.seekp(0);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
    return leaves;
}

}  // namespace carve_bench

// The record carver: finds the deleted rows an SQLite database still holds,
// reading its bytes directly (the SQLite library would checkpoint the WAL and
// so destroy the old frames that hold them). It looks in free pages,
// freeblocks and unallocated space of table pages, every frame of the -wal
// file and the pages of a -journal file, and names each record's table by
// the schema.
#ifndef QUILLORY_SERVICE_RECORD_CARVER_H
#define QUILLORY_SERVICE_RECORD_CARVER_H

#include "service/byte_source.h"
#include "service/carved_record.h"

#include <atomic>
#include <string>
#include <vector>

namespace service::sqlite {

struct CarveInput {
    const ByteSource* database = nullptr;
    const ByteSource* wal = nullptr;      // optional
    const ByteSource* journal = nullptr;  // optional
};

struct CarveReport {
    std::vector<Table> tables;  // what CarvedRecord::table indexes
    std::vector<CarvedRecord> records;
};

// kStopped: `cancel` was set; the report is then empty, as records not yet
// checked against the live rows may be live.
enum class CarveStatus { kCarved, kNotDatabase, kStopped };

// Setting `cancel` while it runs ends the carve within a page's work on each
// thread. However hostile the bytes, each page costs no more than a bounded
// amount of work (PageWorkBudget), so the carve of a file takes time in
// proportion to its size.
CarveStatus CarveDeletedRecords(const CarveInput& input, CarveReport* report,
                                const std::atomic<bool>* cancel = nullptr);

// FILE with FILE-wal and FILE-journal when they lie beside it; nothing is
// written anywhere. False with a message when FILE cannot be read, is no
// SQLite database or `cancel` stopped the carve.
bool CarveDatabaseFile(const std::string& path, CarveReport* report, std::string* error,
                       const std::atomic<bool>* cancel = nullptr);

}  // namespace service::sqlite

#endif

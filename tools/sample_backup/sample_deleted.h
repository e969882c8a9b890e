// Records a sample backup writes and then deletes, with SQLite's secure
// delete off as on the device, so that their bytes stay in the database's
// free space for the carver to find. They are added to the kept records
// rather than taken from them, so the live counts do not change. Their texts
// begin with kDeletedMark, by which tests find what came back.
#ifndef QUILLORY_SAMPLE_DELETED_H
#define QUILLORY_SAMPLE_DELETED_H

#include "sample_backup.h"
#include "sample_sqlite.h"

#include <cstdint>

namespace sample {

extern const char kDeletedMark[];  // "Deleted sample"

// How many records of each kind a backup deletes: a few, and more at a
// larger scale.
std::int64_t DeletedRecordCount(const SampleOptions& options);

// Into the call-history store (iOS 8 and later); keys from `*next_key` on.
void WriteDeletedCalls(SampleDb& db, const SampleOptions& options, double base_date, std::int64_t* next_key,
                       SampleSummary* summary);

}  // namespace sample

#endif

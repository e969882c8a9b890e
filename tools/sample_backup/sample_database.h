// Writes one database into a backup: the main file under its stored name,
// and, when some rows must live only in the write-ahead log, the -wal file
// registered under the database's path plus "-wal" as the device keeps it.
#ifndef QUILLORY_SAMPLE_DATABASE_H
#define QUILLORY_SAMPLE_DATABASE_H

#include "backup_writer.h"
#include "sample_sqlite.h"

#include <functional>
#include <string>

namespace sample {

// `write_main` fills the database; `write_wal`, when given, then adds the
// rows that stay in the -wal file.
void WriteStoredDatabase(BackupWriter& writer, const std::string& domain, const std::string& relative_path,
                         const std::function<void(SampleDb&)>& write_main,
                         const std::function<void(SampleDb&)>& write_wal);

// A date as the number of days since 1970-01-01.
std::int64_t DaysFromCivil(int year, int month, int day);

constexpr double kCocoaEpochUnix = 978307200.0;

}  // namespace sample

#endif

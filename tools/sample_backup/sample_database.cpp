#include "sample_database.h"

#include <cstdio>
#include <filesystem>

namespace sample {

void WriteStoredDatabase(BackupWriter& writer, const std::string& domain, const std::string& relative_path,
                         const std::function<void(SampleDb&)>& write_main,
                         const std::function<void(SampleDb&)>& write_wal) {
    const std::string path = writer.StoredPath(domain, relative_path);
    bool wal_kept = false;
    {
        SampleDb db(path);
        write_main(db);
        if (write_wal) {
            db.StartWalOnlyRows();
            write_wal(db);
            wal_kept = true;
        }
    }
    if (wal_kept) writer.AdoptFile(domain, relative_path + "-wal", path + "-wal");
    // The shared-memory index is never part of a backup.
    std::remove((path + "-shm").c_str());
}

std::int64_t DaysFromCivil(int year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yoe = year - era * 400;
    const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace sample

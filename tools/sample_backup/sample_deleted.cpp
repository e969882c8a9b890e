#include "sample_deleted.h"

#include <functional>
#include <string>

namespace sample {

const char kDeletedMark[] = "Deleted sample";

namespace {

constexpr double kHour = 3600;

// Writes the rows in one transaction and deletes them in the next, the way
// a user's delete reaches a database some time after the row was made.
void InsertThenDelete(SampleDb& db, const std::function<void()>& insert, const std::string& delete_sql) {
    db.Exec("PRAGMA secure_delete = OFF");
    db.Exec("BEGIN");
    insert();
    db.Exec("COMMIT");
    db.Exec(delete_sql);
}

}  // namespace

std::int64_t DeletedRecordCount(const SampleOptions& options) { return 6 + options.bulk_messages / 200; }

void WriteDeletedCalls(SampleDb& db, const SampleOptions& options, double base_date, std::int64_t* next_key,
                       SampleSummary* summary) {
    const std::int64_t count = DeletedRecordCount(options);
    const std::int64_t first = *next_key + 1;
    auto insert = db.Prepare(
        "INSERT INTO ZCALLRECORD (Z_PK, Z_ENT, Z_OPT, ZANSWERED, ZCALLTYPE, ZORIGINATED, ZREAD, ZDATE, ZDURATION, "
        "ZISO_COUNTRY_CODE, ZNAME, ZSERVICE_PROVIDER, ZUNIQUE_ID, ZADDRESS) "
        "VALUES (?,2,1,?,1,?,1,?,?,'us',?,'com.apple.Telephony',?,?)");
    InsertThenDelete(
        db,
        [&] {
            for (std::int64_t i = 0; i < count; ++i) {
                const std::int64_t key = ++*next_key;
                const double unix_date = base_date - static_cast<double>(i + 1) * kHour;
                insert->Run(key, i % 3 == 0 ? 0 : 1, i % 2, unix_date - 978307200.0, static_cast<double>(10 + i),
                            std::string(kDeletedMark) + " caller " + std::to_string(i + 1),
                            "DELETED-CALL-" + std::to_string(key), "+1 555 0199 " + std::to_string(1000 + i));
            }
        },
        "DELETE FROM ZCALLRECORD WHERE Z_PK >= " + std::to_string(first));
    summary->deleted_calls += count;
}

}  // namespace sample

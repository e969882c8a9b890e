// The Reminders app's Core Data stores (iOS 13 and later): one Data-<UUID>
// store per account and Data-local.sqlite, in HomeDomain up to iOS 16 and in
// the app group from iOS 17. Reminders are REMCDReminder rows of the shared
// table ZREMCDOBJECT up to iOS 15, with the entity's number changing per
// release; from iOS 16 they have their own table ZREMCDREMINDER.
#include "sample_database.h"
#include "sample_kind_texts.h"
#include "sample_writers.h"

#include <functional>
#include <optional>

namespace sample {
namespace {

constexpr double kHour = 3600, kDay = 86400;
constexpr std::int64_t kMessagesPerReminder = 100;

struct SampleReminder {
    std::string title, notes;
    std::optional<double> due;        // Unix seconds
    std::optional<double> completed;  // Unix seconds
    bool all_day = false;
    bool deleted = false;
    bool wal_only = false;
};

struct StoreLayout {
    bool own_table;      // ZREMCDREMINDER
    int reminder_entity;
    const char* title_column;  // the shared table moved its title between columns
};

StoreLayout LayoutFor(int ios) {
    if (ios >= 16) return {true, ios >= 17 ? 91 : 81, "ZTITLE"};
    if (ios == 15) return {false, 28, "ZTITLE"};
    return {false, ios == 14 ? 24 : 23, "ZTITLE1"};
}

std::string Schema(const StoreLayout& layout) {
    const std::string entity = std::to_string(layout.reminder_entity);
    std::string schema =
        "CREATE TABLE Z_PRIMARYKEY (Z_ENT INTEGER PRIMARY KEY, Z_NAME VARCHAR, Z_SUPER INTEGER, Z_MAX INTEGER);"
        "CREATE TABLE Z_METADATA (Z_VERSION INTEGER PRIMARY KEY, Z_UUID VARCHAR(255), Z_PLIST BLOB);"
        "INSERT INTO Z_PRIMARYKEY VALUES (1, 'REMCDAccountListData', 0, 0), (2, 'REMCDBaseList', 0, 0), "
        "(3, 'REMCDList', 2, 0), (" + entity + ", 'REMCDReminder', 0, 0);";
    const std::string reminder_columns =
        "ZCOMPLETED INTEGER, ZFLAGGED INTEGER, ZPRIORITY INTEGER, ZALLDAY INTEGER, ZMARKEDFORDELETION INTEGER, "
        "ZLIST INTEGER, ZCREATIONDATE TIMESTAMP, ZDUEDATE TIMESTAMP, ZCOMPLETIONDATE TIMESTAMP, "
        "ZLASTMODIFIEDDATE TIMESTAMP, ZNOTES VARCHAR, ZIDENTIFIER BLOB";
    if (layout.own_table) {
        schema +=
            "CREATE TABLE ZREMCDBASELIST (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZNAME VARCHAR, "
            "ZISGROUP INTEGER, ZIDENTIFIER BLOB);"
            "CREATE TABLE ZREMCDOBJECT (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZNAME VARCHAR, "
            "ZFIRSTNAME VARCHAR, ZLASTNAME VARCHAR, ZADDRESS1 VARCHAR);"
            "CREATE TABLE ZREMCDREMINDER (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZTITLE VARCHAR, "
            "ZPARENTREMINDER INTEGER, ZSTARTDATE TIMESTAMP, " + reminder_columns + ");";
    } else {
        schema +=
            "CREATE TABLE ZREMCDOBJECT (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZNAME VARCHAR, "
            "ZTITLE VARCHAR, ZTITLE1 VARCHAR, ZBADGEEMBLEM VARCHAR, " + reminder_columns + ");";
    }
    return schema;
}

class StoreRows {
public:
    StoreRows(SampleDb& db, const StoreLayout& layout) : db_(db), layout_(layout) {
        const char* table = layout.own_table ? "ZREMCDREMINDER" : "ZREMCDOBJECT";
        insert_ = db.Prepare(std::string("INSERT INTO ") + table + " (Z_PK, Z_ENT, Z_OPT, " + layout.title_column +
                             ", ZNOTES, ZCOMPLETED, ZALLDAY, ZMARKEDFORDELETION, ZLIST, ZCREATIONDATE, ZDUEDATE, "
                             "ZCOMPLETIONDATE) VALUES (?, ?, 1, ?, ?, ?, ?, ?, 1, ?, ?, ?)");
    }

    void AddList(const char* name) {
        if (layout_.own_table) {
            db_.Prepare("INSERT INTO ZREMCDBASELIST (Z_PK, Z_ENT, Z_OPT, ZNAME, ZISGROUP) VALUES (1, 3, 1, ?, 0)")
                ->Run(name);
        } else {
            db_.Prepare("INSERT INTO ZREMCDOBJECT (Z_PK, Z_ENT, Z_OPT, ZNAME) VALUES (1, 3, 1, ?)")->Run(name);
        }
    }

    void Add(const SampleReminder& reminder, std::int64_t key) {
        const auto cocoa = [](const std::optional<double>& unix_seconds) -> std::optional<double> {
            if (!unix_seconds) return std::nullopt;
            return *unix_seconds - kCocoaEpochUnix;
        };
        insert_->Run(key, layout_.reminder_entity, reminder.title, TextOrNull{reminder.notes},
                     reminder.completed ? 1 : 0, reminder.all_day ? 1 : 0, reminder.deleted ? 1 : 0,
                     cocoa(reminder.due).value_or(0) - kDay, cocoa(reminder.due), cocoa(reminder.completed));
    }

private:
    SampleDb& db_;
    StoreLayout layout_;
    std::unique_ptr<SampleStatement> insert_;
};

void WriteStore(BackupWriter& writer, const std::string& domain, const std::string& path, const StoreLayout& layout,
                const char* list, const std::vector<SampleReminder>& reminders) {
    std::int64_t key = 100;
    bool any_wal = false;
    for (const SampleReminder& reminder : reminders) any_wal = any_wal || reminder.wal_only;
    std::function<void(SampleDb&)> wal_rows;
    if (any_wal) {
        wal_rows = [&](SampleDb& db) {
            StoreRows rows(db, layout);
            for (const SampleReminder& reminder : reminders) {
                if (reminder.wal_only) rows.Add(reminder, ++key);
            }
        };
    }
    WriteStoredDatabase(
        writer, domain, path,
        [&](SampleDb& db) {
            db.Exec(Schema(layout));
            StoreRows rows(db, layout);
            db.Exec("BEGIN");
            rows.AddList(list);
            for (const SampleReminder& reminder : reminders) {
                if (!reminder.wal_only) rows.Add(reminder, ++key);
            }
            db.Exec("COMMIT");
        },
        wal_rows);
}

}  // namespace

void WriteReminders(WriterContext& context) {
    const int ios = context.options.ios;
    if (ios < 13) return;  // Calendar.sqlitedb holds them
    const double base = context.content.base_date;
    std::vector<SampleReminder> account = {
        {text::kCompletedReminderTitle, "", base - kDay, base - 20 * kHour},
        {text::kQuotes, std::string(text::kScript) + " " + text::kEmoji, base + 2 * kDay, std::nullopt, true},
        {text::kDeletedReminderTitle, "", base - 2 * kDay, std::nullopt, false, true},
        {text::kInvalidUtf8, text::kInvalidUtf8, std::nullopt, std::nullopt},
        {text::kWalOnlyReminderTitle, "", base + 3 * kDay, std::nullopt, false, false, true},
    };
    const std::int64_t bulk = context.options.bulk_messages / kMessagesPerReminder;
    for (std::int64_t i = 0; i < bulk; ++i) {
        const double due = base - static_cast<double>(i % 300) * kDay;
        account.push_back({"Task " + std::to_string(i + 1), "", due, i % 3 == 0 ? std::optional<double>(due) : std::nullopt});
    }
    const std::vector<SampleReminder> local = {{"Water the plants", text::kRightToLeft, base - 6 * kHour, std::nullopt}};
    for (const std::vector<SampleReminder>& list : {std::cref(account), std::cref(local)}) {
        for (const SampleReminder& reminder : list) context.summary.reminders += reminder.deleted ? 0 : 1;
    }
    const StoreLayout layout = LayoutFor(ios);
    const bool group = ios >= 17;
    const std::string domain = group ? "AppDomainGroup-group.com.apple.reminders" : "HomeDomain";
    const std::string folder = group ? "Container_v1/Stores/" : "Library/Reminders/Container_v1/Stores/";
    WriteStore(context.writer, domain, folder + "Data-9C3FDBA9-DDC2-420C-B37F-3283F5D18C94.sqlite", layout,
               "Reminders", account);
    WriteStore(context.writer, domain, folder + "Data-local.sqlite", layout, "On My iPhone", local);
}

}  // namespace sample

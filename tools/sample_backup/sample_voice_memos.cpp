// Voice memos (MediaDomain, Media/Recordings): Recordings.db (ZRECORDING)
// up to iOS 11 with device paths in ZPATH, CloudRecordings.db
// (ZCLOUDRECORDING) from iOS 12 with file names, each beside its .m4a
// files. A device moved to the new database keeps the old one for a while.
// From iOS 17 the label is encrypted and only its sorting copy is readable.
#include "sample_database.h"
#include "sample_deleted.h"
#include "sample_kind_texts.h"
#include "sample_media.h"
#include "sample_writers.h"

#include <cstdio>
#include <ctime>
#include <functional>

namespace sample {
namespace {

constexpr double kHour = 3600;
constexpr std::int64_t kMessagesPerMemo = 400;
constexpr std::size_t kFixedAudioLimit = 64 * 1024;
constexpr std::size_t kBulkAudioLimit = 4 * 1024;
const char kFolder[] = "Media/Recordings/";

struct SampleMemo {
    std::string label;  // empty: none stored
    double date = 0;    // Unix seconds
    double duration = 0;
    bool audio_present = true;
    bool wal_only = false;
    bool bulk = false;  // small audio, for volume
    std::string file{};  // file name of its audio
};

std::string FileNameFor(double date, int index) {
    // The app names recordings after their start: "20230615 101500.m4a".
    const auto seconds = static_cast<std::time_t>(date);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char name[64];
    std::snprintf(name, sizeof name, "%04d%02d%02d %02d%02d%02d-%d.m4a", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, index);
    return name;
}

std::vector<SampleMemo> Memos(const SampleOptions& options, double base) {
    std::vector<SampleMemo> memos = {
        {std::string("Lecture \"notes\" ") + text::kScript, base - 1 * kHour, 3725.9},
        {"", base - 2 * kHour, 59.99},  // no label: named after its date
        {text::kMissingAudioMemoTitle, base - 3 * kHour, 12, false},
        {text::kEscapingMemoTitle, base - 4 * kHour, 30},
        {std::string(text::kEmoji) + " " + text::kRightToLeft, base - 5 * kHour, 7},
    };
    if (options.ios >= 7) memos.push_back({text::kWalOnlyMemoTitle, base - 60, 5, true, true});
    const std::int64_t bulk = options.bulk_messages / kMessagesPerMemo;
    for (std::int64_t i = 0; i < bulk; ++i) {
        memos.push_back({"Memo " + std::to_string(i + 1), base - 86400.0 * static_cast<double>(2 + i % 700),
                         static_cast<double>(10 + i % 600), true, false, true});
    }
    for (size_t i = 0; i < memos.size(); ++i) memos[i].file = FileNameFor(memos[i].date, static_cast<int>(i));
    return memos;
}

std::string Schema(bool cloud, int ios) {
    if (!cloud) {
        return "CREATE TABLE ZRECORDING (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "
               "ZITUNESPERSISTENTID INTEGER, ZLABELPRESET INTEGER, ZPENDINGRESTORE INTEGER, ZSYNCED INTEGER, "
               "ZDATE TIMESTAMP, ZDURATION FLOAT, ZCUSTOMLABEL VARCHAR, ZPATH VARCHAR);"
               "CREATE TABLE Z_PRIMARYKEY (Z_ENT INTEGER PRIMARY KEY, Z_NAME VARCHAR, Z_SUPER INTEGER, Z_MAX "
               "INTEGER);"
               "CREATE TABLE Z_METADATA (Z_VERSION INTEGER PRIMARY KEY, Z_UUID VARCHAR(255), Z_PLIST BLOB);"
               "INSERT INTO Z_PRIMARYKEY VALUES (1, 'Recording', 0, 0);";
    }
    std::string schema =
        "CREATE TABLE ZCLOUDRECORDING (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZFLAGS INTEGER, "
        "ZFOLDER INTEGER, ZDATE TIMESTAMP, ZDURATION FLOAT, ZEVICTIONDATE TIMESTAMP, ZCUSTOMLABEL VARCHAR, "
        "ZCUSTOMLABELFORSORTING VARCHAR, ZENCRYPTEDTITLE VARCHAR, ZPATH VARCHAR, ZUNIQUEID VARCHAR";
    schema += ios >= 17 ? ", ZAUDIODIGEST BLOB);" : ");";
    schema +=
        "CREATE TABLE ZFOLDER (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZCOUNTOFRECORDINGS INTEGER, "
        "ZNAME VARCHAR, ZUUID VARCHAR);"
        "CREATE TABLE Z_PRIMARYKEY (Z_ENT INTEGER PRIMARY KEY, Z_NAME VARCHAR, Z_SUPER INTEGER, Z_MAX INTEGER);"
        "CREATE TABLE Z_METADATA (Z_VERSION INTEGER PRIMARY KEY, Z_UUID VARCHAR(255), Z_PLIST BLOB);"
        "INSERT INTO Z_PRIMARYKEY VALUES (1, 'CloudRecording', 0, 0), (2, 'Folder', 0, 0);";
    return schema;
}

void AddRows(SampleDb& db, const std::vector<SampleMemo>& memos, bool cloud, int ios, bool wal_only) {
    const bool sorting_label_only = ios >= 17;
    auto insert = db.Prepare(cloud ? "INSERT INTO ZCLOUDRECORDING (Z_ENT, Z_OPT, ZFLAGS, ZDATE, ZDURATION, "
                                     "ZCUSTOMLABEL, ZCUSTOMLABELFORSORTING, ZENCRYPTEDTITLE, ZPATH, ZUNIQUEID) "
                                     "VALUES (1, 1, 0, ?, ?, ?, ?, ?, ?, ?)"
                                   : "INSERT INTO ZRECORDING (Z_ENT, Z_OPT, ZSYNCED, ZDATE, ZDURATION, ZCUSTOMLABEL, "
                                     "ZPATH) VALUES (1, 1, 1, ?, ?, ?, ?)");
    db.Exec("BEGIN");
    for (size_t i = 0; i < memos.size(); ++i) {
        const SampleMemo& memo = memos[i];
        if (memo.wal_only != wal_only) continue;
        const double date = memo.date - kCocoaEpochUnix;
        if (!cloud) {
            insert->Run(date, memo.duration, TextOrNull{memo.label}, "/var/mobile/Media/Recordings/" + memo.file);
        } else if (sorting_label_only) {
            insert->Run(date, memo.duration, Null{}, TextOrNull{memo.label},
                        memo.label.empty() ? TextOrNull{""} : TextOrNull{"AQID+encrypted+title=="}, memo.file,
                        "UNIQUE-" + std::to_string(i));
        } else {
            insert->Run(date, memo.duration, TextOrNull{memo.label}, TextOrNull{memo.label}, Null{}, memo.file,
                        "UNIQUE-" + std::to_string(i));
        }
    }
    db.Exec("COMMIT");
}

// `context`, when given, also gets the recordings the user deleted.
void WriteDatabase(BackupWriter& writer, const std::vector<SampleMemo>& memos, bool cloud, int ios,
                   WriterContext* context) {
    bool any_wal = false;
    for (const SampleMemo& memo : memos) any_wal = any_wal || memo.wal_only;
    std::function<void(SampleDb&)> wal_rows;
    if (any_wal) wal_rows = [&](SampleDb& db) { AddRows(db, memos, cloud, ios, true); };
    WriteStoredDatabase(
        writer, "MediaDomain", std::string(kFolder) + (cloud ? "CloudRecordings.db" : "Recordings.db"),
        [&](SampleDb& db) {
            db.Exec(Schema(cloud, ios));
            const auto write_kept = [&] { AddRows(db, memos, cloud, ios, false); };
            if (context && cloud) {
                WriteCloudMemosWithDeleted(db, context->options, context->content.base_date, &context->summary,
                                           write_kept);
            } else {
                write_kept();
            }
        },
        wal_rows);
}

}  // namespace

void WriteVoiceMemos(WriterContext& context) {
    const int ios = context.options.ios;
    const std::vector<SampleMemo> memos = Memos(context.options, context.content.base_date);
    const bool cloud = ios >= 12;
    WriteDatabase(context.writer, memos, cloud, ios, &context);
    if (cloud && ios <= 14) {
        // The old database a device keeps after the move: its recording is
        // the same as the first of the new one and is listed once.
        WriteDatabase(context.writer, {memos.front()}, false, ios, nullptr);
    }
    for (size_t i = 0; i < memos.size(); ++i) {
        const SampleMemo& memo = memos[i];
        ++context.summary.voice_memos;
        if (!memo.audio_present) continue;
        context.writer.AddFileBytes(
            "MediaDomain", kFolder + memo.file,
            M4aLikeAudio(memo.duration, context.options.seed * 31 + i, memo.bulk ? kBulkAudioLimit : kFixedAudioLimit));
    }
}

}  // namespace sample

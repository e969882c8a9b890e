// Call history: CallHistory.storedata (Core Data, HomeDomain) from iOS 8,
// call_history.db (WirelessDomain) before.
#include "sample_database.h"
#include "sample_deleted.h"
#include "sample_writers.h"

namespace sample {
namespace {

// ZCALLTYPE of the Core Data store.
constexpr int kTypePhone = 1, kTypeFaceTimeVideo = 8, kTypeFaceTimeAudio = 16;
// call.flags bits of the old database.
constexpr int kFlagOutgoing = 1, kFlagPhone = 4, kFlagFaceTime = 16;

// Entity numbers in Z_PRIMARYKEY match the Z_ENT values written elsewhere: 2 for ZCALLRECORD rows
// in WriteStoreRows and 4 for ZHANDLE rows, which also appear in the join table's column names.
std::string StoreSchema(int ios) {
    // The address became text with iOS 10; before it was a blob column.
    std::string schema =
        "CREATE TABLE ZCALLDBPROPERTIES (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "
        "ZTIMER_ALL FLOAT, ZTIMER_INCOMING FLOAT, ZTIMER_LAST FLOAT, ZTIMER_LIFETIME FLOAT, ZTIMER_OUTGOING FLOAT);"
        "CREATE TABLE ZCALLRECORD (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZANSWERED INTEGER, "
        "ZCALL_CATEGORY INTEGER, ZCALLTYPE INTEGER, ZDISCONNECTED_CAUSE INTEGER, ZFACE_TIME_DATA INTEGER, "
        "ZHANDLE_TYPE INTEGER, ZNUMBER_AVAILABILITY INTEGER, ZORIGINATED INTEGER, ZREAD INTEGER, "
        "ZDATE TIMESTAMP, ZDURATION FLOAT, ZDEVICE_ID VARCHAR, ZISO_COUNTRY_CODE VARCHAR, ZLOCATION VARCHAR, "
        "ZNAME VARCHAR, ZSERVICE_PROVIDER VARCHAR, ZUNIQUE_ID VARCHAR UNIQUE, ";
    schema += ios >= 10 ? "ZADDRESS VARCHAR);" : "ZADDRESS BLOB);";
    schema +=
        "CREATE INDEX Z_CallRecord_date ON ZCALLRECORD (ZDATE COLLATE BINARY ASC);"
        "CREATE TABLE Z_PRIMARYKEY (Z_ENT INTEGER PRIMARY KEY, Z_NAME VARCHAR, Z_SUPER INTEGER, Z_MAX INTEGER);"
        "CREATE TABLE Z_METADATA (Z_VERSION INTEGER PRIMARY KEY, Z_UUID VARCHAR(255), Z_PLIST BLOB);"
        "CREATE TABLE Z_MODELCACHE (Z_CONTENT BLOB);"
        "INSERT INTO Z_PRIMARYKEY VALUES (1, 'CallDBProperties', 0, 0), (2, 'CallRecord', 0, 0);";
    // ZHANDLE and its join table exist only from iOS 12; WriteStoreRows prepares their statements
    // only then, and only then do fixed calls carry participants.
    if (ios >= 12) {
        schema +=
            "CREATE TABLE ZHANDLE (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZTYPE INTEGER, "
            "ZNORMALIZEDVALUE VARCHAR, ZVALUE VARCHAR);"
            "CREATE TABLE Z_2REMOTEPARTICIPANTHANDLES (Z_2REMOTEPARTICIPANTCALLS INTEGER, "
            "Z_4REMOTEPARTICIPANTHANDLES INTEGER, PRIMARY KEY (Z_2REMOTEPARTICIPANTCALLS, "
            "Z_4REMOTEPARTICIPANTHANDLES));"
            "INSERT INTO Z_PRIMARYKEY VALUES (4, 'Handle', 0, 0);";
    }
    return schema;
}

// next_key is shared by the -wal pass, the main pass and WriteCallsWithDeleted, so every writer
// draws Z_PK from one counter; pre-incrementing makes the first key next_key + 1, e.g. 1 from 0.
void WriteStoreRows(SampleDb& db, const SampleContent& content, int ios, bool wal_only, std::int64_t* next_key) {
    auto insert = db.Prepare(
        "INSERT INTO ZCALLRECORD (Z_PK, Z_ENT, Z_OPT, ZANSWERED, ZCALLTYPE, ZORIGINATED, ZREAD, ZDATE, ZDURATION, "
        "ZISO_COUNTRY_CODE, ZNAME, ZSERVICE_PROVIDER, ZUNIQUE_ID, ZADDRESS) VALUES (?,2,1,?,?,?,1,?,?,'us',?,?,?,?)");
    std::unique_ptr<SampleStatement> handle, join;
    if (ios >= 12) {
        handle = db.Prepare("INSERT INTO ZHANDLE (Z_PK, Z_ENT, Z_OPT, ZTYPE, ZNORMALIZEDVALUE, ZVALUE) "
                            "VALUES (?, 4, 1, 2, ?, ?)");
        join = db.Prepare("INSERT INTO Z_2REMOTEPARTICIPANTHANDLES VALUES (?, ?)");
    }
    db.Exec("BEGIN");
    for (const SampleCall& call : content.calls) {
        if (call.wal_only != wal_only) continue;
        const std::int64_t key = ++*next_key;
        // Both FaceTime kinds map to their own ZCALLTYPE; every other kind is written as a phone
        // call.
        const int type = call.kind == SampleCall::Kind::kFaceTimeVideo   ? kTypeFaceTimeVideo
                         : call.kind == SampleCall::Kind::kFaceTimeAudio ? kTypeFaceTimeAudio
                                                                         : kTypePhone;
        const char* provider = type == kTypePhone ? "com.apple.Telephony" : "com.apple.FaceTime";
        // ZDATE is stored in Cocoa seconds. ZUNIQUE_ID is declared UNIQUE, so "CALL-" plus the key
        // depends on keys never repeating.
        insert->Run(key, call.answered ? 1 : 0, type, call.outgoing ? 1 : 0, call.date - kCocoaEpochUnix,
                    call.duration, TextOrNull{call.name}, provider, "CALL-" + std::to_string(key),
                    TextOrNull{call.address});
        // Only calls without an address get handles. Participant p of call key k gets handle key k
        // * 10 + p + 1, so call 7 with two participants gets handles 71 and 72, each joined to
        // call 7.
        if (handle && call.address.empty()) {
            for (size_t p = 0; p < call.participants.size(); ++p) {
                const std::int64_t handle_key = key * 10 + static_cast<std::int64_t>(p) + 1;
                handle->Run(handle_key, call.participants[p], call.participants[p]);
                join->Run(key, handle_key);
            }
        }
    }
    db.Exec("COMMIT");
}

// The old database keeps Unix seconds as integers, so fractions are dropped: 3725.9 s becomes 3725
// and 59.99 s becomes 59.
void WriteLegacyRows(SampleDb& db, const SampleContent& content, int ios, bool wal_only) {
    const bool has_answered = ios >= 7;
    auto insert = db.Prepare(has_answered ? "INSERT INTO call (address, date, duration, flags, id, name, "
                                            "country_code, answered) VALUES (?,?,?,?,-1,?,'310',?)"
                                          : "INSERT INTO call (address, date, duration, flags, id, name, "
                                            "country_code) VALUES (?,?,?,?,-1,?,'310')");
    db.Exec("BEGIN");
    for (const SampleCall& call : content.calls) {
        if (call.wal_only != wal_only) continue;
        // Both FaceTime kinds share one flag bit; an outgoing FaceTime call gets 16 | 1 = 17, an
        // incoming phone call 4.
        int flags = call.kind == SampleCall::Kind::kPhone ? kFlagPhone : kFlagFaceTime;
        if (call.outgoing) flags |= kFlagOutgoing;
        const auto date = static_cast<std::int64_t>(call.date);
        const auto duration = static_cast<std::int64_t>(call.duration);
        // The statement and its bound values must agree with LegacySchema, which adds the answered
        // column only from iOS 7.
        if (has_answered) {
            insert->Run(TextOrNull{call.address}, date, duration, flags, TextOrNull{call.name},
                        call.answered ? 1 : 0);
        } else {
            insert->Run(TextOrNull{call.address}, date, duration, flags, TextOrNull{call.name});
        }
    }
    db.Exec("COMMIT");
}

std::string LegacySchema(int ios) {
    return std::string(
               "CREATE TABLE _SqliteDatabaseProperties (key TEXT, value TEXT, UNIQUE(key));"
               "CREATE TABLE call (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, address TEXT, date INTEGER, "
               "duration INTEGER, flags INTEGER, id INTEGER, name TEXT, country_code TEXT, network_code TEXT, "
               "read INTEGER, assisted INTEGER, face_time_data BLOB, originalAddress TEXT") +
           (ios >= 7 ? ", answered INTEGER DEFAULT 1" : "") +
           ");"
           "CREATE TABLE data (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, pdp_ip INTEGER, bytes_rcvd REAL, "
           "bytes_sent REAL, bytes_last_rcvd REAL, bytes_last_sent REAL, bytes_lifetime_rcvd REAL, "
           "bytes_lifetime_sent REAL);"
           "CREATE INDEX date_index on call(date);";
}

}  // namespace

// Every call, -wal ones included, is counted before writing. From iOS 8 the Core Data store is
// written together with deleted calls sharing next_key; before that only the live rows go into the
// old database. wal_rows is set only when some call is wal_only.
void WriteCallHistory(WriterContext& context) {
    const SampleContent& content = context.content;
    const int ios = context.options.ios;
    bool any_wal = false;
    for (const SampleCall& call : content.calls) {
        ++context.summary.calls;
        if (call.wal_only) {
            any_wal = true;
            ++context.summary.wal_only_calls;
        }
    }
    // Lives until WriteCallHistory returns; the lambdas below capture it by reference and all
    // three writers advance it.
    std::int64_t next_key = 0;
    std::function<void(SampleDb&)> wal_rows;
    if (ios >= 8) {
        if (any_wal) wal_rows = [&](SampleDb& db) { WriteStoreRows(db, content, ios, true, &next_key); };
        WriteStoredDatabase(
            context.writer, "HomeDomain", "Library/CallHistoryDB/CallHistory.storedata",
            [&](SampleDb& db) {
                db.Exec(StoreSchema(ios));
                WriteCallsWithDeleted(db, context.options, content.base_date, &next_key, &context.summary,
                                      [&] { WriteStoreRows(db, content, ios, false, &next_key); });
            },
            wal_rows);
    } else {
        if (any_wal) wal_rows = [&](SampleDb& db) { WriteLegacyRows(db, content, ios, true); };
        WriteStoredDatabase(
            context.writer, "WirelessDomain", "Library/CallHistory/call_history.db",
            [&](SampleDb& db) {
                db.Exec(LegacySchema(ios));
                WriteLegacyRows(db, content, ios, false);
            },
            wal_rows);
    }
}

}  // namespace sample

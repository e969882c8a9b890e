/*
 * Reads the call history databases into CallRecords: the ZCALLRECORD rows of the Core Data store
 * and the older call table, each through a SELECT built only from the columns the file holds. For
 * store calls with an empty address, the other parties are looked up in a join table that is found
 * by its column names, and their values are joined into one text. CallStoreQueries and
 * CallLegacyQueries give the statements built for the readers. CallTypeText turns a record's
 * direction and medium into its type text.
 */
#include "service/call_history_reader.h"

#include "service/time_text.h"

#include <map>

namespace service {
namespace {

std::string StoreQuery(SqliteDb& db) {
    // Only ZDATE is required; the other columns go through ColumnsOrNull, and the positions 1 to 8
    // read below follow this list.
    if (!db.HasColumn("ZCALLRECORD", "ZDATE")) return std::string();
    return "SELECT Z_PK, " +
           db.ColumnsOrNull("ZCALLRECORD", {"ZADDRESS", "ZNAME", "ZDATE", "ZDURATION", "ZORIGINATED",
                                            "ZANSWERED", "ZCALLTYPE", "ZUNIQUE_ID"}) +
           " FROM ZCALLRECORD";
}

// Group and some FaceTime calls keep their other parties in a join table
// whose name carries Core Data's entity numbers, which change between
// releases: find it by the end of its column names.
std::string ParticipantQuery(SqliteDb& db) {
    if (!db.HasColumns("ZHANDLE", {"Z_PK", "ZVALUE"})) return std::string();
    for (const std::string& table : db.table_names()) {
        // The first table whose name starts with "z_", names the participant handles and has both
        // columns is used; the rest are not looked at.
        if (table.size() < 4 || table.compare(0, 2, "z_") != 0 ||
            table.find("remoteparticipanthandles") == std::string::npos) {
            continue;
        }
        std::string call_column, handle_column;
        for (const std::string& column : db.ColumnNames(table)) {
            if (column.find("remoteparticipantcalls") != std::string::npos) call_column = column;
            if (column.find("remoteparticipanthandles") != std::string::npos) handle_column = column;
        }
        if (call_column.empty() || handle_column.empty()) continue;
        // Rows are ordered by call and then by handle, so a call's participants join in a stable
        // order.
        return "SELECT j." + call_column + ", h.ZVALUE FROM " + table + " j JOIN ZHANDLE h ON h.Z_PK = j." +
               handle_column + " ORDER BY j." + call_column + ", h.Z_PK";
    }
    return std::string();
}

std::string LegacyQuery(SqliteDb& db) {
    if (!db.HasColumns("call", {"address", "date"})) return std::string();
    return "SELECT ROWID, " +
           db.ColumnsOrNull("call", {"address", "name", "date", "duration", "flags", "answered"}) +
           " FROM call";
}

std::map<std::int64_t, std::string> ReadParticipants(SqliteDb& db) {
    std::map<std::int64_t, std::string> participants;
    const std::string sql = ParticipantQuery(db);
    if (sql.empty()) return participants;
    SqliteStatement rows = db.Prepare(sql);
    while (rows.Step()) {
        std::string value = rows.Text(1);
        // Example: call 7 with the handles "a", an empty value and "b" becomes "a, b".
        if (value.empty()) continue;
        std::string& list = participants[rows.Int(0)];
        if (!list.empty()) list += ", ";
        list += value;
    }
    return participants;
}

}  // namespace

std::vector<CallRecord> ReadCallStore(SqliteDb& db) {
    std::vector<CallRecord> calls;
    const std::string sql = StoreQuery(db);
    if (sql.empty()) return calls;
    const std::map<std::int64_t, std::string> participants = ReadParticipants(db);
    SqliteStatement rows = db.Prepare(sql);
    while (rows.Step()) {
        CallRecord call;
        call.row = rows.Int(0);
        call.address = rows.Text(1);
        // Only a call with no address of its own takes its participants' list.
        if (call.address.empty()) {
            auto found = participants.find(call.row);
            if (found != participants.end()) call.address = found->second;
        }
        call.name = rows.Text(2);
        if (!rows.IsNull(3)) call.unix_date = UnixFromCocoa(rows.Real(3));
        call.duration = rows.Real(4);
        // An originated call is outgoing; otherwise only an answered value of exactly 0 makes it
        // missed, and a NULL leaves the default direction.
        if (rows.Int(5) != 0) {
            call.direction = CallRecord::Direction::kOutgoing;
        } else if (!rows.IsNull(6) && rows.Int(6) == 0) {
            call.direction = CallRecord::Direction::kMissed;
        }
        // ZCALLTYPE is read with 1 in place of NULL before it is compared with the FaceTime types.
        const std::int64_t type = rows.Int(7, 1);
        if (type == kCallTypeFaceTimeVideo) call.medium = CallRecord::Medium::kFaceTimeVideo;
        if (type == kCallTypeFaceTimeAudio) call.medium = CallRecord::Medium::kFaceTimeAudio;
        // unique_id lets the call history kind drop a call that both the main and the temporary
        // store hold.
        call.unique_id = rows.Text(8);
        calls.push_back(std::move(call));
    }
    return calls;
}

std::vector<CallRecord> ReadCallLegacy(SqliteDb& db) {
    std::vector<CallRecord> calls;
    const std::string sql = LegacyQuery(db);
    if (sql.empty()) return calls;
    // The column check is made once, not per row, and chooses how a missed call is recognised
    // below.
    const bool has_answered = db.HasColumn("call", "answered");
    SqliteStatement rows = db.Prepare(sql);
    while (rows.Step()) {
        CallRecord call;
        call.row = rows.Int(0);
        call.address = rows.Text(1);
        call.name = rows.Text(2);
        // The legacy date is taken as Unix seconds as stored, with no Cocoa conversion.
        if (!rows.IsNull(3)) call.unix_date = rows.Real(3);
        call.duration = rows.Real(4);
        const std::int64_t flags = rows.Int(5);
        if (flags & kLegacyOutgoingBit) {
            call.direction = CallRecord::Direction::kOutgoing;
        } else if (has_answered ? (!rows.IsNull(6) && rows.Int(6) == 0) : call.duration <= 0) {
            // iOS 5 has no "answered": an incoming call that lasted nothing
            // was not taken.
            call.direction = CallRecord::Direction::kMissed;
        }
        if (flags & kLegacyFaceTimeBit) call.medium = CallRecord::Medium::kFaceTime;
        calls.push_back(std::move(call));
    }
    return calls;
}

std::vector<std::string> CallStoreQueries(SqliteDb& db) {
    return QueriesToRun({ParticipantQuery(db), StoreQuery(db)});
}

std::vector<std::string> CallLegacyQueries(SqliteDb& db) { return QueriesToRun({LegacyQuery(db)}); }

// Example: an outgoing FaceTime Audio call gives "Outgoing FaceTime Audio"; a phone call gives the
// direction alone.
std::string CallTypeText(const CallRecord& call) {
    std::string text;
    switch (call.direction) {
        case CallRecord::Direction::kIncoming: text = "Incoming"; break;
        case CallRecord::Direction::kOutgoing: text = "Outgoing"; break;
        case CallRecord::Direction::kMissed: text = "Missed"; break;
    }
    switch (call.medium) {
        case CallRecord::Medium::kPhone: break;
        case CallRecord::Medium::kFaceTime: text += " FaceTime"; break;
        case CallRecord::Medium::kFaceTimeAudio: text += " FaceTime Audio"; break;
        case CallRecord::Medium::kFaceTimeVideo: text += " FaceTime Video"; break;
    }
    return text;
}

}  // namespace service

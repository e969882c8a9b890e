// Kind 0: every call, newest first, with the keys name (the call's own, else
// the address book's for its number or e-mail), address, date, type and
// duration.
#include "service/backup_paths.h"
#include "service/call_history_reader.h"
#include "service/contact_directory.h"
#include "service/carved_database.h"
#include "service/carved_kinds.h"
#include "service/carved_rows.h"
#include "service/kind_readers.h"
#include "service/newest_first.h"
#include "service/record_builder.h"
#include "service/time_text.h"

#include <algorithm>
#include <set>

namespace service {
namespace {

std::vector<CallRecord> ReadStores(BackupSource& backup, bool* found) {
    std::vector<CallRecord> calls;
    std::unique_ptr<StoredDatabase> store =
        backup.OpenDatabase(kCallHistoryStore.domain, kCallHistoryStore.relative_path);
    if (store) {
        *found = true;
        calls = ReadCallStore(store->db());
    }
    // Recent calls may wait in the temporary store before they move to the
    // main one; a call in both is taken once.
    std::unique_ptr<StoredDatabase> temporary =
        backup.OpenDatabase(kCallHistoryTempStore.domain, kCallHistoryTempStore.relative_path);
    if (!temporary) return calls;
    *found = true;
    std::set<std::string> seen;
    for (const CallRecord& call : calls) seen.insert(call.unique_id);
    for (CallRecord& call : ReadCallStore(temporary->db())) {
        if (!call.unique_id.empty() && !seen.insert(call.unique_id).second) continue;
        calls.push_back(std::move(call));
    }
    return calls;
}

// Newest first; calls of the same instant in stored order, last first.
PlistPtr CallArray(BackupSource& backup, const std::vector<CallRecord>& calls) {
    // The calls stay where they are: moving their texts about costs more
    // than sorting pointers to them.
    std::vector<const CallRecord*> order;
    order.reserve(calls.size());
    for (const CallRecord& call : calls) order.push_back(&call);
    std::stable_sort(order.begin(), order.end(), [](const CallRecord* a, const CallRecord* b) {
        if (IsNewer(a->unix_date, b->unix_date)) return true;
        if (IsNewer(b->unix_date, a->unix_date)) return false;
        return a->row > b->row;
    });
    RecordArray records;
    if (calls.empty()) return records.Release();
    // Matched as conversations are, so a number shows the same name in both.
    const std::shared_ptr<const ContactDirectory> directory = backup.contact_directory();
    for (const CallRecord* sorted : order) {
        const CallRecord& call = *sorted;
        RecordDict record;
        record.Text("name", call.name.empty() ? directory->NameFor(call.address) : call.name)
            .Text("address", call.address)
            .Text("date", call.unix_date ? LocalTimeText(*call.unix_date) : std::string())
            .Text("type", call.direction_known ? CallTypeText(call) : std::string())
            .Text("duration", DurationText(call.duration));
        records.Append(record.Release());
    }
    return records.Release();
}

// The columns the carved rows of each store give, in the order read below.
const std::vector<std::string_view> kStoreColumns = {"Z_PK",      "ZADDRESS",  "ZNAME",    "ZDATE",
                                                     "ZDURATION", "ZORIGINATED", "ZANSWERED", "ZCALLTYPE"};
const std::vector<std::string_view> kLegacyColumns = {"ROWID", "address", "name", "date", "duration", "flags", "answered"};

CallRecord CarvedStoreCall(const CarvedRow& row) {
    CallRecord call;
    call.row = row.Int(0).value_or(0);
    // Before iOS 10 the address column was a blob holding the text.
    call.address = row.Bytes(1);
    call.name = row.Text(2);
    if (auto date = row.Real(3)) call.unix_date = UnixFromCocoa(*date);
    call.duration = row.Real(4).value_or(0);
    const std::optional<std::int64_t> originated = row.Int(5), answered = row.Int(6);
    call.direction_known = originated.has_value() && (*originated != 0 || answered.has_value());
    if (originated.value_or(0) != 0) {
        call.direction = CallRecord::Direction::kOutgoing;
    } else if (answered == 0) {
        call.direction = CallRecord::Direction::kMissed;
    }
    const std::int64_t type = row.Int(7).value_or(1);
    if (type == kCallTypeFaceTimeVideo) call.medium = CallRecord::Medium::kFaceTimeVideo;
    if (type == kCallTypeFaceTimeAudio) call.medium = CallRecord::Medium::kFaceTimeAudio;
    return call;
}

CallRecord CarvedLegacyCall(const CarvedRow& row) {
    CallRecord call;
    call.row = row.Int(0).value_or(0);
    call.address = row.Text(1);
    call.name = row.Text(2);
    call.unix_date = row.Real(3);
    call.duration = row.Real(4).value_or(0);
    const std::optional<std::int64_t> flags = row.Int(5), answered = row.Int(6);
    call.direction_known = flags.has_value() && ((*flags & kLegacyOutgoingBit) || answered.has_value());
    if (flags.value_or(0) & kLegacyOutgoingBit) {
        call.direction = CallRecord::Direction::kOutgoing;
    } else if (answered == 0) {
        call.direction = CallRecord::Direction::kMissed;
    }
    if (flags.value_or(0) & kLegacyFaceTimeBit) call.medium = CallRecord::Medium::kFaceTime;
    return call;
}

}  // namespace

PlistPtr ReadCallHistoryKind(BackupSource& backup) {
    bool found_store = false;
    std::vector<CallRecord> calls = ReadStores(backup, &found_store);
    // A device that moved to the Core Data store may keep the old file; its
    // calls were migrated, so it is read only when no store exists.
    if (!found_store) {
        std::unique_ptr<StoredDatabase> legacy =
            backup.OpenDatabase(kCallHistoryLegacy.domain, kCallHistoryLegacy.relative_path);
        if (legacy) calls = ReadCallLegacy(legacy->db());
    }
    return CallArray(backup, calls);
}

PlistPtr CarveCallHistoryKind(BackupSource& backup, const std::atomic<bool>* stop) {
    std::vector<CallRecord> calls;
    sqlite::CarveReport report;
    for (const StoredPath& store : {kCallHistoryStore, kCallHistoryTempStore}) {
        if (!CarveStoredDatabase(backup, store, stop, &report)) continue;
        for (const CarvedRow& row : CarvedRowsOf(report, "ZCALLRECORD", kStoreColumns))
            calls.push_back(CarvedStoreCall(row));
    }
    if (CarveStoredDatabase(backup, kCallHistoryLegacy, stop, &report)) {
        for (const CarvedRow& row : CarvedRowsOf(report, "call", kLegacyColumns)) calls.push_back(CarvedLegacyCall(row));
    }
    return CallArray(backup, calls);
}

}  // namespace service

// Kind 0: every call, newest first, with the keys name (the call's own, else
// the address book's for its number or e-mail), address, date, type and
// duration.
#include "service/backup_paths.h"
#include "service/call_history_reader.h"
#include "service/contact_directory.h"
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
    std::stable_sort(calls.begin(), calls.end(), [](const CallRecord& a, const CallRecord& b) {
        if (IsNewer(a.unix_date, b.unix_date)) return true;
        if (IsNewer(b.unix_date, a.unix_date)) return false;
        return a.row > b.row;
    });
    RecordArray records;
    if (calls.empty()) return records.Release();
    // Matched as conversations are, so a number shows the same name in both.
    const ContactDirectory directory = ReadContactDirectory(backup);
    for (const CallRecord& call : calls) {
        RecordDict record;
        record.Text("name", call.name.empty() ? directory.NameFor(call.address) : call.name)
            .Text("address", call.address)
            .Text("date", call.unix_date ? LocalTimeText(*call.unix_date) : std::string())
            .Text("type", CallTypeText(call))
            .Text("duration", DurationText(call.duration));
        records.Append(record.Release());
    }
    return records.Release();
}

}  // namespace service

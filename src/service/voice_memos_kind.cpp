// Kind 7: every recording, newest first, with the keys date, duration, name
// (a safe file name ending in the audio file's extension when that is an
// audio type, else in ".m4a"), path (the stored audio file), size (its
// length in bytes) and unix_time (the date in whole seconds since 1970; 0
// when unknown). A recording whose audio is not
// in the backup is still listed, with an empty path and size 0, so that an
// export can say what it could not copy.
#include "service/backup_paths.h"
#include "service/carved_database.h"
#include "service/carved_kinds.h"
#include "service/carved_rows.h"
#include "service/kind_readers.h"
#include "service/newest_first.h"
#include "service/record_builder.h"
#include "service/safe_file_name.h"
#include "service/stored_file.h"
#include "service/time_text.h"
#include "service/voice_memo_reader.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace service {
namespace {

struct FoundMemo {
    VoiceMemoRecord record;
    std::optional<ManifestFile> audio;
    std::string extension;
};

// The audio lies beside its database; ZPATH may be a device path or a bare
// name, so only its last part is used.
std::optional<ManifestFile> FindAudio(Manifest* manifest, const StoredPath& database, const std::string& audio) {
    const std::string_view name = BaseNameOf(audio);
    if (!manifest || name.empty() || name == "." || name == "..") return std::nullopt;
    const std::string_view database_path = database.relative_path;
    const std::string folder(database_path.substr(0, database_path.size() - BaseNameOf(database_path).size()));
    return manifest->Find(database.domain, folder + std::string(name));
}

// The extension of the exported file. ZPATH is the database's word, not
// the audio's: a recording "Manifest" with path "x.db" must not become a
// file named Manifest.db. Only audio types a recorder writes pass, in lower
// case, as photos keep only image and video types.
std::string AudioExtension(const std::string& audio) {
    static const std::set<std::string> kAudioTypes = {"m4a", "caf", "aac", "wav", "mp3", "amr"};
    std::string extension = ExtensionOf(audio);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return kAudioTypes.count(extension) > 0 ? extension : std::string("m4a");
}

std::uint64_t SizeOf(const ManifestFile& file) {
    if (file.size >= 0) return static_cast<std::uint64_t>(file.size);
    const std::int64_t on_disk = RegularFileSize(file.stored_path);
    return on_disk > 0 ? static_cast<std::uint64_t>(on_disk) : 0;
}

FoundMemo MakeFoundMemo(BackupSource& backup, const StoredPath& database, VoiceMemoRecord record) {
    FoundMemo memo;
    memo.audio = FindAudio(backup.manifest(), database, record.audio);
    memo.extension = AudioExtension(record.audio);
    memo.record = std::move(record);
    return memo;
}

PlistPtr MemoArray(std::vector<FoundMemo> memos) {
    std::stable_sort(memos.begin(), memos.end(), [](const FoundMemo& a, const FoundMemo& b) {
        return IsNewer(a.record.unix_date, b.record.unix_date);
    });
    RecordArray records;
    for (const FoundMemo& memo : memos) {
        const std::string date = memo.record.unix_date ? LocalTimeText(*memo.record.unix_date) : std::string();
        std::string title = memo.record.title;
        if (title.find_first_not_of(" \t") == std::string::npos) title = date;
        if (title.empty()) title = std::string(BaseNameOf(memo.record.audio));
        RecordDict record;
        record.Text("date", date)
            .Text("duration", DurationText(memo.record.duration))
            .Text("name", SafeFileName(title, memo.extension))
            .Text("path", memo.audio ? memo.audio->stored_path : std::string())
            .Uint("size", memo.audio ? SizeOf(*memo.audio) : 0)
            .Uint("unix_time", UnixSeconds(memo.record.unix_date));
        records.Append(record.Release());
    }
    return records.Release();
}

constexpr StoredPath kMemoDatabases[] = {kGroupCloudRecordings, kCloudRecordings, kRecordings};

}  // namespace

PlistPtr ReadVoiceMemosKind(BackupSource& backup) {
    std::vector<FoundMemo> memos;
    // A recording kept by both databases of a device that moved from one to
    // the other is listed once, from the newer.
    std::set<std::string> seen_audio;
    for (const StoredPath& database : kMemoDatabases) {
        auto stored = backup.OpenDatabase(database.domain, database.relative_path);
        if (!stored) continue;
        for (VoiceMemoRecord& record : ReadVoiceMemos(stored->db())) {
            const std::string name(BaseNameOf(record.audio));
            if (!name.empty() && !seen_audio.insert(name).second) continue;
            memos.push_back(MakeFoundMemo(backup, database, std::move(record)));
        }
    }
    return MemoArray(std::move(memos));
}

// A deleted recording's audio is usually gone from the backup with it; when
// it is still there, it is found as a live one's.
PlistPtr CarveVoiceMemosKind(BackupSource& backup, const std::atomic<bool>* stop) {
    std::vector<FoundMemo> memos;
    const std::vector<std::string_view> columns = {"ZDATE", "ZDURATION", "ZCUSTOMLABEL", "ZCUSTOMLABELFORSORTING",
                                                   "ZPATH"};
    for (const StoredPath& database : kMemoDatabases) {
        sqlite::CarveReport report;
        if (!CarveStoredDatabase(backup, database, stop, &report)) continue;
        for (const char* table : {"ZCLOUDRECORDING", "ZRECORDING"}) {
            for (const CarvedRow& row : CarvedRowsOf(report, table, columns)) {
                VoiceMemoRecord record;
                if (std::optional<double> date = row.Real(0)) record.unix_date = UnixFromCocoa(*date);
                record.duration = row.Real(1).value_or(0);
                record.title = row.Known(2) ? row.Text(2) : row.Text(3);
                record.audio = row.Text(4);
                memos.push_back(MakeFoundMemo(backup, database, std::move(record)));
            }
        }
    }
    return MemoArray(std::move(memos));
}

}  // namespace service

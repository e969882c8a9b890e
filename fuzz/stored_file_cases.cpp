#include "stored_file_cases.h"

#include "sample_backup.h"
#include "service/manifest.h"
#include "service/stored_file.h"

#include <cstdio>

namespace fuzz {

// Kind codes as the service numbers them.
enum { kCalls, kContacts, kMessages, kNotes, kSafari, kCalendar, kReminders, kVoiceMemos, kCameraRoll, kPhotos };

const std::vector<StoredFileCase>& StoredFileCases() {
    // iOS 17 for today's schemas and Manifest.db; iOS 8 for Manifest.mbdb,
    // the old notes file, History.plist and the old message schema; iOS 5
    // for the call history before CallHistory.storedata.
    static const std::vector<StoredFileCase> cases = {
        {17, "", "Manifest.db", {kCalls, kCameraRoll}},
        {17, "HomeDomain", "Library/SMS/sms.db", {kMessages}},
        {17, "HomeDomain", "Library/AddressBook/AddressBook.sqlitedb", {kContacts}},
        {17, "AppDomainGroup-group.com.apple.notes", "NoteStore.sqlite", {kNotes}},
        {17, "HomeDomain", "Library/CallHistoryDB/CallHistory.storedata", {kCalls}},
        {17, "HomeDomain", "Library/Calendar/Calendar.sqlitedb", {kCalendar, kReminders}},
        {17, "HomeDomain", "Library/Safari/History.db", {kSafari}},
        {17, "CameraRollDomain", "Media/PhotoData/Photos.sqlite", {kCameraRoll, kPhotos}},
        {8, "", "Manifest.mbdb", {kCalls, kCameraRoll}},
        {8, "HomeDomain", "Library/SMS/sms.db", {kMessages}},
        {8, "HomeDomain", "Library/Notes/notes.sqlite", {kNotes}},
        {8, "AppDomain-com.apple.mobilesafari", "Library/Safari/History.plist", {kSafari}},
        {8, "HomeDomain", "Library/Safari/Bookmarks.db", {kSafari}},
        // Later additions go last: a saved corpus picks its cases by index.
        {17, "MediaDomain", "Media/Recordings/CloudRecordings.db", {kVoiceMemos}},
        {17, "AppDomainGroup-group.com.apple.reminders", "Container_v1/Stores/Data-local.sqlite", {kReminders}},
        {8, "MediaDomain", "Media/Recordings/Recordings.db", {kVoiceMemos}},
        {8, "HomeDomain", "Library/AddressBook/AddressBook.sqlitedb", {kContacts}},
        {8, "HomeDomain", "Library/Calendar/Calendar.sqlitedb", {kCalendar, kReminders}},
        {8, "CameraRollDomain", "Media/PhotoData/Photos.sqlite", {kCameraRoll, kPhotos}},
        {5, "WirelessDomain", "Library/CallHistory/call_history.db", {kCalls}},
        // Logs, laid over their databases where they are stored.
        {17, "HomeDomain", "Library/SMS/sms.db-wal", {kMessages}},
        {17, "AppDomainGroup-group.com.apple.notes", "NoteStore.sqlite-wal", {kNotes}},
    };
    return cases;
}

bool WriteSmallSampleBackup(const std::string& folder, int ios, const std::string& password) {
    sample::SampleOptions options;
    options.ios = ios;
    options.bulk_messages = 0;
    options.password = password;
    options.fast_kdf = true;
    sample::SampleSummary summary;
    std::string error;
    if (sample::WriteSampleBackup(folder, options, &summary, &error)) return true;
    std::fprintf(stderr, "quillory fuzz: cannot write a sample backup: %s\n", error.c_str());
    return false;
}

std::string CaseFilePath(const std::string& backup_folder, const StoredFileCase& stored_case) {
    if (*stored_case.domain == '\0') {
        const std::string path = backup_folder + "/" + stored_case.path;
        return service::IsRegularFile(path) ? path : std::string();
    }
    const std::string id = service::FileIdOf(stored_case.domain, stored_case.path);
    return service::StoredPathOf(backup_folder, id, stored_case.ios >= 10);
}

}  // namespace fuzz

// Sample backups hold HEIC photos; the HEVC encoder keeps some buffers
// until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx265.so\n"; }

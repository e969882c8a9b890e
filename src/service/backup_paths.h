// Where the databases this service reads live inside a backup: a domain and
// a path relative to it, as the manifest lists them.
#ifndef QUILLORY_SERVICE_BACKUP_PATHS_H
#define QUILLORY_SERVICE_BACKUP_PATHS_H

namespace service {

struct StoredPath {
    const char* domain;
    const char* relative_path;
};

constexpr StoredPath kSmsDatabase{"HomeDomain", "Library/SMS/sms.db"};
constexpr StoredPath kAddressBook{"HomeDomain", "Library/AddressBook/AddressBook.sqlitedb"};
// iOS 8 and later.
constexpr StoredPath kCallHistoryStore{"HomeDomain", "Library/CallHistoryDB/CallHistory.storedata"};
constexpr StoredPath kCallHistoryTempStore{"HomeDomain",
                                           "Library/CallHistoryDB/CallHistoryTemp.storedata"};
// iOS 7 and earlier.
constexpr StoredPath kCallHistoryLegacy{"WirelessDomain", "Library/CallHistory/call_history.db"};

// Notes: NoteStore.sqlite from iOS 9, notes.sqlite (HTML bodies) before; the
// old file may stay beside the new one.
constexpr StoredPath kNoteStore{"AppDomainGroup-group.com.apple.notes", "NoteStore.sqlite"};
constexpr StoredPath kLegacyNotes{"HomeDomain", "Library/Notes/notes.sqlite"};

// Safari history: History.plist up to iOS 8, then History.db in the app's
// domain and, from about iOS 13, in HomeDomain (with one per profile from
// iOS 17); bookmarks and the reading list in Bookmarks.db on every version.
constexpr StoredPath kSafariHistoryPlist{"AppDomain-com.apple.mobilesafari", "Library/Safari/History.plist"};
constexpr StoredPath kSafariHistoryInApp{"AppDomain-com.apple.mobilesafari", "Library/Safari/History.db"};
constexpr StoredPath kSafariHistory{"HomeDomain", "Library/Safari/History.db"};
constexpr StoredPath kSafariProfiles{"HomeDomain", "Library/Safari/Profiles"};
constexpr StoredPath kSafariBookmarks{"HomeDomain", "Library/Safari/Bookmarks.db"};

// Events, and reminders up to iOS 12.
constexpr StoredPath kCalendar{"HomeDomain", "Library/Calendar/Calendar.sqlitedb"};
// Folders of the Reminders stores (Data-*.sqlite) from iOS 13, and from
// iOS 17 in the app group.
constexpr StoredPath kReminderStores{"HomeDomain", "Library/Reminders/Container_v1/Stores"};
constexpr StoredPath kReminderGroupStores{"AppDomainGroup-group.com.apple.reminders", "Container_v1/Stores"};

// Voice memos: Recordings.db up to iOS 11, CloudRecordings.db from iOS 12,
// each beside its audio files; newer systems may keep them in the app group.
constexpr StoredPath kRecordings{"MediaDomain", "Media/Recordings/Recordings.db"};
constexpr StoredPath kCloudRecordings{"MediaDomain", "Media/Recordings/CloudRecordings.db"};
constexpr StoredPath kGroupCloudRecordings{"AppDomainGroup-group.com.apple.VoiceMemos.shared",
                                           "Recordings/CloudRecordings.db"};

// The photo library: the camera roll's folders, the library database, and
// the folders of the other originals it keeps.
constexpr StoredPath kCameraRoll{"CameraRollDomain", "Media/DCIM"};
constexpr StoredPath kPhotosDatabase{"CameraRollDomain", "Media/PhotoData/Photos.sqlite"};
constexpr StoredPath kCloudPhotoAssets{"CameraRollDomain", "Media/PhotoData/CPLAssets"};
constexpr StoredPath kSharedAlbums{"CameraRollDomain", "Media/PhotoData/PhotoCloudSharingData"};
constexpr StoredPath kPhotoStream{"CameraRollDomain", "Media/PhotoStreamsData"};
constexpr StoredPath kMediaPhotoStream{"MediaDomain", "Media/PhotoStreamsData"};

}  // namespace service

#endif

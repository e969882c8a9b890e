// The adapter between the pages and the recovery service: lists the backups
// as Device records, scans one backup kind by kind on a worker thread, and
// loads photo thumbnails in batches.
#ifndef QUILLORY_DOMAIN_DOMAIN_IB_H
#define QUILLORY_DOMAIN_DOMAIN_IB_H

#include "domain/kind_obj.h"
#include "domain/recovery_service.h"

#include <wx/event.h>
#include <wx/gdicmn.h>

#include "tool/nk_tool.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The context of one scan or thumbnail task; the task deletes it.
struct TaskParam {
    Device* device = nullptr;
    wxEvtHandler* target = nullptr;
    void* grid = nullptr;           // the page's photo grid, carried back untouched
    RecordList* records = nullptr;  // the photos whose thumbnails to load
};

// The payload of kNotifyThumbnailBatch, carried by value: the photos
// first..last of `records` have their thumbnail images. A batch still queued
// when its receiver goes (a page closed while thumbnails load) goes with its
// event.
struct ThumbnailBatch {
    void* grid = nullptr;  // the TaskParam's grid
    RecordList* records = nullptr;
    int first = 0;
    int last = -1;
};

// The context of an unlock task: the password leaves memory with it.
struct UnlockParam {
    Device* device = nullptr;
    wxEvtHandler* target = nullptr;
    std::string password;  // UTF-8
    ~UnlockParam();
};

// What the backup list tells about the selected backup.
struct BackupDetails {
    bool known = false;  // false when the service could not tell
    wxString model;         // "iPhone14,2"
    wxString ios_version;   // "17.4"
    wxString phone_number;  // empty when the device has none
    std::uint64_t size_on_disk = 0;
    bool encrypted = false;
};

class DomainIB {
public:
    virtual ~DomainIB() = default;

    // What a whole scan queues: the live and the carved records of each kind.
    static constexpr int kScanNotifications = 2 * kKindCount;

    // Creates the process's recovery service; FreeService releases it.
    static void CreateService();
    static void FreeService();
    // Replaces the service the adapter talks to and returns the one before.
    static RecoveryService* SetService(RecoveryService* service);
    static RecoveryService* GetService();

    // One new Device per backup on the computer, in the service's order.
    static std::vector<std::unique_ptr<Device>> GetBackupDevices();
    // Adds the backups of a folder the user chose (a backup, or a folder of
    // backups) to the service's list, and to `devices` a new Device for each
    // listed backup it has none for yet. Answers the first of the folder's
    // backups; null when the folder holds none.
    static BackupEntry* OpenBackupFolder(const wxString& folder,
                                         std::vector<std::unique_ptr<Device>>* devices);
    // What Info.plist and Manifest.plist tell about the backup, and its size
    // on the disk (the first call for a backup walks its folder).
    static BackupDetails GetBackupDetails(const Device& device);

    // Whether the backup's own file list reads: a KindReadStatus, kKindDamaged
    // when it does not. Reads the list on the first call.
    static int GetBackupStatus(const Device& device);

    // Task bodies (TaskThread functions); each takes a TaskParam it deletes.
    // The scan queues one notification per kind, in a fixed order, whose int
    // is the kind's KindReadStatus and whose text the database at fault,
    // each followed by a kNotifyCarvedRecords with the kind's carved records
    // (kScanNotifications in all, fewer when stopped); the
    // thumbnail loader decodes on every core and queues batch notifications
    // of at most 20 photos, in record order, then kNotifyThumbnailsDone.
    static void ScanBackup(void* param);
    static void LoadThumbnails(void* param);

    // Converters: ask the service for one kind, turn it into records and
    // queue them to the target. LoadKind picks the converter of a kind code.
    static void LoadKind(Device* device, wxEvtHandler* target, int code);
    // The same, followed by a kNotifyCarvedRecords with the kind's records
    // that carving rebuilds, as the scan delivers them.
    static void LoadKindWithCarved(Device* device, wxEvtHandler* target, int code);
    static void LoadCallHistory(Device* device, wxEvtHandler* target);
    static void LoadContacts(Device* device, wxEvtHandler* target);
    static void LoadMessages(Device* device, wxEvtHandler* target);
    static void LoadNotes(Device* device, wxEvtHandler* target);
    static void LoadSafari(Device* device, wxEvtHandler* target);
    static void LoadCalendar(Device* device, wxEvtHandler* target, int code);
    static void LoadVoiceMemos(Device* device, wxEvtHandler* target);
    static void LoadPhotos(Device* device, wxEvtHandler* target, int code);

    // Whether a backup waits for its password: a BackupUnlockResult,
    // kBackupLocked when it does. Answers at once.
    static int GetLockState(const Device& device);
    // Whether the backup is encrypted, locked or unlocked earlier in the run.
    static bool IsEncrypted(const Device& device);
    // Task body: unlocks the backup with the password (seconds: off the GUI
    // thread) and queues kNotifyUnlockDone, whose int is the
    // BackupUnlockResult. Takes an UnlockParam it deletes.
    static void UnlockBackup(void* param);
    // Stops the device's unlock under way: its task then queues
    // kBackupUnlockCancelled within a moment. Any thread.
    static void CancelUnlock(const Device& device);

    // The original bytes of a media file the scan named by its path, also in
    // an encrypted backup; null when it cannot be read. Without a backup
    // entry the path is opened as it is. Any thread.
    static UniqueFile OpenBackupFile(const BackupEntry* entry, const wxString& path);

    // The thumbnail of a media file the scan named, brought to fit(size);
    // an invalid image for a video, a file too large or unreadable. Any
    // thread; logs nothing.
    static wxImage LoadBackupThumbnail(const BackupEntry* entry, const wxString& file_name,
                                       const wxString& path, wxSize (*fit)(int width, int height));

    // The size of a photo's thumbnail inside a 100 x 100 box.
    static wxSize FitThumbnailSize(int width, int height);

    // GUI thread only: turns the images the thumbnail task produced for
    // photos first..last into bitmaps; a photo whose image could not be
    // read gets a copy of `placeholder`.
    static void MakeThumbnailBitmaps(RecordList& photos, int first, int last,
                                     const wxBitmap& placeholder);
};

#endif

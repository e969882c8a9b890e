// The typed records of a backup scan: one class per kind of data, all derived
// from NkBase. Plain data holders; the scanning adapter fills them, the pages
// show them and the export writes them out.
#ifndef QUILLORY_DOMAIN_KIND_OBJ_H
#define QUILLORY_DOMAIN_KIND_OBJ_H

#include "domain/kind_code.h"

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/string.h>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

struct BackupEntry;

// Whether a record is one the user deleted, and how it came back: still in
// iOS's own trash, or rebuilt from a database's free space.
enum class DeletedMark { kLive, kRecentlyDeleted, kCarved };

// Base of every record. Records handed between threads and windows are checked
// with IsSound before they are used: a pointer that does not lead back to a
// live record is a programming error, never user input.
class NkBase {
public:
    NkBase() : self_(this), self_check_(reinterpret_cast<std::uintptr_t>(this)) {}
    virtual ~NkBase() { self_ = nullptr; }

    NkBase(const NkBase&) = delete;
    NkBase& operator=(const NkBase&) = delete;

    static bool IsSound(const NkBase* object) {
        return object != nullptr &&
               object->self_check_ == static_cast<std::uint64_t>(
                                          reinterpret_cast<std::uintptr_t>(object->self_));
    }
    // Stops the program when the object is not sound.
    static void CheckSound(const NkBase* object, const char* file, int line);

    bool IsDeleted() const { return deleted != DeletedMark::kLive; }

    NkBase* self_;
    std::uint64_t self_check_;
    // Set from the service's `deleted` key; live for every record not read
    // from a backup (devices, bubble layouts).
    DeletedMark deleted = DeletedMark::kLive;
};

#define NK_CHECK_SOUND(object) NkBase::CheckSound((object), __FILE__, __LINE__)

using RecordList = std::vector<std::unique_ptr<NkBase>>;

// One backup found on the computer.
class Device : public NkBase {
public:
    wxString name;
    wxString backup_date;
    wxString serial;
    BackupEntry* entry = nullptr;  // the service's handle of this backup
    // The records delivered for each kind code; null until the kind arrived, so
    // a non-null slot means "delivered", not "has records".
    std::array<std::unique_ptr<RecordList>, kKindCount> results;
    // How each delivered kind read (a KindReadStatus, 0 read) and, when its
    // database could not be read, that database's file name.
    std::array<int, kKindCount> read_status{};
    std::array<wxString, kKindCount> unread_database;
};

class CallHistory : public NkBase {
public:
    wxString name;
    wxString address;
    wxString date;
    wxString type;
    wxString duration;
};

class Contact : public NkBase {
public:
    wxString name;
    wxString organization;
    wxString department;
    wxString note;
    wxString birthday;
    wxString job_title;
    wxString nick_name;
    wxString creation_date;
    // Label and value of each phone, e-mail, address and so on, in the order
    // the service gave them; a label may repeat (two mobile numbers).
    std::vector<std::pair<wxString, wxString>> properties;
};

class Message : public NkBase {
public:
    wxString country;
    wxString service;
    wxString text;
    wxString date;
    std::uint64_t type = 0;  // 0 received, anything else sent
};

// One conversation.
class Sms : public NkBase {
public:
    wxString phone;
    wxString another;
    std::vector<std::unique_ptr<Message>> messages;
};

class Note : public NkBase {
public:
    wxString create_date;
    wxString title;
    wxString body;
};

// An event (kKindCalendar) or a reminder (kKindReminders).
class Calendar : public NkBase {
public:
    wxString title;
    wxString location;
    wxString description;
    wxString url;
    wxString start_date;
    wxString end_date;
    wxString area;
    wxString all_day;
    wxString status;
};

class SafariHistory : public NkBase {
public:
    wxString title;
    wxString type;
    wxString url;
};

class VoiceMemos : public NkBase {
public:
    wxString name;
    wxString duration;
    wxString date;
    wxString path;
    wxString size;
    // `date` in seconds since 1970, given to an exported copy; 0 when unknown.
    std::uint64_t unix_time = 0;
};

class Photo : public NkBase {
public:
    wxString file_name;
    wxString path;
    wxString size;
    // When it was taken, in seconds since 1970, given to an exported copy;
    // 0 when unknown.
    std::uint64_t unix_time = 0;
    // Written by the thumbnail task; bitmaps may only be made on the GUI
    // thread, which turns it into `thumbnail` when it handles the batch.
    wxImage thumbnail_image;
    std::unique_ptr<wxBitmap> thumbnail;
};

// Layout of one message bubble in the conversation view.
class MessageShow : public NkBase {
public:
    int outgoing = 0;
    int text_left = 0;
    wxString date;
    int left = 0;
    int top = 0;
    int center_left = 0;
    int center_top = 0;
    int center_height = 0;
    int text_top = 0;
    int line_height = 0;
    int line_spacing = 0;
    wxArrayString lines;
    int bottom_left = 0;
    int bottom_top = 0;
    const wxBitmap* top_image = nullptr;
    const wxBitmap* center_image = nullptr;
    const wxBitmap* bottom_image = nullptr;
};

#endif

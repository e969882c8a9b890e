#include "domain/domain_ib.h"

#include "app/file_util.h"
#include "domain/notification.h"
#include "domain/plist_fields.h"
#include "domain/task_group.h"

#include <algorithm>
#include <iterator>

#include <wx/intl.h>

namespace {

// The service the adapter talks to: created once by the main frame.
RecoveryService* g_service = nullptr;

std::unique_ptr<NkBase> MakeCallHistory(plist_t dict) {
    auto call = std::make_unique<CallHistory>();
    ReadTextFields<CallHistory>(dict, *call,
                                {{"name", &CallHistory::name},
                                 {"address", &CallHistory::address},
                                 {"date", &CallHistory::date},
                                 {"type", &CallHistory::type},
                                 {"duration", &CallHistory::duration}});
    return call;
}

std::unique_ptr<NkBase> MakeContact(plist_t dict) {
    auto contact = std::make_unique<Contact>();
    ReadTextFields<Contact>(dict, *contact,
                            {{"name", &Contact::name},
                             {"organization", &Contact::organization},
                             {"department", &Contact::department},
                             {"note", &Contact::note},
                             {"birthday", &Contact::birthday},
                             {"jobTitle", &Contact::job_title},
                             {"nickName", &Contact::nick_name},
                             {"creationDate", &Contact::creation_date}});
    plist_t properties = plist_dict_get_item(dict, "properties");
    if (properties && plist_get_node_type(properties) == PLIST_DICT) {
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(properties, &iter);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(properties, iter, &key, &value);
            if (!key) break;
            if (*key) contact->properties.emplace_back(wxString::FromUTF8(key), TextOf(value));
            free(key);
        }
        free(iter);
    }
    return contact;
}

// Calls `read` with each dictionary of the array at `key`.
template <class Read>
void ForEachDict(plist_t dict, const char* key, Read read) {
    plist_t array = plist_dict_get_item(dict, key);
    if (!array || plist_get_node_type(array) != PLIST_ARRAY) return;
    const uint32_t count = plist_array_get_size(array);
    for (uint32_t i = 0; i < count; ++i) {
        plist_t item = plist_array_get_item(array, i);
        if (plist_get_node_type(item) == PLIST_DICT) read(item);
    }
}

std::unique_ptr<Message> MakeMessage(plist_t dict) {
    auto message = std::make_unique<Message>();
    ReadTextFields<Message>(dict, *message,
                            {{"country", &Message::country},
                             {"service", &Message::service},
                             {"text", &Message::text},
                             {"date", &Message::date}});
    message->type = ReadNumber(dict, "type");
    message->edited = ReadNumber(dict, "edited") != 0;
    message->unsent = ReadNumber(dict, "unsent") != 0;
    message->deleted = ReadDeletedMark(dict);
    ForEachDict(dict, "attachments", [&message](plist_t item) {
        MessageAttachment attachment;
        attachment.file_name = ReadText(item, "file_name");
        attachment.mime_type = ReadText(item, "mime_type");
        attachment.size = ReadNumber(item, "size");
        attachment.path = ReadText(item, "path");
        message->attachments.push_back(std::move(attachment));
    });
    ForEachDict(dict, "reactions", [&message](plist_t item) {
        message->reactions.push_back({ReadText(item, "who"), ReadText(item, "which"), ReadNumber(item, "type")});
    });
    return message;
}

std::unique_ptr<NkBase> MakeSms(plist_t dict) {
    auto sms = std::make_unique<Sms>();
    ReadTextFields<Sms>(dict, *sms, {{"phone", &Sms::phone}, {"another", &Sms::another}});
    // Carved messages whose chat and party were both lost share one
    // conversation that names nobody: it is named for what it is.
    if (plist_dict_get_item(dict, "unknown")) sms->another = _("Unknown conversation");
    ForEachDict(dict, "message", [&sms](plist_t item) { sms->messages.push_back(MakeMessage(item)); });
    return sms;
}

std::unique_ptr<NkBase> MakeNote(plist_t dict) {
    auto note = std::make_unique<Note>();
    ReadTextFields<Note>(dict, *note,
                         {{"create_date", &Note::create_date},
                          {"title", &Note::title},
                          {"body", &Note::body}});
    return note;
}

std::unique_ptr<NkBase> MakeSafariHistory(plist_t dict) {
    auto item = std::make_unique<SafariHistory>();
    ReadTextFields<SafariHistory>(dict, *item,
                                  {{"title", &SafariHistory::title},
                                   {"type", &SafariHistory::type},
                                   {"url", &SafariHistory::url}});
    return item;
}

std::unique_ptr<NkBase> MakeCalendar(plist_t dict) {
    auto item = std::make_unique<Calendar>();
    ReadTextFields<Calendar>(dict, *item,
                             {{"title", &Calendar::title},
                              {"location", &Calendar::location},
                              {"description", &Calendar::description},
                              {"url", &Calendar::url},
                              {"start_date", &Calendar::start_date},
                              {"end_date", &Calendar::end_date},
                              {"area", &Calendar::area},
                              {"all_day", &Calendar::all_day},
                              {"status", &Calendar::status}});
    return item;
}

std::unique_ptr<NkBase> MakeVoiceMemos(plist_t dict) {
    auto memo = std::make_unique<VoiceMemos>();
    ReadTextFields<VoiceMemos>(dict, *memo,
                               {{"date", &VoiceMemos::date},
                                {"duration", &VoiceMemos::duration},
                                {"name", &VoiceMemos::name},
                                {"path", &VoiceMemos::path}});
    memo->size = FileUtil::FormatSize(ReadNumber(dict, "size"));
    memo->unix_time = ReadNumber(dict, "unix_time");
    return memo;
}

std::unique_ptr<NkBase> MakePhoto(plist_t dict) {
    auto photo = std::make_unique<Photo>();
    ReadTextFields<Photo>(dict, *photo,
                          {{"file_name", &Photo::file_name}, {"path", &Photo::path}});
    photo->size = FileUtil::FormatSize(ReadNumber(dict, "size"));
    photo->unix_time = ReadNumber(dict, "unix_time");
    return photo;
}

using RecordMaker = std::unique_ptr<NkBase> (*)(plist_t);

// What one kind's delivery gathers while the service hands its records
// over: each becomes its record at once and its dictionary goes, so a large
// kind is never held twice.
struct KindDelivery {
    KindDelivery(wxEvtHandler* to, int kind, RecordMaker maker) : target(to), code(kind), make_record(maker) {}

    wxEvtHandler* target;
    int code;
    RecordMaker make_record;
    int status = kKindRead;
    wxString database;
    std::unique_ptr<RecordList> live = std::make_unique<RecordList>();
    std::unique_ptr<RecordList> carved = std::make_unique<RecordList>();

    // The live records (possibly none) to the target, once.
    void PostLive() {
        if (live) PostNotificationWith<RecordList>(target, code, live.release(), database, status);
    }
};

void TakeRecord(void* context, int part, plist_t record) {
    auto* delivery = static_cast<KindDelivery*>(context);
    if (part == kLiveRecordsEnd) {
        // The live records show while carving goes on.
        delivery->PostLive();
        return;
    }
    if (plist_get_node_type(record) != PLIST_DICT) return;
    RecordList* records = part == kCarvedRecord ? delivery->carved.get() : delivery->live.get();
    if (!records) return;
    records->push_back(delivery->make_record(record));
    records->back()->deleted = ReadDeletedMark(record);
}

// The steps every converter shares: ask the service, build one record per
// dictionary, queue the records (possibly none) to the target; with `carve`,
// then what carving the kind's databases rebuilds, queued as
// kNotifyCarvedRecords (possibly none) unless the scan was stopped.
void DeliverKind(Device* device, wxEvtHandler* target, int code, RecordMaker make_record, bool carve) {
    NK_CHECK_SOUND(device);
    KindDelivery delivery(target, code, make_record);
    // Why the kind holds what it holds travels with it: an empty kind may be
    // one whose database could not be read. Asked first: the service takes
    // no call while it hands records over.
    const char* database = nullptr;
    if (g_service && g_service->GetKindStatus) delivery.status = g_service->GetKindStatus(device->entry, code, &database);
    delivery.database = wxString::FromUTF8(database ? database : "");
    if (g_service && g_service->ReadKindRecords)
        g_service->ReadKindRecords(device->entry, code, carve, TaskGroup::StopFlag(), &TakeRecord, &delivery);
    delivery.PostLive();  // when the service failed before the end
    if (!carve || TaskGroup::StopRequested()) return;
    PostNotificationWith<RecordList>(target, kNotifyCarvedRecords, delivery.carved.release(), wxString(), code);
}

RecordMaker MakerOf(int code) {
    switch (code) {
        case kKindCallHistory: return &MakeCallHistory;
        case kKindContacts: return &MakeContact;
        case kKindMessages: return &MakeSms;
        case kKindNotes: return &MakeNote;
        case kKindSafari: return &MakeSafariHistory;
        case kKindCalendar:
        case kKindReminders: return &MakeCalendar;
        case kKindVoiceMemos: return &MakeVoiceMemos;
        default: return &MakePhoto;
    }
}

std::unique_ptr<Device> MakeDevice(BackupEntry* entry) {
    auto device = std::make_unique<Device>();
    device->entry = entry;
    device->name = wxString::FromUTF8(entry->name ? entry->name : "");
    device->backup_date = wxString::FromUTF8(entry->backup_date ? entry->backup_date : "");
    device->serial = wxString::FromUTF8(entry->serial ? entry->serial : "");
    return device;
}

}  // namespace

RecoveryService* DomainIB::GetService() { return g_service; }

RecoveryService* DomainIB::SetService(RecoveryService* service) {
    RecoveryService* previous = g_service;
    g_service = service;
    return previous;
}

std::vector<std::unique_ptr<Device>> DomainIB::GetBackupDevices() {
    std::vector<std::unique_ptr<Device>> devices;
    if (!g_service || !g_service->ListBackups) return devices;
    for (BackupEntry* entry = g_service->ListBackups(); entry; entry = entry->next)
        devices.push_back(MakeDevice(entry));
    return devices;
}

BackupEntry* DomainIB::OpenBackupFolder(const wxString& folder,
                                        std::vector<std::unique_ptr<Device>>* devices) {
    if (!g_service || !g_service->ListBackups || !g_service->OpenBackupFolder) return nullptr;
    BackupEntry* first = g_service->OpenBackupFolder(folder.utf8_str());
    if (!first) return nullptr;
    // The service appends; whatever it holds that the page does not is new.
    for (BackupEntry* entry = g_service->ListBackups(); entry; entry = entry->next) {
        const bool known = std::any_of(devices->begin(), devices->end(),
                                       [entry](const auto& device) { return device->entry == entry; });
        if (!known) devices->push_back(MakeDevice(entry));
    }
    return first;
}

int DomainIB::GetBackupStatus(const Device& device) {
    if (!g_service || !g_service->GetKindStatus) return kKindRead;
    return g_service->GetKindStatus(device.entry, kStatusOfBackup, nullptr);
}

void DomainIB::ScanBackup(void* user_data) {
    std::unique_ptr<TaskParam> param(static_cast<TaskParam*>(user_data));
    Device* device = param->device;
    wxEvtHandler* target = param->target;
    // Calls first: they are what the page shows as soon as they arrive.
    static constexpr KindCode kScanOrder[] = {
        kKindCallHistory, kKindNotes,    kKindSafari,     kKindCalendar,   kKindReminders,
        kKindContacts,    kKindMessages, kKindVoiceMemos, kKindCameraRoll, kKindPhotos};
    static_assert(std::size(kScanOrder) == kKindCount, "every kind is scanned");
    // Each kind's live records first, so that they show at once; then what
    // carving its databases rebuilds, which takes a read of every byte.
    for (int code : kScanOrder) {
        if (TaskGroup::StopRequested()) return;  // the window is closing
        DeliverKind(device, target, code, MakerOf(code), true);
    }
}

void DomainIB::LoadKind(Device* device, wxEvtHandler* target, int code) {
    if (IsKindCode(code)) DeliverKind(device, target, code, MakerOf(code), false);
}

void DomainIB::LoadKindWithCarved(Device* device, wxEvtHandler* target, int code) {
    if (IsKindCode(code)) DeliverKind(device, target, code, MakerOf(code), true);
}

void DomainIB::LoadCallHistory(Device* device, wxEvtHandler* target) { LoadKind(device, target, kKindCallHistory); }

void DomainIB::LoadContacts(Device* device, wxEvtHandler* target) { LoadKind(device, target, kKindContacts); }

void DomainIB::LoadMessages(Device* device, wxEvtHandler* target) { LoadKind(device, target, kKindMessages); }

void DomainIB::LoadNotes(Device* device, wxEvtHandler* target) { LoadKind(device, target, kKindNotes); }

void DomainIB::LoadSafari(Device* device, wxEvtHandler* target) { LoadKind(device, target, kKindSafari); }

void DomainIB::LoadCalendar(Device* device, wxEvtHandler* target, int code) { LoadKind(device, target, code); }

void DomainIB::LoadVoiceMemos(Device* device, wxEvtHandler* target) { LoadKind(device, target, kKindVoiceMemos); }

void DomainIB::LoadPhotos(Device* device, wxEvtHandler* target, int code) { LoadKind(device, target, code); }

#include "domain/domain_ib.h"
#include "domain/notification.h"
#include "domain/task_thread.h"

#include "scripted_service.h"
#include "../support/event_pump.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

// Dictionaries for the scripted answers.
plist_t Dict(std::initializer_list<std::pair<const char*, plist_t>> items) {
    plist_t dict = plist_new_dict();
    for (const auto& item : items) plist_dict_set_item(dict, item.first, item.second);
    return dict;
}
plist_t Str(const char* text) { return plist_new_string(text); }
plist_t Num(uint64_t value) { return plist_new_uint(value); }
plist_t Array(std::initializer_list<plist_t> items) {
    plist_t array = plist_new_array();
    for (plist_t item : items) plist_array_append_item(array, item);
    return array;
}

// Receives kind notifications and keeps their vectors, as the page does.
class KindSink : public wxEvtHandler {
public:
    KindSink() { Bind(wxEVT_THREAD, &KindSink::OnThread, this); }
    std::vector<int> order;
    std::map<int, std::unique_ptr<RecordList>> kinds;
    // Each kind's carved records follow its live ones: -1 - code marks them.
    std::vector<int> steps;
    std::map<int, std::unique_ptr<RecordList>> carved;

private:
    void OnThread(wxThreadEvent& event) {
        if (event.GetId() == kNotifyCarvedRecords) {
            steps.push_back(-1 - event.GetInt());
            carved[event.GetInt()].reset(event.GetPayload<RecordList*>());
            return;
        }
        steps.push_back(event.GetId());
        order.push_back(event.GetId());
        kinds[event.GetId()].reset(event.GetPayload<RecordList*>());
    }
};

template <class Record>
const Record& At(KindSink& sink, int kind, size_t index) {
    return *static_cast<const Record*>((*sink.kinds.at(kind))[index].get());
}

}  // namespace

TEST(DomainIBTest, DevicesFollowTheServicesList) {
    ScriptedService service;
    service.AddBackup("Anna’s iPhone", "2026-01-02 03:04:05", "F2LX");
    service.AddBackup("iPad", "2025-12-31 23:59:59", "DMPQ");
    const auto devices = DomainIB::GetBackupDevices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0]->name, wxString::FromUTF8("Anna’s iPhone"));
    EXPECT_EQ(devices[0]->backup_date, "2026-01-02 03:04:05");
    EXPECT_EQ(devices[0]->serial, "F2LX");
    EXPECT_EQ(devices[1]->name, "iPad");
    EXPECT_NE(devices[0]->entry, devices[1]->entry);
    EXPECT_EQ(devices[0]->entry->next, devices[1]->entry);
    for (const auto& slot : devices[0]->results) EXPECT_EQ(slot, nullptr);
}

TEST(DomainIBTest, NoBackupsGiveNoDevices) {
    ScriptedService service;
    EXPECT_TRUE(DomainIB::GetBackupDevices().empty());
}

TEST(DomainIBTest, AScanDeliversEveryKindOnceInItsFixedOrder) {
    ScriptedService service;
    service.AddBackup("iPhone", "d", "s");
    service.SetKind(kKindNotes, Array({Dict({{"title", Str("a")}}), Dict({{"title", Str("b")}})}));
    service.SetKind(kKindSafari, plist_new_array());
    // Every other kind answers null: it still arrives, as an empty vector.
    auto devices = DomainIB::GetBackupDevices();
    KindSink sink;
    ASSERT_TRUE(TaskThread::Start(new TaskParam{devices[0].get(), &sink, nullptr, nullptr},
                                  &DomainIB::ScanBackup));
    ASSERT_TRUE(PumpEventsUntil([&] { return sink.steps.size() == DomainIB::kScanNotifications; }));

    EXPECT_EQ(sink.order, (std::vector<int>{0, 3, 4, 5, 6, 1, 2, 7, 8, 9}));
    for (size_t i = 0; i < sink.order.size(); ++i) EXPECT_EQ(sink.steps[2 * i + 1], -1 - sink.order[i]);
    // A service without carving gives every kind an empty carved list.
    for (const auto& kind : sink.carved) EXPECT_TRUE(kind.second && kind.second->empty()) << kind.first;
    EXPECT_EQ(service.asked, sink.order);
    for (BackupEntry* entry : service.asked_entries) EXPECT_EQ(entry, devices[0]->entry);
    for (const auto& kind : sink.kinds) ASSERT_NE(kind.second, nullptr) << kind.first;
    EXPECT_EQ(sink.kinds[kKindNotes]->size(), 2u);
    EXPECT_TRUE(sink.kinds[kKindSafari]->empty());
    EXPECT_TRUE(sink.kinds[kKindCallHistory]->empty());
}

TEST(DomainIBTest, EveryKeyFillsItsField) {
    ScriptedService service;
    service.AddBackup("iPhone", "d", "s");
    service.SetKind(kKindCallHistory,
                    Array({Dict({{"name", Str("Ann")}, {"address", Str("+1 555")},
                                 {"date", Str("2026-01-01 10:00:00")}, {"type", Str("Missed")},
                                 {"duration", Str("0:01:02")}})}));
    service.SetKind(kKindContacts,
                    Array({Dict({{"name", Str("Ann Lee")}, {"organization", Str("Org")},
                                 {"department", Str("Dep")}, {"note", Str("n")},
                                 {"birthday", Str("1990-05-06")}, {"jobTitle", Str("CTO")},
                                 {"nickName", Str("Annie")}, {"creationDate", Str("c")},
                                 {"properties", Dict({{"Mobile", Str("+1 555")},
                                                      {"", Str("dropped")},
                                                      {"Home", Num(5)}})}}),
                           Dict({{"name", Str("No Properties")}})}));
    service.SetKind(kKindMessages,
                    Array({Dict({{"phone", Str("+1 555")}, {"another", Str("Ann")},
                                 {"message", Array({Dict({{"country", Str("us")},
                                                          {"service", Str("iMessage")},
                                                          {"text", Str("hi </script>")},
                                                          {"date", Str("d1")}, {"type", Num(1)},
                                                          {"edited", Num(1)},
                                                          {"attachments",
                                                           Array({Dict({{"file_name", Str("IMG_1.HEIC")},
                                                                        {"mime_type", Str("image/heic")},
                                                                        {"size", Num(2048)},
                                                                        {"path", Str("/a/b")}}),
                                                                  Dict({{"file_name", Str("gone.pdf")}}),
                                                                  Str("not a dictionary: skipped")})},
                                                          {"reactions",
                                                           Array({Dict({{"who", Str("Ann")},
                                                                        {"which", Str("loved")}}),
                                                                  Dict({{"which", Str("liked")},
                                                                        {"type", Num(1)}})})}}),
                                                    Dict({{"text", Str("no type")}, {"unsent", Num(1)}})})}}),
                           Dict({{"phone", Str("x")}})}));
    service.SetKind(kKindReminders,
                    Array({Dict({{"title", Str("t")}, {"location", Str("l")},
                                 {"description", Str("d")}, {"url", Str("u")},
                                 {"start_date", Str("s")}, {"end_date", Str("e")},
                                 {"area", Str("a")}, {"all_day", Str("No")},
                                 {"status", Str("Completed")}})}));
    service.SetKind(kKindVoiceMemos,
                    Array({Dict({{"name", Str("Memo.m4a")}, {"date", Str("d")},
                                 {"duration", Str("0:00:05")}, {"path", Str("/p")},
                                 {"size", Num(1536)}, {"unix_time", Num(1686821400)}}),
                           Dict({{"name", Str("no size")}, {"size", Str("12")}, {"unix_time", Str("12")}})}));
    service.SetKind(kKindPhotos,
                    Array({Dict({{"file_name", Str("IMG_0001.HEIC")}, {"path", Str("/q")},
                                 {"size", Num(1048575)}, {"unix_time", Num(1686821401)}}),
                           Str("not a dictionary: skipped")}));
    auto devices = DomainIB::GetBackupDevices();
    KindSink sink;
    DomainIB::ScanBackup(new TaskParam{devices[0].get(), &sink, nullptr, nullptr});
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    ASSERT_EQ(sink.order.size(), 10u);

    const auto& call = At<CallHistory>(sink, kKindCallHistory, 0);
    EXPECT_EQ(call.name, "Ann");
    EXPECT_EQ(call.address, "+1 555");
    EXPECT_EQ(call.date, "2026-01-01 10:00:00");
    EXPECT_EQ(call.type, "Missed");
    EXPECT_EQ(call.duration, "0:01:02");

    const auto& contact = At<Contact>(sink, kKindContacts, 0);
    EXPECT_EQ(contact.job_title, "CTO");
    EXPECT_EQ(contact.nick_name, "Annie");
    EXPECT_EQ(contact.creation_date, "c");
    EXPECT_EQ(contact.birthday, "1990-05-06");
    using Property = std::pair<wxString, wxString>;
    EXPECT_EQ(contact.properties,
              (std::vector<Property>{{"Mobile", "+1 555"}, {"Home", ""}}));
    EXPECT_TRUE(At<Contact>(sink, kKindContacts, 1).properties.empty());

    const auto& sms = At<Sms>(sink, kKindMessages, 0);
    EXPECT_EQ(sms.another, "Ann");
    ASSERT_EQ(sms.messages.size(), 2u);
    EXPECT_EQ(sms.messages[0]->text, "hi </script>");
    EXPECT_EQ(sms.messages[0]->service, "iMessage");
    EXPECT_EQ(sms.messages[0]->country, "us");
    EXPECT_EQ(sms.messages[0]->type, 1u);
    EXPECT_EQ(sms.messages[1]->type, 0u);  // no type: incoming
    EXPECT_TRUE(sms.messages[0]->edited);
    EXPECT_FALSE(sms.messages[0]->unsent);
    EXPECT_FALSE(sms.messages[1]->edited);
    EXPECT_TRUE(sms.messages[1]->unsent);
    const auto& attachments = sms.messages[0]->attachments;
    ASSERT_EQ(attachments.size(), 2u);
    EXPECT_EQ(attachments[0].file_name, "IMG_1.HEIC");
    EXPECT_EQ(attachments[0].mime_type, "image/heic");
    EXPECT_EQ(attachments[0].size, 2048u);
    EXPECT_EQ(attachments[0].path, "/a/b");
    EXPECT_EQ(attachments[1].file_name, "gone.pdf");  // not in the backup
    EXPECT_TRUE(attachments[1].path.empty());
    EXPECT_EQ(attachments[1].size, 0u);
    const auto& reactions = sms.messages[0]->reactions;
    ASSERT_EQ(reactions.size(), 2u);
    EXPECT_EQ(reactions[0].who, "Ann");
    EXPECT_EQ(reactions[0].which, "loved");
    EXPECT_EQ(reactions[0].type, 0u);
    EXPECT_EQ(reactions[1].which, "liked");
    EXPECT_EQ(reactions[1].type, 1u);
    EXPECT_TRUE(sms.messages[1]->attachments.empty());
    EXPECT_TRUE(At<Sms>(sink, kKindMessages, 1).messages.empty());

    const auto& reminder = At<Calendar>(sink, kKindReminders, 0);
    EXPECT_EQ(reminder.status, "Completed");
    EXPECT_EQ(reminder.all_day, "No");
    EXPECT_EQ(reminder.end_date, "e");

    EXPECT_EQ(At<VoiceMemos>(sink, kKindVoiceMemos, 0).size, "1.5 KB");
    EXPECT_EQ(At<VoiceMemos>(sink, kKindVoiceMemos, 1).size, "0.0 B");  // not a number
    EXPECT_EQ(At<VoiceMemos>(sink, kKindVoiceMemos, 0).unix_time, 1686821400u);
    EXPECT_EQ(At<VoiceMemos>(sink, kKindVoiceMemos, 1).unix_time, 0u);
    ASSERT_EQ(sink.kinds[kKindPhotos]->size(), 1u);
    const auto& photo = At<Photo>(sink, kKindPhotos, 0);
    EXPECT_EQ(photo.size, "1024.0 KB");
    EXPECT_EQ(photo.unix_time, 1686821401u);
    EXPECT_EQ(photo.thumbnail, nullptr);
}

// Records of every kind, and messages inside a conversation, carry the
// service's deleted mark; a missing, unknown or non-text mark is live. The
// conversation of carved messages with no known chat is named for that.
TEST(DomainIBTest, TheDeletedKeySetsTheMark) {
    ScriptedService service;
    service.AddBackup("iPhone", "d", "s");
    service.SetKind(kKindNotes,
                    Array({Dict({{"title", Str("live")}}),
                           Dict({{"title", Str("trash")}, {"deleted", Str("recently-deleted")}}),
                           Dict({{"title", Str("carved")}, {"deleted", Str("carved")}}),
                           Dict({{"title", Str("unknown")}, {"deleted", Str("shredded")}}),
                           Dict({{"title", Str("number")}, {"deleted", Num(1)}})}));
    service.SetKind(kKindMessages,
                    Array({Dict({{"phone", Str("+1 555")},
                                 {"message", Array({Dict({{"text", Str("kept")}}),
                                                    Dict({{"text", Str("gone")},
                                                          {"deleted", Str("recently-deleted")}})})}}),
                           Dict({{"phone", Str("")},
                                 {"another", Str("")},
                                 {"unknown", Num(1)},
                                 {"deleted", Str("carved")},
                                 {"message", Array({Dict({{"text", Str("lost")}, {"deleted", Str("carved")}})})}})}));
    auto devices = DomainIB::GetBackupDevices();
    KindSink sink;
    DomainIB::ScanBackup(new TaskParam{devices[0].get(), &sink, nullptr, nullptr});
    wxAppConsole::GetInstance()->ProcessPendingEvents();

    const DeletedMark expected[] = {DeletedMark::kLive, DeletedMark::kRecentlyDeleted, DeletedMark::kCarved,
                                    DeletedMark::kLive, DeletedMark::kLive};
    ASSERT_EQ(sink.kinds[kKindNotes]->size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(At<Note>(sink, kKindNotes, i).deleted, expected[i]) << i;
    }
    const auto& sms = At<Sms>(sink, kKindMessages, 0);
    EXPECT_FALSE(sms.IsDeleted());
    ASSERT_EQ(sms.messages.size(), 2u);
    EXPECT_FALSE(sms.messages[0]->IsDeleted());
    EXPECT_EQ(sms.messages[1]->deleted, DeletedMark::kRecentlyDeleted);
    // Carved messages of no known chat or party: one conversation, named so.
    const auto& unknown = At<Sms>(sink, kKindMessages, 1);
    EXPECT_EQ(unknown.another, "Unknown conversation");
    EXPECT_EQ(unknown.deleted, DeletedMark::kCarved);
    EXPECT_EQ(sms.another, "");
}

TEST(DomainIBTest, WithoutATargetTheRecordsAreFreed) {
    // ASan reports the vectors if anything keeps them.
    ScriptedService service;
    service.AddBackup("iPhone", "d", "s");
    service.SetKind(kKindNotes, Array({Dict({{"title", Str("a")}})}));
    auto devices = DomainIB::GetBackupDevices();
    DomainIB::ScanBackup(new TaskParam{devices[0].get(), nullptr, nullptr, nullptr});
    EXPECT_EQ(service.asked.size(), 10u);
}

TEST(DomainIBTest, FitThumbnailSize) {
    struct Case {
        int width, height, fit_width, fit_height;
    } cases[] = {
        {400, 300, 100, 75}, {300, 400, 75, 100}, {250, 199, 100, 99},
        {4032, 3024, 100, 75}, {100, 100, 100, 100},
        // Smaller than the box: the ratio kept, never enlarged.
        {40, 30, 40, 30}, {100, 50, 100, 50}, {300, 60, 100, 20}, {1000, 1, 100, 1},
        {640, 480, 100, 80}, {0, 0, 0, 0}, {-5, 10, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DomainIB::FitThumbnailSize(c.width, c.height), wxSize(c.fit_width, c.fit_height))
            << c.width << "x" << c.height;
    }
}

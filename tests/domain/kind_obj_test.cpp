#include "domain/kind_obj.h"

#include <gtest/gtest.h>


TEST(NkBaseTest, LiveRecordsAreSoundAndOthersAreNot) {
    CallHistory call;
    EXPECT_TRUE(NkBase::IsSound(&call));
    EXPECT_FALSE(NkBase::IsSound(nullptr));
    // What the destructor leaves behind no longer checks.
    call.self_ = nullptr;
    EXPECT_FALSE(NkBase::IsSound(&call));
    call.self_ = &call;
}

TEST(NkBaseDeathTest, CheckSoundStopsTheProgramOnABrokenRecord) {
    Note note;
    note.self_ = nullptr;  // what the destructor leaves behind
    EXPECT_DEATH(NK_CHECK_SOUND(&note), "integrity check");
    note.self_ = &note;
    NK_CHECK_SOUND(&note);
}

TEST(KindRecordsTest, NewRecordsAreEmpty) {
    Device device;
    for (const auto& slot : device.results) EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(device.entry, nullptr);

    Message message;
    EXPECT_EQ(message.type, 0u);  // no type reads as incoming
    Contact contact;
    EXPECT_TRUE(contact.properties.empty());
    Photo photo;
    EXPECT_EQ(photo.thumbnail, nullptr);
    EXPECT_FALSE(photo.thumbnail_image.IsOk());
}

TEST(KindRecordsTest, ADeviceOwnsWhatWasDeliveredForIt) {
    Device device;
    device.results[kKindMessages] = std::make_unique<RecordList>();
    auto sms = std::make_unique<Sms>();
    sms->messages.push_back(std::make_unique<Message>());
    sms->messages.push_back(std::make_unique<Message>());
    device.results[kKindMessages]->push_back(std::move(sms));
    // An empty vector still marks the kind as delivered.
    device.results[kKindNotes] = std::make_unique<RecordList>();
    EXPECT_NE(device.results[kKindNotes], nullptr);
    EXPECT_EQ(device.results[kKindCalendar], nullptr);
    // Everything is released with the device; ASan reports a leak otherwise.
}

TEST(KindRecordsTest, KindCodes) {
    EXPECT_TRUE(IsKindCode(kKindCallHistory));
    EXPECT_TRUE(IsKindCode(kKindPhotos));
    EXPECT_FALSE(IsKindCode(10));
    EXPECT_FALSE(IsKindCode(-1));
    EXPECT_EQ(kKindCount, 10);
}

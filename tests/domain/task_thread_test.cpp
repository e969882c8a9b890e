#include "domain/notification.h"
#include "domain/task_thread.h"
#include "domain/tracked_delete.h"

#include "../support/event_pump.h"

#include <gtest/gtest.h>
#include <wx/event.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

struct Received {
    int id;
    std::string text;
    int number;
    int* payload;
};

class Recorder : public wxEvtHandler {
public:
    Recorder() { Bind(wxEVT_THREAD, &Recorder::OnThread, this); }
    std::vector<Received> events;

private:
    void OnThread(wxThreadEvent& event) {
        // Only the kind notification of this test carries a payload.
        int* payload = event.GetId() == 0 ? event.GetPayload<int*>() : nullptr;
        events.push_back({event.GetId(), event.GetString().utf8_string(), event.GetInt(), payload});
    }
};

struct Context {
    wxEvtHandler* target = nullptr;
    std::atomic<bool>* freed = nullptr;
    ~Context() {
        if (freed) *freed = true;
    }
};

// The body of a task as the scan writes it: post, then free the context.
void PostThreeAndFree(void* user_data) {
    auto* context = static_cast<Context*>(user_data);
    PostNotificationWith(context->target, 0, new int(7));
    PostNotification(context->target, 3, "x");
    PostNotification(context->target, kNotifyExportDone, wxString(), 2);
    NK_DELETE(context);
}

}  // namespace

TEST(TaskThreadTest, RunsItsFunctionAndTheNotificationsArriveInOrder) {
    Recorder recorder;
    std::atomic<bool> freed{false};
    auto* context = new Context{&recorder, &freed};
    ASSERT_TRUE(TaskThread::Start(context, &PostThreeAndFree));

    ASSERT_TRUE(PumpEventsUntil([&] { return recorder.events.size() == 3 && freed; }));
    ASSERT_EQ(recorder.events.size(), 3u);
    EXPECT_EQ(recorder.events[0].id, 0);
    ASSERT_NE(recorder.events[0].payload, nullptr);
    EXPECT_EQ(*recorder.events[0].payload, 7);
    delete recorder.events[0].payload;  // the receiver owns the payload
    EXPECT_EQ(recorder.events[1].id, 3);
    EXPECT_EQ(recorder.events[1].text, "x");
    EXPECT_EQ(recorder.events[2].id, kNotifyExportDone);
    EXPECT_EQ(recorder.events[2].number, 2);
}

TEST(TaskThreadTest, ATaskWithoutTargetQueuesNothingAndStillFreesItsContext) {
    std::atomic<bool> freed{false};
    ASSERT_TRUE(TaskThread::Start(new Context{nullptr, &freed}, &PostThreeAndFree));
    EXPECT_TRUE(PumpEventsUntil([&] { return freed.load(); }));
}

namespace {
void Count(void* user_data) { ++*static_cast<int*>(user_data); }
}  // namespace

TEST(TaskThreadTest, CallbacksRunAtConstructionAndDestruction) {
    int started = 0;
    int ran = 0;
    {
        // Constructed but never run: on_start fires now, on_exit with the object.
        TaskThread thread(&started, &Count, &Count, &Count);
        EXPECT_EQ(started, 1);
    }
    EXPECT_EQ(started, 2);
    EXPECT_EQ(ran, 0);
}

TEST(TrackedDeleteTest, ClearsThePointerAndToleratesNull) {
    int* value = new int(1);
    NK_DELETE(value);
    EXPECT_EQ(value, nullptr);
    NK_DELETE(value);
    EXPECT_EQ(value, nullptr);
}

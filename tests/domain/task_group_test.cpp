#include "domain/task_group.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A task that works in small steps until its group asks it to stop.
struct Worker {
    std::atomic<bool> started{false};
    std::atomic<bool> saw_stop{false};
    std::atomic<bool> ended{false};
};

void WorkUntilStopped(void* user_data) {
    auto* worker = static_cast<Worker*>(user_data);
    worker->started = true;
    while (!TaskGroup::StopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    worker->saw_stop = true;
    // A little work after the request still finishes before the wait returns.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    worker->ended = true;
}

void Never(void*) { FAIL() << "a task of a stopped group ran"; }

}  // namespace

TEST(TaskGroupTest, StopAndWaitReturnsOnlyAfterEveryTaskHasEnded) {
    TaskGroup group;
    Worker first, second;
    ASSERT_TRUE(group.Start(&first, &WorkUntilStopped));
    ASSERT_TRUE(group.Start(&second, &WorkUntilStopped));
    while (!first.started || !second.started) std::this_thread::yield();
    EXPECT_FALSE(first.saw_stop);

    group.StopAndWait();
    EXPECT_TRUE(first.ended);
    EXPECT_TRUE(second.ended);
    EXPECT_TRUE(group.stopped());

    // Stopped for good: nothing new runs.
    EXPECT_FALSE(group.Start(nullptr, &Never));
}

TEST(TaskGroupTest, AThreadThatCannotStartLeavesTheGroupIdle) {
    TaskGroup group;
    group.SetNoRoomForThreads(true);
    EXPECT_FALSE(group.Start(nullptr, &Never));
    group.StopAndWait();  // returns at once: nothing is counted as running
}

TEST(TaskGroupTest, NoStopIsRequestedOutsideAGroupsTask) {
    EXPECT_FALSE(TaskGroup::StopRequested());
    std::atomic<bool> asked{true};
    std::thread([&] { asked = TaskGroup::StopRequested(); }).join();
    EXPECT_FALSE(asked);
}

// Back during a scan: the tasks running are asked to stop, the owner hears
// of each end, and the group goes on starting new tasks.
TEST(TaskGroupTest, StopRunningStopsTodaysTasksAndTellsTheirEnd) {
    TaskGroup group;
    std::atomic<int> notices{0};
    group.SetEndedNotice([&] { ++notices; });
    Worker first, second;
    ASSERT_TRUE(group.Start(&first, &WorkUntilStopped));
    ASSERT_TRUE(group.Start(&second, &WorkUntilStopped));
    while (!first.started || !second.started) std::this_thread::yield();
    EXPECT_FALSE(group.AllEnded());

    group.StopRunning();
    while (notices < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Each notice comes after its task's last step, once it counts as ended.
    EXPECT_TRUE(first.ended);
    EXPECT_TRUE(second.ended);
    EXPECT_TRUE(group.AllEnded());
    EXPECT_FALSE(group.stopped());

    Worker later;
    ASSERT_TRUE(group.Start(&later, &WorkUntilStopped));
    while (!later.started) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(later.saw_stop);  // the earlier request was not for it
    group.StopAndWait();
    EXPECT_TRUE(later.ended);
    EXPECT_EQ(notices, 3);
}

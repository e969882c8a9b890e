// The tasks one owner has running (a page's scan, thumbnails, export or
// unlock), each on a thread of its own. The owner asks them to stop and waits
// for their threads to end before the things they use (records, the event
// handler they post to, the service) go away; the tasks look at
// StopRequested between their steps.
#ifndef QUILLORY_DOMAIN_TASK_GROUP_H
#define QUILLORY_DOMAIN_TASK_GROUP_H

#include "domain/task_thread.h"

#include <atomic>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

class TaskGroup {
public:
    TaskGroup() = default;
    // Stops the tasks and waits for them.
    ~TaskGroup();
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;

    // Runs `run(user_data)` on a thread of its own. False when the thread
    // could not be started or the group has been stopped; the caller then
    // still owns `user_data`.
    bool Start(void* user_data, TaskFunction run);

    // Asks every running task to stop at its next step and returns when all
    // their threads have ended. The group starts nothing after that.
    void StopAndWait();
    bool stopped() const { return stopping_; }

    // Asks the tasks running now to stop at their next step, without waiting;
    // tasks started later run as usual. Their owner learns that they have
    // ended through the notice.
    void StopRunning();
    // Whether every task started has ended (returned from its function).
    bool AllEnded();
    // Called on a task's thread once its function has returned and AllEnded
    // counts it as ended; typically queues an event. Set before the first
    // Start.
    void SetEndedNotice(std::function<void()> notice) { ended_notice_ = std::move(notice); }

    // Inside a task: whether its group asks it to stop. False on any thread
    // that is not a task of a group.
    static bool StopRequested();
    // Inside a task: the flag that asks it to stop, for work it hands to
    // other threads (which StopRequested cannot answer for); null on any
    // thread that is not a task of a group.
    static const std::atomic<bool>* StopFlag();

    // For tests: Start behaves as when the system has no room for another
    // thread.
    void SetNoRoomForThreads(bool no_room) { no_room_ = no_room; }

private:
    struct Task {
        std::thread thread;
        bool ended = false;
        std::atomic<bool> stop_asked{false};
    };

    void Run(Task* task, void* user_data, TaskFunction run);
    // Joins the threads whose task has ended; the mutex is held.
    void JoinEnded();

    std::mutex mutex_;
    std::list<Task> tasks_;
    std::atomic<bool> stopping_{false};
    bool no_room_ = false;
    std::function<void()> ended_notice_;
};

#endif

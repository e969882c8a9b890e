// The tasks one owner has running (a page's scan, thumbnails, export or
// unlock). The owner asks them to stop and waits for them before the things
// they use (records, the event handler they post to, the service) go away;
// the tasks look at StopRequested between their steps.
#ifndef QUILLORY_DOMAIN_TASK_GROUP_H
#define QUILLORY_DOMAIN_TASK_GROUP_H

#include "domain/task_thread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

class TaskGroup {
public:
    // How a task's thread is started: TaskThread::Start unless a test says
    // otherwise.
    using Launcher = bool (*)(void* user_data, TaskFunction run, TaskGroup* group);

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
    // have ended. The group starts nothing after that.
    void StopAndWait();
    bool stopped() const { return stopping_; }

    // Inside a task: whether its group asks it to stop. False on any thread
    // that is not a task of a group.
    static bool StopRequested();

    void SetLauncher(Launcher launcher) { launcher_ = launcher; }

private:
    friend class TaskThread;
    // Called by the task's thread as the last thing it does with the group.
    void Ended();

    Launcher launcher_ = &TaskThread::Start;
    std::mutex mutex_;
    std::condition_variable all_ended_;
    int running_ = 0;
    std::atomic<bool> stopping_{false};
};

#endif

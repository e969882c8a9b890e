#include "domain/task_group.h"

#include <system_error>

namespace {
// The group whose task runs on this thread, if any, and its stop request.
thread_local const TaskGroup* t_group = nullptr;
thread_local const std::atomic<bool>* t_stop_asked = nullptr;
}  // namespace

TaskGroup::~TaskGroup() { StopAndWait(); }

bool TaskGroup::Start(void* user_data, TaskFunction run) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_ || no_room_) return false;
    JoinEnded();
    Task& task = tasks_.emplace_back();
    try {
        task.thread = std::thread(&TaskGroup::Run, this, &task, user_data, run);
    } catch (const std::system_error&) {
        tasks_.pop_back();
        return false;
    }
    return true;
}

void TaskGroup::Run(Task* task, void* user_data, TaskFunction run) {
    t_group = this;
    t_stop_asked = &task->stop_asked;
    if (run) run(user_data);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        task->ended = true;
    }
    if (ended_notice_) ended_notice_();
}

void TaskGroup::JoinEnded() {
    for (auto task = tasks_.begin(); task != tasks_.end();) {
        if (!task->ended) {
            ++task;
            continue;
        }
        // Only the return from Run is left to it.
        task->thread.join();
        task = tasks_.erase(task);
    }
}

void TaskGroup::StopAndWait() {
    std::list<Task> running;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        // Also through each task's own flag: work a task handed to other
        // threads sees only that one.
        for (Task& task : tasks_) task.stop_asked = true;
        running.splice(running.end(), tasks_);
    }
    // Joined without the lock: an ending task takes it to say so.
    for (Task& task : running) task.thread.join();
}

void TaskGroup::StopRunning() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Task& task : tasks_) task.stop_asked = true;
}

bool TaskGroup::AllEnded() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Task& task : tasks_)
        if (!task.ended) return false;
    return true;
}

const std::atomic<bool>* TaskGroup::StopFlag() { return t_stop_asked; }

bool TaskGroup::StopRequested() {
    return t_group && (t_group->stopping_ || (t_stop_asked && *t_stop_asked));
}

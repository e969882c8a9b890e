#include "domain/task_group.h"

TaskGroup::~TaskGroup() { StopAndWait(); }

bool TaskGroup::Start(void* user_data, TaskFunction run) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return false;
        ++running_;
    }
    if (launcher_(user_data, run, this)) return true;
    Ended();
    return false;
}

void TaskGroup::StopAndWait() {
    std::unique_lock<std::mutex> lock(mutex_);
    stopping_ = true;
    all_ended_.wait(lock, [this] { return running_ == 0; });
}

void TaskGroup::Ended() {
    // Notified under the lock: once the waiter can run, this thread no longer
    // touches the group.
    std::lock_guard<std::mutex> lock(mutex_);
    if (--running_ == 0) all_ended_.notify_all();
}

bool TaskGroup::StopRequested() {
    const auto* thread = dynamic_cast<const TaskThread*>(wxThread::This());
    return thread && thread->group_ && thread->group_->stopping_;
}

#include "domain/task_thread.h"

TaskThread::TaskThread(void* user_data, TaskFunction run, TaskFunction on_start,
                       TaskFunction on_exit)
    : wxThread(wxTHREAD_DETACHED),
      user_data_(user_data),
      run_(run),
      on_start_(on_start),
      on_exit_(on_exit) {
    if (on_start_) on_start_(user_data_);
}

TaskThread::~TaskThread() {
    if (on_exit_) on_exit_(user_data_);
}

wxThread::ExitCode TaskThread::Entry() {
    if (run_) run_(user_data_);
    return nullptr;
}

bool TaskThread::Start(void* user_data, TaskFunction run) {
    auto* thread = new TaskThread(user_data, run);
    // A detached thread that never ran is not deleted by wx: do it here, with
    // no on_exit, so the context stays with the caller.
    if (thread->Create() != wxTHREAD_NO_ERROR) {
        delete thread;
        return false;
    }
    if (thread->Run() != wxTHREAD_NO_ERROR) {
        delete thread;
        return false;
    }
    return true;
}

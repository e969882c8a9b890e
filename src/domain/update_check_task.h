// The menu's update check, run on a task of its own so that a silent server
// never holds the window: one check at a time, its answer queued to the
// handler as EVT_UPDATE_RESULT.
#ifndef QUILLORY_DOMAIN_UPDATE_CHECK_TASK_H
#define QUILLORY_DOMAIN_UPDATE_CHECK_TASK_H

#include "domain/task_group.h"

#include <wx/event.h>
#include <wx/string.h>

#include <atomic>

class UpdateCheckTask {
public:
    explicit UpdateCheckTask(wxEvtHandler* target) : target_(target) {}
    UpdateCheckTask(const UpdateCheckTask&) = delete;
    UpdateCheckTask& operator=(const UpdateCheckTask&) = delete;

    // Starts checking `update_url`. False, and nothing started, while a
    // check is still running, after StopAndWait, or when the system has no
    // thread to give.
    bool Start(const wxString& update_url);
    bool running() const { return running_; }

    // Makes a running check give up at once, unanswered, and waits for it.
    void StopAndWait() { tasks_.StopAndWait(); }

    // For tests: as TaskGroup::SetNoRoomForThreads.
    void SetNoRoomForThreads(bool no_room) { tasks_.SetNoRoomForThreads(no_room); }

private:
    static void Run(void* context);

    wxEvtHandler* target_;
    std::atomic<bool> running_{false};
    // Last: its threads end before the members they use go away.
    TaskGroup tasks_;
};

#endif

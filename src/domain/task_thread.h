// A detached worker thread that runs one plain function on one context.
#ifndef QUILLORY_DOMAIN_TASK_THREAD_H
#define QUILLORY_DOMAIN_TASK_THREAD_H

#include <wx/thread.h>

using TaskFunction = void (*)(void* user_data);

class TaskThread : public wxThread {
public:
    // Stores the callbacks (each may be null) and calls on_start at once, on
    // the constructing thread.
    TaskThread(void* user_data, TaskFunction run, TaskFunction on_start = nullptr,
               TaskFunction on_exit = nullptr);
    ~TaskThread() override;

    // Starts a new detached task running `run(user_data)`. The thread deletes
    // itself when it ends. Returns false when the thread could not be started;
    // the caller then still owns `user_data`.
    static bool Start(void* user_data, TaskFunction run);

protected:
    ExitCode Entry() override;

private:
    void* user_data_;
    TaskFunction run_;
    TaskFunction on_start_;
    TaskFunction on_exit_;
};

#endif

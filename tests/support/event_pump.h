// Waits for queued events in tests without a running event loop.
#ifndef QUILLORY_TESTS_SUPPORT_EVENT_PUMP_H
#define QUILLORY_TESTS_SUPPORT_EVENT_PUMP_H

#include <wx/app.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <thread>

// Processes pending events until `done` holds or the deadline passes; returns
// whether `done` held. The deadline only guards against a hang.
inline bool PumpEventsUntil(const std::function<bool()>& done,
                            std::chrono::seconds deadline = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // The console application of non-GUI tests is no wxApp: reach it
        // through its own class, not wxTheApp.
        if (wxAppConsole* app = wxAppConsole::GetInstance()) {
            app->ProcessPendingEvents();
            if (app->Pending()) app->Dispatch();
            app->ProcessIdle();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

#endif

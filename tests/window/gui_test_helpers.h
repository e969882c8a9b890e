// Helpers for tests that drive real windows under Xvfb.
#ifndef QUILLORY_TESTS_WINDOW_GUI_TEST_HELPERS_H
#define QUILLORY_TESTS_WINDOW_GUI_TEST_HELPERS_H

#include <wx/app.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <chrono>
#include <thread>

// Lets the event loop run for a while: simulated input needs it between
// actions.
inline void YieldFor(int milliseconds = 30) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Shows a top-level window and waits until it is really on screen.
inline void ShowAndWait(wxWindow* window) {
    window->Show();
    window->Raise();
    for (int i = 0; i < 100 && !window->IsShownOnScreen(); ++i) YieldFor(10);
    YieldFor(100);
}

// Lets the program work, its idle-time work too, until `done` holds or
// `seconds` have passed; whether it holds.
template <class Condition>
bool WaitFor(Condition done, int seconds = 60) {
    for (int i = 0; i < seconds * 100; ++i) {
        if (done()) return true;
        wxTheApp->ProcessIdle();
        YieldFor(10);
    }
    return done();
}

#endif

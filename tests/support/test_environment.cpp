#include "test_environment.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>

void PrepareTestEnvironment() {
    std::filesystem::create_directories(QUILLORY_TEST_HOME);
    setenv("HOME", QUILLORY_TEST_HOME, 1);
    setenv("XDG_CONFIG_HOME", QUILLORY_TEST_HOME "/.config", 1);
    setenv("XDG_DATA_HOME", QUILLORY_TEST_HOME "/.local/share", 1);
    setenv("TZ", "UTC", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    tzset();
}

// Sanitizer settings built into the test programs, so that running one by
// hand behaves as under ctest.
extern "C" const char* __lsan_default_suppressions() {
    // The desktop libraries the GUI tests bring up keep some allocations for
    // the life of the process.
    return "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgio-2.0.so\n"
           "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n"
           "leak:libdbus-1.so\n"
           "leak:libfontconfig.so\n"
           "leak:libpango\n"
           "leak:libcairo.so\n"
           "leak:libatk\n"
           "leak:libX11.so\n"
           // The HEVC encoder that makes test photos.
           "leak:libx265.so\n";
}

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
extern "C" const char* __tsan_default_options() { return "halt_on_error=1:second_deadlock_stack=1"; }

extern "C" const char* __tsan_default_suppressions() {
    // wx's own bookkeeping of detached threads, in a library built without
    // TSan: a mutex a finished thread used is destroyed at exit with no join
    // in between, which TSan cannot see as ordered.
    return "race:pthread_mutex_destroy\n"
           // GTK's font and memory set-up on threads of its own (pango loading
           // fontconfig's cache, GLib's slice allocator for a thread pool):
           // the accesses TSan sees are memory functions called from inside
           // those uninstrumented libraries, whose own locking it cannot see.
           "called_from_lib:libfontconfig.so\n"
           "called_from_lib:libglib-2.0.so\n";
}

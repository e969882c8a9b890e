// Assertions for faults of packaging or programming in the skin: a theme image
// that is missing from the package, or a control set up in the wrong order.
// A complete theme never triggers them; when one does, the program stops and
// names the condition, the source file and the line.
#ifndef QUILLORY_WINDOW_BASE_SKIN_ASSERT_H
#define QUILLORY_WINDOW_BASE_SKIN_ASSERT_H

// Prints "file:line: assertion failed: condition" to standard error and aborts.
[[noreturn]] void SkinAssertFailed(const char* condition, const char* file, int line);

#define VO_SKIN_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : SkinAssertFailed(#condition, __FILE__, __LINE__))

#endif

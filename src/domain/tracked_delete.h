// Deletion of objects handed between threads through raw pointers: deletes
// the object and clears the variable, so a second release is harmless.
#ifndef QUILLORY_DOMAIN_TRACKED_DELETE_H
#define QUILLORY_DOMAIN_TRACKED_DELETE_H

// The file and line name the place of the release for a debugger; they cost
// nothing otherwise.
template <class T>
void TrackedDelete([[maybe_unused]] const char* file, [[maybe_unused]] int line, T*& pointer) {
    if (pointer) {
        delete pointer;
        pointer = nullptr;
    }
}

#define NK_DELETE(pointer) TrackedDelete(__FILE__, __LINE__, pointer)

#endif

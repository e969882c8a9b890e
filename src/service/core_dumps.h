// Keeps the backup's keys, its password and decrypted records out of core
// files and out of other processes' reach: a crash of a program that holds
// them must not write them to disk.
#ifndef QUILLORY_SERVICE_CORE_DUMPS_H
#define QUILLORY_SERVICE_CORE_DUMPS_H

namespace service {

// No core file for this process, and no other process of the user may read
// its memory. Called once, before any secret is held.
void DisableCoreDumps();

}  // namespace service

#endif

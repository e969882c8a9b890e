// The backup password for quillory-cli: from a file or from standard input,
// never from the command line, where other users could see it.
#ifndef QUILLORY_CLI_PASSWORD_INPUT_H
#define QUILLORY_CLI_PASSWORD_INPUT_H

#include <cstddef>
#include <string>

// What reading a password gave.
enum class PasswordRead {
    kRead,
    kNothing,   // the file cannot be read, or the input is at its end
    kTooLong,   // no line ending within kMaxPasswordBytes: not a password
};

// Longer than any password a person types; a file such as /dev/zero is
// refused after this many bytes instead of filling memory.
constexpr size_t kMaxPasswordBytes = 4096;

// The first line of `path` (the whole file when it has one line), without
// its line ending. The caller wipes the password after use.
PasswordRead ReadPasswordFile(const std::string& path, std::string* password);

// One line from standard input; on a terminal it asks on standard error and
// does not echo what is typed.
PasswordRead ReadPasswordFromInput(std::string* password);

#endif

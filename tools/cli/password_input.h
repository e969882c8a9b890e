// The backup password for quillory-cli: from a file or from standard input,
// never from the command line, where other users could see it.
#ifndef QUILLORY_CLI_PASSWORD_INPUT_H
#define QUILLORY_CLI_PASSWORD_INPUT_H

#include <string>

// The first line of `path` (the whole file when it has one line), without
// its line ending; false when the file cannot be read. The caller wipes the
// password after use.
bool ReadPasswordFile(const std::string& path, std::string* password);

// One line from standard input; on a terminal it asks on standard error and
// does not echo what is typed. False at the end of input.
bool ReadPasswordFromInput(std::string* password);

#endif

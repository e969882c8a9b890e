// quillory-cli carve FILE [--table NAME]: the deleted records an SQLite
// database still holds, as a JSON array.
#ifndef QUILLORY_CLI_CARVE_COMMAND_H
#define QUILLORY_CLI_CARVE_COMMAND_H

#include <string>
#include <vector>

// `words` start with "carve". Returns the exit status: 0 with the array
// printed, 1 with a message for an unreadable file or one that is no
// database, 2 for a wrong command line.
int CarveCommand(const std::vector<std::string>& words);

#endif

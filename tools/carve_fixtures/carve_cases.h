// The carver's test cases: one small database per way SQLite leaves deleted
// rows behind (or does not), written with the SQLite library.
#ifndef QUILLORY_CARVE_CASES_H
#define QUILLORY_CARVE_CASES_H

#include <string>
#include <vector>

namespace carve_fixture {

std::vector<std::string> CaseNames();

// Writes case `name` into `folder` as NAME.db, with NAME.db-wal or
// NAME.db-journal when the case has one, and its ground truth as
// NAME.truth.json. Returns the database's path. Throws std::runtime_error.
std::string WriteCase(const std::string& folder, const std::string& name);

}  // namespace carve_fixture

#endif

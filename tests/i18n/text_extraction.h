// Finds the texts that the program's sources mark for translation, the way a
// translator's template is made: xgettext over every .cpp and .h file.
#ifndef QUILLORY_TESTS_I18N_TEXT_EXTRACTION_H
#define QUILLORY_TESTS_I18N_TEXT_EXTRACTION_H

#include "po_file.h"

#include <filesystem>
#include <string>
#include <vector>

// Runs xgettext over the sources below the given folders of root (folders
// that do not exist are skipped) and reads the template it writes into
// work_dir. References name files relative to root.
PoFile ExtractTexts(const std::filesystem::path& root, const std::vector<std::string>& folders,
                    const std::filesystem::path& work_dir);

#endif

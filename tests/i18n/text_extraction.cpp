#include "text_extraction.h"

#include <wx/utils.h>

#include <algorithm>
#include <fstream>

namespace {

// The translation markers of the program's sources. A new helper that
// translates its argument needs its name here, or its texts go unchecked.
const char* const kKeywords[] = {"_", "wxTRANSLATE", "wxGetTranslation", "wxPLURAL:1,2"};

std::vector<std::string> ListSources(const std::filesystem::path& root,
                                     const std::vector<std::string>& folders) {
    std::vector<std::string> sources;
    for (const std::string& folder : folders) {
        if (!std::filesystem::is_directory(root / folder)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const std::filesystem::path extension = entry.path().extension();
            if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h")) {
                sources.push_back(entry.path().lexically_relative(root).generic_string());
            }
        }
    }
    std::sort(sources.begin(), sources.end());
    return sources;
}

}  // namespace

PoFile ExtractTexts(const std::filesystem::path& root, const std::vector<std::string>& folders,
                    const std::filesystem::path& work_dir) {
    const std::string file_list = (work_dir / "sources.txt").string();
    const std::string output = (work_dir / "texts.pot").string();
    {
        std::ofstream list(file_list);
        for (const std::string& source : ListSources(root, folders)) list << source << '\n';
    }

    std::vector<std::string> arguments = {
        QUILLORY_XGETTEXT, "--language=C++", "--from-code=UTF-8", "--force-po",
        "--directory=" + root.string(), "--files-from=" + file_list, "--output=" + output,
        "--keyword",  // only the keywords below, none of xgettext's defaults
    };
    for (const char* keyword : kKeywords) arguments.push_back(std::string("--keyword=") + keyword);
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);

    const long status = wxExecute(argv.data(), wxEXEC_SYNC | wxEXEC_NOEVENTS);
    if (status != 0) {
        PoFile failed;
        failed.error = "xgettext ended with status " + std::to_string(status);
        return failed;
    }
    return ReadPoFile(output);
}

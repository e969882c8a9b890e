#include "domain/opened_folders.h"

#include "tool/nk_tool.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {
// A person opens a handful of folders; a file much larger than this list was
// not written by the program, and only its beginning is taken.
constexpr size_t kMostFolders = 100;
constexpr size_t kLongestFile = 256 * 1024;
}  // namespace

std::vector<wxString> OpenedFolders::Read() const {
    std::vector<wxString> folders;
    UniqueFile file(NKfopen(file_path_.utf8_str(), "rb"));
    if (!file) return folders;
    std::string text(kLongestFile, '\0');
    text.resize(std::fread(&text[0], 1, text.size(), file.get()));
    size_t start = 0;
    while (start < text.size() && folders.size() < kMostFolders) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const wxString folder = wxString::FromUTF8(text.data() + start, end - start);
        // A line that is no valid UTF-8 comes back empty and is skipped.
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
        start = end + 1;
    }
    return folders;
}

bool OpenedFolders::Write(const std::vector<wxString>& folders) const {
    std::string text;
    std::vector<wxString> written;
    for (const wxString& folder : folders) {
        // A name with a line break would read back as two folders.
        if (folder.empty() || folder.Contains("\n") || folder.Contains("\r")) continue;
        if (std::find(written.begin(), written.end(), folder) != written.end()) continue;
        written.push_back(folder);
        text += folder.utf8_string();
        text += '\n';
    }
    UniqueFile file(NKfopen(file_path_.utf8_str(), "wb"));
    if (!file) return false;
    return std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
}

bool OpenedFolders::Add(const wxString& folder) const {
    std::vector<wxString> folders = Read();
    if (std::find(folders.begin(), folders.end(), folder) != folders.end()) return true;
    folders.push_back(folder);
    return Write(folders);
}

#include "service/backup_finder.h"

#include "service/stored_file.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>

namespace service {
namespace {

#ifdef _WIN32
constexpr char kListSeparator = ';';
#else
constexpr char kListSeparator = ':';
#endif

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(kListSeparator, start);
        if (end == std::string::npos) end = list.size();
        if (end > start) parts.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The backup folders that one entry of the search list names.
std::vector<std::string> BackupFoldersIn(const std::string& entry) {
    if (IsBackupFolder(entry)) return {entry};
    std::vector<std::string> folders;
    std::error_code error;
    std::filesystem::directory_iterator it(entry, error);
    if (error) return folders;
    // Only one level down: a folder of backups is never searched deeper.
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) break;
        const std::string path = it->path().generic_string();
        if (IsDirectory(path) && IsBackupFolder(path)) folders.push_back(path);
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

}  // namespace

std::vector<std::string> BackupSearchList() {
    const std::string configured = Env("QUILLORY_BACKUP_PATH");
    if (configured.empty()) return UsualBackupPlaces();
    // A folder whose own name holds the separator is that folder, not a list
    // of others ("s9:z" is not "s9" and "z").
    if (IsDirectory(configured)) return {configured};
    return SplitList(configured);
}

std::vector<std::string> UsualBackupPlaces() {
    std::vector<std::string> places;
    const std::string home = Env("HOME");
    if (!home.empty()) places.push_back(home + "/Library/Application Support/MobileSync/Backup");
    const std::string app_data = Env("APPDATA");
    if (!app_data.empty()) places.push_back(app_data + "/Apple Computer/MobileSync/Backup");
    const std::string profile = Env("USERPROFILE");
    if (!profile.empty()) places.push_back(profile + "/Apple/MobileSync/Backup");
    std::string data_home = Env("XDG_DATA_HOME");
    if (data_home.empty() && !home.empty()) data_home = home + "/.local/share";
    if (!data_home.empty()) places.push_back(data_home + "/MobileSync/Backup");
    for (std::string& place : places) std::replace(place.begin(), place.end(), '\\', '/');
    return places;
}

std::string CanonicalFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::canonical(folder, error);
    return error ? folder : path.generic_string();
}

std::vector<std::string> ListBackupFolders(const std::vector<std::string>& search_list) {
    std::vector<std::string> folders;
    std::set<std::string> seen;
    for (const std::string& entry : search_list) {
        for (std::string& folder : BackupFoldersIn(entry)) {
            if (seen.insert(CanonicalFolder(folder)).second) folders.push_back(std::move(folder));
        }
    }
    return folders;
}

std::vector<BackupInfo> FindBackups(const std::vector<std::string>& search_list) {
    std::vector<BackupInfo> backups;
    for (const std::string& folder : ListBackupFolders(search_list)) {
        std::optional<BackupInfo> info = ReadBackupInfo(folder);
        if (info) backups.push_back(std::move(*info));
    }
    std::stable_sort(backups.begin(), backups.end(), [](const BackupInfo& a, const BackupInfo& b) {
        if (a.backup_date.has_value() != b.backup_date.has_value()) return a.backup_date.has_value();
        if (a.backup_date && *a.backup_date != *b.backup_date) return *a.backup_date > *b.backup_date;
        return a.folder < b.folder;
    });
    return backups;
}

}  // namespace service

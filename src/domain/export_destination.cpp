#include "domain/export_destination.h"

#include "service/known_backups.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

struct FolderId {
    dev_t device;
    ino_t inode;
};

bool IdOf(const fs::path& path, FolderId* id) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    *id = {info.st_dev, info.st_ino};
    return true;
}

// The folder as it will be reached: links of the part that exists resolved,
// the rest made absolute and without "." or "..".
fs::path Resolved(const wxString& folder) {
    const fs::path path = fs::u8path(folder.utf8_string());
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error) absolute = path;
    fs::path resolved = fs::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : resolved;
}

bool MakeFolderLevels(const fs::path& path) {
    std::error_code error;
    if (fs::is_directory(path, error)) return true;
    const fs::path parent = path.parent_path();
    if (!parent.empty() && parent != path && !MakeFolderLevels(parent)) return false;
#ifdef _WIN32
    fs::create_directory(path, error);
#else
    ::mkdir(path.c_str(), 0700);
#endif
    // A folder made meanwhile under this name is as good as one made here.
    return fs::is_directory(path, error);
}

}  // namespace

bool ExportDestination::IsAtOrUnder(const wxString& folder, const std::vector<std::string>& backup_folders) {
    std::vector<FolderId> backups;
    for (const std::string& backup : backup_folders) {
        FolderId id{};
        if (IdOf(fs::u8path(backup), &id)) backups.push_back(id);
    }
    for (fs::path level = Resolved(folder);; level = level.parent_path()) {
        FolderId id{};
        if (IdOf(level, &id)) {
            for (const FolderId& backup : backups) {
                if (backup.device == id.device && backup.inode == id.inode) return true;
            }
        }
        if (!level.has_relative_path()) return false;
    }
}

bool ExportDestination::IsInBackup(const wxString& folder) {
    return IsAtOrUnder(folder, service::KnownBackupFolders());
}

bool ExportDestination::MakeFolders(const wxString& folder) {
    return MakeFolderLevels(fs::u8path(folder.utf8_string()));
}

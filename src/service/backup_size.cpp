#include "service/backup_size.h"

#include <filesystem>
#include <system_error>

namespace service {
namespace {
// A backup is two levels deep (the folder, then one per first two digits of
// the file ids); anything much deeper is not the backup's, and a loop of
// bind mounts must not keep the walk going forever.
constexpr int kDeepestLevel = 8;
}  // namespace

std::uint64_t BackupSizeOnDisk(const std::string& folder) {
    namespace fs = std::filesystem;
    std::uint64_t total = 0;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    if (error) return 0;
    for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error) break;
        if (it.depth() >= kDeepestLevel) it.disable_recursion_pending();
        std::error_code status_error;
        if (!it->is_regular_file(status_error) || it->is_symlink(status_error)) continue;
        const std::uintmax_t size = it->file_size(status_error);
        if (!status_error) total += size;
    }
    return total;
}

}  // namespace service

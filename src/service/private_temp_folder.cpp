#include "service/private_temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace service {
namespace {

void RemoveTree(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string MakeUniqueFolder() {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) base = "/tmp";
#ifdef _WIN32
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate =
            base / ("quillory-" + std::to_string(std::rand()) + std::to_string(attempt));
        if (std::filesystem::create_directory(candidate, error)) return candidate.string();
    }
    return std::string();
#else
    std::string pattern = (base / "quillory-XXXXXX").string();
    // mkdtemp creates the folder with mode 0700.
    if (!mkdtemp(pattern.data())) return std::string();
    return pattern;
#endif
}

}  // namespace

std::unique_ptr<PrivateTempFolder> PrivateTempFolder::Create() {
    std::string path = MakeUniqueFolder();
    if (path.empty()) return nullptr;
    return std::unique_ptr<PrivateTempFolder>(new PrivateTempFolder(std::move(path)));
}

PrivateTempFolder::~PrivateTempFolder() { RemoveTree(path_); }

}  // namespace service

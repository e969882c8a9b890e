#include "domain/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>

namespace {

constexpr std::string_view kTemporaryPrefix = ".quillory-partial-";
constexpr std::string_view kNameLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kRandomLetters = 6;
constexpr std::uint64_t kLatestTime = 253402300799;  // 9999-12-31 23:59:59 UTC
// Names taken by other exports into the same folder are skipped; this many
// clashes in a row mean the folder refuses new files.
constexpr int kAttempts = 100;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string RandomLetters(std::minstd_rand& generator) {
    std::uniform_int_distribution<size_t> pick(0, kNameLetters.size() - 1);
    std::string letters;
    for (size_t i = 0; i < kRandomLetters; ++i) letters += kNameLetters[pick(generator)];
    return letters;
}

// O_EXCL and O_NOFOLLOW: a name that exists by now, whatever it is, is
// never opened; the mode keeps the private data from other users.
FILE* CreateNew(const std::string& path) {
#ifdef _WIN32
    return NKfopen(path.c_str(), "wbx");
#else
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) return nullptr;
    FILE* stream = fdopen(descriptor, "wb");
    if (!stream) ::close(descriptor);
    return stream;
#endif
}

}  // namespace

OutputFile::OutputFile(std::string final_path) : final_path_(std::move(final_path)) {
    const std::string folder = FolderOf(final_path_);
    // The name need not be secret, only unlikely to be taken: O_EXCL refuses
    // one that is. A clock-seeded generator costs nothing per file, where
    // reading the system's entropy for each of thousands of copies showed.
    std::minstd_rand generator(static_cast<std::minstd_rand::result_type>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^
        reinterpret_cast<std::uintptr_t>(this)));
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string candidate = folder + "/" + std::string(kTemporaryPrefix) + RandomLetters(generator);
        file_.reset(CreateNew(candidate));
        if (file_) {
            temp_path_ = std::move(candidate);
            return;
        }
        if (errno != EEXIST) {
            error_ = errno;
            return;
        }
    }
    error_ = EEXIST;
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
    file_.reset();
    if (!temp_path_.empty()) std::remove(temp_path_.c_str());
    temp_path_.clear();
}

void OutputFile::ApplyModificationTime() {
    if (modification_time_ == 0 || modification_time_ > kLatestTime) return;
    // Set on the open file, before its name is given: no other file that
    // takes the name in between gets the time. The buffer goes out first,
    // as a later write would move the time again. A file system that keeps
    // no times still gets the whole file.
    if (std::fflush(file_.get()) != 0) return;
#ifdef _WIN32
    // Windows sets file times through handles; the copy keeps the time of
    // writing there.
#else
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(modification_time_), 0}};
    futimens(fileno(file_.get()), times);
#endif
}

bool OutputFile::Commit() {
    if (!file_) return false;
    ApplyModificationTime();
    const bool written = std::fclose(file_.release()) == 0;
    if (!written) Failed(errno);
    if (written && std::rename(temp_path_.c_str(), final_path_.c_str()) == 0) {
        temp_path_.clear();
        return true;
    }
    if (written) Failed(errno);
    Discard();
    return false;
}

bool OutputFile::IsTemporaryName(std::string_view file_name) {
    if (file_name.size() != kTemporaryPrefix.size() + kRandomLetters) return false;
    if (file_name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix) return false;
    return file_name.find_first_not_of(kNameLetters, kTemporaryPrefix.size()) == std::string_view::npos;
}

// Pieces shared by the fuzz targets whose parsers read files rather than
// bytes: a scratch folder for the input to be written into.
#ifndef QUILLORY_FUZZ_SUPPORT_H
#define QUILLORY_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// A new folder under TMPDIR (or /tmp), removed with its contents when the
// object goes. A fuzzer keeps one for its whole run.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Replaces the file at `path` with exactly these bytes; aborts when it
// cannot, as a fuzzer that silently reads stale input would be worthless.
void WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size);

}  // namespace fuzz

#endif

// The file work of the export: filling the page template and copying media.
#include "domain/domain_export.h"

#include "domain/output_file.h"
#include "tool/nk_tool.h"

#include <sys/stat.h>
#ifdef __linux__
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

constexpr char kDataMarker[] = "var data = [];";
constexpr char kTitleMarker[] = "<title></title>";
// Optional: templates written before the page had filters lack it.
constexpr char kDeletedFilterMarker[] = "var deletedFilter = null;";
// Large enough that a copy runs at the speed of the disk.
constexpr size_t kCopyBufferSize = 1 << 20;

std::filesystem::path PathOf(const std::string& utf8) { return std::filesystem::u8path(utf8); }

bool IsSameFile(const std::string& first, const std::string& second) {
    std::error_code error;
    return std::filesystem::equivalent(PathOf(first), PathOf(second), error) && !error;
}

// Whether an open stream reads the file at `path`: writing there would
// truncate what is being read.
bool StreamReadsFile(FILE* stream, const std::string& path) {
    struct stat opened {}, named {};
    const int descriptor = fileno(stream);
    if (descriptor < 0 || fstat(descriptor, &opened) != 0 || stat(path.c_str(), &named) != 0)
        return false;
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

bool ReadAll(const wxString& path, std::string& text) {
    UniqueFile file(NKfopen(path.utf8_string().c_str(), "r"));
    if (!file) return false;
    char chunk[1 << 16];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) text.append(chunk, got);
    return !std::ferror(file.get());
}

// The title sits in HTML text, so the characters that start markup are
// written as references.
std::string TitleText(const wxString& title) {
    std::string text;
    for (char c : title.utf8_string()) {
        switch (c) {
            case '&': text += "&amp;"; break;
            case '<': text += "&lt;"; break;
            case '>': text += "&gt;"; break;
            default: text += c;
        }
    }
    return text;
}

enum class KernelCopy { kDone, kFailed, kNotAvailable };

// Linux copies between two files inside the kernel, as cp does, which saves
// passing every byte through this process. When it cannot (another file
// system, an old kernel, a file such as those of /proc that reports no
// size), nothing has been written yet and the caller copies through a buffer.
// A failure leaves its reason in errno.
KernelCopy CopyInKernel([[maybe_unused]] FILE* in, [[maybe_unused]] FILE* out) {
#ifdef __linux__
    const int from = fileno(in);
    const int to = fileno(out);
    bool copied = false;
    for (;;) {
        const ssize_t count = copy_file_range(from, nullptr, to, nullptr, size_t{1} << 30, 0);
        if (count > 0) {
            copied = true;
            continue;
        }
        if (count == 0) return copied ? KernelCopy::kDone : KernelCopy::kNotAvailable;
        if (errno == EINTR) continue;
        const bool refused = errno == EXDEV || errno == ENOSYS || errno == EINVAL ||
                             errno == EOPNOTSUPP || errno == EBADF || errno == EPERM;
        return refused && !copied ? KernelCopy::kNotAvailable : KernelCopy::kFailed;
    }
#else
    return KernelCopy::kNotAvailable;
#endif
}

// The kernel's copy does not say which side failed; these errors can only
// come from the side being written, the rest are taken as the backup's.
bool IsWriteError(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EROFS ||
           error == EACCES || error == EPERM;
}

void Fail(ExportFailure* failure, ExportProblem problem, int error = 0) {
    if (!failure) return;
    failure->problem = problem;
    failure->error = error;
}

// Copies through a buffer; on failure says which side failed.
bool CopyThroughBuffer(FILE* in, OutputFile& out, ExportFailure* failure) {
    std::vector<char> buffer(kCopyBufferSize);
    for (;;) {
        const size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
        if (got > 0 && std::fwrite(buffer.data(), 1, got, out.stream()) != got) {
            Fail(failure, ExportProblem::kCannotWrite, errno);
            return false;
        }
        if (got < buffer.size()) {
            if (!std::ferror(in)) return true;
            Fail(failure, ExportProblem::kCannotRead);
            return false;
        }
    }
}

bool IsFolder(FILE* stream) {
    struct stat status {};
    return fstat(fileno(stream), &status) == 0 && S_ISDIR(status.st_mode);
}

class PageWriter {
public:
    explicit PageWriter(const std::string& path) : file_(path), ok_(file_.stream() != nullptr) {}
    void Write(const char* data, size_t size) {
        if (ok_ && size > 0 && std::fwrite(data, 1, size, file_.stream()) != size) {
            file_.Failed(errno);
            ok_ = false;
        }
    }
    void Write(const std::string& text) { Write(text.data(), text.size()); }
    bool Commit() { return ok_ && file_.Commit(); }
    int error() const { return file_.error(); }

private:
    OutputFile file_;
    bool ok_;
};

}  // namespace

bool DomainExport::FillTemplate(const wxString& template_path, const wxString& output_path,
                                const std::string& json, const wxString& title,
                                ExportFailure* failure, const std::string& deleted_filter) {
    std::string page;
    const size_t data_at =
        ReadAll(template_path, page) ? page.find(kDataMarker) : std::string::npos;
    const size_t title_at = page.find(kTitleMarker);
    // Without its markers the template would give a page without data.
    if (data_at == std::string::npos || title_at == std::string::npos) {
        Fail(failure, ExportProblem::kNoTemplate);
        return false;
    }

    struct Replacement {
        size_t at;
        size_t length;
        std::string prefix;
        const std::string* body;
        std::string suffix;
    };
    const std::string title_text = TitleText(title);
    std::vector<Replacement> replacements = {
        {data_at, std::strlen(kDataMarker), "var data = ", &json, ";"},
        {title_at, std::strlen(kTitleMarker), "<title>", &title_text, "</title>"},
    };
    // The three markers share no text, so they never overlap.
    const size_t filter_at = deleted_filter.empty() ? std::string::npos : page.find(kDeletedFilterMarker);
    if (filter_at != std::string::npos) {
        replacements.push_back(
            {filter_at, std::strlen(kDeletedFilterMarker), "var deletedFilter = ", &deleted_filter, ";"});
    }
    std::sort(replacements.begin(), replacements.end(),
              [](const Replacement& a, const Replacement& b) { return a.at < b.at; });

    PageWriter writer(output_path.utf8_string());
    size_t done = 0;
    for (const Replacement& replacement : replacements) {
        writer.Write(page.data() + done, replacement.at - done);
        writer.Write(replacement.prefix);
        writer.Write(*replacement.body);
        writer.Write(replacement.suffix);
        done = replacement.at + replacement.length;
    }
    writer.Write(page.data() + done, page.size() - done);
    if (writer.Commit()) return true;
    Fail(failure, ExportProblem::kCannotWrite, writer.error());
    return false;
}

bool DomainExport::CopyFile(const wxString& source, const wxString& destination) {
    const std::string from = source.utf8_string();
    const std::string to = destination.utf8_string();
    // Opening the destination would truncate the source.
    if (IsSameFile(from, to)) return false;
    UniqueFile in(NKfopen(from.c_str(), "rb"));
    if (!in) return false;
    return CopyStream(in.get(), destination);
}

bool DomainExport::CopyStream(FILE* in, const wxString& destination,
                              std::uint64_t modification_time, ExportFailure* failure) {
    if (!in) {
        Fail(failure, ExportProblem::kNotInBackup);
        return false;
    }
    const std::string to = destination.utf8_string();
    // A folder opens like a file on Linux and fails only when read.
    if (IsFolder(in)) {
        Fail(failure, ExportProblem::kCannotRead);
        return false;
    }
    if (StreamReadsFile(in, to)) {
        Fail(failure, ExportProblem::kCannotWrite, EBUSY);
        return false;
    }
    OutputFile out(to);
    if (!out.stream()) {
        Fail(failure, ExportProblem::kCannotWrite, out.error());
        return false;
    }
    out.SetModificationTime(modification_time);

    const KernelCopy kernel = CopyInKernel(in, out.stream());
    if (kernel == KernelCopy::kFailed) {
        const int error = errno;
        Fail(failure,
             IsWriteError(error) ? ExportProblem::kCannotWrite : ExportProblem::kCannotRead, error);
        return false;
    }
    if (kernel == KernelCopy::kNotAvailable && !CopyThroughBuffer(in, out, failure)) return false;
    if (out.Commit()) return true;
    Fail(failure, ExportProblem::kCannotWrite, out.error());
    return false;
}

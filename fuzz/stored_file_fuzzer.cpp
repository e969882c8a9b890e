// Damaged databases and manifests read through the whole service: the
// manifest, the private WAL copies, SQLite and every reader of the kinds
// that use the file. SQLite must report corruption, never crash or spin.
#include "fuzz_support.h"
#include "stored_file_cases.h"

#include "service/backup_info.h"
#include "service/backup_source.h"
#include "service/kind_readers.h"
#include "service/stored_file.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

// The sample backups, written once, and each case's file with its original
// bytes, put back before the next input changes another file.
class Backups {
public:
    Backups() {
        for (const fuzz::StoredFileCase& stored_case : fuzz::StoredFileCases()) {
            std::string& folder = folders_[stored_case.ios];
            if (folder.empty()) {
                folder = scratch_ / ("ios" + std::to_string(stored_case.ios));
                if (!fuzz::WriteSmallSampleBackup(folder, stored_case.ios)) std::abort();
            }
            Original original;
            original.path = fuzz::CaseFilePath(folder, stored_case);
            if (original.path.empty() ||
                !service::ReadSmallFile(original.path, std::uint64_t{64} << 20, &original.bytes)) {
                std::fprintf(stderr, "quillory fuzz: the sample backup lacks %s\n", stored_case.path);
                std::abort();
            }
            originals_.push_back(std::move(original));
        }
    }

    void Read(std::size_t which, const std::uint8_t* data, std::size_t size) {
        if (changed_ != which && changed_ < originals_.size()) Restore(changed_);
        changed_ = which;
        fuzz::WriteInput(originals_[which].path, data, size);

        const fuzz::StoredFileCase& stored_case = fuzz::StoredFileCases()[which];
        std::optional<service::BackupInfo> info = service::ReadBackupInfo(folders_[stored_case.ios]);
        if (!info) std::abort();  // only Info.plist makes a backup, and it is never touched
        service::BackupSource source(std::move(*info));
        for (int kind : stored_case.kinds) service::ReadKind(source, kind);
    }

private:
    struct Original {
        std::string path;
        std::string bytes;
    };
    void Restore(std::size_t which) {
        const Original& original = originals_[which];
        fuzz::WriteInput(original.path, reinterpret_cast<const std::uint8_t*>(original.bytes.data()),
                         original.bytes.size());
    }

    TempDir scratch_;
    std::map<int, std::string> folders_;  // by iOS version
    std::vector<Original> originals_;      // by case
    std::size_t changed_ = SIZE_MAX;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Backups backups;
    if (size == 0) return 0;
    backups.Read(data[0] % fuzz::StoredFileCases().size(), data + 1, size - 1);
    return 0;
}

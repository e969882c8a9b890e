// Info.plist and Manifest.plist as a backup folder holds them, in either
// format: what the backup list reads, then what an unlock reads. The same
// bytes serve as both files, so every key of both is in reach.
#include "fuzz_support.h"
#include "service/backup_info.h"
#include "service/backup_password.h"
#include "service/keybag.h"
#include "service/plist_value.h"

namespace {

// Deriving keys is slow by design; rounds beyond this would only make the
// fuzzer measure PBKDF2. The keybag parser has its own target.
constexpr std::uint64_t kMostRoundsWorthDeriving = 64;

bool CheapToUnlock(const std::uint8_t* data, std::size_t size) {
    service::PlistPtr manifest = service::ParsePlist({reinterpret_cast<const char*>(data), size});
    if (!manifest || plist_get_node_type(manifest.get()) != PLIST_DICT) return true;
    std::optional<service::Keybag> keybag = service::ParseKeybag(service::DictData(manifest.get(), "BackupKeyBag"));
    return !keybag ||
           std::uint64_t{keybag->iterations} + keybag->double_iterations <= kMostRoundsWorthDeriving;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TempDir folder;
    fuzz::WriteInput(folder / "Info.plist", data, size);
    fuzz::WriteInput(folder / "Manifest.plist", data, size);

    service::ReadBackupInfo(folder.path().string());
    if (CheapToUnlock(data, size)) {
        service::UnlockedBackup unlocked;
        service::UnlockWithPassword(folder.path().string(), "password", &unlocked);
    }
    return 0;
}

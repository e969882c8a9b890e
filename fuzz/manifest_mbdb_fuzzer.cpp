// Manifest.mbdb, the index of backups up to iOS 9: loading it, then the
// lookups the kinds make (one file, and a folder listing).
#include "fuzz_support.h"
#include "service/manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TempDir folder;
    fuzz::WriteInput(folder / "Manifest.mbdb", data, size);

    std::unique_ptr<service::Manifest> manifest = service::OpenManifestMbdb(folder.path().string());
    if (!manifest) return 0;
    manifest->file_count();
    manifest->Find("HomeDomain", "Library/SMS/sms.db");
    manifest->ListFolder("CameraRollDomain", "Media/DCIM");
    manifest->ListFolder("HomeDomain", "");
    return 0;
}

// Kinds 8 and 9: the photos and videos of the camera roll (Media/DCIM) and
// the other originals of the photo library (iCloud Photos, shared albums and
// the photo stream), never the thumbnails, caches and metadata beside them.
// Keys: file_name, path (the stored file), size (bytes, from the manifest)
// and unix_time (when it was taken, in whole seconds since 1970; 0 when
// unknown), and deleted for what is in the photo library's trash. In the
// order they were taken, where Photos.sqlite or the manifest tells it, else
// by path.
#include "service/ascii_text.h"
#include "service/backup_paths.h"
#include "service/deleted_mark.h"
#include "service/kind_readers.h"
#include "service/photo_library_reader.h"
#include "service/record_builder.h"
#include "service/safe_file_name.h"
#include "service/stored_file.h"
#include "service/time_text.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace service {
namespace {

bool IsPhotoOrVideo(const std::string& path) {
    static const std::set<std::string> kExtensions = {"jpg",  "jpeg", "png", "heic", "heif", "gif",
                                                      "tif",  "tiff", "bmp", "webp", "dng",  "mov",
                                                      "mp4",  "m4v",  "3gp", "avi"};
    return kExtensions.count(AsciiLower(ExtensionOf(path))) > 0;
}

// Folders such as DCIM/.MISC hold the library's bookkeeping.
bool InHiddenFolder(const std::string& path) {
    return path.find("/.") != std::string::npos || (!path.empty() && path[0] == '.');
}

struct Photo {
    ManifestListing file;
    std::optional<double> taken;
    bool trashed = false;
};

bool IsUnder(const std::string& path, const StoredPath& folder) {
    const std::string_view prefix = folder.relative_path;
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 && path[prefix.size()] == '/';
}

// The trashed assets under the kind's folders whose files are in the backup
// but not yet listed (a type the list does not know): the user deleted them,
// so they are shown whatever they are.
void AddUnlistedTrash(Manifest& manifest, const LibraryAssets& assets, std::initializer_list<StoredPath> folders,
                      std::vector<Photo>& photos) {
    // The trash is a few assets in a library of thousands: those are found
    // first, then looked for among the photos.
    std::set<std::string> unlisted;
    for (std::string& path : assets.TrashedPaths()) {
        if (InHiddenFolder(path)) continue;
        for (const StoredPath& folder : folders) {
            if (std::string_view(folder.domain) == kPhotosDatabase.domain && IsUnder(path, folder)) {
                unlisted.insert(std::move(path));
                break;
            }
        }
    }
    if (unlisted.empty()) return;
    for (const Photo& photo : photos) unlisted.erase(photo.file.relative_path);
    for (const std::string& path : unlisted) {
        if (std::optional<ManifestFile> file = manifest.Find(kPhotosDatabase.domain, path)) {
            photos.push_back({ManifestListing{path, std::move(*file), std::nullopt}, std::nullopt});
        }
    }
}

PlistPtr PhotoRecords(BackupSource& backup, std::initializer_list<StoredPath> folders) {
    RecordArray records;
    Manifest* manifest = backup.manifest();
    if (!manifest) return records.Release();
    std::vector<Photo> photos;
    bool any_file = false;
    for (const StoredPath& folder : folders) {
        for (ManifestListing& file : manifest->ListFolder(folder.domain, folder.relative_path)) {
            any_file = true;
            if (!IsPhotoOrVideo(file.relative_path) || InHiddenFolder(file.relative_path)) continue;
            photos.push_back({std::move(file), std::nullopt});
        }
    }
    // The library can be large: it is not copied for folders with no file.
    if (!any_file) return records.Release();
    LibraryAssets assets;
    if (auto library = backup.OpenDatabase(kPhotosDatabase.domain, kPhotosDatabase.relative_path)) {
        assets = LibraryAssets(library->db());
    }
    AddUnlistedTrash(*manifest, assets, folders, photos);
    for (Photo& photo : photos) {
        const LibraryAsset* asset = assets.Find(photo.file.relative_path);
        photo.taken = asset && asset->taken ? asset->taken : photo.file.unix_time;
        photo.trashed = asset && asset->trashed;
    }
    // Sorted through pointers: a photo carries four texts.
    std::vector<const Photo*> order;
    order.reserve(photos.size());
    for (const Photo& photo : photos) order.push_back(&photo);
    std::stable_sort(order.begin(), order.end(), [](const Photo* a, const Photo* b) {
        if (a->taken.has_value() != b->taken.has_value()) return a->taken.has_value();
        if (a->taken && *a->taken != *b->taken) return *a->taken < *b->taken;
        return a->file.relative_path < b->file.relative_path;
    });
    for (const Photo* sorted : order) {
        const Photo& photo = *sorted;
        const ManifestFile& stored = photo.file.file;
        std::int64_t size = stored.size >= 0 ? stored.size : RegularFileSize(stored.stored_path);
        RecordDict record;
        record.Text("file_name", SafeFileName(BaseNameOf(photo.file.relative_path)))
            .Text("path", stored.stored_path)
            .Uint("size", size > 0 ? static_cast<std::uint64_t>(size) : 0)
            .Uint("unix_time", UnixSeconds(photo.taken));
        if (photo.trashed) record.Text(kDeletedKey, kRecentlyDeleted);
        records.Append(record.Release());
    }
    return records.Release();
}

}  // namespace

PlistPtr ReadCameraRollKind(BackupSource& backup) { return PhotoRecords(backup, {kCameraRoll}); }

PlistPtr ReadPhotosKind(BackupSource& backup) {
    return PhotoRecords(backup, {kCloudPhotoAssets, kSharedAlbums, kPhotoStream, kMediaPhotoStream});
}

}  // namespace service

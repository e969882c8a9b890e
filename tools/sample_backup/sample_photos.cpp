// The photo library (CameraRollDomain): the camera roll's photos and videos
// under Media/DCIM, the other originals under Media/PhotoData (iCloud Photos
// in CPLAssets and shared albums in PhotoCloudSharingData, iOS 8 and later)
// or the photo stream under Media/PhotoStreamsData (before), thumbnails and
// sidecar files that are no photos, and Photos.sqlite with the time each
// photo was taken (table ZGENERICASSET up to iOS 13, ZASSET from iOS 14; not
// written for iOS 5, whose library had another design).
#include "sample_database.h"
#include "sample_kind_texts.h"
#include "sample_media.h"
#include "sample_random.h"
#include "sample_writers.h"

#include <cstdio>
#include <optional>

namespace sample {
namespace {

constexpr double kDay = 86400;
constexpr std::int64_t kMessagesPerPhoto = 20;
constexpr int kPhotosPerFolder = 1000;
const char kDomain[] = "CameraRollDomain";

struct SamplePhoto {
    std::string path;  // relative to the domain
    enum class Format { kJpeg, kPng, kHeic, kMov } format = Format::kJpeg;
    int width = 0, height = 0;
    std::optional<double> taken;  // the library's capture time; none: no row
    bool file_present = true;
    bool in_camera_roll = true;
    bool trashed = false;  // in the library's "Recently Deleted" (ZTRASHEDSTATE 1)
    int look = -1;         // from 0: one of a few pictures shared by many photos
};

std::vector<SamplePhoto> FixedPhotos(double base, int ios) {
    using Format = SamplePhoto::Format;
    std::vector<SamplePhoto> photos = {
        {"Media/DCIM/100APPLE/IMG_0001.JPG", Format::kJpeg, 640, 480, base - 5 * kDay},
        {"Media/DCIM/100APPLE/IMG_0002.PNG", Format::kPng, 300, 400, base - 1 * kDay},
        {"Media/DCIM/100APPLE/IMG_0004.MOV", Format::kMov, 0, 0, base - 2 * kDay},
        {"Media/DCIM/100APPLE/IMG_0005.JPG", Format::kJpeg, 64, 48, base - 6 * kDay},
        // The same name in the next folder, as the camera starts over.
        {"Media/DCIM/101APPLE/IMG_0001.JPG", Format::kJpeg, 250, 199, base - 4 * kDay},
        // Not in the library: ordered by the manifest's time.
        {"Media/DCIM/100APPLE/IMG_0006.JPG", Format::kJpeg, 120, 90, std::nullopt},
        // In the library, but its file is not in the backup.
        {"Media/DCIM/100APPLE/IMG_0099.JPG", Format::kJpeg, 10, 10, base - 7 * kDay, false},
    };
    if (ios >= 11) photos.push_back({"Media/DCIM/100APPLE/IMG_0003.HEIC", Format::kHeic, 320, 240, base - 3 * kDay});
    if (ios >= 8) {
        photos.push_back({"Media/PhotoData/CPLAssets/group12/5C1E2F3A-7B8C-4D9E-A0F1-B2C3D4E5F6A7.JPG", Format::kJpeg,
                          400, 300, base - 8 * kDay, true, false});
        photos.push_back({"Media/PhotoData/CPLAssets/group40/0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9.HEIC",
                          Format::kJpeg, 10, 10, base - 9 * kDay, false, false});
        photos.push_back({"Media/PhotoData/PhotoCloudSharingData/1234567890/5A6B7C8D-ALBUM/100CLOUD/IMG_0001.JPG",
                          Format::kJpeg, 200, 150, std::nullopt, true, false});
    } else {
        photos.push_back({"Media/PhotoStreamsData/1020202307/100APPLE/IMG_0153.JPG", Format::kJpeg, 200, 150,
                          std::nullopt, true, false});
    }
    return photos;
}

// Photos the user deleted, still in the library's trash (which came with
// iOS 9): one whose file is in the backup, one whose file is of a type the
// camera roll's list does not know, one whose file is gone.
std::vector<SamplePhoto> TrashedPhotos(double base, int ios) {
    if (ios < 9) return {};
    using Format = SamplePhoto::Format;
    std::vector<SamplePhoto> photos = {
        {text::kTrashedPhotoPath, Format::kJpeg, 80, 60, base - 1.5 * kDay},
        {text::kTrashedUnlistedPhotoPath, Format::kJpeg, 60, 80, base - 2.5 * kDay},
        {text::kTrashedGonePhotoPath, Format::kJpeg, 10, 10, base - 3.5 * kDay, false},
    };
    for (SamplePhoto& photo : photos) photo.trashed = true;
    return photos;
}

// A large camera roll: photos a camera takes, one a day or so over years, in
// folders of a thousand as the camera numbers them. Few distinct pictures:
// drawing and encoding ten thousand would take minutes.
constexpr int kRollLooks = 16;
constexpr int kRollWidth = 1024;
constexpr int kRollHeight = 768;

std::vector<SamplePhoto> RollPhotos(std::int64_t count, double base, SampleRandom& random) {
    std::vector<SamplePhoto> photos;
    photos.reserve(static_cast<size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        char path[64];
        // Folders from 200APPLE on: the bulk photos of a large scale take the first hundreds.
        std::snprintf(path, sizeof path, "Media/DCIM/%03dAPPLE/IMG_%04d.JPG", 200 + static_cast<int>(i / kPhotosPerFolder),
                      static_cast<int>(i % kPhotosPerFolder) + 1);
        SamplePhoto photo{path, SamplePhoto::Format::kJpeg, kRollWidth, kRollHeight,
                          base - 20 * kDay - static_cast<double>(random.Below(5 * 365 * 24)) * 3600};
        photo.look = static_cast<int>(i % kRollLooks);
        photos.push_back(std::move(photo));
    }
    return photos;
}

std::string Encode(const SamplePhoto& photo, std::uint64_t seed) {
    using Format = SamplePhoto::Format;
    if (photo.format == Format::kMov) return MovLikeVideo(seed, 48 * 1024);
    const RgbImage image = DrawPhoto(photo.width, photo.height, seed);
    switch (photo.format) {
        case Format::kPng: return EncodePng(image);
        case Format::kHeic: return EncodeHeic(image);
        default: return EncodeJpeg(image);
    }
}

// Photos.sqlite: one row per asset, its folder relative to Media/ for the
// camera roll and to Media/PhotoData/ for the other originals.
std::string LibrarySchema(int ios) {
    const std::string table = ios >= 14 ? "ZASSET" : "ZGENERICASSET";
    std::string schema = "CREATE TABLE " + table +
                         " (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZCOMPLETE INTEGER, ZHEIGHT INTEGER, "
                         "ZKIND INTEGER, ZORIENTATION INTEGER, ZSAVEDASSETTYPE INTEGER, ZWIDTH INTEGER, "
                         "ZADDITIONALATTRIBUTES INTEGER, ZDATECREATED TIMESTAMP, ZMODIFICATIONDATE TIMESTAMP, "
                         "ZDIRECTORY VARCHAR, ZFILENAME VARCHAR, ZUNIFORMTYPEIDENTIFIER VARCHAR, ZUUID VARCHAR";
    if (ios >= 9) schema += ", ZTRASHEDSTATE INTEGER, ZHIDDEN INTEGER, ZFAVORITE INTEGER, ZADDEDDATE TIMESTAMP";
    if (ios >= 10) schema += ", ZLATITUDE FLOAT, ZLONGITUDE FLOAT";
    schema +=
        ");"
        "CREATE TABLE ZADDITIONALASSETATTRIBUTES (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "
        "ZASSET INTEGER, ZORIGINALFILENAME VARCHAR);"
        "CREATE TABLE Z_PRIMARYKEY (Z_ENT INTEGER PRIMARY KEY, Z_NAME VARCHAR, Z_SUPER INTEGER, Z_MAX INTEGER);"
        "CREATE TABLE Z_METADATA (Z_VERSION INTEGER PRIMARY KEY, Z_UUID VARCHAR(255), Z_PLIST BLOB);"
        "INSERT INTO Z_PRIMARYKEY VALUES (1, 'AdditionalAssetAttributes', 0, 0), (3, 'Asset', 0, 0);"
        "CREATE INDEX " + table + "_ZDIRECTORY ON " + table + " (ZDIRECTORY, ZFILENAME);";
    return schema;
}

void WriteLibrary(BackupWriter& writer, const std::vector<SamplePhoto>& photos, int ios) {
    const std::string table = ios >= 14 ? "ZASSET" : "ZGENERICASSET";
    WriteStoredDatabase(
        writer, kDomain, "Media/PhotoData/Photos.sqlite",
        [&](SampleDb& db) {
            db.Exec(LibrarySchema(ios));
            auto asset = db.Prepare("INSERT INTO " + table +
                                    " (Z_PK, Z_ENT, Z_OPT, ZCOMPLETE, ZHEIGHT, ZKIND, ZSAVEDASSETTYPE, ZWIDTH, "
                                    "ZADDITIONALATTRIBUTES, ZDATECREATED, ZMODIFICATIONDATE, ZDIRECTORY, ZFILENAME, "
                                    "ZUUID) VALUES (?, 3, 1, 1, ?, ?, 3, ?, ?, ?, ?, ?, ?, ?)");
            std::unique_ptr<SampleStatement> trash;
            if (ios >= 9) trash = db.Prepare("UPDATE " + table + " SET ZTRASHEDSTATE = 1 WHERE Z_PK = ?");
            auto attributes = db.Prepare("INSERT INTO ZADDITIONALASSETATTRIBUTES VALUES (?, 1, 1, ?, ?)");
            db.Exec("BEGIN");
            std::int64_t key = 0;
            for (const SamplePhoto& photo : photos) {
                if (!photo.taken) continue;
                ++key;
                const size_t slash = photo.path.rfind('/');
                std::string folder = photo.path.substr(0, slash);
                const std::string name = photo.path.substr(slash + 1);
                const std::string prefix = photo.in_camera_roll ? "Media/" : "Media/PhotoData/";
                folder = folder.substr(prefix.size());
                const double taken = *photo.taken - kCocoaEpochUnix;
                const bool video = photo.format == SamplePhoto::Format::kMov;
                asset->Run(key, photo.height, video ? 1 : 0, photo.width, key, taken, taken, folder, name,
                           "UUID-" + std::to_string(key));
                attributes->Run(key, key, name);
                if (photo.trashed && trash) trash->Run(key);
            }
            db.Exec("COMMIT");
        },
        nullptr);
}

}  // namespace

void WritePhotos(WriterContext& context) {
    const int ios = context.options.ios;
    const double base = context.content.base_date;
    std::vector<SamplePhoto> photos = FixedPhotos(base, ios);
    // Bulk photos are small in bytes: volume for the lists, not for the
    // thumbnails (their own benchmark draws large photos).
    const std::int64_t bulk = context.options.bulk_messages / kMessagesPerPhoto;
    SampleRandom random(context.options.seed * 8191 + static_cast<std::uint64_t>(ios));
    for (std::int64_t i = 0; i < bulk; ++i) {
        char path[64];
        std::snprintf(path, sizeof path, "Media/DCIM/%03dAPPLE/IMG_%04d.JPG",
                      102 + static_cast<int>(i / kPhotosPerFolder), static_cast<int>(i % kPhotosPerFolder) + 1);
        photos.push_back({path, SamplePhoto::Format::kJpeg, 32, 24,
                          base - 10 * kDay - static_cast<double>(random.Below(3 * 365)) * kDay});
    }
    // After the others, which keep their rows and their bytes.
    for (SamplePhoto& photo : TrashedPhotos(base, ios)) photos.push_back(std::move(photo));
    for (SamplePhoto& photo : RollPhotos(context.options.camera_roll_photos, base, random))
        photos.push_back(std::move(photo));
    std::vector<std::string> looks(kRollLooks);
    for (size_t i = 0; i < photos.size(); ++i) {
        const SamplePhoto& photo = photos[i];
        if (!photo.file_present) continue;
        std::string* look = photo.look >= 0 ? &looks[static_cast<size_t>(photo.look)] : nullptr;
        if (look && look->empty()) *look = Encode(photo, context.options.seed * 131 + static_cast<size_t>(photo.look));
        const std::string bytes = look ? *look : Encode(photo, context.options.seed * 131 + i);
        if (bytes.empty()) continue;  // no HEVC encoder here
        context.writer.AddFileBytes(kDomain, photo.path, bytes);
        ++(photo.in_camera_roll ? context.summary.camera_roll : context.summary.photos);
        if (photo.trashed) ++context.summary.recently_deleted_camera_roll;
    }
    // What is no photo: the edits' sidecar, the camera's bookkeeping and the
    // library's thumbnails.
    context.writer.AddFileBytes(kDomain, "Media/DCIM/100APPLE/IMG_0002.AAE",
                                "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>");
    context.writer.AddFileBytes(kDomain, "Media/DCIM/.MISC/Info.plist",
                                "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>");
    context.writer.AddFileBytes(kDomain, "Media/PhotoData/Thumbnails/V2/DCIM/100APPLE/IMG_0001.JPG/5003.JPG",
                                EncodeJpeg(DrawPhoto(32, 24, 5003)));
    if (ios >= 6) WriteLibrary(context.writer, photos, ios);
}

}  // namespace sample

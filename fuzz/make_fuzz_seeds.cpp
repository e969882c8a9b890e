// make-fuzz-seeds OUT FIXTURES: the starting inputs of every fuzz target,
// taken from sample backups that the fixture builder writes and from the
// real files in FIXTURES. Seeds are made, never stored in the project.
#include "carve_cases.h"
#include "sample_typedstream.h"
#include "stored_file_cases.h"

#include "../tests/support/exif_segment.h"

#include "service/file_type.h"
#include "service/manifest.h"
#include "service/plist_value.h"
#include "service/sqlite_db.h"
#include "service/stored_file.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// 4 << 20 is 4 MiB (4,194,304 bytes): Add drops larger seeds, and every file read here is given
// this limit.
constexpr std::uint64_t kLargestSeed = std::uint64_t{4} << 20;
// Appended as a LIMIT to every AddRows query, so one query yields at most 12 seeds.
constexpr int kRowsPerQuery = 12;

// Writes each seed to ROOT/target/seed-N, numbering each target separately from 1, and keeps the
// counts for the closing summary.
class SeedWriter {
public:
    explicit SeedWriter(fs::path root) : root_(std::move(root)) {}

    void Add(const std::string& target, std::string_view bytes) {
        // Skipped values return before the count is raised, so a target's seed numbers stay
        // consecutive.
        if (bytes.empty() || bytes.size() > kLargestSeed) return;
        const fs::path folder = root_ / target;
        fs::create_directories(folder);
        // The count is raised before naming, so a target's first seed is seed-1; the default
        // ofstream mode truncates, so a rerun into the same OUT overwrites seeds with the same
        // numbers.
        const int number = ++counts_[target];
        std::ofstream out(folder / ("seed-" + std::to_string(number)), std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    void AddFile(const std::string& target, const fs::path& path) {
        std::string bytes;
        // A file that ReadSmallFile cannot read within the limit adds nothing.
        if (service::ReadSmallFile(path.string(), kLargestSeed, &bytes)) Add(target, bytes);
    }
    // The first bytes of every non-empty value of a query's first column.
    void AddRows(const std::string& target, const fs::path& database, const std::string& sql,
                 std::size_t prefix = kLargestSeed) {
        std::unique_ptr<service::SqliteDb> db =
            service::SqliteDb::Open(database.string(), service::SqliteDb::Mode::kImmutable);
        // When the database cannot be opened, for example when a sample backup lacks that stored
        // file, the query adds nothing.
        if (!db) return;
        // ok() is tested each time round, so a query that fails to prepare adds nothing; prefix
        // cuts each value short, and Add then drops the empty ones.
        service::SqliteStatement statement = db->Prepare(sql + " LIMIT " + std::to_string(kRowsPerQuery));
        while (statement.ok() && statement.Step()) Add(target, statement.Bytes(0).substr(0, prefix));
    }
    void Summarise() const {
        // Targets print in name order, as the map keeps them; a target that got no seed is not
        // listed.
        for (const auto& [target, count] : counts_) std::printf("%-22s %d seeds\n", target.c_str(), count);
    }

private:
    fs::path root_;
    std::map<std::string, int> counts_;
};

std::string Stored(const fs::path& backup, const char* domain, const char* path, int ios) {
    // StoredPathOf is told whether the backup is iOS 10 or later, since the layout it uses depends
    // on that.
    return service::StoredPathOf(backup.string(), service::FileIdOf(domain, path), ios >= 10);
}

// Feeds the targets from one sample backup: its plists, keybag and manifest first, then, for
// unencrypted backups only, the stored databases and the leading bytes of every file.
void AddBackupSeeds(SeedWriter& seeds, const fs::path& backup, int ios, bool encrypted) {
    seeds.AddFile("backup_plists", backup / "Info.plist");
    seeds.AddFile("backup_plists", backup / "Manifest.plist");
    if (encrypted) {
        // The keybag is a data value inside Manifest.plist, so it is taken out of the parsed plist
        // rather than added as a file.
        service::PlistPtr manifest = service::ReadPlistFile((backup / "Manifest.plist").string());
        seeds.Add("keybag", service::DictData(manifest.get(), "BackupKeyBag"));
    }
    seeds.AddFile("manifest_mbdb", backup / "Manifest.mbdb");
    seeds.AddRows("archived_file", backup / "Manifest.db", "SELECT file FROM Files WHERE flags = 1");
    if (encrypted) return;  // the stored files of an encrypted backup are ciphertext

    seeds.AddRows("note_body", Stored(backup, "AppDomainGroup-group.com.apple.notes", "NoteStore.sqlite", ios),
                  "SELECT ZDATA FROM ZICNOTEDATA");
    seeds.AddRows("html_text", Stored(backup, "HomeDomain", "Library/Notes/notes.sqlite", ios),
                  "SELECT ZCONTENT FROM ZNOTEBODY");
    seeds.AddRows("typedstream", Stored(backup, "HomeDomain", "Library/SMS/sms.db", ios),
                  "SELECT attributedBody FROM message WHERE attributedBody IS NOT NULL");
    // One hand-made body per layout, so both shapes are seeded whatever layout the sample messages
    // use.
    for (sample::BodyLayout layout : {sample::BodyLayout::kMutableString, sample::BodyLayout::kClassReference}) {
        seeds.Add("typedstream", sample::AttributedBody("seed text", layout));
    }
    seeds.AddFile("wal_pages", Stored(backup, "HomeDomain", "Library/SMS/sms.db-wal", ios));
    // The EXIF block sits at the start of a photo; its first 64 KiB hold it.
    std::set<std::string> file_types;
    // Every file is read once into head; head stays empty when the entry is not a regular file or
    // reading fails, and the prefix checks below then fail.
    for (const auto& entry : fs::recursive_directory_iterator(backup)) {
        std::string head;
        if (entry.is_regular_file() && entry.file_size() > 3 &&
            service::ReadSmallFile(entry.path().string(), kLargestSeed, &head) && head.compare(0, 2, "\xFF\xD8") == 0) {
            // Each photo as it is, and with the segment that iPhones add,
            // in both byte orders.
            const std::string photo = head.substr(0, 64 << 10);
            seeds.Add("exif_thumbnail", photo);
            // The photo's first 4096 bytes serve as the embedded thumbnail; the third argument set
            // to true gives the other byte order.
            seeds.Add("exif_thumbnail", WithExifThumbnail(photo, photo.substr(0, 4096)));
            seeds.Add("exif_thumbnail", WithExifThumbnail(photo, photo.substr(0, 4096), true));
        }
        // The first bytes of each kind of file the backup stores, sent
        // files among them.
        const std::string type = service::MimeTypeOfBytes(head);
        // insert(...).second is true only the first time a type is seen, so each detected type
        // adds a single seed of kFileTypeHeadBytes bytes.
        if (!type.empty() && file_types.insert(type).second) {
            seeds.Add("file_type", head.substr(0, service::kFileTypeHeadBytes));
        }
        // The photos' headers, whatever their format.
        for (const char* magic : {"\xFF\xD8\xFF", "\x89PNG", "GIF8", "BM", "II*", "MM"}) {
            if (!head.empty() && head.compare(0, std::strlen(magic), magic) == 0) {
                seeds.Add("image_header", head.substr(0, 64 << 10));
            }
        }
        // PNGs whole, for the screenshot decoder to read through.
        if (head.compare(0, 4, "\x89PNG") == 0) seeds.Add("png_pixels", head);
        // And JPEGs, for the thumbnails' reader of their DC coefficients.
        if (head.compare(0, 3, "\xFF\xD8\xFF") == 0) seeds.Add("jpeg_eighth", head);
    }
}

// Each seed is one byte holding the case's index, then the file's bytes; backups.at throws if a
// case names an iOS that main wrote no plain backup for, so every case's ios must be among them.
void AddStoredFileSeeds(SeedWriter& seeds, const std::map<int, fs::path>& backups) {
    const auto& cases = fuzz::StoredFileCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::string bytes;
        const std::string path = fuzz::CaseFilePath(backups.at(cases[i].ios).string(), cases[i]);
        // CaseFilePath returns an empty path for a missing top-level file; reading that fails and
        // the case is skipped without using up a seed number.
        if (!service::ReadSmallFile(path, kLargestSeed, &bytes)) continue;
        seeds.Add("stored_file", std::string(1, static_cast<char>(i)) + bytes);
    }
}

void AddFixtureSeeds(SeedWriter& seeds, const fs::path& fixtures) {
    std::error_code error;
    // The error_code overload makes a FIXTURES folder that cannot be opened yield no seeds instead
    // of throwing.
    for (const auto& entry : fs::recursive_directory_iterator(fixtures, error)) {
        if (!entry.is_regular_file()) continue;
        const fs::path& path = entry.path();
        const std::string name = path.filename().string();
        if (path.extension() == ".plist") seeds.AddFile("backup_plists", path);
        if (path.parent_path().filename() == "notes-bodies") seeds.AddFile("note_body", path);
        if (name == "Manifest.db") seeds.AddRows("archived_file", path, "SELECT file FROM Files WHERE flags = 1");
        if (name.find("NoteStore") != std::string::npos) seeds.AddRows("note_body", path, "SELECT ZDATA FROM ZICNOTEDATA");
        if (name.find("sms.db") != std::string::npos) {
            seeds.AddRows("typedstream", path, "SELECT attributedBody FROM message WHERE attributedBody IS NOT NULL");
        }
        if (name == "notes.sqlite") seeds.AddRows("html_text", path, "SELECT ZCONTENT FROM ZNOTEBODY");
        // Any name ending in -wal; the size test keeps compare inside the name.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, "-wal") == 0) seeds.AddFile("wal_pages", path);
    }
}

// Prefixes a four-byte big-endian length, the framing TakePart in the sqlite_carver target undoes.
// Example: a 4096-byte database gives 00 00 10 00, then its bytes.
std::string Framed(const std::string& bytes) {
    std::string length(4, '\0');
    for (int i = 0; i < 4; ++i) length[i] = static_cast<char>(bytes.size() >> (24 - 8 * i));
    return length + bytes;
}

// The carver's own test databases, each with its -wal and -journal framed
// as the carver's target reads them.
void AddCarverSeeds(SeedWriter& seeds, const fs::path& folder) {
    fs::create_directories(folder);
    for (const std::string& name : carve_fixture::CaseNames()) {
        const std::string database = carve_fixture::WriteCase(folder.string(), name);
        std::string db, wal, journal;
        // An empty wal string is framed as length zero, which the carver target turns into no WAL
        // at all; an empty journal likewise means none.
        service::ReadSmallFile(database, kLargestSeed, &db);
        service::ReadSmallFile(database + "-wal", kLargestSeed, &wal);
        service::ReadSmallFile(database + "-journal", kLargestSeed, &journal);
        // The journal goes unframed, as the target takes it from whatever remains.
        seeds.Add("sqlite_carver", Framed(db) + Framed(wal) + journal);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-fuzz-seeds OUT FIXTURES\n");
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path backups_root = out / "backups";
    // Sample backups live under OUT/backups only while seeds are taken; clearing it first removes
    // any left from an earlier run.
    fs::remove_all(backups_root);
    SeedWriter seeds(out);

    std::map<int, fs::path> plain;
    for (int ios : {5, 8, 9, 12, 17}) {
        plain[ios] = backups_root / ("ios" + std::to_string(ios));
        // A backup that cannot be written ends the run with status 1, leaving OUT/backups in
        // place.
        if (!fuzz::WriteSmallSampleBackup(plain[ios].string(), ios)) return 1;
        AddBackupSeeds(seeds, plain[ios], ios, false);
    }
    // Encrypted samples use the same password the backup_plists target tries, so its unlock seeds
    // reach key derivation.
    for (int ios : {9, 17}) {
        const fs::path folder = backups_root / ("ios" + std::to_string(ios) + "-encrypted");
        if (!fuzz::WriteSmallSampleBackup(folder.string(), ios, "password")) return 1;
        AddBackupSeeds(seeds, folder, ios, true);
    }
    // Runs after the loop, because the cases look their files up in the plain backups written
    // there.
    AddStoredFileSeeds(seeds, plain);
    AddFixtureSeeds(seeds, argv[2]);
    // Written under backups_root, so the removal below deletes these databases too.
    AddCarverSeeds(seeds, backups_root / "carve");
    fs::remove_all(backups_root);
    seeds.Summarise();
    return 0;
}

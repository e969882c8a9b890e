/*
 * Defines the base backups and the named variants. Each variant is a Damage, a function of a
 * DamageContext that breaks one thing in a copied backup. The factory helpers build those
 * functions for the backup's own top files and for stored files that DamageContext::File and Db
 * locate. Random damage draws from the context's stream. StoredFrom reaches a donor base's
 * database through the context's base_folder callback, which may write that base first.
 */
#include "corrupt_variants.h"

#include "hostile_plists.h"
#include "keybag_damage.h"
#include "sample_note_body.h"

#include <filesystem>
#include <stdexcept>

namespace corrupt {

namespace fs = std::filesystem;

const char kPassword[] = "corrupt c\xC3\xB6rpus";

// A function-local static, built on the first call and shared afterwards; each Base is listed
// once, so BaseOf's search finds one entry at most.
const std::vector<BaseBackup>& BaseBackups() {
    static const std::vector<BaseBackup> bases = {
        {Base::kIos17, 17, false},
        {Base::kIos17Encrypted, 17, true},
        {Base::kIos9, 9, false},  // Manifest.mbdb, a flat folder, an XML Info.plist
        {Base::kIos5, 5, false},  // the oldest schemas, put into newer backups
    };
    return bases;
}

const BaseBackup& BaseOf(Base base) {
    for (const BaseBackup& backup : BaseBackups()) {
        if (backup.base == base) return backup;
    }
    // An unlisted Base throws logic_error; WriteCorruptBackups reports it like any other
    // exception.
    throw std::logic_error("no such base backup");
}

std::string DamageContext::File(const Place& place) const {
    // The last argument tells whether the backup's iOS is 10 or later: true for the iOS 17 bases,
    // false for the iOS 9 and iOS 5 ones.
    return Stored(folder, place.domain, place.path, ios >= 10);
}

StoredDatabase DamageContext::Db(const Place& place) const {
    return StoredDb(folder, place.domain, place.path, ios >= 10);
}

StoredDatabase DamageContext::DbOf(Base base, const Place& place) const {
    // Uses the donor's folder and the donor's iOS, not this copy's, to set the flag.
    return StoredDb(base_folder(base), place.domain, place.path, BaseOf(base).ios >= 10);
}

namespace {

// One page is what the one-page variants keep, and the unit in which the freelist damage counts
// pages.
constexpr std::size_t kPageSize = 4096;

// Each Place is a domain and a path within it; kOldCallHistory is only a donor place, in another
// domain and at another path than kCallHistory.
const Place kSms{"HomeDomain", "Library/SMS/sms.db"};
const Place kAddressBook{"HomeDomain", "Library/AddressBook/AddressBook.sqlitedb"};
const Place kCallHistory{"HomeDomain", "Library/CallHistoryDB/CallHistory.storedata"};
const Place kOldCallHistory{"WirelessDomain", "Library/CallHistory/call_history.db"};
const Place kNoteStore{"AppDomainGroup-group.com.apple.notes", "NoteStore.sqlite"};
const Place kCalendar{"HomeDomain", "Library/Calendar/Calendar.sqlitedb"};
const Place kCameraRollPhoto{"CameraRollDomain", "Media/DCIM/100APPLE/IMG_0001.JPG"};

// The backup's own files, beside the stored ones.
std::string Top(const DamageContext& c, const char* name) { return c.folder + "/" + name; }

// Cuts a file to about half its length, inside a cipher block: an
// encrypted file no longer decrypts to whole blocks.
void CutMidBlock(const std::string& path) {
    constexpr std::size_t kBlock = 16;
    // Worked: 1000 bytes give 500, then 500/16*16 = 496, then plus 8 = 504; every result is 8 past
    // a multiple of 16.
    TruncateTo(path, ReadFile(path).size() / 2 / kBlock * kBlock + kBlock / 2);
}

Damage CutTop(const char* name, double fraction) {
    // The factories capture by value because their lambdas live on in the static variant list
    // after the factory returns; name is a string literal's pointer.
    return [=](const DamageContext& c) { Truncate(Top(c, name), fraction); };
}
Damage EmptyTop(const char* name) {
    return [=](const DamageContext& c) { WriteFile(Top(c, name), std::string()); };
}
Damage RemoveTop(const char* name) {
    return [=](const DamageContext& c) { fs::remove(Top(c, name)); };
}
Damage ScrambleTop(const char* name) {
    return [=](const DamageContext& c) { ScrambleFile(Top(c, name), *c.random); };
}
Damage ReplaceTop(const char* name, std::function<std::string(const std::string& bytes)> replace) {
    return [=](const DamageContext& c) { WriteFile(Top(c, name), replace(ReadFile(Top(c, name)))); };
}
Damage LockTop(const char* name) {
    // Clears every permission bit on the file.
    return [=](const DamageContext& c) { fs::permissions(Top(c, name), fs::perms::none); };
}

Damage RemoveStored(Place place) {
    return [=](const DamageContext& c) { fs::remove(c.File(place)); };
}
Damage CutStoredToPage(Place place) {
    return [=](const DamageContext& c) { TruncateTo(c.File(place), kPageSize); };
}
Damage CutStoredMidBlock(Place place) {
    return [=](const DamageContext& c) { CutMidBlock(c.File(place)); };
}
// A freelist that lies: the header names the last page as its first trunk,
// which names itself as the next one and claims more leaves than a page holds.
Damage LoopStoredFreelist(Place place) {
    return [=](const DamageContext& c) {
        std::string bytes = ReadFile(c.File(place));
        const std::size_t pages = bytes.size() / kPageSize;
        // A file with fewer than two pages has no page besides the first to name, so it is left
        // alone.
        if (pages < 2) return;
        // Writes a 32-bit number with its most significant byte first.
        auto put32 = [&](std::size_t at, std::uint32_t value) {
            for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
        };
        // Worked: a 40960-byte file has 10 pages, so offset 32 gets 10; the last page starts at
        // byte 36864 and gets 10 as its next trunk and 0xffffffff as its leaf count.
        put32(32, static_cast<std::uint32_t>(pages));
        put32(36, 0x7fffffff);
        put32((pages - 1) * kPageSize, static_cast<std::uint32_t>(pages));
        put32((pages - 1) * kPageSize + 4, 0xffffffff);
        WriteFile(c.File(place), bytes);
    };
}
Damage ScrambleStored(Place place) {
    return [=](const DamageContext& c) { ScrambleFile(c.File(place), *c.random); };
}
Damage LockStored(Place place) {
    return [=](const DamageContext& c) { fs::permissions(c.File(place), fs::perms::none); };
}
// The database of another iOS generation in the place of this one's.
Damage StoredFrom(Base donor, Place from, Place to) {
    // DbOf may write the donor base at this point, through the context's callback.
    return [=](const DamageContext& c) { ReplaceDatabase(c.Db(to), c.DbOf(donor, from)); };
}

// A note body of 60 MB of text, gzipped to some tens of kilobytes.
const std::string& InflatingNoteBody() {
    // 60u << 20 is 62914560 bytes of 'n'; built once on first use and shared by every caller.
    static const std::string body = sample::Gzip(sample::NoteBodyProtobuf(std::string(60u << 20, 'n')));
    return body;
}

Damage ChangeManifestDb(const char* sql) {
    return [=](const DamageContext& c) { ChangeDatabase({Top(c, "Manifest.db"), std::string()}, sql); };
}

// The first note body that has one, replaced by what SQL makes of it.
Damage ChangeNoteBody(std::function<std::string(const DamageContext&)> new_body) {
    return [=](const DamageContext& c) {
        // new_body returns SQL, a blob literal or an expression over ZDATA, which is pasted in as
        // is; only the lowest Z_PK whose body is not empty changes.
        ChangeDatabase(c.Db(kNoteStore), "UPDATE ZICNOTEDATA SET ZDATA = " + new_body(c) +
                                             " WHERE Z_PK = (SELECT MIN(Z_PK) FROM ZICNOTEDATA WHERE "
                                             "length(ZDATA) > 0)");
    };
}
std::string HexBlob(const std::string& bytes) {
    static const char kHex[] = "0123456789abcdef";
    // Worked: the bytes 0x01 0xab give x'01ab', two lowercase digits per byte, high nibble first;
    // the unsigned char cast keeps bytes above 0x7f from indexing below zero.
    std::string sql = "x'";
    for (char byte : bytes) {
        sql += kHex[static_cast<unsigned char>(byte) >> 4];
        sql += kHex[static_cast<unsigned char>(byte) & 15];
    }
    return sql + "'";
}

// Cuts Manifest.mbdb inside the record of a stored file, half-way through
// its path: the records before it are whole, the rest is gone.
Damage CutMbdbInRecordOf(Place place) {
    return [=](const DamageContext& c) {
        const std::string path = Top(c, "Manifest.mbdb");
        const std::string bytes = ReadFile(path);
        const std::string relative = place.path;
        // Takes the first place where the path appears; throwing when it is absent keeps a variant
        // from being written undamaged.
        const size_t at = bytes.find(relative);
        if (at == std::string::npos) throw std::runtime_error(path + " has no record of " + relative);
        // For example, "Library/SMS/sms.db" has 18 bytes, so the file ends after its first 9,
        // "Library/S".
        WriteFile(path, bytes.substr(0, at + relative.size() / 2));
    };
}

Damage ScrambleMbdbHeader() {
    return [](const DamageContext& c) {
        const std::string path = Top(c, "Manifest.mbdb");
        std::string bytes = ReadFile(path);
        // The first six bytes come from the variant's random stream; the file keeps its length.
        bytes.replace(0, 6, RandomBytes(*c.random, 6));
        WriteFile(path, bytes);
    };
}

// A folder link that leads back to the folder it is in: a walker that
// follows links never ends.
Damage LinkToParent() {
    return [](const DamageContext& c) {
        // The link, named up, sits in the folder that holds sms.db and names "..".
        fs::create_directory_symlink("..", fs::path(c.File(kSms)).parent_path() / "up");
    };
}
Damage LinkToItself() {
    // A relative link named loop in the backup's top folder whose target is its own name.
    return [](const DamageContext& c) { fs::create_symlink("loop", Top(c, "loop")); };
}
// The stored file becomes a link to a link back to it.
Damage StoredAsLinkLoop(Place place) {
    return [=](const DamageContext& c) {
        const fs::path stored = c.File(place);
        // Both targets are plain names resolved in the stored file's folder: a stored file abcd
        // becomes a link to abcd.loop, which links back to abcd. The file is removed first because
        // create_symlink refuses an existing path.
        const std::string other = stored.filename().string() + ".loop";
        fs::remove(stored);
        fs::create_symlink(other, stored);
        fs::create_symlink(stored.filename(), stored.parent_path() / other);
    };
}

// The stored file becomes a link to a file outside the backup: a reader
// that follows it would show and export that file as the photo.
Damage StoredAsLinkOut(Place place, const char* target) {
    return [=](const DamageContext& c) {
        const fs::path stored = c.File(place);
        fs::remove(stored);
        // Removed first, since create_symlink does not replace an existing file.
        fs::create_symlink(target, stored);
    };
}

Damage Keybag(std::function<void(std::string*)> change) {
    return [=](const DamageContext& c) { ChangeKeybag(c.folder, change); };
}

// Protection classes of the sample's keybag: none of its files use class
// 1, they are kept under class 3 and Manifest.db under class 4.
constexpr std::uint32_t kUnusedClass = 1;
constexpr std::uint32_t kFileClass = 3;
constexpr std::uint32_t kManifestClass = 4;

}  // namespace

const std::vector<Variant>& Variants() {
    // This order is the order of writing and of VariantNames; each name also becomes a folder
    // under out.
    static const std::vector<Variant> variants = {
        {"info-plist-garbage", Base::kIos17, ScrambleTop("Info.plist")},
        {"info-plist-cut-binary", Base::kIos17, CutTop("Info.plist", 0.5)},
        {"info-plist-cut-xml", Base::kIos9, CutTop("Info.plist", 0.5)},
        {"info-plist-empty", Base::kIos17, EmptyTop("Info.plist")},
        {"info-plist-missing", Base::kIos17, RemoveTop("Info.plist")},
        {"info-plist-nested-deep", Base::kIos17,
         ReplaceTop("Info.plist", [](const std::string&) { return NestedBinaryPlist(200000); })},
        {"info-plist-shared-square", Base::kIos17,
         ReplaceTop("Info.plist", [](const std::string&) { return SquareOfReferences(6000); })},
        {"info-plist-nul-in-name", Base::kIos17, ReplaceTop("Info.plist", [](const std::string& bytes) {
             return WithNulInString(bytes, "Device Name", "Phone", "Name");
         })},

        {"manifest-plist-garbage", Base::kIos17, ScrambleTop("Manifest.plist")},
        {"manifest-plist-nested-deep", Base::kIos17,
         ReplaceTop("Manifest.plist", [](const std::string&) { return NestedBinaryPlist(200000); })},
        {"manifest-plist-shared-square", Base::kIos17,
         ReplaceTop("Manifest.plist", [](const std::string&) { return SquareOfReferences(6000); })},

        {"manifest-db-cut-half", Base::kIos17, CutTop("Manifest.db", 0.5)},
        {"manifest-db-one-page", Base::kIos17,
         [](const DamageContext& c) { TruncateTo(Top(c, "Manifest.db"), kPageSize); }},
        {"manifest-db-garbage", Base::kIos17, ScrambleTop("Manifest.db")},
        {"manifest-db-empty", Base::kIos17, EmptyTop("Manifest.db")},
        {"manifest-db-without-files", Base::kIos17, ChangeManifestDb("DROP TABLE Files")},
        {"manifest-db-files-of-another-design", Base::kIos17,
         ChangeManifestDb("DROP TABLE Files; CREATE TABLE Files (fileID TEXT PRIMARY KEY, domain TEXT);"
                          "INSERT INTO Files VALUES ('0123', 'HomeDomain')")},
        {"manifest-db-file-blobs-garbage", Base::kIos17,
         ChangeManifestDb("UPDATE Files SET file = x'62706c6973743030d0ffffffff'")},
        {"manifest-db-file-blobs-shared-square", Base::kIos17,
         [](const DamageContext& c) {
             // Every row's file column gets the same blob literal built from
             // SquareOfReferences(3000).
             ChangeDatabase({Top(c, "Manifest.db"), std::string()},
                            "UPDATE Files SET file = " + HexBlob(SquareOfReferences(3000)));
         }},
        {"manifest-db-null-columns", Base::kIos17,
         ChangeManifestDb("UPDATE Files SET relativePath = NULL WHERE rowid % 2 = 0;"
                          "UPDATE Files SET domain = NULL WHERE rowid % 3 = 0;"
                          "UPDATE Files SET fileID = NULL WHERE rowid % 5 = 0")},
        {"manifest-db-unreadable", Base::kIos17, LockTop("Manifest.db")},

        {"mbdb-cut-mid-record", Base::kIos9, CutMbdbInRecordOf(kSms)},
        {"mbdb-garbage-header", Base::kIos9, ScrambleMbdbHeader()},

        {"sms-db-missing", Base::kIos17, RemoveStored(kSms)},
        // Not damage: a device without the file, as the manifest tells it.
        {"sms-db-unlisted", Base::kIos17,
         ChangeManifestDb("DELETE FROM Files WHERE domain = 'HomeDomain' AND relativePath = 'Library/SMS/sms.db'")},
        {"sms-db-one-page", Base::kIos17, CutStoredToPage(kSms)},
        {"sms-db-garbage", Base::kIos17, ScrambleStored(kSms)},
        {"sms-db-freelist-loop", Base::kIos17, LoopStoredFreelist(kSms)},
        {"sms-db-from-ios5", Base::kIos17, StoredFrom(Base::kIos5, kSms, kSms)},
        {"sms-db-from-ios17-in-ios9", Base::kIos9, StoredFrom(Base::kIos17, kSms, kSms)},
        {"sms-db-unreadable", Base::kIos17, LockStored(kSms)},
        {"sms-db-link-loop", Base::kIos17, StoredAsLinkLoop(kSms)},
        {"camera-roll-photo-links-out", Base::kIos17, StoredAsLinkOut(kCameraRollPhoto, "/etc/passwd")},
        {"encrypted-camera-roll-photo-links-out", Base::kIos17Encrypted,
         StoredAsLinkOut(kCameraRollPhoto, "/etc/passwd")},
        {"address-book-one-page", Base::kIos17, CutStoredToPage(kAddressBook)},
        {"address-book-from-ios5", Base::kIos17, StoredFrom(Base::kIos5, kAddressBook, kAddressBook)},
        {"call-history-garbage", Base::kIos17, ScrambleStored(kCallHistory)},
        {"call-history-from-ios5", Base::kIos17, StoredFrom(Base::kIos5, kOldCallHistory, kCallHistory)},
        {"note-store-missing", Base::kIos17, RemoveStored(kNoteStore)},
        {"note-store-from-ios9", Base::kIos17, StoredFrom(Base::kIos9, kNoteStore, kNoteStore)},
        {"calendar-one-page", Base::kIos17, CutStoredToPage(kCalendar)},

        {"note-body-not-gzip", Base::kIos17,
         ChangeNoteBody([](const DamageContext& c) { return HexBlob(RandomBytes(*c.random, 64)); })},
        {"note-body-cut-gzip", Base::kIos17,
         ChangeNoteBody([](const DamageContext&) { return std::string("substr(ZDATA, 1, length(ZDATA) / 2)"); })},
        {"note-bodies-inflating", Base::kIos17,
         [](const DamageContext& c) {
             // Unlike ChangeNoteBody, this gives every note that has a body the inflating blob,
             // not only the first.
             ChangeDatabase(c.Db(kNoteStore), "UPDATE ZICNOTEDATA SET ZDATA = " + HexBlob(InflatingNoteBody()) +
                                                  " WHERE length(ZDATA) > 0");
         }},

        {"folder-link-to-parent", Base::kIos17, LinkToParent()},
        {"link-to-itself", Base::kIos17, LinkToItself()},

        {"encrypted-manifest-db-cut", Base::kIos17Encrypted,
         [](const DamageContext& c) { CutMidBlock(Top(c, "Manifest.db")); }},
        {"encrypted-sms-db-cut", Base::kIos17Encrypted, CutStoredMidBlock(kSms)},
        {"keybag-cut", Base::kIos17Encrypted, Keybag([](std::string* k) { k->resize(k->size() / 2); })},
        {"keybag-iterations-zero", Base::kIos17Encrypted,
         Keybag([](std::string* k) { SetKeybagNumber(k, "ITER", 0); })},
        {"keybag-unused-class-key-flipped", Base::kIos17Encrypted,
         Keybag([](std::string* k) { FlipWrappedKey(k, kUnusedClass); })},
        {"keybag-file-class-key-flipped", Base::kIos17Encrypted,
         Keybag([](std::string* k) { FlipWrappedKey(k, kFileClass); })},
        {"keybag-manifest-class-key-flipped", Base::kIos17Encrypted,
         Keybag([](std::string* k) { FlipWrappedKey(k, kManifestClass); })},
    };
    return variants;
}

}  // namespace corrupt

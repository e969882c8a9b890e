// Copies of voice memos and photos: bytes, names and failures.
#include "export_fixture.h"

#include "domain/export_file_names.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <fstream>
#include <random>
#include <thread>

namespace {

std::string RandomBytes(size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(generator());
    return bytes;
}

// Photos whose files hold their own (display) name, exported to `out`.
struct PhotoExport {
    TempDir folder;
    RecordList records;

    PhotoExport() { fs::create_directories(folder / "backup"); }
    fs::path out() const { return folder / "out"; }

    // A photo whose file lies at backup/<n> and holds `content`.
    Photo& AddPhoto(const std::string& file_name, const std::string& content) {
        const fs::path source = folder.path() / "backup" / std::to_string(records.size());
        WriteText(source, content);
        auto& photo = Add<Photo>(records);
        photo.file_name = wxString::FromUTF8(file_name);
        photo.path = Wx(source);
        return photo;
    }
    int Run(int kind = kKindCameraRoll) {
        fs::create_directories(out());
        std::vector<int> all;
        for (size_t i = 0; i < records.size(); ++i) all.push_back(static_cast<int>(i));
        return DomainExport::Export(*MakeJob(kind, records, all, Wx(out()), wxString()));
    }
};

}  // namespace

TEST(CopyFileTest, CopiesEveryByte) {
    TempDir folder;
    for (size_t size : {size_t{0}, size_t{1}, size_t{255}, size_t{256}, size_t{1} << 20,
                        (size_t{1} << 20) + 1, size_t{3} * 1000 * 1000 + 7}) {
        const std::string bytes = RandomBytes(size, static_cast<unsigned>(size));
        WriteText(folder / "source", bytes);
        EXPECT_TRUE(DomainExport::CopyFile(Wx(folder / "source"), Wx(folder / "copy"))) << size;
        EXPECT_EQ(ReadText(folder / "copy"), bytes) << size;
    }
}

TEST(CopyFileTest, CopiesWhatTheKernelCannotCopyThroughItsBuffer) {
    TempDir folder;
    // A pipe: the kernel refuses to copy from it.
    const std::string bytes = RandomBytes(3 * 1000 * 1000 + 7, 5);
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    std::thread writer([&] { std::ofstream(folder / "pipe", std::ios::binary) << bytes; });
    EXPECT_TRUE(DomainExport::CopyFile(Wx(folder / "pipe"), Wx(folder / "from-pipe")));
    writer.join();
    EXPECT_EQ(ReadText(folder / "from-pipe"), bytes);

    // A file that reports no size although it has content.
    if (!fs::exists("/proc/version")) GTEST_SKIP() << "no /proc on this system";
    EXPECT_TRUE(DomainExport::CopyFile("/proc/version", Wx(folder / "version")));
    EXPECT_FALSE(ReadText(folder / "version").empty());
    EXPECT_EQ(ReadText(folder / "version"), ReadText("/proc/version"));
}

TEST(CopyFileTest, FailsWithoutLeavingAnIncompleteCopy) {
    TempDir folder;
    WriteText(folder / "source", RandomBytes(100000, 1));
    WriteText(folder / "file", "a file where a folder should be");
    fs::create_directory(folder / "folder");

    // A source that is missing, or that opens but cannot be read.
    EXPECT_FALSE(DomainExport::CopyFile(Wx(folder / "missing"), Wx(folder / "copy1")));
    EXPECT_FALSE(fs::exists(folder / "copy1"));
    EXPECT_FALSE(DomainExport::CopyFile(Wx(folder / "folder"), Wx(folder / "copy2")));
    EXPECT_FALSE(fs::exists(folder / "copy2"));
    // A destination that cannot be created.
    EXPECT_FALSE(
        DomainExport::CopyFile(Wx(folder / "source"), Wx(folder.path() / "file" / "copy")));
    // Copying a file onto itself would empty it.
    EXPECT_FALSE(DomainExport::CopyFile(Wx(folder / "source"), Wx(folder / "source")));
    EXPECT_EQ(ReadText(folder / "source"), RandomBytes(100000, 1));
    // A disk that fills up part way.
    {
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = saved;
        lower.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &lower);
        const bool copied = DomainExport::CopyFile(Wx(folder / "source"), Wx(folder / "copy3"));
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, old_handler);
        EXPECT_FALSE(copied);
    }
    EXPECT_FALSE(fs::exists(folder / "copy3"));
}

TEST(MediaExportTest, NamesThatClashWithinOneExportGetNumbers) {
    PhotoExport photos;
    photos.AddPhoto("IMG_0001.JPG", "first");
    photos.AddPhoto("IMG_0001.JPG", "second");
    photos.AddPhoto("img_0001.jpg", "third");        // the same name where case does not count
    photos.AddPhoto("IMG_0001 (2).JPG", "fourth");   // already taken by the second
    photos.AddPhoto("README", "fifth");
    photos.AddPhoto("README", "sixth");
    photos.AddPhoto(".hidden", "seventh");
    photos.AddPhoto(".hidden", "eighth");

    EXPECT_EQ(photos.Run(), 0);

    const std::pair<const char*, const char*> expected[] = {
        {"IMG_0001.JPG", "first"},        {"IMG_0001 (2).JPG", "second"},
        {"img_0001 (3).jpg", "third"},    {"IMG_0001 (2) (2).JPG", "fourth"},
        {"README", "fifth"},              {"README (2)", "sixth"},
        {".hidden", "seventh"},           {".hidden (2)", "eighth"},
    };
    EXPECT_EQ(FileNames(photos.out()).size(), std::size(expected));
    for (const auto& [name, content] : expected) EXPECT_EQ(ReadText(photos.out() / name), content) << name;
}

// Names that Windows keeps for devices, and one name in its composed and
// decomposed Unicode forms: each file survives a copy to any disk.
TEST(MediaExportTest, DeviceNamesAndUnicodeFormsDoNotCostAFile) {
    PhotoExport photos;
    const std::pair<const char*, const char*> expected[] = {
        {"CON", "CON_"},
        {"NUL.m4a", "NUL_.m4a"},
        {"com1.JPG", "com1_.JPG"},
        {"Lpt9.tar.gz", "Lpt9_.tar.gz"},
        {"AUX .txt", "AUX _.txt"},
        {"COM\xC2\xB9.jpg", "COM\xC2\xB9_.jpg"},
        {"CONSOLE.jpg", "CONSOLE.jpg"},                     // not a device
        {"COM10.jpg", "COM10.jpg"},
        {"caf\xC3\xA9.jpg", "caf\xC3\xA9.jpg"},            // composed
        {"cafe\xCC\x81.jpg", "cafe\xCC\x81 (2).jpg"},      // the same name decomposed
        {"CAFE\xCC\x81.JPG", "CAFE\xCC\x81 (3).JPG"},      // and in capitals
    };
    for (const auto& [name, written] : expected) photos.AddPhoto(name, written);

    EXPECT_EQ(photos.Run(), 0);
    EXPECT_EQ(FileNames(photos.out()).size(), std::size(expected));
    for (const auto& [name, written] : expected) EXPECT_EQ(ReadText(photos.out() / written), written) << written;
}

TEST(MediaExportTest, AFileLeftByAnEarlierExportIsOverwritten) {
    PhotoExport photos;
    photos.AddPhoto("IMG_0001.JPG", "new");
    fs::create_directories(photos.out());
    WriteText(photos.out() / "IMG_0001.JPG", "from an earlier export");

    EXPECT_EQ(photos.Run(), 0);
    EXPECT_EQ(FileNames(photos.out()), std::vector<std::string>{"IMG_0001.JPG"});
    EXPECT_EQ(ReadText(photos.out() / "IMG_0001.JPG"), "new");
}

TEST(MediaExportTest, NamesFromABackupNeverLeaveTheFolder) {
    const std::pair<std::string, const char*> cases[] = {
        {"../escape.jpg", ".._escape.jpg"},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"/absolute.jpg", "_absolute.jpg"},
        {"DCIM/100APPLE/IMG_1.JPG", "DCIM_100APPLE_IMG_1.JPG"},
        {"..\\windows.jpg", ".._windows.jpg"},
        {"..", "__"},
        {".", "_"},
        {"", "_"},
        {"tab\tand\nnewline.jpg", "tab_and_newline.jpg"},
        {std::string("nul\0.jpg", 8), "nul_.jpg"},
    };
    PhotoExport photos;
    for (const auto& [name, safe] : cases) photos.AddPhoto(name, safe);

    EXPECT_EQ(photos.Run(), 0);
    // Only the backup and the output folder beside each other; every file in
    // the output under its safe name with its own bytes.
    EXPECT_EQ(FileNames(photos.folder.path()), (std::vector<std::string>{"backup", "out"}));
    EXPECT_EQ(FileNames(photos.out()).size(), std::size(cases));
    for (const auto& [name, safe] : cases) EXPECT_EQ(ReadText(photos.out() / safe), safe) << safe;
}

// Names that FAT, exFAT and NTFS refuse, where exports often go, whatever
// system writes them; names those disks take are written as they are.
TEST(MediaExportTest, NamesFitTheDisksOfEverySystem) {
    const std::pair<std::string, const char*> cases[] = {
        {"2023-06-15 09:30:00.m4a", "2023-06-15 09_30_00.m4a"},
        {"What?.jpg", "What_.jpg"},
        {"a*b.jpg", "a_b.jpg"},
        {"\"quoted\".jpg", "_quoted_.jpg"},
        {"<tag>.png", "_tag_.png"},
        {"pipe|name.mov", "pipe_name.mov"},
        {"bell\x07.jpg", "bell_.jpg"},
        {"\x7F", "_"},
        {"trailing dot.", "trailing dot"},
        {"trailing blanks  ", "trailing blanks"},
        {"both. . ", "both"},
        {"CON.", "CON_"},  // a device once the dot goes
        {"...", "___"},
        {"\xC3\x89t\xC3\xA9 \xC3\xA0 Paris (2).heic", "\xC3\x89t\xC3\xA9 \xC3\xA0 Paris (2).heic"},
        {"\xE6\x97\xA5\xE6\x9C\xAC \xE3\x83\xA1\xE3\x83\xA2.m4a",
         "\xE6\x97\xA5\xE6\x9C\xAC \xE3\x83\xA1\xE3\x83\xA2.m4a"},
        {" leading blank.jpg", " leading blank.jpg"},
        {"a.b.c", "a.b.c"},
        {"IMG_0001.JPG", "IMG_0001.JPG"},
        {"semi;colon, comma & plus+.jpg", "semi;colon, comma & plus+.jpg"},
    };
    PhotoExport photos;
    for (const auto& [name, safe] : cases) {
        EXPECT_EQ(ExportFileNames::MakeSafe(wxString::FromUTF8(name)).utf8_string(), safe) << name;
        photos.AddPhoto(name, safe);
    }
    EXPECT_EQ(photos.Run(), 0);
    EXPECT_EQ(FileNames(photos.out()).size(), std::size(cases));
    for (const auto& [name, safe] : cases) EXPECT_EQ(ReadText(photos.out() / safe), safe) << safe;
}

namespace {

std::int64_t ModificationTime(const fs::path& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return -1;
    return static_cast<std::int64_t>(status.st_mtime);
}

}  // namespace

// A recovered photo or memo carries the date it was taken or recorded, not
// the time of the export; without a date, or with one no disk keeps, it has
// the time it was written.
TEST(MediaExportTest, CopiesKeepTheItemsOwnDate) {
    constexpr std::uint64_t kTaken = 1686821400;  // 2023-06-15 09:30:00 UTC
    PhotoExport photos;
    photos.AddPhoto("taken.jpg", "taken").unix_time = kTaken;
    photos.AddPhoto("undated.jpg", "undated");
    photos.AddPhoto("far.jpg", "far").unix_time = 253402300800;  // the year 10000
    const auto before = std::time(nullptr);
    EXPECT_EQ(photos.Run(), 0);
    // Read from the precise clock, rounded up: std::time reads a coarse one,
    // which can still be in the last second when a file written after it
    // already carries the next.
    const auto after =
        std::chrono::ceil<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_EQ(ModificationTime(photos.out() / "taken.jpg"), static_cast<std::int64_t>(kTaken));
    for (const char* name : {"undated.jpg", "far.jpg"}) {
        EXPECT_GE(ModificationTime(photos.out() / name), before) << name;
        EXPECT_LE(ModificationTime(photos.out() / name), after) << name;
    }

    TempDir folder;
    WriteText(folder / "memo", "audio");
    RecordList memos;
    auto& memo = Add<VoiceMemos>(memos);
    memo.name = "Memo.m4a";
    memo.path = Wx(folder / "memo");
    memo.unix_time = kTaken - 3600;
    fs::create_directory(folder / "out");
    EXPECT_EQ(DomainExport::Export(*MakeJob(kKindVoiceMemos, memos, {0}, Wx(folder / "out"), wxString())), 0);
    EXPECT_EQ(ModificationTime(folder.path() / "out" / "Memo.m4a"), static_cast<std::int64_t>(kTaken - 3600));
    EXPECT_EQ(ReadText(folder.path() / "out" / "Memo.m4a"), "audio");
}

TEST(MediaExportTest, UnreadableSourcesAreSkippedAndCounted) {
    PhotoExport photos;
    photos.AddPhoto("a.jpg", "a");
    photos.AddPhoto("gone.jpg", "");
    fs::remove(fs::u8path(static_cast<Photo&>(*photos.records.back()).path.utf8_string()));
    photos.AddPhoto("folder.jpg", "");
    const fs::path folder_source = fs::u8path(static_cast<Photo&>(*photos.records.back()).path.utf8_string());
    fs::remove(folder_source);
    fs::create_directory(folder_source);
    photos.AddPhoto("b.jpg", "b");

    EXPECT_EQ(photos.Run(), 2);
    EXPECT_EQ(FileNames(photos.out()), (std::vector<std::string>{"a.jpg", "b.jpg"}));
}

TEST(MediaExportTest, EveryItemCountsWhenTheFolderCannotBeWritten) {
    PhotoExport photos;
    photos.AddPhoto("a.jpg", "a");
    photos.AddPhoto("b.jpg", "b");
    WriteText(photos.folder / "file", "a file where a folder should be");
    const auto job = MakeJob(kKindPhotos, photos.records, {0, 1},
                             Wx(photos.folder.path() / "file" / "out"), wxString());
    EXPECT_EQ(DomainExport::Export(*job), 2);
}

TEST(MediaExportTest, EveryItemCountsInAReadOnlyFolder) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders; the case above covers it";
    PhotoExport photos;
    photos.AddPhoto("a.jpg", "a");
    fs::create_directories(photos.out());
    fs::permissions(photos.out(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(photos.Run(), 1);
    fs::permissions(photos.out(), fs::perms::owner_all);
    EXPECT_TRUE(FileNames(photos.out()).empty());
}

TEST(MediaExportTest, VoiceMemosUseTheirNameAndRecordsOfAnotherKindAreCounted) {
    TempDir folder;
    WriteText(folder / "memo", "audio");
    RecordList records;
    auto& memo = Add<VoiceMemos>(records);
    memo.name = "Memo 1.m4a";
    memo.path = Wx(folder / "memo");
    Add<Photo>(records).path = Wx(folder / "memo");

    fs::create_directory(folder / "out");
    EXPECT_EQ(DomainExport::Export(*MakeJob(kKindVoiceMemos, records, {0, 1, 9}, Wx(folder / "out"),
                                            wxString())),
              2);
    EXPECT_EQ(FileNames(folder / "out"), std::vector<std::string>{"Memo 1.m4a"});
    EXPECT_EQ(ReadText(folder.path() / "out" / "Memo 1.m4a"), "audio");
}

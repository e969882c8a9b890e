// Notes, Safari, calendars, reminders and photos of real devices: databases
// and files of the fixtures wrapped into backup folders at their places.
#include "service_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using service_test::DeletedMark;
using service_test::Item;
using service_test::Number;
using service_test::ReadFile;
using service_test::ServiceSession;
using service_test::Size;
using service_test::Text;
using service_test::Texts;

using RealFixtureKindsTest = service_test::WrappedFixtureTest;

TEST_F(RealFixtureKindsTest, Ios7SimulatorCalendar) {
    // One calendar database from the fixtures is placed in HomeDomain at the path it has on a
    // device.
    Wrap("ios7", true, "7.1", {{"ios7-simulator-calendar/Calendar.sqlitedb", "HomeDomain", "Library/Calendar/Calendar.sqlitedb"}});
    ServiceSession session(root(), temp_root());
    auto events = session.Kind(kKindCalendar);
    // Thirteen events are listed, and the item at index 0 is checked field by field.
    ASSERT_EQ(Size(events.get()), 13u);
    plist_t newest = Item(events.get(), 0);
    EXPECT_EQ(Text(newest, "title"), "EVENT TITLE");
    EXPECT_EQ(Text(newest, "description"), "Event notes here");
    EXPECT_EQ(Text(newest, "start_date"), "2013-04-09 20:46:20");
    EXPECT_EQ(Text(newest, "end_date"), "2013-04-09 20:56:20");
    EXPECT_EQ(Text(newest, "area"), "Europe/London");
    // A timed event gives its area name and "No" for all_day.
    EXPECT_EQ(Text(newest, "all_day"), "No");
    // A person's own event called a birthday is no birthday of the address book.
    plist_t birthday = Item(events.get(), 5);
    EXPECT_EQ(Text(birthday, "title"), "My Birthday");
    EXPECT_EQ(Text(birthday, "location"), "My house");
    // Equal starts keep the stored order.
    EXPECT_EQ(Text(Item(events.get(), 11), "title"), "Kev event");
    EXPECT_EQ(Text(Item(events.get(), 11), "location"), "Here");
    EXPECT_EQ(Text(Item(events.get(), 12), "location"), "There");
    // This fixture has no reminder store, so reminders come back as an empty list.
    EXPECT_EQ(Size(session.Kind(kKindReminders).get()), 0u);
}

TEST_F(RealFixtureKindsTest, Ios8DomainFolders) {
    // Each fixture file is given its backup domain and relative path. The thumbnail is included
    // too, so that it is shown not to be listed as a photo.
    Wrap("ios8", true, "8.4",
         {{"ios8-domain-folders/HomeDomain/Library/Calendar/Calendar.sqlitedb", "HomeDomain",
           "Library/Calendar/Calendar.sqlitedb"},
          {"ios8-domain-folders/HomeDomain/Library/Safari/Bookmarks.db", "HomeDomain", "Library/Safari/Bookmarks.db"},
          {"ios8-domain-folders/App - com.apple.mobilesafari/Library/Safari/History.plist",
           "AppDomain-com.apple.mobilesafari", "Library/Safari/History.plist"},
          {"ios8-domain-folders/HomeDomain/Library/Notes/notes.sqlite", "HomeDomain", "Library/Notes/notes.sqlite"},
          {"ios8-domain-folders/MediaDomain/Media/Recordings/Recordings.db", "MediaDomain",
           "Media/Recordings/Recordings.db"},
          {"ios8-domain-folders/CameraRollDomain/Media/PhotoData/Photos.sqlite", "CameraRollDomain",
           "Media/PhotoData/Photos.sqlite"},
          {"ios8-domain-folders/CameraRollDomain/Media/PhotoData/Thumbnails/V2/DCIM/100APPLE/IMG_0001.PNG/5003.JPG",
           "CameraRollDomain", "Media/PhotoData/Thumbnails/V2/DCIM/100APPLE/IMG_0001.PNG/5003.JPG"},
          // Stored in the reverse of the order they were taken.
          {"ios8-domain-folders/CameraRollDomain/Media/DCIM/100APPLE/IMG_0007.PNG", "CameraRollDomain",
           "Media/DCIM/100APPLE/IMG_0007.PNG"},
          {"ios8-domain-folders/CameraRollDomain/Media/DCIM/100APPLE/IMG_0002.PNG", "CameraRollDomain",
           "Media/DCIM/100APPLE/IMG_0002.PNG"},
          {"ios8-domain-folders/CameraRollDomain/Media/DCIM/100APPLE/IMG_0001.PNG", "CameraRollDomain",
           "Media/DCIM/100APPLE/IMG_0001.PNG"}});
    ServiceSession session(root(), temp_root());

    // US holidays, all day and floating.
    auto events = session.Kind(kKindCalendar);
    // 130 events. The first is a holiday whose end is one second before the next midnight, showing
    // how an all-day end is written.
    ASSERT_EQ(Size(events.get()), 130u);
    EXPECT_EQ(Text(Item(events.get(), 0), "title"), "Thanksgiving");
    EXPECT_EQ(Text(Item(events.get(), 0), "start_date"), "2025-11-27 00:00:00");
    EXPECT_EQ(Text(Item(events.get(), 0), "end_date"), "2025-11-27 23:59:59");
    EXPECT_EQ(Text(Item(events.get(), 129), "title"), "New Year\xE2\x80\x99s Day (observed)");
    // Every event of this calendar is all-day and has an empty area, which is what floating means
    // here.
    for (const std::string& all_day : Texts(events.get(), "all_day")) EXPECT_EQ(all_day, "Yes");
    for (const std::string& area : Texts(events.get(), "area")) EXPECT_EQ(area, "");

    auto safari = session.Kind(kKindSafari);
    // Sixteen rows: history first (indices 0 to 6), then the nine bookmarks from index 7 on.
    ASSERT_EQ(Size(safari.get()), 16u);
    EXPECT_EQ(Text(Item(safari.get(), 0), "title"), "telecitygroup international limited - Google Search");
    EXPECT_EQ(Text(Item(safari.get(), 3), "url"), "http://212.111.33.230/");
    // A history row without a title gives an empty title, not a missing field.
    EXPECT_EQ(Text(Item(safari.get(), 3), "title"), "");
    EXPECT_EQ(Text(Item(safari.get(), 6), "title"), "my ip - Google Search");
    const std::vector<std::string> titles = Texts(safari.get(), "title");
    EXPECT_EQ(std::vector<std::string>(titles.begin() + 7, titles.end()),
              (std::vector<std::string>{"Apple", "Disney", "ESPN", "Yahoo", "Google", "Bing", "iPhone User Guide",
                                        "iPhone Quick Start", "AT&T MyAccount"}));
    for (uint32_t i = 7; i < 16; ++i) EXPECT_EQ(Text(Item(safari.get(), i), "type"), "Bookmark");
    EXPECT_EQ(Text(Item(safari.get(), 7), "url"), "http://www.apple.com/");

    auto photos = session.Kind(kKindCameraRoll);
    ASSERT_EQ(Size(photos.get()), 3u);
    // The photos were stored in reverse order but are listed by file name.
    EXPECT_EQ(Texts(photos.get(), "file_name"), (std::vector<std::string>{"IMG_0001.PNG", "IMG_0002.PNG", "IMG_0007.PNG"}));
    // size is the number from the listing. The path must point to a readable copy of the file,
    // checked by the length read from it.
    EXPECT_EQ(Number(Item(photos.get(), 0), "size"), 41757u);
    EXPECT_EQ(ReadFile(Text(Item(photos.get(), 2), "path")).size(), 76136u);

    // The notes and recordings databases of this device are empty; the
    // thumbnail is no photo.
    for (int kind : {3, 6, 7, 9}) EXPECT_EQ(Size(session.Kind(kind).get()), 0u) << kind;
}

TEST_F(RealFixtureKindsTest, Ios18NotesSafariCalendarAndReminders) {
    // The stores here are synthetic test data: notes in the app group domain, Safari history and
    // bookmarks, a calendar, and reminders in two places.
    Wrap("ios18", false, "18.0",
         {{"ios18-synthetic/notes/testdata/notes.1.NoteStore.sqlite", "AppDomainGroup-group.com.apple.notes",
           "NoteStore.sqlite"},
          {"ios18-synthetic/safari/testdata/safari.1.History.db", "HomeDomain", "Library/Safari/History.db"},
          {"ios18-synthetic/safari/testdata/safari.1.Bookmarks.db", "HomeDomain", "Library/Safari/Bookmarks.db"},
          {"ios18-synthetic/calendar/testdata/calendar.1.Calendar.sqlitedb", "HomeDomain",
           "Library/Calendar/Calendar.sqlitedb"},
          // One store in each of the two places Reminders has used.
          {"ios18-synthetic/reminders/testdata/reminders.1.cloud.sqlite", "AppDomainGroup-group.com.apple.reminders",
           "Container_v1/Stores/Data-7F3E1C2B-0A9D-4E8F-B6C5-D4E3F2A1B0C9.sqlite"},
          {"ios18-synthetic/reminders/testdata/reminders.1.local.sqlite", "HomeDomain",
           "Library/Reminders/Container_v1/Stores/Data-local.sqlite"}});
    ServiceSession session(root(), temp_root());

    // The note marked for deletion is listed, marked; so are the notes of
    // folder 2, which this invented store gives the type of "Recently
    // Deleted" (1). The locked one is named so; bodies that are not gzip, or
    // missing, are empty; a date that is text is none.
    auto notes = session.Kind(kKindNotes);
    // Six notes in all, deleted ones included, each checked for its title, its deletion mark and
    // its body.
    ASSERT_EQ(Size(notes.get()), 6u);
    EXPECT_EQ(Texts(notes.get(), "title"),
              (std::vector<std::string>{"Trash note", "Corrupt body", "Empty", "Locked", "Shopping", "Corrupt date"}));
    std::vector<std::string> marks;
    for (uint32_t i = 0; i < Size(notes.get()); ++i) marks.push_back(DeletedMark(Item(notes.get(), i)));
    EXPECT_EQ(marks, (std::vector<std::string>{"recently-deleted", "", "", "recently-deleted", "recently-deleted",
                                               "recently-deleted"}));
    EXPECT_EQ(Texts(notes.get(), "body"),
              (std::vector<std::string>{"Remember to call the bank", "", "", "[Locked note]",
                                        "Shopping list\nmilk\neggs\nbread", "unreached"}));
    EXPECT_EQ(Text(Item(notes.get(), 4), "create_date"), "2023-03-08 20:26:40");
    // The note whose date is text gets an empty create_date, yet it is still listed with its body.
    EXPECT_EQ(Text(Item(notes.get(), 5), "create_date"), "");

    auto safari = session.Kind(kKindSafari);
    // History rows come first, then bookmarks, then reading-list rows. "Corrupt" appears once
    // among the history rows and once among the bookmarks, so a row with a damaged field is kept
    // and not dropped.
    ASSERT_EQ(Size(safari.get()), 9u);
    EXPECT_EQ(Texts(safari.get(), "title"),
              (std::vector<std::string>{"Visit B1", "Visit A2", "Visit A1", "Corrupt", "Nested Bookmark",
                                        "Example Bookmark", "Corrupt", "RL Unread", "RL Read"}));
    EXPECT_EQ(Texts(safari.get(), "type"),
              (std::vector<std::string>{"History", "History", "History", "History", "Bookmark", "Bookmark",
                                        "Bookmark", "Reading List", "Reading List"}));
    EXPECT_EQ(Text(Item(safari.get(), 0), "url"), "https://example.invalid/b");

    // The birthday is left out; the all-day holiday is floating.
    auto events = session.Kind(kKindCalendar);
    // Four events; the birthday is not among the titles.
    ASSERT_EQ(Size(events.get()), 4u);
    EXPECT_EQ(Texts(events.get(), "title"), (std::vector<std::string>{"Quick note", "Holiday", "Team Sync", "Corrupt"}));
    plist_t sync = Item(events.get(), 2);
    EXPECT_EQ(Text(sync, "location"), "HQ, 1 Example Way");
    EXPECT_EQ(Text(sync, "description"), "Quarterly planning");
    EXPECT_EQ(Text(sync, "url"), "https://example.invalid/e1");
    EXPECT_EQ(Text(sync, "start_date"), "2023-03-08 20:26:40");
    EXPECT_EQ(Text(sync, "end_date"), "2023-03-08 21:26:40");
    EXPECT_EQ(Text(sync, "area"), "America/Los_Angeles");
    EXPECT_EQ(Text(sync, "status"), "Confirmed");
    EXPECT_EQ(Text(Item(events.get(), 1), "all_day"), "Yes");
    EXPECT_EQ(Text(Item(events.get(), 1), "start_date"), "2023-03-10 00:13:20");
    // An event with an unreadable start gets an empty start_date and stays in the list.
    EXPECT_EQ(Text(Item(events.get(), 3), "start_date"), "");

    // "Call plumber" is marked for deletion. The one reminder with a due
    // date first, then the others in the order read: HomeDomain's store, then
    // the app group's.
    auto reminders = session.Kind(kKindReminders);
    // "Call plumber" is not among the five titles, so, unlike a note, a reminder marked for
    // deletion is not listed.
    ASSERT_EQ(Size(reminders.get()), 5u);
    EXPECT_EQ(Texts(reminders.get(), "title"),
              (std::vector<std::string>{"Buy milk", "Water plants", "Submit report", "Buy oat milk", "Corrupt date"}));
    EXPECT_EQ(Texts(reminders.get(), "status"), (std::vector<std::string>{"Not completed", "Not completed", "Completed",
                                                                         "Not completed", "Not completed"}));
    // The one reminder with a due date is first, and its description comes from its notes text.
    EXPECT_EQ(Text(Item(reminders.get(), 0), "start_date"), "2023-03-11 04:00:00");
    EXPECT_EQ(Text(Item(reminders.get(), 0), "description"), "2% organic");
}

}  // namespace

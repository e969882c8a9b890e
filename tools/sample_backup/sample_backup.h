// Writes complete sample backups for tests, benchmarks and the demo: the
// real folder layout and the real database schemas of the chosen iOS
// generation, filled with deterministic records chosen to hurt a reader.
#ifndef QUILLORY_SAMPLE_BACKUP_H
#define QUILLORY_SAMPLE_BACKUP_H

#include <cstdint>
#include <string>

namespace sample {

struct SampleOptions {
    int ios = 17;  // 5 to 18; 10 and later write Manifest.db, older Manifest.mbdb
    // Records added to the fixed awkward ones: this many messages, a tenth as
    // many contacts, a quarter as many calls and a conversation per hundred;
    // and per 200 messages 5 notes, 50 Safari visits, 5 events, 2 reminders,
    // half a voice memo and 10 photos.
    std::int64_t bulk_messages = 200;
    // Camera-roll photos of a camera's proportions (1024 x 768) added to the
    // others, for measuring a large camera roll on screen; their pictures
    // repeat, so that writing thousands stays quick.
    std::int64_t camera_roll_photos = 0;
    std::uint64_t seed = 1;
    // Overrides for tests that need several distinct backups.
    std::string device_name;          // default "Sample iPhone iOS N"
    std::string serial;               // default derived from ios and seed
    double backup_date = 0;           // Unix seconds; default derived from ios
    std::string phone_number;         // written to Info.plist when not empty
    bool encrypted = false;           // mark the backup encrypted in Manifest.plist, nothing more
    // Non-empty: an encrypted backup under this password, as iTunes writes
    // it. iOS 11 and later get the keybag of iOS 10.2 and later.
    std::string password;
    bool fast_kdf = false;  // tiny key-derivation counts instead of the real ones
};

// What was written, for checks that need counts.
struct SampleSummary {
    std::int64_t calls = 0;
    std::int64_t contacts = 0;
    std::int64_t conversations = 0;
    std::int64_t messages = 0;
    // Of the above, the records that live only in a -wal file.
    std::int64_t wal_only_calls = 0;
    std::int64_t wal_only_contacts = 0;
    std::int64_t wal_only_messages = 0;
    // What a reader lists of the other kinds: records written to be left
    // out (deleted notes, birthdays, ...) are not counted.
    std::int64_t notes = 0;
    std::int64_t safari = 0;  // visits, bookmarks and reading-list items
    std::int64_t events = 0;
    std::int64_t reminders = 0;
    std::int64_t voice_memos = 0;
    std::int64_t camera_roll = 0;
    std::int64_t photos = 0;
    // Of the above, what the user deleted and iOS keeps in its own trash:
    // messages kept after deletion, notes in "Recently Deleted" or marked for
    // deletion, camera-roll photos in the library's trash.
    std::int64_t recently_deleted_messages = 0;
    std::int64_t recently_deleted_notes = 0;
    std::int64_t recently_deleted_camera_roll = 0;
    // Records written and then deleted, whose bytes a carver can find.
    std::int64_t deleted_calls = 0;
    std::int64_t deleted_contacts = 0;  // each with a phone number and an e-mail
    // Of them, those deleted while the -wal was written: the file's older
    // page images keep their rows and values whole.
    std::int64_t deleted_contacts_in_wal = 0;
    std::int64_t deleted_events = 0;
    std::int64_t deleted_reminders = 0;
    std::int64_t deleted_voice_memos = 0;
    // Deleted messages, all carvable; of them, those whose chat and party
    // are both lost (their join rows overwritten, sent from this device).
    std::int64_t deleted_messages = 0;
    std::int64_t deleted_messages_unknown_chat = 0;
    std::int64_t deleted_notes = 0;
    std::int64_t deleted_safari = 0;  // visits, bookmarks and reading-list items
};

// "small" (200 messages), "large" (200,000) or a number of messages.
bool ParseScale(const std::string& text, std::int64_t* bulk_messages);

// Writes a backup into `folder` (created; it should not hold another backup).
// False with a message when something could not be written.
bool WriteSampleBackup(const std::string& folder, const SampleOptions& options, SampleSummary* summary,
                       std::string* error);

}  // namespace sample

#endif

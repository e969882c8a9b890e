// Notes: NoteStore.sqlite (AppDomainGroup-group.com.apple.notes) from iOS 9,
// with gzipped protocol-buffer bodies; notes.sqlite (HomeDomain) before, with
// HTML bodies. An iOS 9 device keeps the old file beside the new store.
#include "sample_database.h"
#include "sample_deleted.h"
#include "sample_kind_texts.h"
#include "sample_note_body.h"
#include "sample_random.h"
#include "sample_writers.h"

namespace sample {
namespace {

constexpr double kHour = 3600;
constexpr std::int64_t kMessagesPerNote = 40;
const char kLegacyStoreUuid[] = "7A5F3B2C-1D4E-4F60-8A9B-0C1D2E3F4A5B";

const std::vector<std::string> kNoteLines = {
    "Groceries: apples, bread, coffee", "Call the plumber about the sink", "Ideas for the weekend",
    "Passport expires in March",        "Gift list \xF0\x9F\x8E\x81",       "Meeting notes, 3rd floor",
    "Book: The Left Hand of Darkness",   "Wi-Fi at the cabin: ask Jun",      "Recipe: lentil soup"};

struct SampleNote {
    std::string title;  // empty: stored as NULL
    std::string body;   // the text; for old notes the HTML
    double created = 0;  // Unix seconds
    std::vector<NoteAttachment> attachments;
    std::string snippet;
    enum class Body { kNormal, kLocked, kDamaged, kCutShort, kLyingLength, kNone } kind = Body::kNormal;
    bool deleted = false;
    bool wal_only = false;
    std::int64_t legacy_row = 0;  // moved from row N of the old file
};

// Column names and entity numbers of NoteStore.sqlite per generation.
struct StoreLayout {
    const char* creation_column;
    int account, attachment, media, note, folder;
    bool crypto_columns;
    bool folder_column;  // else a join table Z_<folder>NOTES
};

StoreLayout LayoutFor(int ios) {
    if (ios >= 15) return {"ZCREATIONDATE3", 14, 5, 11, 12, 15, true, true};
    if (ios >= 12) return {"ZCREATIONDATE1", 2, 5, 10, 11, 14, true, true};
    if (ios >= 10) return {"ZCREATIONDATE1", 2, 5, 9, 8, 11, true, false};
    return {"ZCREATIONDATE", 2, 5, 8, 9, 12, false, false};
}

std::string StoreSchema(const StoreLayout& layout) {
    std::string schema =
        "CREATE TABLE ZICCLOUDSYNCINGOBJECT (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "
        "ZISPASSWORDPROTECTED INTEGER, ZMARKEDFORDELETION INTEGER, ZNOTE INTEGER, ZMEDIA INTEGER, "
        "ZNOTEDATA INTEGER, ZACCOUNT INTEGER, ZCREATIONDATE TIMESTAMP, ";
    if (std::string(layout.creation_column) != "ZCREATIONDATE") {
        schema += "ZCREATIONDATE1 TIMESTAMP, ";
        if (std::string(layout.creation_column) == "ZCREATIONDATE3") schema += "ZCREATIONDATE3 TIMESTAMP, ";
    }
    if (layout.folder_column) schema += "ZFOLDER INTEGER, ZFOLDERTYPE INTEGER, ";
    schema +=
        "ZMODIFICATIONDATE1 TIMESTAMP, ZIDENTIFIER VARCHAR, ZTITLE VARCHAR, ZTITLE1 VARCHAR, ZTITLE2 VARCHAR, "
        "ZSNIPPET VARCHAR, ZTYPEUTI VARCHAR, ZFILENAME VARCHAR, ZNAME VARCHAR, "
        "ZLEGACYMANAGEDOBJECTIDURIREPRESENTATION VARCHAR, ZCRYPTOINITIALIZATIONVECTOR BLOB, ZCRYPTOTAG BLOB);";
    schema += std::string("CREATE TABLE ZICNOTEDATA (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ") +
              "ZNOTE INTEGER, " + (layout.crypto_columns ? "ZCRYPTOINITIALIZATIONVECTOR BLOB, ZCRYPTOTAG BLOB, " : "") +
              "ZDATA BLOB);";
    const std::string folder = std::to_string(layout.folder), note = std::to_string(layout.note);
    if (!layout.folder_column) {
        schema += "CREATE TABLE Z_" + folder + "NOTES (Z_" + note + "NOTES INTEGER, Z_" + folder +
                  "FOLDERS INTEGER, PRIMARY KEY (Z_" + note + "NOTES, Z_" + folder + "FOLDERS));";
    }
    schema +=
        "CREATE TABLE Z_PRIMARYKEY (Z_ENT INTEGER PRIMARY KEY, Z_NAME VARCHAR, Z_SUPER INTEGER, Z_MAX INTEGER);"
        "CREATE TABLE Z_METADATA (Z_VERSION INTEGER PRIMARY KEY, Z_UUID VARCHAR(255), Z_PLIST BLOB);"
        "CREATE TABLE Z_MODELCACHE (Z_CONTENT BLOB);"
        "CREATE INDEX ZICCLOUDSYNCINGOBJECT_ZNOTEDATA_INDEX ON ZICCLOUDSYNCINGOBJECT (ZNOTEDATA);";
    schema += "INSERT INTO Z_PRIMARYKEY VALUES (1, 'ICCloudSyncingObject', 0, 0), (" +
              std::to_string(layout.account) + ", 'ICAccount', 1, 0), (" + std::to_string(layout.attachment) +
              ", 'ICAttachment', 1, 0), (" + std::to_string(layout.media) + ", 'ICMedia', 1, 0), (" + note +
              ", 'ICNote', 1, 0), (" + folder + ", 'ICFolder', 1, 0), (40, 'ICNoteData', 0, 0);";
    return schema;
}

std::string HundredKilobyteNote() {
    std::string text;
    while (text.size() < 100 * 1024) text += "A long note keeps going and going. ";
    return text;
}

std::vector<SampleNote> FixedStoreNotes(double base, int ios) {
    using Body = SampleNote::Body;
    std::vector<SampleNote> notes;
    double at = base - 10 * kHour;
    const auto add = [&](std::string title, std::string body) -> SampleNote& {
        SampleNote note;
        note.title = std::move(title);
        note.body = std::move(body);
        note.created = at;
        at -= kHour;
        notes.push_back(std::move(note));
        return notes.back();
    };
    add(text::kQuotes, std::string(text::kScript) + "\n" + text::kEmoji + "\n" + text::kRightToLeft);
    add("Long note", HundredKilobyteNote());
    add(text::kInvalidUtf8, std::string("Broken bytes: ") + text::kInvalidUtf8);
    add(text::kLockedNoteTitle, "Encrypted with the note's password").kind = Body::kLocked;
    add(text::kDeletedNoteTitle, "Gone").deleted = true;
    SampleNote& damaged = add("Damaged body", "never decoded");
    damaged.kind = Body::kDamaged;
    damaged.snippet = text::kDamagedNoteSnippet;
    SampleNote& cut = add("Cut short", "The end of this text is missing from the stored bytes");
    cut.kind = Body::kCutShort;
    cut.snippet = "Preview of a note cut short";
    SampleNote& lying = add("Lying lengths", "A length field claims more than there is");
    lying.kind = Body::kLyingLength;
    lying.snippet = "Preview of a note with a false length";
    add("Empty note", "").kind = Body::kNone;
    add("With attachments", "Receipt:\n\xEF\xBF\xBC\nand the budget \xEF\xBF\xBC").attachments = {
        {"ATT-RECEIPT-0001", "public.jpeg"}, {"ATT-BUDGET-0002", "com.apple.notes.table"}};
    add("", std::string("\n") + text::kUntitledNoteFirstLine + "\nand more below");
    if (ios < 10) add("Moved from the old notes file", "Upgraded with the new Notes").legacy_row = 1;
    SampleNote wal;
    wal.title = text::kWalOnlyNoteTitle;
    wal.body = "Saved a moment before the backup";
    wal.created = base - 60;
    wal.wal_only = true;
    notes.push_back(wal);
    return notes;
}

std::vector<SampleNote> BulkNotes(const SampleOptions& options, double base, bool html) {
    std::vector<SampleNote> notes;
    SampleRandom random(options.seed * 104729 + static_cast<std::uint64_t>(options.ios));
    const std::int64_t count = options.bulk_messages / kMessagesPerNote;
    for (std::int64_t i = 0; i < count; ++i) {
        SampleNote note;
        note.title = "Note " + std::to_string(i + 1);
        const std::uint64_t lines = 1 + random.Below(4);
        for (std::uint64_t l = 0; l < lines; ++l) {
            const std::string& line = random.Pick(kNoteLines);
            note.body += html ? "<div>" + line + "</div>" : (l ? "\n" : "") + line;
        }
        note.created = base - 3 * 86400 - static_cast<double>(random.Below(365 * 86400));
        notes.push_back(std::move(note));
    }
    return notes;
}

std::string StoredBody(const SampleNote& note, std::uint64_t seed) {
    using Body = SampleNote::Body;
    SampleRandom random(seed);
    std::string protobuf = NoteBodyProtobuf(note.body, note.attachments);
    switch (note.kind) {
        case Body::kNormal: return Gzip(protobuf);
        case Body::kLocked: {
            // Encrypted data is no gzip: it begins like a property list.
            std::string data = "bp";
            for (int i = 0; i < 64; ++i) data.push_back(static_cast<char>(random.Next() & 0xFF));
            return data;
        }
        case Body::kDamaged: return std::string("\x1F\x8B\x08\x00", 4) + "this is not deflated data at all";
        case Body::kCutShort: return Gzip(protobuf.substr(0, protobuf.size() / 2));
        case Body::kLyingLength: {
            // The document's length (the byte after "08 00 12"; the text is
            // short, so it is one byte) made larger than what follows.
            protobuf[3] = static_cast<char>(0x7F);
            return Gzip(protobuf);
        }
        case Body::kNone: return std::string();
    }
    return std::string();
}

class StoreRows {
public:
    StoreRows(SampleDb& db, const StoreLayout& layout) : db_(db), layout_(layout) {
        object_ = db.Prepare(std::string("INSERT INTO ZICCLOUDSYNCINGOBJECT (Z_PK, Z_ENT, Z_OPT, ZISPASSWORDPROTECTED, "
                                         "ZMARKEDFORDELETION, ZNOTEDATA, ZACCOUNT, ") +
                             layout.creation_column +
                             ", ZMODIFICATIONDATE1, ZIDENTIFIER, ZTITLE1, ZSNIPPET, "
                             "ZLEGACYMANAGEDOBJECTIDURIREPRESENTATION) VALUES (?, ?, 1, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?)");
        // The key's salt and tag of a note encrypted with its password.
        locked_ = db.Prepare(
            "UPDATE ZICCLOUDSYNCINGOBJECT SET ZCRYPTOINITIALIZATIONVECTOR = ?, ZCRYPTOTAG = ? WHERE Z_PK = ?");
        data_ = db.Prepare("INSERT INTO ZICNOTEDATA (Z_PK, Z_ENT, Z_OPT, ZNOTE, ZDATA) VALUES (?, 40, 1, ?, ?)");
        attachment_ = db.Prepare(
            "INSERT INTO ZICCLOUDSYNCINGOBJECT (Z_PK, Z_ENT, Z_OPT, ZNOTE, ZMEDIA, ZIDENTIFIER, ZTITLE, ZTYPEUTI) "
            "VALUES (?, ?, 1, ?, ?, ?, ?, ?)");
        media_ = db.Prepare(
            "INSERT INTO ZICCLOUDSYNCINGOBJECT (Z_PK, Z_ENT, Z_OPT, ZIDENTIFIER, ZFILENAME) VALUES (?, ?, 1, ?, ?)");
    }

    void AddAccountAndFolder(std::int64_t* next_key) {
        db_.Prepare("INSERT INTO ZICCLOUDSYNCINGOBJECT (Z_PK, Z_ENT, Z_OPT, ZIDENTIFIER, ZNAME) VALUES (?, ?, 1, ?, ?)")
            ->Run(++*next_key, layout_.account, "ACCOUNT-LOCAL", "On My iPhone");
        db_.Prepare("INSERT INTO ZICCLOUDSYNCINGOBJECT (Z_PK, Z_ENT, Z_OPT, ZIDENTIFIER, ZTITLE2) VALUES (?, ?, 1, ?, ?)")
            ->Run(++*next_key, layout_.folder, "FOLDER-NOTES", "Notes");
    }

    // The trash folder (type 1, named by its identifier), where a deleted
    // note waits about 30 days.
    std::int64_t AddTrashFolder(std::int64_t* next_key) {
        db_.Prepare("INSERT INTO ZICCLOUDSYNCINGOBJECT (Z_PK, Z_ENT, Z_OPT, ZIDENTIFIER, ZTITLE2, ZFOLDERTYPE) "
                    "VALUES (?, ?, 1, ?, ?, 1)")
            ->Run(++*next_key, layout_.folder, "TrashFolder-LocalAccount", "Recently Deleted");
        return *next_key;
    }

    void PutInFolder(std::int64_t note, std::int64_t folder) {
        db_.Prepare("UPDATE ZICCLOUDSYNCINGOBJECT SET ZFOLDER = ? WHERE Z_PK = ?")->Run(folder, note);
    }

    void Add(const SampleNote& note, std::int64_t* next_key, std::uint64_t seed) {
        const std::int64_t key = ++*next_key;
        const bool locked = note.kind == SampleNote::Body::kLocked;
        const std::string uri = note.legacy_row ? std::string("x-coredata://") + kLegacyStoreUuid + "/Note/p" +
                                                      std::to_string(note.legacy_row)
                                                : std::string();
        const double created = note.created - kCocoaEpochUnix;
        // Note data rows share the note's key.
        object_->Run(key, layout_.note, locked ? 1 : 0, note.deleted ? 1 : 0, key, created, created + 60,
                     "NOTE-" + std::to_string(key), TextOrNull{note.title}, TextOrNull{note.snippet}, TextOrNull{uri});
        if (locked) locked_->Run(Blob{"0123456789ab"}, Blob{"tag-of-sixteen-b"}, key);
        const std::string body = StoredBody(note, seed + static_cast<std::uint64_t>(key));
        if (body.empty()) {
            data_->Run(key, key, Null{});
        } else {
            data_->Run(key, key, Blob{body});
        }
        for (const NoteAttachment& attachment : note.attachments) {
            const std::int64_t attachment_key = ++*next_key;
            // A table is named by its title; a picture by its media file.
            if (attachment.type == "com.apple.notes.table") {
                attachment_->Run(attachment_key, layout_.attachment, key, Null{}, attachment.identifier,
                                 "Budget 2023", attachment.type);
            } else {
                const std::int64_t media_key = ++*next_key;
                media_->Run(media_key, layout_.media, "MEDIA-" + attachment.identifier, "receipt.jpeg");
                attachment_->Run(attachment_key, layout_.attachment, key, media_key, attachment.identifier, Null{},
                                 attachment.type);
            }
        }
    }

private:
    SampleDb& db_;
    StoreLayout layout_;
    std::unique_ptr<SampleStatement> object_, locked_, data_, attachment_, media_;
};

// What the user moved to "Recently Deleted" (stores with a folder column,
// iOS 12 and later), written after every other note so that the others keep
// their rows.
std::vector<SampleNote> RecentlyDeletedNotes(double base, const StoreLayout& layout) {
    if (!layout.folder_column) return {};
    SampleNote note;
    note.title = text::kRecentlyDeletedNoteTitle;
    note.body = "Still in the trash for a few more days";
    note.created = base - 30 * kHour;
    return {note};
}

void AddRecentlyDeletedNotes(StoreRows& rows, const std::vector<SampleNote>& notes, std::int64_t* next_key,
                             std::uint64_t seed) {
    if (notes.empty()) return;
    const std::int64_t trash = rows.AddTrashFolder(next_key);
    for (const SampleNote& note : notes) {
        // The note's own row takes the next key; its attachments follow.
        const std::int64_t key = *next_key + 1;
        rows.Add(note, next_key, seed);
        rows.PutInFolder(key, trash);
    }
}

// notes.sqlite: ZNOTE rows, their HTML in ZNOTEBODY.
const char kLegacySchema[] =
    "CREATE TABLE ZNOTE (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZCONTAINSCJK INTEGER, "
    "ZCONTENTTYPE INTEGER, ZDELETEDFLAG INTEGER, ZEXTERNALFLAGS INTEGER, ZEXTERNALSERVERINTID INTEGER, "
    "ZINTEGERID INTEGER, ZISBOOKKEEPINGENTRY INTEGER, ZBODY INTEGER, ZSTORE INTEGER, ZCREATIONDATE TIMESTAMP, "
    "ZMODIFICATIONDATE TIMESTAMP, ZAUTHOR VARCHAR, ZGUID VARCHAR, ZSERVERID VARCHAR, ZSUMMARY VARCHAR, "
    "ZTITLE VARCHAR);"
    "CREATE TABLE ZNOTEBODY (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZOWNER INTEGER, "
    "ZCONTENT VARCHAR, ZEXTERNALCONTENTREF VARCHAR, ZEXTERNALREPRESENTATION BLOB);"
    "CREATE TABLE ZSTORE (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZACCOUNT INTEGER, "
    "ZEXTERNALIDENTIFIER VARCHAR, ZNAME VARCHAR, ZSYNCANCHOR VARCHAR);"
    "CREATE TABLE ZACCOUNT (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZACCOUNTIDENTIFIER VARCHAR, "
    "ZNAME VARCHAR);"
    "CREATE TABLE Z_PRIMARYKEY (Z_ENT INTEGER PRIMARY KEY, Z_NAME VARCHAR, Z_SUPER INTEGER, Z_MAX INTEGER);"
    "CREATE TABLE Z_METADATA (Z_VERSION INTEGER PRIMARY KEY, Z_UUID VARCHAR(255), Z_PLIST BLOB);"
    "INSERT INTO Z_PRIMARYKEY VALUES (1, 'Account', 0, 1), (2, 'Note', 0, 0), (3, 'NoteBody', 0, 0), "
    "(4, 'Store', 0, 1);"
    "INSERT INTO ZACCOUNT VALUES (1, 1, 1, 'local', 'On My iPhone');"
    "INSERT INTO ZSTORE VALUES (1, 4, 1, 1, 'LocalNoteStore', 'Notes', NULL);";

std::vector<SampleNote> FixedLegacyNotes(double base, int ios) {
    std::vector<SampleNote> notes;
    double at = base - 20 * kHour;
    const auto add = [&](std::string title, std::string html) -> SampleNote& {
        SampleNote note;
        note.title = std::move(title);
        note.body = std::move(html);
        note.created = at;
        at -= kHour;
        notes.push_back(std::move(note));
        return notes.back();
    };
    if (ios >= 9) {
        // What an upgraded device leaves behind: one note already in the new
        // store, one that never moved.
        add("Moved from the old notes file", "<div>Upgraded with the new Notes</div>");
        add(text::kLeftBehindNoteTitle, "<div>Kept by an account that was never upgraded</div>");
        return notes;
    }
    add("HTML note",
        "<div>Fish &amp; &quot;chips&quot; &lt;b&gt;</div><div><br></div><div>Line two&nbsp;&#x1F600; "
        "caf&#233;</div><script>alert('x')</script>Last line");
    add(text::kScript, std::string("<div>") + text::kEmoji + " " + text::kRightToLeft + "</div>");
    add(text::kInvalidUtf8, std::string("<div>") + text::kInvalidUtf8 + "</div>");
    add(text::kDeletedNoteTitle, "<div>Gone</div>").deleted = true;
    add("Summary only", "").snippet = "Only the summary survived";
    if (ios >= 7) {
        SampleNote& wal = add(text::kWalOnlyNoteTitle, "<div>Saved a moment before the backup</div>");
        wal.wal_only = true;
        wal.created = base - 60;
    }
    return notes;
}

void AddLegacyRows(SampleDb& db, const std::vector<SampleNote>& notes, bool wal_only, std::int64_t* next_key) {
    auto note_row = db.Prepare(
        "INSERT INTO ZNOTE (Z_PK, Z_ENT, Z_OPT, ZCONTAINSCJK, ZCONTENTTYPE, ZDELETEDFLAG, ZINTEGERID, ZBODY, ZSTORE, "
        "ZCREATIONDATE, ZMODIFICATIONDATE, ZGUID, ZSUMMARY, ZTITLE) VALUES (?, 2, 1, 0, 0, ?, ?, ?, 1, ?, ?, ?, ?, ?)");
    auto body_row = db.Prepare("INSERT INTO ZNOTEBODY (Z_PK, Z_ENT, Z_OPT, ZOWNER, ZCONTENT) VALUES (?, 3, 1, ?, ?)");
    db.Exec("BEGIN");
    for (const SampleNote& note : notes) {
        if (note.wal_only != wal_only) continue;
        const std::int64_t key = ++*next_key;
        const double created = note.created - kCocoaEpochUnix;
        const bool has_body = !note.body.empty();
        note_row->Run(key, note.deleted ? 1 : 0, 1000 + key, has_body ? key : std::int64_t{0}, created, created,
                      "GUID-" + std::to_string(key), TextOrNull{note.snippet}, TextOrNull{note.title});
        if (has_body) body_row->Run(key, key, note.body);
    }
    db.Exec("COMMIT");
}

std::int64_t Listed(const std::vector<SampleNote>& notes) {
    std::int64_t listed = 0;
    for (const SampleNote& note : notes) listed += note.deleted ? 0 : 1;
    return listed;
}

void WriteLegacyNotes(WriterContext& context, std::vector<SampleNote> notes) {
    std::int64_t next_key = 0;
    bool any_wal = false;
    for (const SampleNote& note : notes) any_wal = any_wal || note.wal_only;
    std::function<void(SampleDb&)> wal_rows;
    if (any_wal) wal_rows = [&](SampleDb& db) { AddLegacyRows(db, notes, true, &next_key); };
    WriteStoredDatabase(
        context.writer, "HomeDomain", "Library/Notes/notes.sqlite",
        [&](SampleDb& db) {
            db.Exec(kLegacySchema);
            AddLegacyRows(db, notes, false, &next_key);
        },
        wal_rows);
}

}  // namespace

void WriteNotes(WriterContext& context) {
    const int ios = context.options.ios;
    const double base = context.content.base_date;
    if (ios < 9) {
        std::vector<SampleNote> notes = FixedLegacyNotes(base, ios);
        for (SampleNote& note : BulkNotes(context.options, base, true)) notes.push_back(std::move(note));
        context.summary.notes += Listed(notes);
        WriteLegacyNotes(context, std::move(notes));
        return;
    }
    std::vector<SampleNote> notes = FixedStoreNotes(base, ios);
    for (SampleNote& note : BulkNotes(context.options, base, false)) notes.push_back(std::move(note));
    const StoreLayout layout = LayoutFor(ios);
    const std::vector<SampleNote> trash = RecentlyDeletedNotes(base, layout);
    // The store keeps what the user deleted until it is purged: every note is
    // listed, those marked for deletion or in the trash as deleted.
    const std::int64_t marked = static_cast<std::int64_t>(notes.size()) - Listed(notes);
    context.summary.notes += static_cast<std::int64_t>(notes.size() + trash.size());
    context.summary.recently_deleted_notes += marked + static_cast<std::int64_t>(trash.size());
    std::int64_t next_key = 0;
    const std::uint64_t seed = context.options.seed;
    WriteStoredDatabase(
        context.writer, "AppDomainGroup-group.com.apple.notes", "NoteStore.sqlite",
        [&](SampleDb& db) {
            db.Exec(StoreSchema(layout));
            WriteNoteStoreWithDeleted(db, context.options, base, layout.note,
                                      layout.creation_column, &next_key, &context.summary, [&] {
                                          StoreRows rows(db, layout);
                                          db.Exec("BEGIN");
                                          rows.AddAccountAndFolder(&next_key);
                                          for (const SampleNote& note : notes) {
                                              if (!note.wal_only) rows.Add(note, &next_key, seed);
                                          }
                                          AddRecentlyDeletedNotes(rows, trash, &next_key, seed);
                                          db.Exec("COMMIT");
                                      });
        },
        [&](SampleDb& db) {
            StoreRows rows(db, layout);
            for (const SampleNote& note : notes) {
                if (note.wal_only) rows.Add(note, &next_key, seed);
            }
        });
    if (ios < 10) {
        // The old file stays beside the new store: the note that moved is
        // listed once, the one left behind is listed too.
        context.summary.notes += 1;
        WriteLegacyNotes(context, FixedLegacyNotes(base, ios));
    }
}

}  // namespace sample

// Deleted records on the kind page, on a generated backup whose builder
// deletes records of every kind: their marks in the grids, the thumbnail
// cells and the conversation view, the tree's counts, and the "Deleted only"
// filter with the checks it must not lose.
#include "recovery_pages_fixture.h"

#include "domain/deleted_records.h"
#include "window/base/theme_colours.h"
#include "window/content/kind_columns.h"
#include "window/content/vo_kind_message_window.h"

#include <wx/checkbox.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

const RecordList& RecordsOf(Device* device, int code) { return *device->results[static_cast<size_t>(code)]; }

bool RowIsMarked(RiGrid* grid, int row) {
    // The cell's colour, from the row's attribute when it has one.
    return grid->GetCellBackgroundColour(row, 1) == theme_colour::kDeletedBackground;
}

// The kinds of the item grid.
constexpr int kRecordKinds[] = {kKindCallHistory, kKindContacts, kKindMessages, kKindNotes, kKindSafari,
                                kKindCalendar,    kKindReminders, kKindVoiceMemos};

class DeletedRecordsTest : public RecoveryPagesTest {
protected:
    // The number of the kind's items that hold something deleted.
    int DeletedIn(int code) { return static_cast<int>(CountHoldingDeleted(RecordsOf(device(), code))); }

    void ShowPhotos(int code) {
        SelectKind(code);
        ASSERT_TRUE(WaitFor([&] { return !kind_->busy(); }));
        Idle();
    }
    void SetDeletedOnly(bool checked) {
        SetCheckBox(kind_->deleted_only(), VoRecoveryKindWindow::kDeletedOnlyId, checked);
    }
};

}  // namespace

TEST_F(DeletedRecordsTest, DeletedItemsAreMarkedAmongTheLiveOnesAndCounted) {
    StartScan();
    int kinds_with_deleted = 0;
    std::set<int> forms;  // 0: with the word, 1: counts only, 2: plain count
    for (int code : kRecordKinds) {
        SCOPED_TRACE(KindViewOf(code).tree_label);
        SelectKind(code);
        const RecordList& records = RecordsOf(device(), code);
        RiGrid* grid = kind_->item_grid();
        // Every item in the kind's own order, the deleted ones marked.
        ASSERT_EQ(grid->GetNumberRows(), static_cast<int>(records.size()));
        for (int row = 0; row < grid->GetNumberRows(); ++row)
            EXPECT_EQ(RowIsMarked(grid, row), HoldsDeleted(*records[static_cast<size_t>(row)])) << row;

        // The tree counts deleted records: a conversation's deleted messages each.
        const int deleted = static_cast<int>(CountDeleted(records));
        EXPECT_GE(deleted, DeletedIn(code));
        EXPECT_EQ(Count(code), static_cast<int>(records.size()));
        const wxString label = kind_->kind_tree()->GetItemText(kind_->kind_item(code));
        const wxString tip = kind_->KindToolTip(code);
        if (deleted == 0) {
            EXPECT_FALSE(label.Contains(wxString::FromUTF8("·"))) << label;
            EXPECT_TRUE(tip.empty());
            continue;
        }
        ++kinds_with_deleted;
        // The deleted count shows where the tree has room for it; a long
        // name keeps the plain count, and the tooltip says both.
        const wxString plain = wxString::Format("%s (%d)", KindViewOf(code).tree_label, static_cast<int>(records.size()));
        EXPECT_TRUE(label.Contains(wxString::Format(wxString::FromUTF8(" · %d"), deleted)) || label == plain)
            << label;
        forms.insert(label == plain ? 2 : label.EndsWith(" deleted)") ? 0 : 1);
        EXPECT_EQ(tip, wxString::Format("%s: %d in all, %d deleted", KindViewOf(code).tree_label,
                                        static_cast<int>(records.size()), deleted));
        // Whichever form it takes, the label fits the tree.
        wxRect text;
        ASSERT_TRUE(kind_->kind_tree()->GetBoundingRect(kind_->kind_item(code), text, true));
        EXPECT_LT(text.GetRight(), kind_->kind_tree()->GetClientSize().x - 2) << label;
    }
    // What iOS keeps in its trash at least: the builder deletes messages and
    // notes, and trashes photos.
    EXPECT_GE(kinds_with_deleted, 2);
    // The kinds' deleted counts read alike: one form for all that fit it,
    // only a kind with no room at all keeping its plain count.
    forms.erase(2);
    EXPECT_LE(forms.size(), 1u);
    EXPECT_GT(DeletedIn(kKindMessages), 0);
    EXPECT_GT(DeletedIn(kKindNotes), 0);
    EXPECT_GT(DeletedIn(kKindCameraRoll) + DeletedIn(kKindPhotos), 0);
    // And what carving rebuilds, among them the contacts.
    EXPECT_GT(DeletedIn(kKindCallHistory), 0);
    EXPECT_GT(DeletedIn(kKindContacts), 0);

    // Thumbnail cells carry the mark of their photo.
    for (int code : {kKindCameraRoll, kKindPhotos}) {
        SCOPED_TRACE(KindViewOf(code).tree_label);
        ShowPhotos(code);
        const RecordList& photos = RecordsOf(device(), code);
        ASSERT_EQ(kind_->shown_records(kind_->thumbnail_grid(code)).size(), photos.size());
        for (size_t at = 0; at < photos.size(); ++at)
            EXPECT_EQ(kind_->photo_cells(code).LookOf(static_cast<int>(at)).deleted, photos[at]->IsDeleted()) << at;
    }
}

TEST_F(DeletedRecordsTest, AConversationShowsItsDeletedMessagesInBubblesOfTheirOwn) {
    StartScan();
    SelectKind(kKindMessages);
    const RecordList& conversations = RecordsOf(device(), kKindMessages);
    int mixed = -1;
    for (size_t i = 0; i < conversations.size() && mixed < 0; ++i) {
        const auto& chat = static_cast<const Sms&>(*conversations[i]);
        const bool any_deleted = HoldsDeleted(chat);
        const bool any_live = std::any_of(chat.messages.begin(), chat.messages.end(),
                                          [](const auto& message) { return !message->IsDeleted(); });
        if (any_deleted && any_live) mixed = static_cast<int>(i);
    }
    ASSERT_GE(mixed, 0) << "no conversation mixes live and deleted messages";
    ClickCell(kind_->item_grid(), mixed, 1);
    const auto& chat = static_cast<const Sms&>(*conversations[static_cast<size_t>(mixed)]);
    const auto& shows = kind_->message_view()->GetShows();
    ASSERT_EQ(shows.size(), chat.messages.size());
    // A live bubble of each direction, to tell the deleted ones apart by.
    const wxBitmap* live_top[2] = {nullptr, nullptr};
    for (size_t i = 0; i < shows.size(); ++i)
        if (!chat.messages[i]->IsDeleted()) live_top[shows[i]->outgoing != 0] = shows[i]->top_image;
    for (size_t i = 0; i < shows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shows[i]->IsDeleted(), chat.messages[i]->IsDeleted());
        const wxBitmap* live = live_top[shows[i]->outgoing != 0];
        if (shows[i]->IsDeleted() && live) {
            EXPECT_NE(shows[i]->top_image, live);
        }
    }
}

// Carved messages of a conversation still on the phone are among its
// messages, in date order: no conversation carved alone names the parties
// of the one live conversation that has them.
TEST_F(DeletedRecordsTest, CarvedMessagesAreInTheirLiveConversationInDateOrder) {
    StartScan();
    const RecordList& conversations = RecordsOf(device(), kKindMessages);
    std::map<wxString, int> live_parties;
    for (const auto& record : conversations) {
        const auto& chat = static_cast<const Sms&>(*record);
        if (!chat.IsDeleted()) ++live_parties[chat.phone];
        EXPECT_TRUE(std::is_sorted(chat.messages.begin(), chat.messages.end(),
                                   [](const auto& a, const auto& b) { return a->date < b->date; }))
            << chat.phone;
    }
    int carved_alone = 0;
    for (const auto& record : conversations) {
        const auto& chat = static_cast<const Sms&>(*record);
        if (!chat.IsDeleted()) continue;
        ++carved_alone;
        if (!chat.phone.empty()) {
            EXPECT_NE(live_parties[chat.phone], 1) << chat.phone;
        }
        for (const auto& message : chat.messages) EXPECT_EQ(message->deleted, DeletedMark::kCarved);
    }
    // The builder's messages whose chat and party were both overwritten.
    EXPECT_EQ(carved_alone, 1);
}

TEST_F(DeletedRecordsTest, DeletedOnlyFiltersEveryKindAndKeepsTheChecksOfWhatItHides) {
    StartScan();
    for (int code : kRecordKinds) {
        SCOPED_TRACE(KindViewOf(code).tree_label);
        SelectKind(code);
        const RecordList& records = RecordsOf(device(), code);
        if (records.size() < 2 || DeletedIn(code) == 0) continue;
        RiGrid* grid = kind_->item_grid();
        // A live item checked before the filter, a deleted one checked under it.
        int live = -1;
        for (size_t i = 0; i < records.size() && live < 0; ++i)
            if (!HoldsDeleted(*records[i])) live = static_cast<int>(i);
        if (live >= 0) ClickCell(grid, live, 0);

        SetDeletedOnly(true);
        const std::vector<int>& shown = kind_->shown_records(grid);
        ASSERT_EQ(grid->GetNumberRows(), DeletedIn(code));
        ASSERT_EQ(static_cast<int>(shown.size()), DeletedIn(code));
        for (int index : shown) EXPECT_TRUE(HoldsDeleted(*records[static_cast<size_t>(index)])) << index;
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "in the kind's order";
        ClickCell(grid, 0, 0);
        std::vector<int> checked;
        kind_->CollectChecked(&checked);
        EXPECT_EQ(checked, std::vector<int>{shown[0]});

        SetDeletedOnly(false);
        ASSERT_EQ(grid->GetNumberRows(), static_cast<int>(records.size()));
        checked.clear();
        kind_->CollectChecked(&checked);
        std::vector<int> expected;
        if (live >= 0) expected.push_back(live);
        // The deleted item checked under the filter, by its record index.
        const int deleted_index = [&] {
            for (size_t i = 0; i < records.size(); ++i)
                if (HoldsDeleted(*records[i])) return static_cast<int>(i);
            return -1;
        }();
        expected.push_back(deleted_index);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(checked, expected);
    }

    // Under the filter a conversation shows its deleted messages alone.
    SelectKind(kKindMessages);
    SetDeletedOnly(true);
    {
        const RecordList& conversations = RecordsOf(device(), kKindMessages);
        const std::vector<int>& shown = kind_->shown_records(kind_->item_grid());
        // A conversation that mixes live and deleted messages.
        const auto deleted_in = [&](int index) {
            const auto& chat = static_cast<const Sms&>(*conversations[static_cast<size_t>(index)]);
            return std::count_if(chat.messages.begin(), chat.messages.end(),
                                 [](const auto& message) { return message->IsDeleted(); });
        };
        const auto mixed = std::find_if(shown.begin(), shown.end(), [&](int index) {
            return deleted_in(index) < static_cast<long>(
                                           static_cast<const Sms&>(*conversations[static_cast<size_t>(index)])
                                               .messages.size());
        });
        ASSERT_NE(mixed, shown.end());
        ClickCell(kind_->item_grid(), static_cast<int>(mixed - shown.begin()), 1);
        const auto& shows = kind_->message_view()->GetShows();
        EXPECT_EQ(static_cast<long>(shows.size()), deleted_in(*mixed));
        for (const auto& show : shows) EXPECT_TRUE(show->IsDeleted());
    }
    SetDeletedOnly(false);

    // The photo kinds: only the trashed photos' cells, filled cell by cell.
    for (int code : {kKindCameraRoll, kKindPhotos}) {
        SCOPED_TRACE(KindViewOf(code).tree_label);
        ShowPhotos(code);
        SetDeletedOnly(true);
        const RecordList& photos = RecordsOf(device(), code);
        const std::vector<int>& shown = kind_->shown_records(kind_->thumbnail_grid(code));
        EXPECT_EQ(static_cast<int>(shown.size()), DeletedIn(code));
        for (size_t at = 0; at < shown.size(); ++at) {
            EXPECT_TRUE(photos[static_cast<size_t>(shown[at])]->IsDeleted());
            EXPECT_TRUE(kind_->photo_cells(code).LookOf(static_cast<int>(at)).deleted);
        }
        SetDeletedOnly(false);
        EXPECT_EQ(kind_->shown_records(kind_->thumbnail_grid(code)).size(), photos.size());
    }

    // Switched while another kind is on screen, the filter holds for the
    // thumbnails filled before.
    SelectKind(kKindNotes);
    SetDeletedOnly(true);
    ShowPhotos(kKindCameraRoll);
    EXPECT_EQ(static_cast<int>(kind_->shown_records(kind_->thumbnail_grid(kKindCameraRoll)).size()),
              DeletedIn(kKindCameraRoll));
    SelectKind(kKindNotes);
    EXPECT_EQ(kind_->item_grid()->GetNumberRows(), DeletedIn(kKindNotes));
    SetDeletedOnly(false);
    ShowPhotos(kKindCameraRoll);
    EXPECT_EQ(kind_->shown_records(kind_->thumbnail_grid(kKindCameraRoll)).size(),
              RecordsOf(device(), kKindCameraRoll).size());
}

// Reading a record whole: the detail window opened by a double click or
// Enter, the tooltips of cut and summing cells, and columns that use the
// grid's width.
#include "window/base/vo_photo_check_cell_render.h"
#include "window/content/kind_columns.h"
#include "window/content/record_detail_window.h"

#include "recovery_pages_fixture.h"

#include <wx/clipbrd.h>
#include <wx/dcclient.h>

namespace {

// The index of the record with the most of something.
template <class Record, class Measure>
int MostOf(const RecordList& records, Measure measure) {
    int best = -1;
    size_t most = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const size_t amount = measure(static_cast<const Record&>(*records[i]));
        if (best < 0 || amount > most) {
            best = static_cast<int>(i);
            most = amount;
        }
    }
    return best;
}

int VisibleWidth(RiGrid* grid) {
    int width = 0;
    for (int col = 0; col < grid->GetNumberCols(); ++col) width += grid->GetColSize(col);
    return width;
}

}  // namespace

TEST_F(RecoveryPagesTest, ADoubleClickShowsAContactWholeWithItsProperties) {
    StartScan();
    SelectKind(kKindContacts);
    const RecordList& contacts = *device()->results[kKindContacts];
    const int row = MostOf<Contact>(contacts, [](const Contact& c) { return c.properties.size(); });
    const auto& contact = static_cast<const Contact&>(*contacts[static_cast<size_t>(row)]);
    ASSERT_GE(contact.properties.size(), 2u);

    DoubleClickCell(kind_->item_grid(), row, 2);
    ASSERT_TRUE(
        WaitFor([&] { return kind_->detail_window() && kind_->detail_window()->IsShown(); }, 5));
    RecordDetailWindow* detail = kind_->detail_window();
    const auto& lines = detail->lines();
    // The eight fields of the columns, "Others" left out, then every property.
    ASSERT_EQ(lines.size(), 8 + contact.properties.size());
    EXPECT_EQ(lines[0].label, "Name");
    EXPECT_EQ(lines[0].text, contact.name);
    EXPECT_EQ(lines[3].label, "Note");
    EXPECT_EQ(lines[3].text, contact.note);
    for (size_t i = 0; i < contact.properties.size(); ++i) {
        EXPECT_EQ(lines[8 + i].label, contact.properties[i].first);
        EXPECT_EQ(lines[8 + i].text, contact.properties[i].second);
    }
    EXPECT_EQ(detail->GetTitle(), "Contacts");

    // Copy puts every line on the clipboard.
    ClickButton(detail->button(RecordDetailWindow::kCopyId));
    {
        wxClipboardLocker clipboard;
        ASSERT_TRUE(!!clipboard);
        wxTextDataObject text;
        ASSERT_TRUE(wxTheClipboard->GetData(text));
        EXPECT_EQ(text.GetText(), detail->AsText());
        EXPECT_NE(text.GetText().Find(contact.properties[1].second), wxNOT_FOUND);
    }
    ClickButton(detail->button(wxID_CLOSE));
    EXPECT_TRUE(WaitFor([&] { return !kind_->detail_window(); }, 5));
}

TEST_F(RecoveryPagesTest, EnterShowsANoteWithItsWholeBody) {
    StartScan();
    SelectKind(kKindNotes);
    const RecordList& notes = *device()->results[kKindNotes];
    const int row = MostOf<Note>(notes, [](const Note& n) { return n.body.length(); });
    const auto& note = static_cast<const Note&>(*notes[static_cast<size_t>(row)]);
    ClickCell(kind_->item_grid(), row, 1);
    // The key as the grid window receives it: the simulator's key press waits
    // for the X server's round trip far longer than a test should.
    wxWindow* grid_window = kind_->item_grid()->GetGridWindow();
    wxKeyEvent enter(wxEVT_KEY_DOWN);
    enter.m_keyCode = WXK_RETURN;
    enter.SetEventObject(grid_window);
    grid_window->GetEventHandler()->ProcessEvent(enter);
    ASSERT_TRUE(WaitFor([&] { return kind_->detail_window() != nullptr; }, 5));
    const auto& lines = kind_->detail_window()->lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].label, "Contents");
    EXPECT_EQ(lines[2].text, note.body);
    // Enter opened the row's record; it did not move down to the next.
    EXPECT_EQ(lines[1].text, note.title);

    // Another record takes the place of the first: one window at a time.
    RecordDetailWindow* first = kind_->detail_window();
    first->Move(0, 1024 - first->GetSize().y);  // off the rows the next double click goes to
    YieldFor(100);
    DoubleClickCell(kind_->item_grid(), row == 0 ? 1 : 0, 1);
    ASSERT_TRUE(
        WaitFor([&] { return kind_->detail_window() && kind_->detail_window() != first; }, 5));
    int open = 0;
    for (wxWindow* window : wxTopLevelWindows)
        open += dynamic_cast<RecordDetailWindow*>(window) != nullptr;
    EXPECT_EQ(open, 1);
}

// A cut cell's tooltip is its whole text, the "Others" cell's the properties;
// a cell that shows all of its text has none.
TEST_F(RecoveryPagesTest, CutCellsAndOthersHaveTheirWholeTextAsTooltip) {
    StartScan();
    SelectKind(kKindNotes);
    const RecordList& notes = *device()->results[kKindNotes];
    const int long_row = MostOf<Note>(notes, [](const Note& n) { return n.body.length(); });
    const auto& note = static_cast<const Note&>(*notes[static_cast<size_t>(long_row)]);
    // The longest note has a hundred kilobytes: its tooltip shows the start.
    const wxString tip_of_long = kind_->CellToolTip(long_row, 2);
    EXPECT_TRUE(note.body.StartsWith(tip_of_long.Left(500)));
    EXPECT_LT(tip_of_long.length(), 2000u);
    EXPECT_EQ(kind_->CellToolTip(long_row, 0), wxString());  // a date fits
    MoveToCell(kind_->item_grid(), long_row, 2);
    EXPECT_EQ(kind_->item_grid()->GetGridWindow()->GetToolTipText(), tip_of_long);
    // A body of a few words, cut by the column, is whole in its tooltip.
    for (size_t row = 0; row < notes.size(); ++row) {
        const wxString& body = static_cast<const Note&>(*notes[row]).body;
        if (body.length() < 100 || body.length() > 1000 || body.find('\n') != wxString::npos)
            continue;
        EXPECT_EQ(kind_->CellToolTip(static_cast<int>(row), 2), body) << row;
    }

    SelectKind(kKindContacts);
    const RecordList& contacts = *device()->results[kKindContacts];
    const int row = MostOf<Contact>(contacts, [](const Contact& c) { return c.properties.size(); });
    const auto& contact = static_cast<const Contact&>(*contacts[static_cast<size_t>(row)]);
    MoveToCell(kind_->item_grid(), row, 8);
    const wxString tip = kind_->item_grid()->GetGridWindow()->GetToolTipText();
    wxString expected;
    for (const auto& [label, value] : contact.properties)
        expected += (expected.empty() ? "" : "\n") + label + ": " + value;
    EXPECT_EQ(tip, expected);
}

// The last column takes the room the others leave; a kind wider than the
// grid keeps its widths and scrolls. Thumbnail captions fit camera names.
TEST_F(RecoveryPagesTest, ColumnsUseTheWidthOfTheGrid) {
    StartScan();
    RiGrid* grid = kind_->item_grid();
    for (int code : {kKindCallHistory, kKindNotes, kKindSafari, kKindReminders}) {
        SelectKind(code);
        Idle();
        // No room left empty at the right; at most the few pixels a
        // scroll bar laid over the grid takes.
        EXPECT_GE(VisibleWidth(grid), grid->GetGridWindow()->GetClientSize().x) << "kind " << code;
        EXPECT_LE(VisibleWidth(grid), grid->GetClientSize().x) << "kind " << code;
    }
    SelectKind(kKindContacts);
    Idle();
    EXPECT_GT(VisibleWidth(grid), grid->GetGridWindow()->GetClientSize().x);
    EXPECT_EQ(grid->GetColSize(8), 100);

    SelectKind(kKindCameraRoll);
    ASSERT_TRUE(WaitFor([&] { return !kind_->busy(); }));
    Idle();
    RiGrid* photos = kind_->thumbnail_grid(kKindCameraRoll);
    wxClientDC dc(photos->GetGridWindow());
    dc.SetFont(photos->GetDefaultCellFont());
    const int caption = dc.GetTextExtent("IMG_0004.HEIC").x +
                        VoPhotoCheckCellRender::CheckBoxSize(photos->GetGridWindow()).x + 8;
    for (int col = 0; col < kPhotosPerRow; ++col)
        EXPECT_GE(photos->GetColSize(col), caption) << col;
    EXPECT_LE(VisibleWidth(photos), photos->GetGridWindow()->GetClientSize().x);
}

#include "window/content/kind_columns.h"

#include "domain/record_fields.h"

#include <wx/intl.h>

#include <algorithm>
#include <iterator>

namespace {

namespace field = record_field;

ItemColumn Column(const RecordField& shown, int width) {
    return {shown.label, width, false, shown.text, shown.holds_value_word};
}

// Takes the grid's width less `others_width`.
ItemColumn FillingColumn(const RecordField& shown, int others_width) {
    return {shown.label, others_width, true, shown.text, shown.holds_value_word};
}

wxString Others(const NkBase&) { return "..."; }

// The narrowest a thumbnail column gets: the caption "IMG_0004.HEIC" with
// its check box in the grid's font.
constexpr int kNarrowestPhotoColumn = 136;

// Column widths as the grids show them, indexed by kind code.
const KindView* Views() {
    static const KindView views[] = {
        {wxTRANSLATE("Call History"),
         {Column(field::kCallName, 140), Column(field::kCallAddress, 150),
          // Wide enough for "Outgoing FaceTime Audio"; the duration, last, takes
          // the room left.
          Column(field::kCallDate, 130), Column(field::kCallType, 160),
          Column(field::kCallDuration, 72)}},
        {wxTRANSLATE("Contacts"),
         {Column(field::kContactName, 140), Column(field::kContactOrganization, 100),
          Column(field::kContactDepartment, 130), Column(field::kContactNote, 140),
          Column(field::kContactBirthday, 100), Column(field::kContactJobTitle, 100),
          Column(field::kContactNickName, 100), Column(field::kContactCreationDate, 140),
          // The properties are too many for a cell: its tooltip and the
          // record's details show them, the export writes them.
          {wxTRANSLATE("Others"), 100, false, &Others, false, &PropertiesText}}},
        {wxTRANSLATE("Messages"),
         {Column(field::kConversationName, 140), Column(field::kConversationPhone, 140)}},
        {wxTRANSLATE("Notes"),
         {Column(field::kNoteDate, 144), Column(field::kNoteTitle, 200),
          FillingColumn(field::kNoteBody, 344)}},
        {wxTRANSLATE("Safari"),
         {Column(field::kSafariTitle, 260), Column(field::kSafariType, 80),
          FillingColumn(field::kSafariUrl, 344)}},
        {wxTRANSLATE("Calendar"),
         {Column(field::kCalendarTitle, 140), Column(field::kCalendarLocation, 100),
          Column(field::kCalendarDescription, 130), Column(field::kCalendarUrl, 150),
          Column(field::kCalendarStart, 140), Column(field::kCalendarEnd, 140),
          Column(field::kCalendarArea, 102), Column(field::kCalendarAllDay, 102)}},
        {wxTRANSLATE("Reminders"),
         {Column(field::kCalendarTitle, 140), Column(field::kCalendarLocation, 100),
          Column(field::kCalendarDescription, 130), Column(field::kCalendarStatus, 102),
          Column(field::kCalendarStart, 140), Column(field::kCalendarArea, 102)}},
        {wxTRANSLATE("Voice Memos"),
         {FillingColumn(field::kMemoName, 380), Column(field::kMemoDate, 150),
          Column(field::kMemoDuration, 130), Column(field::kMemoSize, 100),
          // Where the recording lies in the backup; past the grid's width, so
          // it is reached by scrolling.
          Column(field::kMemoPath, 360)}},
        {wxTRANSLATE("Camera Roll"), {}},
        {wxTRANSLATE("Photos"), {}},
    };
    static_assert(std::size(views) == kKindCount, "one view per kind code");
    return views;
}

}  // namespace

const KindView& KindViewOf(int code) { return Views()[IsKindCode(code) ? code : 0]; }

wxString ItemColumn::ShownValue(const NkBase& record) const {
    if (!holds_value_word) return value(record);
    return TranslatedRecordValue(value(record), [](const char* english) { return wxGetTranslation(english); });
}

std::vector<int> ColumnWidths(const std::vector<ItemColumn>& columns, int available) {
    std::vector<int> widths;
    int used = 0;
    for (const ItemColumn& column : columns) {
        widths.push_back(column.WidthIn(available));
        used += widths.back();
    }
    if (!widths.empty() && used < available) widths.back() += available - used;
    return widths;
}

wxString PropertiesText(const NkBase& record) {
    const auto* contact = dynamic_cast<const Contact*>(&record);
    if (!contact) return wxString();
    wxString text;
    for (const auto& [label, value] : contact->properties) {
        if (!text.empty()) text += "\n";
        text += label.empty() ? value : label + ": " + value;
    }
    return text;
}

int PhotoColumnWidth(int available) {
    return std::max(kNarrowestPhotoColumn, available / kPhotosPerRow);
}

#include "domain/export_layout.h"

#include "domain/export_texts.h"
#include "domain/kind_obj.h"
#include "domain/message_marks.h"
#include "domain/record_fields.h"
#include "domain/record_values.h"

#include <wx/translation.h>

#include <array>
#include <string>
#include <utility>

namespace {

namespace field = record_field;

std::vector<const char*> TitlesOf(const std::vector<RecordField>& columns) {
    std::vector<const char*> titles;
    for (const RecordField& column : columns) titles.push_back(column.label);
    return titles;
}

// `record` is of the columns' kind.
void AppendFields(const NkBase& record, const std::vector<RecordField>& columns, const ExportTexts& texts,
                  ExportRow& row) {
    const TextTranslator translate = texts.Translator();
    for (const RecordField& column : columns) row.push_back(ToCell(column.ShownText(record, translate)));
}

// The cell under "Deleted": how the record came back, empty when it is live.
std::string DeletedCell(const NkBase& record, const ExportTexts& texts) {
    return ToCell(field::kDeleted.ShownText(record, texts.Translator()));
}

// A kind whose record is one row with one field per column, then its mark.
template <class Record>
ExportLayout FieldLayout(const char* file_name, const char* page_title,
                         std::vector<RecordField> columns) {
    columns.push_back(field::kDeleted);
    std::vector<const char*> titles = TitlesOf(columns);
    auto add_row = [columns = std::move(columns)](const NkBase& base, int, const ExportTexts& texts,
                                                  ExportTable& table) {
        const auto* record = dynamic_cast<const Record*>(&base);
        if (!record) return false;
        ExportRow row;
        row.reserve(columns.size());
        AppendFields(*record, columns, texts, row);
        table.push_back(std::move(row));
        return true;
    };
    return ExportLayout(file_name, page_title, std::move(titles), std::move(add_row));
}

// A contact is one row of its own fields, then one row per property with
// the label and value under "Type" and "Value"; the contact's mark is last.
ExportLayout ContactLayout() {
    std::vector<RecordField> columns = {
        field::kContactName,     field::kContactOrganization, field::kContactDepartment,
        field::kContactNote,     field::kContactBirthday,     field::kContactJobTitle,
        field::kContactNickName, field::kContactCreationDate,
    };
    std::vector<const char*> titles = {wxTRANSLATE("ID")};
    for (const char* title : TitlesOf(columns)) titles.push_back(title);
    titles.push_back(wxTRANSLATE("Type"));
    titles.push_back(wxTRANSLATE("Value"));
    titles.push_back(field::kDeleted.label);

    auto add_rows = [columns = std::move(columns)](const NkBase& base, int id, const ExportTexts& texts,
                                                   ExportTable& table) {
        const auto* contact = dynamic_cast<const Contact*>(&base);
        if (!contact) return false;
        ExportRow row = {std::to_string(id)};
        AppendFields(*contact, columns, texts, row);
        row.push_back("-");
        row.push_back("-");
        row.push_back(DeletedCell(*contact, texts));
        table.push_back(std::move(row));
        for (const auto& [label, value] : contact->properties) {
            ExportRow property(1 + columns.size());  // empty under the ID and the contact's fields
            property.push_back(ToCell(label));
            property.push_back(ToCell(value));
            property.emplace_back();  // the contact's mark covers its properties
            table.push_back(std::move(property));
        }
        return true;
    };
    return ExportLayout(wxTRANSLATE("/Contacts.html"), "Contacts", std::move(titles), std::move(add_rows));
}

// A conversation is one row naming the other party, then one row per
// message in the order the service gave them (ExportMessageFiles links a
// message's attachments to its row); each row ends with its own mark, as a
// conversation may hold deleted messages among live ones.
ExportLayout ConversationLayout() {
    std::vector<const char*> titles = {
        wxTRANSLATE("ID"),        wxTRANSLATE("Name"), wxTRANSLATE("Phone Number"),
        wxTRANSLATE("Message"),   wxTRANSLATE("Date Time"), wxTRANSLATE("Type"),
        wxTRANSLATE("Text"),      field::kDeleted.label,
    };
    auto add_rows = [](const NkBase& base, int id, const ExportTexts& texts, ExportTable& table) {
        const auto* conversation = dynamic_cast<const Sms*>(&base);
        if (!conversation) return false;
        table.push_back({std::to_string(id), ToCell(conversation->another),
                         ToCell(conversation->phone), "->", "-", "-", "-",
                         DeletedCell(*conversation, texts)});
        for (const auto& message : conversation->messages) {
            if (!message) continue;
            // Edits, unsending and reactions follow the text on a line of their own.
            wxString text = message->text;
            const wxString marks = MessageMarksLine(*message, texts.Translator());
            if (!marks.empty()) text += (text.empty() ? "" : "\n") + marks;
            table.push_back({"", "", "", "->", ToCell(message->date),
                             texts.Utf8(message->type != 0 ? kMessageSent : kMessageReceived),
                             ToCell(text), DeletedCell(*message, texts)});
        }
        return true;
    };
    return ExportLayout(wxTRANSLATE("/Messages.html"), "Messages", std::move(titles), std::move(add_rows));
}

// Indexed by kind code; the media kinds have no page. ExportLayout has no
// default, so a missing kind does not compile.
using KindLayouts = std::array<ExportLayout, kFirstMediaKind>;

const KindLayouts& Layouts() {
    static const KindLayouts layouts = {
        FieldLayout<CallHistory>(
            wxTRANSLATE("/Call History.html"), "Call History",
            {field::kCallName, field::kCallAddress, field::kCallDate, field::kCallType,
             field::kCallDuration}),
        ContactLayout(),
        ConversationLayout(),
        FieldLayout<Note>(wxTRANSLATE("/Notes.html"), "Notes",
                          {field::kNoteDate, field::kNoteTitle, field::kNoteBody}),
        FieldLayout<SafariHistory>(wxTRANSLATE("/Safari.html"), "Safari",
                                   {field::kSafariTitle, field::kSafariType, field::kSafariUrl}),
        FieldLayout<Calendar>(
            wxTRANSLATE("/Calendar.html"), "Calendar",
            {field::kCalendarTitle, field::kCalendarLocation, field::kCalendarDescription,
             field::kCalendarUrl, field::kCalendarStart, field::kCalendarEnd, field::kCalendarArea,
             field::kCalendarAllDay}),
        FieldLayout<Calendar>(
            wxTRANSLATE("/Reminders.html"), "Reminders",
            {field::kCalendarTitle, field::kCalendarLocation, field::kCalendarDescription,
             field::kCalendarStatus, field::kCalendarStart, field::kCalendarArea}),
    };
    return layouts;
}

}  // namespace

ExportLayout::ExportLayout(const char* file_name, const char* page_title,
                           std::vector<const char*> titles, RowWriter add_rows)
    : file_name_(file_name),
      page_title_(page_title),
      titles_(std::move(titles)),
      add_rows_(std::move(add_rows)) {}

const ExportLayout* ExportLayout::Of(int kind) {
    const auto& layouts = Layouts();
    if (kind < 0 || static_cast<size_t>(kind) >= layouts.size()) return nullptr;
    return &layouts[static_cast<size_t>(kind)];
}

const std::vector<const ExportLayout*>& ExportLayout::All() {
    static const std::vector<const ExportLayout*> all = [] {
        std::vector<const ExportLayout*> pointers;
        for (const ExportLayout& layout : Layouts()) pointers.push_back(&layout);
        return pointers;
    }();
    return all;
}

size_t ExportLayout::deleted_column() const { return titles_.size() - 1; }

ExportRow ExportLayout::TitleRow(const ExportTexts& texts) const {
    ExportRow row;
    row.reserve(titles_.size());
    for (const char* title : titles_) row.push_back(texts.Utf8(title));
    return row;
}

#include "domain/export_layout.h"

#include "domain/export_texts.h"
#include "domain/kind_obj.h"

#include <wx/translation.h>

#include <array>
#include <string>
#include <utility>

namespace {

template <class Record>
struct FieldColumn {
    const char* title;
    wxString Record::*field;
};

template <class Record>
std::vector<const char*> TitlesOf(const std::vector<FieldColumn<Record>>& columns) {
    std::vector<const char*> titles;
    for (const auto& column : columns) titles.push_back(column.title);
    return titles;
}

template <class Record>
void AppendFields(const Record& record, const std::vector<FieldColumn<Record>>& columns,
                  ExportRow& row) {
    for (const auto& column : columns) row.push_back(ToCell(record.*column.field));
}

// A kind whose record is one row with one field per column.
template <class Record>
ExportLayout FieldLayout(const char* file_name, const char* page_title,
                         std::vector<FieldColumn<Record>> columns) {
    std::vector<const char*> titles = TitlesOf(columns);
    auto add_row = [columns = std::move(columns)](const NkBase& base, int, ExportTable& table) {
        const auto* record = dynamic_cast<const Record*>(&base);
        if (!record) return false;
        ExportRow row;
        row.reserve(columns.size());
        AppendFields(*record, columns, row);
        table.push_back(std::move(row));
        return true;
    };
    return ExportLayout(file_name, page_title, std::move(titles), std::move(add_row));
}

// A contact is one row of its own fields, then one row per property with
// the label and value under "Type" and "Value".
ExportLayout ContactLayout() {
    std::vector<FieldColumn<Contact>> columns = {
        {wxTRANSLATE("Name"), &Contact::name},
        {wxTRANSLATE("Organization"), &Contact::organization},
        {wxTRANSLATE("Department"), &Contact::department},
        {wxTRANSLATE("Note"), &Contact::note},
        {wxTRANSLATE("Birthday"), &Contact::birthday},
        {wxTRANSLATE("Job Title"), &Contact::job_title},
        {wxTRANSLATE("Nick Name"), &Contact::nick_name},
        {wxTRANSLATE("Create Date"), &Contact::creation_date},
    };
    std::vector<const char*> titles = {wxTRANSLATE("ID")};
    for (const char* title : TitlesOf(columns)) titles.push_back(title);
    titles.push_back(wxTRANSLATE("Type"));
    titles.push_back(wxTRANSLATE("Value"));

    auto add_rows = [columns = std::move(columns)](const NkBase& base, int id, ExportTable& table) {
        const auto* contact = dynamic_cast<const Contact*>(&base);
        if (!contact) return false;
        ExportRow row = {std::to_string(id)};
        AppendFields(*contact, columns, row);
        row.push_back("-");
        row.push_back("-");
        table.push_back(std::move(row));
        for (const auto& [label, value] : contact->properties) {
            ExportRow property(1 + columns.size());  // empty under the ID and the contact's fields
            property.push_back(ToCell(label));
            property.push_back(ToCell(value));
            table.push_back(std::move(property));
        }
        return true;
    };
    return ExportLayout(wxTRANSLATE("/Contacts.html"), "Contacts", std::move(titles), std::move(add_rows));
}

// A conversation is one row naming the other party, then one row per
// message in the order the service gave them.
ExportLayout ConversationLayout() {
    std::vector<const char*> titles = {
        wxTRANSLATE("ID"),        wxTRANSLATE("Name"), wxTRANSLATE("Phone Number"),
        wxTRANSLATE("Message"),   wxTRANSLATE("Date Time"), wxTRANSLATE("Type"),
        wxTRANSLATE("Text"),
    };
    auto add_rows = [](const NkBase& base, int id, ExportTable& table) {
        const auto* conversation = dynamic_cast<const Sms*>(&base);
        if (!conversation) return false;
        table.push_back({std::to_string(id), ToCell(conversation->another),
                         ToCell(conversation->phone), "->", "-", "-", "-"});
        for (const auto& message : conversation->messages) {
            if (!message) continue;
            table.push_back({"", "", "", "->", ToCell(message->date),
                             message->type != 0 ? "Sent" : "Received", ToCell(message->text)});
        }
        return true;
    };
    return ExportLayout(wxTRANSLATE("/Messages.html"), "Messages", std::move(titles), std::move(add_rows));
}

// Indexed by kind code.
const std::array<ExportLayout, 7>& Layouts() {
    static const std::array<ExportLayout, 7> layouts = {
        FieldLayout<CallHistory>(wxTRANSLATE("/Call History.html"), "Call History",
                                 {
                                     {wxTRANSLATE("Name"), &CallHistory::name},
                                     {wxTRANSLATE("Phone Number"), &CallHistory::address},
                                     {wxTRANSLATE("Date Time"), &CallHistory::date},
                                     {wxTRANSLATE("Duration"), &CallHistory::duration},
                                 }),
        ContactLayout(),
        ConversationLayout(),
        FieldLayout<Note>(wxTRANSLATE("/Notes.html"), "Notes",
                          {
                              {wxTRANSLATE("Date Time"), &Note::create_date},
                              {wxTRANSLATE("Title"), &Note::title},
                              {wxTRANSLATE("Contents"), &Note::body},
                          }),
        FieldLayout<SafariHistory>(wxTRANSLATE("/Safari.html"), "Safari",
                                   {
                                       {wxTRANSLATE("Title"), &SafariHistory::title},
                                       {wxTRANSLATE("Type"), &SafariHistory::type},
                                       {wxTRANSLATE("Url"), &SafariHistory::url},
                                   }),
        FieldLayout<Calendar>(wxTRANSLATE("/Calendar.html"), "Calendar",
                              {
                                  {wxTRANSLATE("Title"), &Calendar::title},
                                  {wxTRANSLATE("Location"), &Calendar::location},
                                  {wxTRANSLATE("Description"), &Calendar::description},
                                  {wxTRANSLATE("Url"), &Calendar::url},
                                  {wxTRANSLATE("Start Date Time"), &Calendar::start_date},
                                  {wxTRANSLATE("End Date Time"), &Calendar::end_date},
                                  {wxTRANSLATE("Area"), &Calendar::area},
                                  {wxTRANSLATE("All Day"), &Calendar::all_day},
                              }),
        FieldLayout<Calendar>(wxTRANSLATE("/Reminders.html"), "Reminders",
                              {
                                  {wxTRANSLATE("Title"), &Calendar::title},
                                  {wxTRANSLATE("Location"), &Calendar::location},
                                  {wxTRANSLATE("Description"), &Calendar::description},
                                  {wxTRANSLATE("Status"), &Calendar::status},
                                  {wxTRANSLATE("Start Date Time"), &Calendar::start_date},
                                  {wxTRANSLATE("Area"), &Calendar::area},
                              }),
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

ExportRow ExportLayout::TitleRow(const ExportTexts& texts) const {
    ExportRow row;
    row.reserve(titles_.size());
    for (const char* title : titles_) row.push_back(texts.Utf8(title));
    return row;
}

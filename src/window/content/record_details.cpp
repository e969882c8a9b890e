#include "window/content/record_details.h"

#include "domain/deleted_records.h"
#include "window/content/kind_columns.h"

#include <wx/intl.h>

namespace {

void AddProperties(const Contact& contact, std::vector<RecordDetail>& details) {
    for (const auto& [label, value] : contact.properties) details.push_back({label, value});
}

// The messages as one text, each under its date and direction in the
// conversation's order: a conversation may hold thousands, which as lines of
// their own would cost a window as many controls.
void AddMessages(const Sms& conversation, std::vector<RecordDetail>& details) {
    wxString text;
    for (const auto& message : conversation.messages) {
        if (!message) continue;
        if (!text.empty()) text += "\n\n";
        text += message->date + ", " + (message->type != 0 ? _("Sent") : _("Received"));
        if (message->IsDeleted()) text += ", " + wxGetTranslation(DeletedMarkWord(message->deleted));
        text += "\n";
        text += message->text;
    }
    if (!text.empty()) details.push_back({_("Messages"), text});
}

}  // namespace

std::vector<RecordDetail> RecordDetails(int code, const NkBase& record) {
    std::vector<RecordDetail> details;
    if (!HasItemColumns(code)) return details;
    for (const ItemColumn& column : KindViewOf(code).columns) {
        // A summing cell's fields follow one by one.
        if (column.full_text) continue;
        details.push_back({wxGetTranslation(column.label), column.ShownValue(record)});
    }
    // How a deleted record came back, right after what the columns show.
    if (record.IsDeleted())
        details.push_back({_("Deleted"), wxGetTranslation(DeletedMarkWord(record.deleted))});
    if (const auto* contact = dynamic_cast<const Contact*>(&record))
        AddProperties(*contact, details);
    if (const auto* conversation = dynamic_cast<const Sms*>(&record))
        AddMessages(*conversation, details);
    return details;
}

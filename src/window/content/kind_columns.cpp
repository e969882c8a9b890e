#include "window/content/kind_columns.h"

#include <wx/intl.h>

#include <array>

namespace {

template <class Record, wxString Record::*field>
wxString Field(const NkBase& record) {
    return static_cast<const Record&>(record).*field;
}

wxString Others(const NkBase&) { return "..."; }

// Column widths and labels as the grids show them; "fills" columns take the
// rest of the grid's width.
const std::array<KindView, kKindCount>& Views() {
    static const std::array<KindView, kKindCount> views = {{
        {wxTRANSLATE("Call History"),
         {{wxTRANSLATE("Name"), 140, false, &Field<CallHistory, &CallHistory::name>},
          {wxTRANSLATE("Phone Number"), 150, false, &Field<CallHistory, &CallHistory::address>},
          {wxTRANSLATE("Date Time"), 130, false, &Field<CallHistory, &CallHistory::date>},
          {wxTRANSLATE("Type"), 100, false, &Field<CallHistory, &CallHistory::type>},
          {wxTRANSLATE("Duration"), 102, false, &Field<CallHistory, &CallHistory::duration>}}},
        {wxTRANSLATE("Contacts"),
         {{wxTRANSLATE("Name"), 140, false, &Field<Contact, &Contact::name>},
          {wxTRANSLATE("Organization"), 100, false, &Field<Contact, &Contact::organization>},
          {wxTRANSLATE("Department"), 130, false, &Field<Contact, &Contact::department>},
          {wxTRANSLATE("Note"), 140, false, &Field<Contact, &Contact::note>},
          {wxTRANSLATE("Birthday"), 100, false, &Field<Contact, &Contact::birthday>},
          {wxTRANSLATE("Job Title"), 100, false, &Field<Contact, &Contact::job_title>},
          {wxTRANSLATE("Nick Name"), 100, false, &Field<Contact, &Contact::nick_name>},
          {wxTRANSLATE("Create Date"), 140, false, &Field<Contact, &Contact::creation_date>},
          // The properties are too many for a cell; the export writes them.
          {wxTRANSLATE("Others"), 100, false, &Others}}},
        {wxTRANSLATE("Messages"),
         {{wxTRANSLATE("Name"), 140, false, &Field<Sms, &Sms::another>},
          {wxTRANSLATE("Phone Number"), 140, false, &Field<Sms, &Sms::phone>}}},
        {wxTRANSLATE("Notes"),
         {{wxTRANSLATE("Date Time"), 144, false, &Field<Note, &Note::create_date>},
          {wxTRANSLATE("Title"), 200, false, &Field<Note, &Note::title>},
          {wxTRANSLATE("Contents"), 344, true, &Field<Note, &Note::body>}}},
        {wxTRANSLATE("Safari"),
         {{wxTRANSLATE("Title"), 260, false, &Field<SafariHistory, &SafariHistory::title>},
          {wxTRANSLATE("Type"), 80, false, &Field<SafariHistory, &SafariHistory::type>},
          {wxTRANSLATE("Url"), 344, true, &Field<SafariHistory, &SafariHistory::url>}}},
        {wxTRANSLATE("Calendar"),
         {{wxTRANSLATE("Title"), 140, false, &Field<Calendar, &Calendar::title>},
          {wxTRANSLATE("Location"), 100, false, &Field<Calendar, &Calendar::location>},
          {wxTRANSLATE("Description"), 130, false, &Field<Calendar, &Calendar::description>},
          {wxTRANSLATE("Url"), 150, false, &Field<Calendar, &Calendar::url>},
          {wxTRANSLATE("Start Date Time"), 140, false, &Field<Calendar, &Calendar::start_date>},
          {wxTRANSLATE("End Date Time"), 140, false, &Field<Calendar, &Calendar::end_date>},
          {wxTRANSLATE("Area"), 102, false, &Field<Calendar, &Calendar::area>},
          {wxTRANSLATE("All Day"), 102, false, &Field<Calendar, &Calendar::all_day>}}},
        {wxTRANSLATE("Reminders"),
         {{wxTRANSLATE("Title"), 140, false, &Field<Calendar, &Calendar::title>},
          {wxTRANSLATE("Location"), 100, false, &Field<Calendar, &Calendar::location>},
          {wxTRANSLATE("Description"), 130, false, &Field<Calendar, &Calendar::description>},
          {wxTRANSLATE("Status"), 102, false, &Field<Calendar, &Calendar::status>},
          {wxTRANSLATE("Start Date Time"), 140, false, &Field<Calendar, &Calendar::start_date>},
          {wxTRANSLATE("Area"), 102, false, &Field<Calendar, &Calendar::area>}}},
        {wxTRANSLATE("Voice Memos"),
         {{wxTRANSLATE("Name"), 380, true, &Field<VoiceMemos, &VoiceMemos::name>},
          {wxTRANSLATE("Date Time"), 150, false, &Field<VoiceMemos, &VoiceMemos::date>},
          {wxTRANSLATE("Duration"), 130, false, &Field<VoiceMemos, &VoiceMemos::duration>},
          {wxTRANSLATE("Size"), 100, false, &Field<VoiceMemos, &VoiceMemos::size>},
          // Where the recording lies in the backup; past the grid's width, so
          // it is reached by scrolling.
          {wxTRANSLATE("Path"), 360, false, &Field<VoiceMemos, &VoiceMemos::path>}}},
        {wxTRANSLATE("Camera Roll"), {}},
        {wxTRANSLATE("Photos"), {}},
    }};
    return views;
}

}  // namespace

const KindView& KindViewOf(int code) {
    return Views()[static_cast<size_t>(IsKindCode(code) ? code : 0)];
}

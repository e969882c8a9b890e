// The text fields of the kind records with their column labels, described
// once for the item grids and the export pages, which show the same fields
// under the same labels wherever both have them.
#ifndef QUILLORY_DOMAIN_RECORD_FIELDS_H
#define QUILLORY_DOMAIN_RECORD_FIELDS_H

#include "domain/deleted_records.h"
#include "domain/kind_obj.h"
#include "domain/record_values.h"

#include <wx/string.h>
#include <wx/translation.h>

struct RecordField {
    const char* label;  // English; translated when shown
    // The field's text; the record must be of the field's kind.
    wxString (*text)(const NkBase& record);
    // Whether the field holds one of the record value words, which are
    // shown in the user's language.
    bool holds_value_word = false;

    // The text as the grids and pages show it, in the words of `translate`.
    wxString ShownText(const NkBase& record, const TextTranslator& translate) const {
        return holds_value_word ? TranslatedRecordValue(text(record), translate) : text(record);
    }
};

template <class Record, wxString Record::*member>
wxString RecordFieldText(const NkBase& record) {
    return static_cast<const Record&>(record).*member;
}

template <class Record, wxString Record::*member>
constexpr RecordField MakeRecordField(const char* label) {
    return {label, &RecordFieldText<Record, member>, false};
}

// A field whose texts are record value words ("Yes", "Missed").
template <class Record, wxString Record::*member>
constexpr RecordField MakeValueWordField(const char* label) {
    return {label, &RecordFieldText<Record, member>, true};
}

// How a deleted record came back, for records of every kind; empty for a
// live one.
inline wxString DeletedText(const NkBase& record) { return DeletedMarkWord(record.deleted); }

namespace record_field {

inline constexpr RecordField kDeleted = {wxTRANSLATE("Deleted"), &DeletedText, true};

inline constexpr RecordField kCallName =
    MakeRecordField<CallHistory, &CallHistory::name>(wxTRANSLATE("Name"));
inline constexpr RecordField kCallAddress =
    MakeRecordField<CallHistory, &CallHistory::address>(wxTRANSLATE("Phone Number"));
inline constexpr RecordField kCallDate =
    MakeRecordField<CallHistory, &CallHistory::date>(wxTRANSLATE("Date Time"));
inline constexpr RecordField kCallType =
    MakeValueWordField<CallHistory, &CallHistory::type>(wxTRANSLATE("Type"));
inline constexpr RecordField kCallDuration =
    MakeRecordField<CallHistory, &CallHistory::duration>(wxTRANSLATE("Duration"));

inline constexpr RecordField kContactName =
    MakeRecordField<Contact, &Contact::name>(wxTRANSLATE("Name"));
inline constexpr RecordField kContactOrganization =
    MakeRecordField<Contact, &Contact::organization>(wxTRANSLATE("Organization"));
inline constexpr RecordField kContactDepartment =
    MakeRecordField<Contact, &Contact::department>(wxTRANSLATE("Department"));
inline constexpr RecordField kContactNote =
    MakeRecordField<Contact, &Contact::note>(wxTRANSLATE("Note"));
inline constexpr RecordField kContactBirthday =
    MakeRecordField<Contact, &Contact::birthday>(wxTRANSLATE("Birthday"));
inline constexpr RecordField kContactJobTitle =
    MakeRecordField<Contact, &Contact::job_title>(wxTRANSLATE("Job Title"));
inline constexpr RecordField kContactNickName =
    MakeRecordField<Contact, &Contact::nick_name>(wxTRANSLATE("Nick Name"));
inline constexpr RecordField kContactCreationDate =
    MakeRecordField<Contact, &Contact::creation_date>(wxTRANSLATE("Create Date"));

inline constexpr RecordField kConversationName =
    MakeRecordField<Sms, &Sms::another>(wxTRANSLATE("Name"));
inline constexpr RecordField kConversationPhone =
    MakeRecordField<Sms, &Sms::phone>(wxTRANSLATE("Phone Number"));

inline constexpr RecordField kNoteDate =
    MakeRecordField<Note, &Note::create_date>(wxTRANSLATE("Date Time"));
inline constexpr RecordField kNoteTitle = MakeRecordField<Note, &Note::title>(wxTRANSLATE("Title"));
inline constexpr RecordField kNoteBody =
    MakeRecordField<Note, &Note::body>(wxTRANSLATE("Contents"));

inline constexpr RecordField kSafariTitle =
    MakeRecordField<SafariHistory, &SafariHistory::title>(wxTRANSLATE("Title"));
inline constexpr RecordField kSafariType =
    MakeValueWordField<SafariHistory, &SafariHistory::type>(wxTRANSLATE("Type"));
inline constexpr RecordField kSafariUrl =
    MakeRecordField<SafariHistory, &SafariHistory::url>(wxTRANSLATE("Url"));

// Events and reminders share their record.
inline constexpr RecordField kCalendarTitle =
    MakeRecordField<Calendar, &Calendar::title>(wxTRANSLATE("Title"));
inline constexpr RecordField kCalendarLocation =
    MakeRecordField<Calendar, &Calendar::location>(wxTRANSLATE("Location"));
inline constexpr RecordField kCalendarDescription =
    MakeRecordField<Calendar, &Calendar::description>(wxTRANSLATE("Description"));
inline constexpr RecordField kCalendarUrl =
    MakeRecordField<Calendar, &Calendar::url>(wxTRANSLATE("Url"));
inline constexpr RecordField kCalendarStart =
    MakeRecordField<Calendar, &Calendar::start_date>(wxTRANSLATE("Start Date Time"));
inline constexpr RecordField kCalendarEnd =
    MakeRecordField<Calendar, &Calendar::end_date>(wxTRANSLATE("End Date Time"));
inline constexpr RecordField kCalendarArea =
    MakeRecordField<Calendar, &Calendar::area>(wxTRANSLATE("Area"));
inline constexpr RecordField kCalendarAllDay =
    MakeValueWordField<Calendar, &Calendar::all_day>(wxTRANSLATE("All Day"));
inline constexpr RecordField kCalendarStatus =
    MakeValueWordField<Calendar, &Calendar::status>(wxTRANSLATE("Status"));

inline constexpr RecordField kMemoName =
    MakeRecordField<VoiceMemos, &VoiceMemos::name>(wxTRANSLATE("Name"));
inline constexpr RecordField kMemoDate =
    MakeRecordField<VoiceMemos, &VoiceMemos::date>(wxTRANSLATE("Date Time"));
inline constexpr RecordField kMemoDuration =
    MakeRecordField<VoiceMemos, &VoiceMemos::duration>(wxTRANSLATE("Duration"));
inline constexpr RecordField kMemoSize =
    MakeRecordField<VoiceMemos, &VoiceMemos::size>(wxTRANSLATE("Size"));
inline constexpr RecordField kMemoPath =
    MakeRecordField<VoiceMemos, &VoiceMemos::path>(wxTRANSLATE("Path"));

}  // namespace record_field

#endif

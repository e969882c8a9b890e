// Writes the records the user checked into the folder the user chose: record
// kinds as one HTML page per kind made from the page template, media kinds as
// copies of their files. Runs as a task on a worker thread and reports its
// end with kNotifyExportDone, carrying an ExportReport of what it did.
#ifndef QUILLORY_DOMAIN_DOMAIN_EXPORT_H
#define QUILLORY_DOMAIN_DOMAIN_EXPORT_H

#include "domain/export_report.h"
#include "domain/export_table.h"
#include "domain/export_texts.h"
#include "domain/kind_obj.h"

#include <wx/event.h>
#include <wx/string.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct ExportJob;

class DomainExport {
public:
    virtual ~DomainExport() = default;

    // The body of the export task (a TaskFunction taking an ExportJob*). Writes
    // the job's kind, queues kNotifyExportDone to the job's target in every case,
    // its payload the ExportReport, its int holding how many items (or the
    // page) could not be written and its string the job's folder, and deletes
    // the job.
    static void ExportRecords(void* job);
    // The same work without the notification: what was written and, for each
    // item (or the page) that could not be, why. Nothing is written into a
    // folder inside a backup (see ExportDestination): then every item fails.
    static ExportReport Run(const ExportJob& job);
    // Run's number of failures.
    static int Export(const ExportJob& job);

    // "<installation folder>/template.html".
    static wxString GetTemplatePath();

    static void AddRow(ExportTable& table, ExportRow cells);
    // Compact JSON of the table, safe inside a <script> element; "[]" when empty.
    static std::string TableToJson(const ExportTable& table);

    // Writes the template to `output_path` with the first "var data = [];"
    // replaced by "var data = <json>;" and the first "<title></title>" by
    // "<title><title text></title>". Returns false, writing nothing, when the
    // template cannot be read or lacks a marker; false also when the page
    // cannot be written completely, and then no partial page is left. The
    // page is written as an OutputFile: whatever had its name is replaced,
    // never written through. On failure `failure`, when given, gets the
    // problem and the error; its item is left to the caller. A template that
    // also holds "var deletedFilter = null;" gets `deleted_filter` (a JSON
    // object, see DeletedFilterToJson) there when it is given; a template
    // without that line is filled as before.
    static bool FillTemplate(const wxString& template_path, const wxString& output_path,
                             const std::string& json, const wxString& title,
                             ExportFailure* failure = nullptr,
                             const std::string& deleted_filter = std::string());
    // Copies one file byte for byte into a new OutputFile named `destination`.
    // Returns false when the source cannot be opened or read or the
    // destination cannot be written; then what had the destination's name
    // stays as it was.
    static bool CopyFile(const wxString& source, const wxString& destination);
    // The same from an open stream, read to its end; a null stream is a file
    // missing from the backup. A `modification_time` (seconds since 1970; 0:
    // the time of writing) becomes the copy's. On failure `failure`, when
    // given, says why.
    static bool CopyStream(FILE* source, const wxString& destination,
                           std::uint64_t modification_time = 0,
                           ExportFailure* failure = nullptr);

private:
    static void ExportPage(const ExportJob& job, ExportReport& report);
    static void ExportMedia(const ExportJob& job, ExportReport& report);
};

// The context of one export task: made by the page on the GUI thread, owned
// and deleted by the task once it is started.
struct ExportJob {
    wxEvtHandler* target = nullptr;       // receives kNotifyExportDone
    const RecordList* records = nullptr;  // the records of the kind
    const BackupEntry* entry = nullptr;   // the backup media files are read from
    wxString folder;                      // the output folder, as the folder dialog gave it
    int kind = -1;
    std::vector<int> selected;            // indices into `records` of the checked items

    // Taken when the job is made, on the thread that makes it: the language
    // may change on the GUI thread while the export runs.
    ExportTexts texts = ExportTexts::Current();
    wxString template_path = DomainExport::GetTemplatePath();
};

#endif

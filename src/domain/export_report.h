// What one export did: how many items it wrote, and for each item it could
// not write, which item and why, so the user learns what is missing from the
// folder instead of a bare count.
#ifndef QUILLORY_DOMAIN_EXPORT_REPORT_H
#define QUILLORY_DOMAIN_EXPORT_REPORT_H

#include <wx/string.h>

#include <vector>

enum class ExportProblem {
    kNoRecord,      // the item is not one of the kind's records
    kNotInBackup,   // its file is missing from the backup
    kCannotRead,    // its file is in the backup but cannot be read to its end
    kCannotWrite,   // the output cannot be written; ExportFailure::error says why
    kInsideBackup,  // the folder is inside a backup: nothing is written there
    kNoTemplate,    // the page template cannot be read or lacks its markers
};

struct ExportFailure {
    wxString item;  // the item as the user knows it: its file name, a page's name
    ExportProblem problem = ExportProblem::kCannotWrite;
    int error = 0;  // the system's error number of kCannotWrite; 0 when unknown

    // Why, in the current language: "not in the backup", "cannot write:
    // permission denied", ...
    wxString Reason() const;
};

struct ExportReport {
    int written = 0;  // items now in the folder (the records of a page, the files)
    std::vector<ExportFailure> failures;

    int failure_count() const { return static_cast<int>(failures.size()); }
    void Fail(const wxString& item, ExportProblem problem, int error = 0) {
        failures.push_back({item, problem, error});
    }
};

#endif

// The attachments of exported conversations: each file is copied beside the
// page into "<page>_files/<conversation>/" and linked from its message's
// row. Names follow the media export's rules (made safe, numbered when a
// conversation has two of one name); an attachment missing from the backup
// or failing to copy is a failure of the report, named by its file name.
#ifndef QUILLORY_DOMAIN_EXPORT_MESSAGE_FILES_H
#define QUILLORY_DOMAIN_EXPORT_MESSAGE_FILES_H

#include "domain/export_file_names.h"
#include "domain/export_report.h"
#include "domain/export_table.h"

#include <wx/string.h>

#include <cstddef>

struct BackupEntry;
class Sms;

class ExportMessageFiles {
public:
    // `folder` is the export's folder, `page_name` the page's file name
    // ("Messages.html" gives "Messages_files").
    ExportMessageFiles(const BackupEntry* entry, const wxString& folder, const wxString& page_name);

    // Copies the attachments of the conversation whose message rows start at
    // `first_row` of the table (one row per message, as the page lists them)
    // and gives those rows their links.
    void CopyAndLink(const Sms& conversation, ExportTable& table, size_t first_row,
                     ExportReport& report);

    // The files folder's name.
    const wxString& files_folder() const { return files_folder_; }

private:
    // The conversation's folder, made on its first file; empty, with the
    // system's error, when it cannot be made.
    wxString ConversationFolder(const wxString& name, int* error);

    const BackupEntry* entry_;
    wxString folder_;
    wxString files_folder_;
    ExportFileNames conversation_names_;
};

#endif

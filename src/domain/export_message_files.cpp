#include "domain/export_message_files.h"

#include "domain/attachment_kind.h"
#include "domain/domain_export.h"
#include "domain/domain_ib.h"
#include "domain/kind_obj.h"
#include "domain/task_group.h"

#include <sys/stat.h>

#include <cerrno>

namespace {

wxString InFolder(const wxString& folder, const wxString& name) {
    if (folder.EndsWith("/") || folder.EndsWith("\\")) return folder + name;
    return folder + "/" + name;
}

// A folder of the export, made when it is not there. A link or a file in its
// place is refused: what is written there must land in the chosen folder.
bool MakeFolder(const wxString& path, int* error) {
    const std::string utf8 = path.utf8_string();
    if (mkdir(utf8.c_str(), 0755) == 0) return true;
    *error = errno;
    struct stat status {};
    if (*error == EEXIST && lstat(utf8.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return true;
    if (*error == EEXIST) *error = ENOTDIR;
    return false;
}

// The conversation as its folder is named: the contact, else the numbers.
wxString ConversationName(const Sms& conversation) {
    if (!conversation.another.empty()) return conversation.another;
    if (!conversation.phone.empty()) return conversation.phone;
    return "Conversation";
}

}  // namespace

ExportMessageFiles::ExportMessageFiles(const BackupEntry* entry, const wxString& folder,
                                       const wxString& page_name)
    : entry_(entry), folder_(folder) {
    wxString stem = page_name;
    if (stem.Contains(".")) stem = stem.BeforeLast('.');
    files_folder_ = ExportFileNames::MakeSafe(stem + "_files");
}

wxString ExportMessageFiles::ConversationFolder(const wxString& name, int* error) {
    const wxString files = InFolder(folder_, files_folder_);
    if (!MakeFolder(files, error)) return wxString();
    const wxString path = InFolder(files, name);
    return MakeFolder(path, error) ? path : wxString();
}

void ExportMessageFiles::CopyAndLink(const Sms& conversation, ExportTable& table, size_t first_row,
                                     ExportReport& report) {
    // Two conversations with one name keep a folder each.
    const wxString folder_name = conversation_names_.Unclaimed(ConversationName(conversation));
    wxString folder;
    int folder_error = 0;
    ExportFileNames names;
    size_t row = first_row;
    for (const auto& message : conversation.messages) {
        if (!message) continue;  // the page lists no row for it
        for (const MessageAttachment& attachment : message->attachments) {
            if (TaskGroup::StopRequested()) return;  // the window is closing: no new file
            if (attachment.path.empty()) {
                report.Fail(attachment.file_name, ExportProblem::kNotInBackup);
                continue;
            }
            if (folder.empty()) {
                folder = ConversationFolder(folder_name, &folder_error);
                conversation_names_.Claim(folder_name);
            }
            if (folder.empty()) {
                report.Fail(attachment.file_name, ExportProblem::kCannotWrite, folder_error);
                continue;
            }
            ExportFailure failure{attachment.file_name};
            const wxString name = names.Unclaimed(attachment.file_name);
            UniqueFile source = DomainIB::OpenBackupFile(entry_, attachment.path);
            if (!DomainExport::CopyStream(source.get(), InFolder(folder, name), 0, &failure)) {
                report.failures.push_back(failure);
                continue;
            }
            names.Claim(name);
            if (row < table.size()) {
                const bool image =
                    AttachmentKindOf(attachment.mime_type, attachment.file_name) == AttachmentKind::kImage;
                table[row].links.push_back(
                    {(files_folder_ + "/" + folder_name + "/" + name).utf8_string(),
                     attachment.file_name.utf8_string(), image});
            }
        }
        ++row;
    }
}

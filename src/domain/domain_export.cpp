#include "domain/domain_export.h"

#include "domain/domain_ib.h"

#include "app/app_util.h"
#include "domain/export_destination.h"
#include "domain/export_file_names.h"
#include "domain/export_layout.h"
#include "domain/notification.h"
#include "domain/task_group.h"
#include "domain/tracked_delete.h"

#include <exception>
#include <utility>

namespace {

// The record at one selected index, or null when the index leads nowhere.
const NkBase* SelectedRecord(const ExportJob& job, int index) {
    if (!job.records || index < 0 || static_cast<size_t>(index) >= job.records->size()) {
        return nullptr;
    }
    return (*job.records)[static_cast<size_t>(index)].get();
}

wxString InFolder(const wxString& folder, const wxString& file_name) {
    if (folder.EndsWith("/") || folder.EndsWith("\\")) return folder + file_name;
    return folder + "/" + file_name;
}

// The page's file name in the job's language. The translations begin with "/"
// like the English names; whatever a catalog holds, the page stays a file of
// the chosen folder.
wxString PageFileName(const ExportJob& job, const ExportLayout& layout) {
    wxString name = job.texts.Get(layout.file_name());
    while (name.StartsWith("/") || name.StartsWith("\\")) name.Remove(0, 1);
    return ExportFileNames::MakeSafe(name);
}

struct MediaFile {
    wxString name;
    wxString path;
    std::uint64_t unix_time = 0;  // recorded or taken; 0 when unknown
};

bool FindMediaFile(int kind, const NkBase* record, MediaFile& file) {
    if (kind == kKindVoiceMemos) {
        const auto* memo = dynamic_cast<const VoiceMemos*>(record);
        if (!memo) return false;
        file = {memo->name, memo->path, memo->unix_time};
        return true;
    }
    const auto* photo = dynamic_cast<const Photo*>(record);
    if (!photo) return false;
    file = {photo->file_name, photo->path, photo->unix_time};
    return true;
}

// When the export stops on an exception (memory), nothing it was asked for is
// known to be written.
int EverythingFailed(const ExportJob& job) {
    if (job.selected.empty()) return 0;
    return IsMediaKind(job.kind) ? static_cast<int>(job.selected.size()) : 1;
}

}  // namespace

void DomainExport::ExportRecords(void* user_data) {
    auto* job = static_cast<ExportJob*>(user_data);
    if (!job) return;
    int failures = 0;
    try {
        failures = Export(*job);
    } catch (const std::exception&) {
        // The task's thread would end the program; the page must hear of it.
        failures = EverythingFailed(*job);
    }
    // The folder goes with the count, so the page can say where items are missing.
    PostNotification(job->target, kNotifyExportDone, job->folder, failures);
    NK_DELETE(job);
}

int DomainExport::Export(const ExportJob& job) {
    if (job.selected.empty()) return 0;
    // Callers refuse such a folder with their own message; this is the last
    // guard against writing into a backup.
    if (job.folder.empty() || ExportDestination::IsInBackup(job.folder)) return EverythingFailed(job);
    if (ExportLayout::Of(job.kind)) return ExportPage(job);
    if (IsMediaKind(job.kind)) return ExportMedia(job);
    return 0;
}

wxString DomainExport::GetTemplatePath() { return AppUtil::GetInstallDir() + "/template.html"; }

void DomainExport::AddRow(ExportTable& table, ExportRow cells) { table.push_back(std::move(cells)); }

std::string DomainExport::TableToJson(const ExportTable& table) { return ExportTableToJson(table); }

int DomainExport::ExportPage(const ExportJob& job) {
    const ExportLayout& layout = *ExportLayout::Of(job.kind);
    int failures = 0;
    ExportTable table;
    AddRow(table, layout.TitleRow(job.texts));
    int id = 0;  // numbers the exported items, not the records
    for (int index : job.selected) {
        ++id;
        const NkBase* record = SelectedRecord(job, index);
        if (!record || !layout.AddRows(*record, id, job.texts, table)) ++failures;
    }
    const wxString output = InFolder(job.folder, PageFileName(job, layout));
    if (!FillTemplate(job.template_path, output, TableToJson(table), layout.page_title())) {
        ++failures;
    }
    return failures;
}

int DomainExport::ExportMedia(const ExportJob& job) {
    ExportFileNames names;
    int failures = 0;
    for (int index : job.selected) {
        if (TaskGroup::StopRequested()) break;  // the window is closing: no new file
        MediaFile file;
        if (!FindMediaFile(job.kind, SelectedRecord(job, index), file)) {
            ++failures;
            continue;
        }
        // A file left by an earlier export is overwritten; one written by this
        // export is not.
        const wxString name = names.Unclaimed(file.name);
        // Through the backup: its media may be stored encrypted.
        UniqueFile source = DomainIB::OpenBackupFile(job.entry, file.path);
        // The copy keeps the item's own date, as a file manager's copy would.
        if (!DomainExport::CopyStream(source.get(), InFolder(job.folder, name), file.unix_time)) {
            ++failures;
            continue;
        }
        names.Claim(name);
    }
    return failures;
}

#include "domain/domain_export.h"

#include "domain/domain_ib.h"

#include "app/app_util.h"
#include "domain/export_destination.h"
#include "domain/export_file_names.h"
#include "domain/export_layout.h"
#include "domain/export_message_files.h"
#include "domain/notification.h"
#include "domain/task_group.h"
#include "domain/tracked_delete.h"

#include <cerrno>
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

// How an item is named in the report: by its file name when it has one,
// else by its place among the exported items ("#3"), which reads the same in
// every language (the worker looks no translation up).
wxString ItemName(const ExportJob& job, int index, int id) {
    MediaFile file;
    if (FindMediaFile(job.kind, SelectedRecord(job, index), file) && !file.name.empty())
        return file.name;
    return wxString::Format("#%d", id);
}

// When nothing can be written at all (the folder is refused, the export
// stopped on an exception), every item fails for the same reason: each
// file of a media kind, the one page of a record kind.
ExportReport EverythingFailed(const ExportJob& job, const wxString& page_name,
                              ExportProblem problem, int error = 0) {
    ExportReport report;
    if (job.selected.empty()) return report;
    if (!IsMediaKind(job.kind)) {
        report.Fail(page_name, problem, error);
        return report;
    }
    int id = 0;
    for (int index : job.selected) report.Fail(ItemName(job, index, ++id), problem, error);
    return report;
}

wxString PageNameOf(const ExportJob& job) {
    const ExportLayout* layout = ExportLayout::Of(job.kind);
    return layout ? PageFileName(job, *layout) : wxString();
}

}  // namespace

void DomainExport::ExportRecords(void* user_data) {
    auto* job = static_cast<ExportJob*>(user_data);
    if (!job) return;
    ExportReport report;
    try {
        report = Run(*job);
    } catch (const std::exception&) {
        // The task's thread would end the program; the page must hear of it.
        report = EverythingFailed(*job, PageNameOf(*job), ExportProblem::kCannotWrite, ENOMEM);
    }
    // The folder goes with the report, so the page can say where items are.
    const int failures = report.failure_count();
    PostNotificationCarrying(job->target, kNotifyExportDone, std::move(report), job->folder,
                             failures);
    NK_DELETE(job);
}

ExportReport DomainExport::Run(const ExportJob& job) {
    ExportReport report;
    if (job.selected.empty()) return report;
    // Callers refuse such a folder with their own message; this is the last
    // guard against writing into a backup.
    if (job.folder.empty() || ExportDestination::IsInBackup(job.folder))
        return EverythingFailed(job, PageNameOf(job), ExportProblem::kInsideBackup);
    if (ExportLayout::Of(job.kind))
        ExportPage(job, report);
    else if (IsMediaKind(job.kind))
        ExportMedia(job, report);
    return report;
}

int DomainExport::Export(const ExportJob& job) { return Run(job).failure_count(); }

wxString DomainExport::GetTemplatePath() { return AppUtil::GetInstallDir() + "/template.html"; }

void DomainExport::AddRow(ExportTable& table, ExportRow cells) {
    table.push_back(std::move(cells));
}

std::string DomainExport::TableToJson(const ExportTable& table) { return ExportTableToJson(table); }

void DomainExport::ExportPage(const ExportJob& job, ExportReport& report) {
    const ExportLayout& layout = *ExportLayout::Of(job.kind);
    ExportTable table;
    AddRow(table, layout.TitleRow(job.texts));
    const wxString page_name = PageFileName(job, layout);
    // A conversation's attachments go beside the page, linked from it.
    ExportMessageFiles message_files(job.entry, job.folder, page_name);
    int id = 0;  // numbers the exported items, not the records
    int rows_written = 0;
    for (int index : job.selected) {
        ++id;
        const NkBase* record = SelectedRecord(job, index);
        const size_t first_row = table.size();
        if (record && layout.AddRows(*record, id, job.texts, table)) {
            ++rows_written;
            if (const auto* conversation = dynamic_cast<const Sms*>(record))
                message_files.CopyAndLink(*conversation, table, first_row + 1, report);
        } else {
            report.Fail(ItemName(job, index, id), ExportProblem::kNoRecord);
        }
    }
    ExportFailure page_failure{page_name};
    const std::string deleted_filter =
        DeletedFilterToJson(layout.deleted_column(), job.texts.Utf8(kOnlyDeletedLabel));
    if (FillTemplate(job.template_path, InFolder(job.folder, page_name), TableToJson(table),
                     layout.page_title(), &page_failure, deleted_filter)) {
        report.written = rows_written;
    } else {
        report.failures.push_back(page_failure);
    }
}

void DomainExport::ExportMedia(const ExportJob& job, ExportReport& report) {
    ExportFileNames names;
    int id = 0;
    for (int index : job.selected) {
        ++id;
        if (TaskGroup::StopRequested()) break;  // the window is closing: no new file
        MediaFile file;
        if (!FindMediaFile(job.kind, SelectedRecord(job, index), file)) {
            report.Fail(ItemName(job, index, id), ExportProblem::kNoRecord);
            continue;
        }
        // A file left by an earlier export is overwritten; one written by this
        // export is not.
        const wxString name = names.Unclaimed(file.name);
        // Through the backup: its media may be stored encrypted.
        UniqueFile source = DomainIB::OpenBackupFile(job.entry, file.path);
        // The copy keeps the item's own date, as a file manager's copy would.
        ExportFailure failure{file.name};
        if (!DomainExport::CopyStream(source.get(), InFolder(job.folder, name), file.unix_time,
                                      &failure)) {
            report.failures.push_back(failure);
            continue;
        }
        names.Claim(name);
        ++report.written;
    }
}

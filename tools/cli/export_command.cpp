/*
 * Runs one kind's export without the window. Records load through DomainIB with the given service
 * swapped in, and arrive at a RecordSink as wxWidgets thread events. They are merged with the
 * carved ones, narrowed to the requested items and passed to DomainExport, whose failures go to
 * stderr. Items are chosen only after the merge, so their numbers count the carved records too.
 */
#include "export_command.h"

#include "domain/carved_records.h"
#include "domain/deleted_records.h"
#include "domain/domain_export.h"
#include "domain/domain_ib.h"
#include "domain/export_destination.h"
#include "domain/notification.h"

#include <wx/app.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>

namespace {

// Receives the records the converter queues, as the window does: the live
// ones, then those carving rebuilt.
class RecordSink : public wxEvtHandler {
public:
    RecordSink() {
        // The id kNotifyCarvedRecords fills `carved` and any other id fills `records`. The sink
        // owns each payload, and a later event for the same slot frees the earlier list.
        Bind(wxEVT_THREAD, [this](wxThreadEvent& event) {
            auto& slot = event.GetId() == kNotifyCarvedRecords ? carved : records;
            slot.reset(event.GetPayload<RecordList*>());
        });
    }
    std::unique_ptr<RecordList> records;
    std::unique_ptr<RecordList> carved;
};

// With count 10, "1,5,9" gives {0,4,8}, and empty text selects every index. An empty item,
// trailing characters as in "3x", or a number outside 1..count prints a message and returns false.
// Duplicates are kept.
bool ParseItems(const std::string& text, size_t count, std::vector<int>* selected) {
    if (text.empty()) {
        for (size_t i = 0; i < count; ++i) selected->push_back(static_cast<int>(i));
        return true;
    }
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        char* end = nullptr;
        const long number = std::strtol(item.c_str(), &end, 10);
        if (item.empty() || *end != '\0' || number < 1 || static_cast<size_t>(number) > count) {
            std::fprintf(stderr, "quillory-cli: no item \"%s\" (there are %zu)\n", item.c_str(), count);
            return false;
        }
        selected->push_back(static_cast<int>(number - 1));
    }
    return true;
}

}  // namespace

int ExportKind(RecoveryService* service, BackupEntry* entry, int kind, const std::string& folder,
               const std::string& items, bool deleted_only) {
    // Sets up wxWidgets for this call alone, since no application object runs; if that fails the
    // status is 1.
    wxInitializer initializer;
    if (!initializer.IsOk()) return 1;
    const wxString destination = wxString::FromUTF8(folder);
    if (ExportDestination::IsInBackup(destination)) {
        std::fprintf(stderr,
                     "quillory-cli: %s is inside a backup folder, and writing there could damage the "
                     "backup; choose a folder outside every backup\n",
                     folder.c_str());
        return 1;
    }
    // The previous service is put back right after the events are delivered, and no return comes
    // in between.
    RecoveryService* previous = DomainIB::SetService(service);

    Device device;
    device.entry = entry;
    RecordSink sink;
    // The export holds what the window would show: the deleted records that
    // carving rebuilds are placed among the live ones the same way.
    DomainIB::LoadKindWithCarved(&device, &sink, kind);
    // Delivers the queued events to the sink. Without this `records` stays null and the export
    // returns 1.
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    DomainIB::SetService(previous);
    if (!sink.records) return 1;
    if (sink.carved) AddCarvedRecords(kind, sink.carved.get(), sink.records.get());

    ExportJob job;
    job.records = sink.records.get();
    job.entry = entry;
    job.kind = kind;
    job.folder = destination;
    if (!ParseItems(items, sink.records->size(), &job.selected)) return 2;
    if (deleted_only) {
        const RecordList& records = *sink.records;
        // This filter runs after the numbers are parsed, so they still refer to the full list, and
        // listed items holding nothing deleted are dropped without a message.
        job.selected.erase(std::remove_if(job.selected.begin(), job.selected.end(),
                                          [&records](int index) { return !HoldsDeleted(*records[static_cast<size_t>(index)]); }),
                           job.selected.end());
    }
    ExportDestination::MakeFolders(destination);  // a failure is counted by the export

    const ExportReport report = DomainExport::Run(job);
    if (report.failures.empty()) return 0;
    std::fprintf(stderr, "quillory-cli: %d item(s) could not be written to %s\n",
                 report.failure_count(), folder.c_str());
    for (const ExportFailure& failure : report.failures) {
        std::fprintf(stderr, "quillory-cli: %s: %s\n", failure.item.utf8_string().c_str(),
                     failure.Reason().utf8_string().c_str());
    }
    return 1;
}

// The three tasks a user can have running at once on a real backup: the
// scan, the camera roll's thumbnails and exports of kinds already shown. Run
// under ThreadSanitizer, this is where a race between them would show.
#include "domain/domain_export.h"
#include "domain/domain_ib.h"
#include "domain/heif_image_handler.h"
#include "domain/notification.h"
#include "domain/task_thread.h"

#include "sample_backup.h"
#include "../support/event_pump.h"
#include "../support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Plays the part of the kind page: keeps the scanned kinds and, as each
// arrives, starts what the user would start with it.
class Page : public wxEvtHandler {
public:
    explicit Page(Device* device, fs::path output) : device_(device), output_(std::move(output)) {
        Bind(wxEVT_THREAD, &Page::OnThread, this);
    }

    std::map<int, std::unique_ptr<RecordList>> kinds;
    int kinds_received = 0;
    int thumbnail_photos = 0;  // in the batches, each photo once
    bool thumbnails_done = false;
    std::map<std::string, int> export_failures;  // by the export's folder name (its kind)

private:
    void OnThread(wxThreadEvent& event) {
        const int id = event.GetId();
        if (IsKindCode(id)) {
            ++kinds_received;
            kinds[id].reset(event.GetPayload<RecordList*>());
            // Messages are exported while the scan goes on; the camera roll
            // gets its thumbnails and an export at the same time, while the
            // scan reads the photos.
            if (id == kKindMessages) StartExport(id);
            if (id == kKindCameraRoll) {
                ASSERT_TRUE(TaskThread::Start(new TaskParam{device_, this, nullptr, kinds[id].get()},
                                              &DomainIB::LoadThumbnails));
                StartExport(id);
            }
        } else if (id == kNotifyCarvedRecords) {
            // Carved records follow each kind; this page keeps none of them.
            std::unique_ptr<RecordList> carved(event.GetPayload<RecordList*>());
        } else if (id == kNotifyThumbnailBatch) {
            const auto batch = event.GetPayload<ThumbnailBatch>();
            thumbnail_photos += batch.last - batch.first + 1;
        } else if (id == kNotifyThumbnailsDone) {
            thumbnails_done = true;
        } else if (id == kNotifyExportDone) {
            // The exports run together: either may end first.
            export_failures[fs::path(event.GetString().utf8_string()).filename().string()] = event.GetInt();
        }
    }

    void StartExport(int kind) {
        auto job = std::make_unique<ExportJob>();
        job->target = this;
        job->records = kinds[kind].get();
        job->entry = device_->entry;
        job->kind = kind;
        for (int i = 0; i < static_cast<int>(job->records->size()); ++i) job->selected.push_back(i);
        const fs::path folder = output_ / std::to_string(kind);
        fs::create_directories(folder);
        job->folder = wxString::FromUTF8(folder.string());
        ASSERT_TRUE(TaskThread::Start(job.release(), &DomainExport::ExportRecords));
    }

    Device* device_;
    fs::path output_;
};

}  // namespace

TEST(ConcurrentTasksTest, ScanThumbnailsAndExportsRunTogether) {
    wxInitAllImageHandlers();
    if (!wxImage::FindHandler(kBitmapTypeHeif)) wxImage::AddHandler(new HeifImageHandler);
    TempDir backups, output;
    sample::SampleOptions options;
    options.ios = 17;
    options.bulk_messages = 600;  // thirty-odd camera-roll photos: several batches
    sample::SampleSummary summary;
    std::string error;
    ASSERT_TRUE(sample::WriteSampleBackup(backups / "backup", options, &summary, &error)) << error;
    setenv("QUILLORY_BACKUP_PATH", backups.path().c_str(), 1);
    DomainIB::CreateService();
    {
        std::vector<std::unique_ptr<Device>> devices = DomainIB::GetBackupDevices();
        ASSERT_EQ(devices.size(), 1u);
        Page page(devices[0].get(), output.path());
        ASSERT_TRUE(TaskThread::Start(new TaskParam{devices[0].get(), &page, nullptr, nullptr},
                                      &DomainIB::ScanBackup));
        ASSERT_TRUE(PumpEventsUntil([&] {
            return page.kinds_received == kKindCount && page.thumbnails_done && page.export_failures.size() == 2;
        }));

        const RecordList& camera_roll = *page.kinds.at(kKindCameraRoll);
        ASSERT_EQ(static_cast<std::int64_t>(camera_roll.size()), summary.camera_roll);
        EXPECT_EQ(page.thumbnail_photos, static_cast<int>(camera_roll.size()));
        for (const auto& record : camera_roll) {
            const auto& photo = static_cast<const Photo&>(*record);
            // Videos get the placeholder, later, on the GUI thread.
            EXPECT_EQ(photo.thumbnail_image.IsOk(), !photo.file_name.Upper().EndsWith(".MOV")) << photo.file_name;
        }
        // The messages' two sent files that the sample backup lacks (a photo
        // and a HEIC picture) are the messages export's failures.
        EXPECT_EQ(page.export_failures, (std::map<std::string, int>{{"2", 2}, {"8", 0}}));
        const auto copies = std::distance(fs::directory_iterator(output / "8"), fs::directory_iterator());
        EXPECT_EQ(copies, summary.camera_roll);
        EXPECT_EQ(static_cast<std::int64_t>(page.kinds.at(kKindMessages)->size()), summary.conversations);
    }
    DomainIB::FreeService();
    unsetenv("QUILLORY_BACKUP_PATH");
}

// Corpus variants that once cost gigabytes: note bodies that inflate to
// tens of megabytes each, and property lists whose shared objects a parser
// copies at every reference. Each is read through the service in a child
// whose memory is watched, so that a lost bound fails here instead of
// making the machine swap.
#include "corrupt_backups.h"
#include "service/note_body_limit.h"
#include "service_test_support.h"
#include "../support/memory_limit.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using service_test::ServiceSession;

constexpr int kNotes = 3, kCameraRoll = 8;
constexpr std::uint64_t kBudget = 320u << 20;

struct Row {
    const char* variant;
    // Reads the backup and tells whether it came out as it should.
    std::function<bool(ServiceSession& session, const sample::SampleSummary& summary)> read;
};

bool EveryNoteListedAndCut(ServiceSession& session, const sample::SampleSummary& summary) {
    service::PlistPtr notes = session.Kind(kNotes);
    const std::uint32_t count = service_test::Size(notes.get());
    if (count != static_cast<std::uint32_t>(summary.notes)) return false;
    const std::string mark = service::kTruncatedNoteMark;
    std::uint64_t total = 0;
    bool any_cut = false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string body = service::DictString(plist_array_get_item(notes.get(), i), "body");
        if (body.size() > service::kMostNoteBodyBytes + mark.size() + 1) return false;
        any_cut = any_cut || (body.size() >= mark.size() && body.compare(body.size() - mark.size(), mark.size(), mark) == 0);
        total += body.size();
    }
    return any_cut && total <= service::kMostNotesBytes + count * (mark.size() + 1);
}

bool EveryPhotoListed(ServiceSession& session, const sample::SampleSummary& summary) {
    return service_test::Size(session.Kind(kCameraRoll).get()) == static_cast<std::uint32_t>(summary.camera_roll);
}

bool ListedUnreadable(ServiceSession& session, const sample::SampleSummary&) {
    const auto entries = session.Entries();
    return entries.size() == 1 && session.service()->UnlockBackup(entries[0], nullptr) == kBackupUnreadable &&
           service_test::Size(session.Kind(entries[0], kNotes).get()) == 0;
}

const Row kRows[] = {
    {"note-bodies-inflating", EveryNoteListedAndCut},
    {"manifest-db-file-blobs-shared-square", EveryPhotoListed},
    {"manifest-plist-shared-square", EveryPhotoListed},
    {"info-plist-shared-square", ListedUnreadable},
};

class HostileMemoryTest : public ::testing::TestWithParam<Row> {};

TEST_P(HostileMemoryTest, ReadsWithinItsMemory) {
    const Row& row = GetParam();
    const TempDir corpus, temp;
    corrupt::CorpusOptions options;
    options.only = {row.variant};
    std::vector<corrupt::WrittenVariant> written;
    std::string error;
    ASSERT_TRUE(corrupt::WriteCorruptBackups(corpus.path(), options, &written, &error)) << error;
    ASSERT_EQ(written.size(), 1u);
    const corrupt::WrittenVariant& variant = written[0];
    EXPECT_TRUE(memory_limit::RunsWithin(kBudget, [&] {
        ServiceSession session(variant.folder, temp.path());
        return row.read(session, variant.summary);
    }));
}

INSTANTIATE_TEST_SUITE_P(Corpus, HostileMemoryTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             std::string name;
                             for (const char* c = info.param.variant; *c; ++c) name += *c == '-' ? '_' : *c;
                             return name;
                         });

}  // namespace

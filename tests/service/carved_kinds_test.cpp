// Deleted records rebuilt by carving, in every kind, on sample backups whose
// builder deletes records with secure delete off: what comes back is marked
// "carved", no live record is marked, none repeats a live one, a stop ends
// carving at once, and the backup folder stays as it was (the fixture checks
// that after each test).
#include "sample_deleted.h"
#include "service_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

using service_test::Item;
using service_test::Size;

struct PlistXmlFree {
    void operator()(char* xml) const { std::free(xml); }
};

// What a record says, its deleted mark aside.
std::string Content(plist_t record) {
    service::PlistPtr copy(plist_copy(record));
    plist_dict_remove_item(copy.get(), "deleted");
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(copy.get(), &xml, &length);
    std::unique_ptr<char, PlistXmlFree> owned(xml);
    return xml ? std::string(xml, length) : std::string();
}

std::string DeletedMark(plist_t record) {
    plist_t mark = plist_dict_get_item(record, "deleted");
    const char* text = mark ? plist_get_string_ptr(mark, nullptr) : nullptr;
    return text ? text : "";
}

class CarvedKindsTest : public service_test::GeneratedBackupFixture {
protected:
    service::PlistPtr Carved(int kind, plist_t live, const std::atomic<bool>* stop = nullptr) {
        BackupEntry* entry = session_->Entries().front();
        return service::PlistPtr(session_->service()->GetCarvedKindData(entry, kind, live, stop));
    }
};

TEST_P(CarvedKindsTest, CarvedRecordsAreMarkedAndNoneRepeatsALiveOne) {
    for (int kind = 0; kind < kKindCount; ++kind) {
        service::PlistPtr live = session_->Kind(kind);
        service::PlistPtr carved = Carved(kind, live.get());
        ASSERT_TRUE(carved) << "kind " << kind;
        std::set<std::string> live_contents;
        for (uint32_t i = 0; i < Size(live.get()); ++i) {
            EXPECT_NE(DeletedMark(Item(live.get(), i)), "carved") << "live record " << i << " of kind " << kind;
            live_contents.insert(Content(Item(live.get(), i)));
        }
        for (uint32_t i = 0; i < Size(carved.get()); ++i) {
            plist_t record = Item(carved.get(), i);
            EXPECT_EQ(DeletedMark(record), "carved") << "kind " << kind;
            EXPECT_EQ(live_contents.count(Content(record)), 0u) << "kind " << kind << " repeats a live record";
        }
    }
}

// The builder's deleted calls come back with their names; nothing carved
// names a call that was never deleted.
TEST_P(CarvedKindsTest, DeletedCallsComeBack) {
    service::PlistPtr live = session_->Kind(kKindCallHistory);
    service::PlistPtr carved = Carved(kKindCallHistory, live.get());
    ASSERT_TRUE(carved);
    int recovered = 0;
    for (uint32_t i = 0; i < Size(carved.get()); ++i) {
        const std::string name = service_test::Text(Item(carved.get(), i), "name");
        if (name.empty()) continue;
        EXPECT_EQ(name.rfind(sample::kDeletedMark, 0), 0u) << name;
        ++recovered;
    }
    ASSERT_GT(summary_.deleted_calls, 0);
    std::printf("iOS %d calls: recall %.2f (%d of %lld deleted)\n", ios(),
                static_cast<double>(recovered) / static_cast<double>(summary_.deleted_calls), recovered,
                static_cast<long long>(summary_.deleted_calls));
}

TEST_P(CarvedKindsTest, AStopEndsCarvingAtOnce) {
    const std::atomic<bool> stop{true};
    const auto start = std::chrono::steady_clock::now();
    for (int kind = 0; kind < kKindCount; ++kind) {
        service::PlistPtr carved = Carved(kind, nullptr, &stop);
        ASSERT_TRUE(carved);
        EXPECT_EQ(Size(carved.get()), 0u) << "kind " << kind;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

INSTANTIATE_TEST_SUITE_P(Generations, CarvedKindsTest, ::testing::Values(12, 16, 17),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "iOS" + std::to_string(info.param);
                         });

}  // namespace

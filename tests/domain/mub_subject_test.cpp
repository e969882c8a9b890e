#include "domain/kind_obj.h"
#include "domain/mub_subject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
struct Seen {
    int observer;
    MubSubject* subject;
    wxIntPtr value;
};

class Watcher : public MubObserver {
public:
    Watcher(int id, std::vector<Seen>* log) : id_(id), log_(log) {}
    void Update(MubSubject* subject, wxIntPtr value) override {
        log_->push_back({id_, subject, value});
    }

private:
    int id_;
    std::vector<Seen>* log_;
};
}  // namespace

TEST(MubSubjectTest, NotifiesEveryObserverInTheOrderOfAttachment) {
    std::vector<Seen> log;
    Watcher first(1, &log), second(2, &log);
    MubSubject subject;
    subject.Attach(&second);
    subject.Attach(&first);
    subject.Attach(&second);  // no duplicate check: told twice
    subject.Notify(5);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].observer, 2);
    EXPECT_EQ(log[1].observer, 1);
    EXPECT_EQ(log[2].observer, 2);
    for (const Seen& seen : log) {
        EXPECT_EQ(seen.subject, &subject);
        EXPECT_EQ(seen.value, 5);
    }
}

TEST(MubSubjectTest, CarriesAWholePointer) {
    std::vector<Seen> log;
    Watcher watcher(1, &log);
    MubSubject subject;
    subject.Attach(&watcher);
    Device device;
    subject.Notify(reinterpret_cast<wxIntPtr>(&device));
    ASSERT_EQ(log.size(), 1u);
    auto* received = reinterpret_cast<Device*>(log[0].value);
    EXPECT_EQ(received, &device);
    EXPECT_TRUE(NkBase::IsSound(received));
}

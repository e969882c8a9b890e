#include "domain/thumbnail_inbox.h"
#include "domain/thumbnail_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Id = ThumbnailPool::Id;

// What the receiver saw, in order, from whichever worker.
struct Received {
    ThumbnailPool::Receiver Receiver() {
        return [this](Id id, std::unique_ptr<wxImage> image) {
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(id);
            widths[id] = image && image->IsOk() ? image->GetWidth() : -1;
        };
    }
    std::vector<Id> Order() {
        std::lock_guard<std::mutex> lock(mutex);
        return order;
    }
    std::mutex mutex;
    std::vector<Id> order;
    std::map<Id, int> widths;
};

// Work that holds its worker until the test lets it go, so that requests
// queue up behind it.
struct Gate {
    ThumbnailPool::Work Work() {
        return [this] {
            entered.set_value();
            released.wait();
            return wxImage(1, 1);
        };
    }
    void WaitEntered() { entered.get_future().wait(); }
    void Release() { release.set_value(); }

    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
};

ThumbnailPool::Work ImageOfWidth(int width) {
    return [width] { return width > 0 ? wxImage(width, 1) : wxImage(); };
}

}  // namespace

TEST(ThumbnailPoolTest, EveryRequestIsReportedOnceWithItsOwnImage) {
    Received received;
    constexpr Id kRequests = 300;
    {
        // More workers than cores, so that they contend for the queue.
        ThumbnailPool pool(received.Receiver(), 4);
        EXPECT_EQ(pool.threads(), 4u);
        for (Id id = 0; id < kRequests; ++id) pool.Add(id, ImageOfWidth(id % 7 ? int(id) + 1 : 0));
        pool.WaitIdle();
        EXPECT_EQ(pool.queued(), 0u);
    }
    ASSERT_EQ(received.order.size(), kRequests);
    ASSERT_EQ(received.widths.size(), kRequests);  // no id twice
    for (Id id = 0; id < kRequests; ++id)
        EXPECT_EQ(received.widths[id], id % 7 ? int(id) + 1 : -1) << id;  // unreadable: invalid, still reported
}

TEST(ThumbnailPoolTest, QueuedRequestsFollowPrioritiesAndCanBeMovedReplacedOrCancelled) {
    Received received;
    Gate gate;
    ThumbnailPool pool(received.Receiver(), 1);
    pool.Add(100, gate.Work());
    gate.WaitEntered();  // the only worker is busy: what follows queues up
    for (Id id = 1; id <= 6; ++id) pool.Add(id, ImageOfWidth(int(id)));
    pool.Add(7, ImageOfWidth(7), -1);       // scrolled into view: ahead of the rest
    EXPECT_TRUE(pool.Prioritise(5, -2));    // ahead of that one
    EXPECT_TRUE(pool.Prioritise(1, 3));     // scrolled away: last
    EXPECT_TRUE(pool.Cancel(3));
    pool.Add(2, ImageOfWidth(20));          // asked again: one request, the newer
    EXPECT_FALSE(pool.Cancel(3));           // gone already
    EXPECT_FALSE(pool.Prioritise(100, 0));  // being decoded
    EXPECT_FALSE(pool.Cancel(42));          // never asked for
    EXPECT_EQ(pool.queued(), 6u);
    gate.Release();
    pool.WaitIdle();
    EXPECT_EQ(received.Order(), (std::vector<Id>{100, 5, 7, 4, 6, 2, 1}));
    EXPECT_EQ(received.widths[2], 20);
}

TEST(ThumbnailPoolTest, CancelAllAndTheStopFlagDropWhatIsQueued) {
    for (const bool by_flag : {false, true}) {
        Received received;
        Gate gate;
        std::atomic<bool> stop{false};
        std::atomic<int> ran{0};
        ThumbnailPool pool(received.Receiver(), 1, &stop);
        pool.Add(0, gate.Work());
        gate.WaitEntered();
        for (Id id = 1; id <= 50; ++id) {
            pool.Add(id, [&ran] {
                ++ran;
                return wxImage(1, 1);
            });
        }
        if (by_flag)
            stop = true;  // as a task's group asks it to stop: without a word to the pool
        else
            pool.CancelAll();
        gate.Release();
        pool.WaitIdle();
        EXPECT_EQ(ran, 0) << by_flag;
        EXPECT_EQ(pool.queued(), 0u) << by_flag;
        // The request being decoded when asked to stop is not reported.
        EXPECT_EQ(received.Order(), by_flag ? std::vector<Id>{} : std::vector<Id>{0}) << by_flag;
    }
}

TEST(ThumbnailPoolTest, TheDestructorEndsTheWorkersWithoutRunningTheQueue) {
    Received received;
    std::atomic<int> ran{0};
    Gate gate;
    const auto start = std::chrono::steady_clock::now();
    {
        ThumbnailPool pool(received.Receiver(), 2);
        pool.Add(0, gate.Work());
        gate.WaitEntered();
        for (Id id = 1; id <= 1000; ++id) {
            pool.Add(id, [&ran] {
                ++ran;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                return wxImage(1, 1);
            });
        }
        // The second worker takes a few; the rest stay queued.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate.Release();
    }  // joins both workers
    EXPECT_LT(ran, 100);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_LE(received.Order().size(), static_cast<size_t>(ran) + 1);
}

TEST(ThumbnailPoolTest, TheInboxHandsOverWhatArrivedAndWaitsNoLongerThanAsked) {
    ThumbnailInbox inbox;
    std::vector<ThumbnailInbox::Delivery> taken;
    EXPECT_FALSE(inbox.Take(&taken, std::chrono::milliseconds(1)));
    {
        ThumbnailPool pool(inbox.Receiver(), 3);
        for (Id id = 0; id < 40; ++id) pool.Add(id, ImageOfWidth(int(id) + 1));
        pool.WaitIdle();
    }
    ASSERT_TRUE(inbox.Take(&taken, std::chrono::milliseconds(0)));
    ASSERT_EQ(taken.size(), 40u);
    std::vector<bool> seen(40, false);
    for (const auto& [id, image] : taken) {
        ASSERT_LT(id, 40u);
        EXPECT_FALSE(seen[id]) << id;
        seen[id] = true;
        EXPECT_EQ(image->GetWidth(), int(id) + 1);
    }
    EXPECT_FALSE(inbox.Take(&taken, std::chrono::milliseconds(0)));
}

TEST(ThumbnailPoolTest, SizedToTheMachine) {
    Received received;
    ThumbnailPool pool(received.Receiver());
    EXPECT_GE(ThumbnailPool::DefaultThreads(), 1u);
    EXPECT_EQ(pool.threads(), ThumbnailPool::DefaultThreads());
}

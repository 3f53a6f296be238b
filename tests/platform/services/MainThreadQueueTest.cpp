// The main-thread queue: work posted from other threads runs only on Drain, on the draining thread, in order.
#include "platform/services/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace engine {
namespace {

TEST(MainThreadQueue, WorkPostedFromOtherThreadsRunsOnlyOnDrainOnTheDrainingThread) {
    MainThreadQueue queue;
    std::vector<int> ran;
    std::vector<std::thread::id> ranOn;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 250;

    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&queue, &ran, &ranOn, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // The value carries its poster: item 5 of thread 2 is 2 * 250 + 5 = 505, and 505 /
                // 250 gives back 2 when the order is checked.
                queue.Post([&ran, &ranOn, value = t * kPerThread + i] {
                    ran.push_back(value);
                    ranOn.push_back(std::this_thread::get_id());
                });
            }
        });
    }
    for (std::thread& poster : posters) poster.join();

    // All posters are joined and nothing has drained yet, so an entry here would mean that Post
    // ran the work itself.
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(queue.Pending(), size_t{kThreads * kPerThread});
    EXPECT_EQ(queue.Drain(), size_t{kThreads * kPerThread});
    ASSERT_EQ(ran.size(), size_t{kThreads * kPerThread});
    for (std::thread::id id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());

    // Each poster's items keep their order.
    std::vector<int> last(kThreads, -1);
    for (int value : ran) {
        // Starting from -1 lets value 0 pass as the first item of poster 0. The strict comparison
        // also fails if one item runs twice.
        EXPECT_GT(value, last[value / kPerThread]);
        last[value / kPerThread] = value;
    }
}

TEST(MainThreadQueue, WorkPostedWhileDrainingWaitsForTheNextDrain) {
    MainThreadQueue queue;
    int runs = 0;
    // The function posts itself again on each run, so a Drain that also took newly posted work
    // would never return.
    std::function<void()> repost = [&] {
        ++runs;
        queue.Post(repost);
    };
    queue.Post(repost);
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace engine

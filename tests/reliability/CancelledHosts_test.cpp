// Host threads cancelled (pthread_cancel) at random while they reload the report map or look ids
// up in it: some while they wait for their turn to reload, some inside a reload, some while a
// reload puts its tables in place. Whatever was cancelled where, the next reload and the next
// lookup finish (watchdog) and answer from the file. POSIX only.
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BigdataMapUtil.h"
#include "CancellableThread.h"
#include "TestSupport.h"

namespace {

using testsupport::CancellableThread;

// Big enough that a reload takes a while (milliseconds), so that other reloads queue behind it.
constexpr int kEntries = 20000;
constexpr int kOffset = 500000;
constexpr std::chrono::seconds kWatchdog{30};

std::string MapText() {
    std::string entries;
    for (int i = 1; i <= kEntries; ++i) {
        entries += testsupport::MapEntry(std::to_string(i), std::to_string(kOffset + i));
    }
    return testsupport::MapFile(entries);
}

TEST(CancelledHostsTest, ReloadsAndLookupsGoOnAfterCancelledThreads) {
    testsupport::ConfigFolder config;
    config.WriteMap(MapText());
    BigdataMapUtil& map = BigdataMapUtil::GetInstance();
    ASSERT_TRUE(map.LoadBigdataMap());
    std::mt19937 random(1225u);
    std::atomic<long> reloads{0};
    std::atomic<long> lookups{0};
    std::atomic<long> wrong{0};
    long cancelled = 0;
    double slowestAfterMs = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::unique_ptr<CancellableThread>> threads;
        for (int r = 0; r < 3; ++r) {
            threads.push_back(std::make_unique<CancellableThread>([&] {
                for (;;) {
                    map.ReloadBigdataMap();
                    ++reloads;
                    pthread_testcancel();
                }
            }));
        }
        for (int l = 0; l < 6; ++l) {
            const unsigned seed = random();
            threads.push_back(std::make_unique<CancellableThread>([&, seed] {
                std::mt19937 pick(seed);
                for (;;) {
                    const int i = 1 + static_cast<int>(pick() % kEntries);
                    const int ovexId = map.OvexIdFromBI(std::to_string(i));
                    if (ovexId != kOffset + i) ++wrong;
                    ++lookups;
                    pthread_testcancel();
                }
            }));
        }
        // Every thread cancelled, in random order, at random moments.
        std::vector<size_t> order(threads.size());
        for (size_t t = 0; t < order.size(); ++t) order[t] = t;
        std::shuffle(order.begin(), order.end(), random);
        for (const size_t t : order) {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
            threads[t]->Cancel();
        }
        testsupport::FinishesWithin(kWatchdog, "joining the cancelled threads", [&] {
            for (auto& thread : threads) EXPECT_TRUE(thread->Join());
        });
        cancelled += static_cast<long>(threads.size());
        const auto start = std::chrono::steady_clock::now();
        testsupport::FinishesWithin(kWatchdog, "a reload and a lookup after them", [&] {
            EXPECT_TRUE(map.ReloadBigdataMap());
            EXPECT_EQ(map.OvexIdFromBI("7"), kOffset + 7);
        });
        slowestAfterMs = std::max(slowestAfterMs, std::chrono::duration<double, std::milli>(
                                                      std::chrono::steady_clock::now() - start)
                                                      .count());
    }
    std::printf(
        "cancelled hosts: %ld threads cancelled, %ld reloads, %ld lookups; slowest reload "
        "and lookup after them %.1f ms\n",
        cancelled, reloads.load(), lookups.load(), slowestAfterMs);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(reloads.load(), 0);
}

}  // namespace

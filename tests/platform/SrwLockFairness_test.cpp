// The reader/writer lock under load from several threads: what one side may never do to the
// other.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "port/SrwLock.h"

namespace {

using Clock = std::chrono::steady_clock;

int Readers() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 8u)); }

TEST(SrwLockFairnessTest, ReadersNeverSeeAHalfWrittenPair) {
    port::SrwLock lock;
    long first = 0, second = 0;  // guarded by lock; equal whenever no writer holds it
    std::atomic<bool> stop{false};
    std::atomic<long> torn{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < Readers(); ++r) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                port::SharedGuard guard(lock);
                if (first != second) torn.fetch_add(1);
            }
        });
    }
    // Back-to-back writers each wait for the readers the previous one turned away; on a machine
    // with fewer cores than threads that takes scheduling rounds, so the writes are bounded in
    // time as well as in number.
    long writes = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    while (writes < 20000 && (writes < 100 || Clock::now() < deadline)) {
        port::ExclusiveGuard guard(lock);
        ++first;
        std::this_thread::yield();
        ++second;
        ++writes;
    }
    stop.store(true);
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(first, writes);
    EXPECT_EQ(second, writes);
}

// Readers overlap so that some reader holds the lock at every moment; a writer still gets in.
TEST(SrwLockFairnessTest, OverlappingReadersDoNotStarveAWriter) {
    port::SrwLock lock;
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    for (int r = 0; r < Readers(); ++r) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                port::SharedGuard guard(lock);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    int writes = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (writes < 50 && Clock::now() < deadline) {
        port::ExclusiveGuard guard(lock);
        ++writes;
    }
    stop.store(true);
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(writes, 50);
}

}  // namespace

// The POSIX reader/writer lock's reader counters, which are what lets readers scale: each live
// thread reads on a counter of its own (what LockShared hands back names it; 0 is the counter
// that threads beyond the lock's room share), and a thread's counter is handed back when it ends.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "port/SrwLock.h"

namespace {

TEST(SrwLockReadersTest, ThreadsReadingAtOnceEachHaveACounterOfTheirOwn) {
    port::SrwLock lock;
    constexpr int kThreads = 8;
    std::atomic<int> holding{0};
    std::vector<port::SrwLock::ReaderTicket> tickets(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const port::SrwLock::ReaderTicket ticket = lock.LockShared();
            tickets[t] = ticket;
            // All hold the lock at once, so that none can have handed its counter on.
            ++holding;
            while (holding.load() < kThreads) std::this_thread::yield();
            lock.UnlockShared(ticket);
        });
    }
    for (std::thread& thread : threads) thread.join();
    const std::set<port::SrwLock::ReaderTicket> distinct(tickets.begin(), tickets.end());
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads));
    EXPECT_EQ(distinct.count(0), 0u);
}

// More threads, a few at a time, than the lock has counters (4,095): each still gets one of its
// own, because each thread that ended handed its counter back.
TEST(SrwLockReadersTest, CountersOfEndedThreadsAreHandedBack) {
    port::SrwLock lock;
    std::atomic<int> shared{0};
    for (int batch = 0; batch < 525; ++batch) {
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&] {
                const port::SrwLock::ReaderTicket ticket = lock.LockShared();
                if (ticket == 0) ++shared;
                lock.UnlockShared(ticket);
            });
        }
        for (std::thread& thread : threads) thread.join();
    }
    EXPECT_EQ(shared.load(), 0);
}

}  // namespace

// The reader/writer lock under load from several threads: what one side may never do to the
// other.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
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

// One writer's turn: when it asked, got in and let go.
struct Turn {
    Clock::time_point asked, in, out;
    Clock::duration Wait() const { return in - asked; }
    Clock::duration Hold() const { return out - in; }
};

// 64 readers keep the lock read-held at every moment while 8 writers take it again and again.
// Writers are served in arrival order, so a writer waits at most for one turn of each other
// writer, each of which first let the readers inside drain. Every hold below sleeps, so a
// measured hold already contains one wake-up of its thread on this machine, loaded as it is;
// handing the lock on and letting turned-away readers in costs about two more. Each writer's
// turn (its own included) also lets in the readers the turn before it turned away, all 64 of
// which must be scheduled, get in and leave again: on two cores under ThreadSanitizer that took
// up to two of the longest reader holds (723 ms against a bound of 721 ms once, with 43 ms reader
// holds). So the bound, 4 times the 7 longest writer holds that overlapped the wait plus 4 reader
// holds per writer turn, has room for a loaded machine, while a writer overtaken again and again
// (the old lock let one wait 10 s; under that load the bound is about 1.4 s) exceeds it. With the
// POSIX lock, readers likewise wait for at most two writer turns.
TEST(SrwLockFairnessTest, WritersWaitOnlyForTheWritersAheadOfThem) {
    constexpr int kReaders = 64;
    constexpr int kWriters = 8;
    constexpr int kTurnsPerWriter = 15;
    port::SrwLock lock;
    std::atomic<bool> stop{false};
    std::atomic<int> writersDone{0};

    std::mutex resultsMutex;
    std::vector<Turn> turns;
    Clock::duration longestReaderHold{0};
    Clock::duration longestReaderWait{0};

    std::vector<std::thread> threads;
    for (int r = 0; r < kReaders; ++r) {
        threads.emplace_back([&, r] {
            Clock::duration hold{0}, wait{0};
            while (!stop.load()) {
                const Clock::time_point asked = Clock::now();
                {
                    port::SharedGuard guard(lock);
                    const Clock::time_point in = Clock::now();
                    wait = std::max(wait, in - asked);
                    std::this_thread::sleep_for(std::chrono::microseconds(100 + 10 * (r % 8)));
                    hold = std::max(hold, Clock::now() - in);
                }
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
            std::lock_guard<std::mutex> guard(resultsMutex);
            longestReaderHold = std::max(longestReaderHold, hold);
            longestReaderWait = std::max(longestReaderWait, wait);
        });
    }
    for (int w = 0; w < kWriters; ++w) {
        threads.emplace_back([&] {
            std::vector<Turn> mine;
            for (int t = 0; t < kTurnsPerWriter; ++t) {
                Turn turn;
                turn.asked = Clock::now();
                {
                    port::ExclusiveGuard guard(lock);
                    turn.in = Clock::now();
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    turn.out = Clock::now();
                }
                mine.push_back(turn);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            std::lock_guard<std::mutex> guard(resultsMutex);
            turns.insert(turns.end(), mine.begin(), mine.end());
            if (++writersDone == kWriters) stop = true;
        });
    }
    for (std::thread& thread : threads) thread.join();
    ASSERT_EQ(turns.size(), static_cast<size_t>(kWriters * kTurnsPerWriter));

    using Ms = std::chrono::duration<double, std::milli>;
    Clock::duration longestWriterHold{0};
    for (const Turn& turn : turns) longestWriterHold = std::max(longestWriterHold, turn.Hold());
    for (const Turn& turn : turns) {
        // Turns that held the lock while this one waited; in arrival order at most one per
        // other writer, so only the longest kWriters - 1 of them count.
        std::vector<Clock::duration> holds;
        for (const Turn& other : turns) {
            if (&other != &turn && other.in < turn.in && other.out > turn.asked) {
                holds.push_back(other.Hold());
            }
        }
        const int ahead = static_cast<int>(holds.size());
        const size_t counted = std::min(holds.size(), static_cast<size_t>(kWriters - 1));
        std::partial_sort(holds.begin(), holds.begin() + static_cast<std::ptrdiff_t>(counted),
                          holds.end(), std::greater<>());
        Clock::duration holdsAhead{0};
        for (size_t i = 0; i < counted; ++i) holdsAhead += holds[i];
        const Clock::duration bound =
            4 * holdsAhead + 4 * static_cast<int>(counted + 1) * longestReaderHold;
        EXPECT_LE(turn.Wait(), bound)
            << "waited " << Ms(turn.Wait()).count() << " ms behind " << ahead << " writers holding "
            << Ms(holdsAhead).count() << " ms in all; longest reader hold "
            << Ms(longestReaderHold).count() << " ms";
    }
#ifndef _WIN32
    // Readers turned away by a writer get in before the next writer: a promise of the POSIX
    // lock only. Windows' slim reader/writer lock makes none (its documentation calls it neither
    // fair nor first-in first-out), and under Wine a reader waits for as long as any writer
    // waits, which with eight writers taking turns is most of the run.
    EXPECT_LE(longestReaderWait, 4 * (longestWriterHold + longestReaderHold))
        << "a reader waited " << Ms(longestReaderWait).count() << " ms; longest writer hold "
        << Ms(longestWriterHold).count() << " ms";
#endif
}

}  // namespace

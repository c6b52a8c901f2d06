// Threads cancelled (pthread_cancel) while they wait for one of the library's locks: the
// cancellation takes effect once the waiter holds the lock, its guard lets go while it unwinds,
// and every later caller gets in. POSIX only.
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "CancellableThread.h"
#include "port/SrwLock.h"
#include "port/TicketMutex.h"

namespace {

using testsupport::CancellableThread;
using testsupport::FinishesWithin;

constexpr std::chrono::seconds kWatchdog{20};

struct Locks {
    port::TicketMutex ticket;
    port::SrwLock table;
};

// What a waiter asks for.
enum class Ask { kTicket, kShared, kExclusive };

const char* Name(Ask ask) {
    switch (ask) {
        case Ask::kTicket:
            return "ticket mutex";
        case Ask::kShared:
            return "reader/writer lock, shared";
        case Ask::kExclusive:
            return "reader/writer lock, exclusive";
    }
    return "?";
}

// Takes and lets go of the lock `ask` names; a pending cancellation takes effect while it is held.
void Take(Locks& locks, Ask ask) {
    switch (ask) {
        case Ask::kTicket: {
            port::TicketGuard guard(locks.ticket);
            pthread_testcancel();
            break;
        }
        case Ask::kShared: {
            port::SharedGuard guard(locks.table);
            pthread_testcancel();
            break;
        }
        case Ask::kExclusive: {
            port::ExclusiveGuard guard(locks.table);
            pthread_testcancel();
            break;
        }
    }
}

// After the cancelled waiters: a writer of each lock, then a reader, each within the watchdog.
void ExpectEveryoneGetsIn(Locks& locks) {
    FinishesWithin(kWatchdog, "a lock call after cancelled waiters", [&] {
        Take(locks, Ask::kTicket);
        Take(locks, Ask::kExclusive);
        Take(locks, Ask::kShared);
        Take(locks, Ask::kExclusive);
    });
}

class Holder {
  public:
    explicit Holder(Locks& locks) BIGDATA_NO_THREAD_SAFETY_ANALYSIS : locks_(locks) {
        locks_.ticket.Lock();
        locks_.table.LockExclusive();
    }
    void Release() BIGDATA_NO_THREAD_SAFETY_ANALYSIS {
        locks_.table.UnlockExclusive();
        locks_.ticket.Unlock();
    }

  private:
    Locks& locks_;
};

TEST(LockCancelTest, AWaiterCancelledAsleepInTheWaitLeavesTheLockUsable) {
    for (const Ask ask : {Ask::kTicket, Ask::kShared, Ask::kExclusive}) {
        SCOPED_TRACE(Name(ask));
        Locks locks;
        Holder holder(locks);
        std::atomic<bool> started{false};
        CancellableThread waiter([&] {
            started = true;
            Take(locks, ask);
        });
        while (!started) std::this_thread::yield();
        // Long enough for the waiter to be asleep in the lock, not spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        waiter.Cancel();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        holder.Release();
        bool cancelled = false;
        FinishesWithin(kWatchdog, "the cancelled waiter", [&] { cancelled = waiter.Join(); });
        EXPECT_TRUE(cancelled);
        ExpectEveryoneGetsIn(locks);
    }
}

// Many waiters of every kind, a random half of them cancelled at random moments: before they
// reach the wait, while they spin or sleep in it, and as the holder lets go.
TEST(LockCancelTest, WaitersCancelledAtRandomNeverLeaveTheLocksBehind) {
    std::mt19937 random(20261225u);
    Locks locks;
    int waitersSeen = 0;
    int cancelled = 0;
    double slowestAfterMs = 0;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        Holder holder(locks);
        std::atomic<int> started{0};
        std::vector<std::unique_ptr<CancellableThread>> waiters;
        const int count = 2 + static_cast<int>(random() % 7);
        for (int w = 0; w < count; ++w) {
            const Ask ask = static_cast<Ask>(random() % 3);
            waiters.push_back(std::make_unique<CancellableThread>([&, ask] {
                ++started;
                Take(locks, ask);
            }));
        }
        while (started.load() < count) std::this_thread::yield();
        std::vector<size_t> doomed;
        for (size_t w = 0; w < waiters.size(); ++w) {
            if (random() % 2 == 0) doomed.push_back(w);
        }
        const size_t beforeRelease = doomed.empty() ? 0 : random() % (doomed.size() + 1);
        for (size_t d = 0; d < doomed.size(); ++d) {
            if (d == beforeRelease) holder.Release();
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 1500));
            waiters[doomed[d]]->Cancel();
        }
        if (beforeRelease == doomed.size()) holder.Release();
        FinishesWithin(kWatchdog, "joining the waiters", [&] {
            for (auto& waiter : waiters) cancelled += waiter->Join() ? 1 : 0;
        });
        waitersSeen += count;
        const auto start = std::chrono::steady_clock::now();
        ExpectEveryoneGetsIn(locks);
        slowestAfterMs = std::max(slowestAfterMs, std::chrono::duration<double, std::milli>(
                                                      std::chrono::steady_clock::now() - start)
                                                      .count());
    }
    std::printf(
        "lock waiters: %d, %d of them cancelled; slowest round of lock calls after them "
        "%.2f ms\n",
        waitersSeen, cancelled, slowestAfterMs);
}

}  // namespace

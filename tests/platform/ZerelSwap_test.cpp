// Swapping the event service stand-in's sink while threads report through it: a swap waits only
// for the sink calls that may run the sink it replaces, however busy the reporters are; a
// replaced sink never runs once its swap has returned; a swap from inside a sink is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "Zerel.h"
#include "ZerelControl.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReporters = 16;
constexpr int kSwaps = 40;
// What one sink call takes: it computes rather than sleeps, so that its reporting thread is
// always inside a Report but for a few instructions between calls.
constexpr std::chrono::microseconds kSinkTime{20};
// Beside the sink calls a swap may wait for: time for the swapping and the reporting threads to
// be scheduled again on a machine with fewer cores than threads (and under a sanitizer).
constexpr std::chrono::milliseconds kSchedulingAllowance{500};
// Past this a swap counts as hung and the reporters are stopped, so that it returns.
constexpr std::chrono::seconds kHung{5};

long long Nanoseconds(Clock::duration d) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
}

void RaiseTo(std::atomic<long long>& worst, long long value) {
    long long seen = worst.load();
    while (value > seen && !worst.compare_exchange_weak(seen, value)) {
    }
}

struct Swaps {
    std::atomic<bool> retired[kSwaps + 1] = {};  // sink k was replaced and its swap returned
    std::atomic<long> lateCalls{0};              // sink calls that saw their sink retired
    std::atomic<long> calls{0};
    std::atomic<long long> longestCallNs{0};
    std::atomic<bool> stop{false};
    std::atomic<long long> swapStartedNs{-1};  // -1 while no swap runs
};

zerel::ReportSink SlowSink(Swaps& swaps, int k) {
    return [&swaps, k](const Zerel&) {
        const Clock::time_point start = Clock::now();
        if (swaps.retired[k].load()) ++swaps.lateCalls;
        while (Clock::now() - start < kSinkTime) {
        }
        if (swaps.retired[k].load()) ++swaps.lateCalls;
        RaiseTo(swaps.longestCallNs, Nanoseconds(Clock::now() - start));
        ++swaps.calls;
    };
}

TEST(ZerelSwapTest, SwapsAmongBusyReportersWaitOnlyForTheOldSinksCalls) {
    Swaps swaps;
    ASSERT_TRUE(zerel::SetReportSink(SlowSink(swaps, 0)));
    std::vector<std::thread> reporters;
    for (int r = 0; r < kReporters; ++r) {
        reporters.emplace_back([&swaps, r] {
            Zerel record(r);
            while (!swaps.stop.load(std::memory_order_relaxed)) Ovex::Report(record);
        });
    }
    // Stops the reporters when a swap hangs, so that the test ends and says so.
    std::thread watchdog([&swaps] {
        while (!swaps.stop.load()) {
            const long long started = swaps.swapStartedNs.load();
            if (started >= 0 &&
                Nanoseconds(Clock::now().time_since_epoch()) - started > Nanoseconds(kHung)) {
                swaps.stop.store(true);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    long long slowestNs = 0;
    for (int k = 1; k <= kSwaps && !swaps.stop.load(); ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const Clock::time_point start = Clock::now();
        swaps.swapStartedNs.store(Nanoseconds(start.time_since_epoch()));
        EXPECT_TRUE(zerel::SetReportSink(SlowSink(swaps, k)));
        const long long tookNs = Nanoseconds(Clock::now() - start);
        swaps.swapStartedNs.store(-1);
        swaps.retired[k - 1].store(true);
        slowestNs = std::max(slowestNs, tookNs);
        // Two sink calls at worst: one running when the swap began, one that began before its
        // flip of the epoch.
        const long long boundNs =
            2 * swaps.longestCallNs.load() + Nanoseconds(kSchedulingAllowance);
        EXPECT_LE(tookNs, boundNs)
            << "swap " << k << "; longest sink call " << swaps.longestCallNs.load() << " ns";
    }
    swaps.stop.store(true);
    for (std::thread& reporter : reporters) reporter.join();
    watchdog.join();
    EXPECT_TRUE(zerel::SetReportSink(nullptr));
    std::printf("sink swaps: slowest %.3f ms, longest sink call %.3f ms, %ld sink calls\n",
                slowestNs / 1e6, swaps.longestCallNs.load() / 1e6, swaps.calls.load());
    EXPECT_EQ(swaps.lateCalls.load(), 0);
    EXPECT_GT(swaps.calls.load(), kSwaps);
}

TEST(ZerelSwapTest, ASwapFromInsideASinkIsRefusedAndChangesNothing) {
    int outerCalls = 0;
    int innerCalls = 0;
    int refusals = 0;
    ASSERT_TRUE(zerel::SetReportSink([&](const Zerel&) {
        ++outerCalls;
        if (!zerel::SetReportSink([&](const Zerel&) { ++innerCalls; })) ++refusals;
    }));
    Zerel record(1);
    Ovex::Report(record);
    Ovex::Report(record);
    EXPECT_EQ(outerCalls, 2);
    EXPECT_EQ(refusals, 2);
    EXPECT_EQ(innerCalls, 0);
    EXPECT_TRUE(zerel::SetReportSink(nullptr));
}

}  // namespace

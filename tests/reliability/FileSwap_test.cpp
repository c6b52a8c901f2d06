// Files that a host's users (or an attacker sharing the folder) swap in while the library reads:
// a FIFO renamed over the report map must never hold a reload, nor the lookups behind it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "BigdataMapUtil.h"
#include "TestSupport.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

class FileSwapTest : public testsupport::ConfigTest {};

// One thread renames a FIFO and a regular file over the map in turn, as fast as it can; another
// reloads, a third looks up. A reload that opens the FIFO by path after checking the path (the
// old way) waits for a writer that never comes. The watchdog ends the process when no reload has
// returned for 20 s, far beyond the milliseconds one takes.
TEST_F(FileSwapTest, AFifoSwappedOverTheMapNeverHoldsAReload) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no FIFO that a rename can put in a file's place";
#else
    const std::string good = testsupport::MapFile(testsupport::MapEntry("101", "901"));
    config.WriteMap(good);
    BigdataMapUtil& map = BigdataMapUtil::GetInstance();
    ASSERT_TRUE(map.LoadBigdataMap());

    const std::filesystem::path fifo = config.Root() / "config" / "fifo.tmp";
    const std::filesystem::path regular = config.Root() / "config" / "regular.tmp";
    const std::filesystem::path target = config.MapPath();
    const auto end = Clock::now() + std::chrono::seconds(2);

    std::atomic<bool> stop{false};
    std::atomic<long> reloads{0}, successes{0}, lookups{0}, swaps{0}, wrong{0};
    std::thread swapper([&] {
        while (!stop) {
            if (mkfifo(fifo.c_str(), 0600) == 0) std::rename(fifo.c_str(), target.c_str());
            testsupport::ConfigFolder::Write(regular, good);
            std::rename(regular.c_str(), target.c_str());
            swaps += 2;
        }
    });
    std::atomic<bool> reloaderDone{false};
    std::thread reloader([&] {
        while (!stop) {
            if (map.ReloadBigdataMap()) ++successes;
            ++reloads;
        }
        reloaderDone = true;
    });
    std::thread reader([&] {
        while (!stop) {
            // Failed reloads of the FIFO keep the tables: 101 stays mapped throughout.
            if (map.OvexIdFromBI("101") != 901) ++wrong;
            ++lookups;
        }
    });

    long seen = -1;
    auto lastProgress = Clock::now();
    while (!reloaderDone) {
        if (Clock::now() >= end) stop = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const long now = reloads.load();
        if (now != seen) {
            seen = now;
            lastProgress = Clock::now();
        } else if (!reloaderDone && Clock::now() - lastProgress > std::chrono::seconds(20)) {
            std::fprintf(stderr, "a reload has not returned for 20 s after %ld reloads\n", now);
            std::_Exit(1);  // the blocked thread cannot be joined
        }
    }
    swapper.join();
    reloader.join();
    reader.join();
    std::remove(fifo.c_str());
    std::printf("swaps %ld, reloads %ld (%ld read the regular file), lookups %ld\n", swaps.load(),
                reloads.load(), successes.load(), lookups.load());
    EXPECT_GT(reloads.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
#endif
}

}  // namespace

// A reload releases the state it replaces after the exclusive lock, not inside it: lookups on
// other threads go on while the earlier tables are freed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "AllocationHook.h"
#include "BigdataMapUtil.h"
#include "TestSupport.h"

namespace {

// A BI id long enough to be kept on the heap, of a length nothing else here has.
const std::string kOldId(61, 'o');

// The blocks of kOldId's copies held by the tables of the first reading (a few of them).
void* g_oldBlocks[16];
std::atomic<int> g_oldCount{0};

void RecordOldBlock(std::size_t size, void* block) {
    const int at = g_oldCount.load();
    if (size == kOldId.size() + 1 && at < 16) {
        g_oldBlocks[at] = block;
        g_oldCount = at + 1;
    }
}

// A block released during the first reading was a temporary: its address may serve again.
void ForgetOldBlock(void* block) {
    for (int i = 0; i < g_oldCount.load(); ++i) {
        if (g_oldBlocks[i] == block) g_oldBlocks[i] = nullptr;
    }
}

std::mutex g_mutex;
std::condition_variable g_changed;
bool g_asked = false;
bool g_answered = false;
// Set when the release of an earlier block waited in vain for a lookup on another thread.
std::atomic<bool> g_lookupBlocked{false};
std::atomic<int> g_releasesSeen{0};

// At the first release of a block of the earlier tables: a lookup on another thread must finish.
void LookUpElsewhereAtTheOldRelease(void* block) {
    bool old = false;
    for (int i = 0; i < g_oldCount.load(); ++i)
        old = old || (block != nullptr && g_oldBlocks[i] == block);
    if (!old || g_releasesSeen++ > 0) return;
    std::unique_lock<std::mutex> guard(g_mutex);
    g_asked = true;
    g_changed.notify_all();
    // The lookup takes a moment; while the exclusive lock is held it can never finish.
    if (!g_changed.wait_for(guard, std::chrono::seconds(10), [] { return g_answered; })) {
        g_lookupBlocked = true;
    }
}

}  // namespace

TEST(MapReleaseTest, EarlierTablesAreReleasedWithTheLockFree) {
    if (!testsupport::AllocationHooksWork()) GTEST_SKIP() << "no allocation hooks in this build";
#ifdef _WIN32
    GTEST_SKIP() << "the tables' texts are made inside the file utility's DLL, whose allocations "
                    "do not reach this program's operator new";
#endif
    testsupport::ConfigFolder config;
    testsupport::LogCapture log;
    BigdataMapUtil& map = BigdataMapUtil::GetInstance();
    config.WriteMap(testsupport::MapFile(testsupport::MapEntry(kOldId, "1")));
    testsupport::SetAfterNewHook(RecordOldBlock);
    testsupport::SetBeforeDeleteHook(ForgetOldBlock);
    ASSERT_TRUE(map.LoadBigdataMap());
    testsupport::SetAfterNewHook(nullptr);
    testsupport::SetBeforeDeleteHook(nullptr);
    int held = 0;
    for (int i = 0; i < g_oldCount.load(); ++i) held += g_oldBlocks[i] != nullptr ? 1 : 0;
    ASSERT_GT(held, 0);

    std::thread other([&] {
        std::unique_lock<std::mutex> guard(g_mutex);
        g_changed.wait(guard, [] { return g_asked; });
        guard.unlock();
        const bool mapped = map.IsOvexIdMaped(2);
        guard.lock();
        g_answered = mapped;
        g_changed.notify_all();
    });
    config.WriteMap(testsupport::MapFile(testsupport::MapEntry("new", "2")));
    testsupport::SetBeforeDeleteHook(LookUpElsewhereAtTheOldRelease);
    EXPECT_TRUE(map.ReloadBigdataMap());
    testsupport::SetBeforeDeleteHook(nullptr);
    {
        // Let the other thread go in any case, so that it can be joined.
        std::lock_guard<std::mutex> guard(g_mutex);
        g_asked = true;
        g_changed.notify_all();
    }
    other.join();
    EXPECT_GE(g_releasesSeen.load(), 1);
    EXPECT_FALSE(g_lookupBlocked.load());
    // The lookup ran after the new tables were in place.
    EXPECT_TRUE(g_answered);
}

/*
 * Checks port::SrwLock through its scoped guards, with other threads contending for a lock the
 * test body already holds. Shared holders must overlap, an exclusive holder must block both kinds,
 * and a shared holder must block a writer. In the two blocking tests the guard's scope closes
 * before the joins, since joining while still holding the lock would deadlock.
 */
#include "port/SrwLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(SrwLockTest, SharedHoldersRunTogether) {
    port::SrwLock lock;
    port::SharedGuard held(lock);
    // Would never finish if a shared holder excluded another one.
    bool entered = false;
    std::thread other([&] {
        port::SharedGuard alsoHeld(lock);
        // A plain bool is enough, because join orders this write before the read.
        entered = true;
    });
    other.join();
    EXPECT_TRUE(entered);
}

TEST(SrwLockTest, ExclusiveHolderKeepsOthersOutUntilReleased) {
    port::SrwLock lock;
    std::atomic<int> entered{0};
    std::thread reader;
    std::thread writer;
    {
        port::ExclusiveGuard held(lock);
        reader = std::thread([&] {
            port::SharedGuard guard(lock);
            ++entered;
        });
        writer = std::thread([&] {
            port::ExclusiveGuard guard(lock);
            ++entered;
        });
        // Gives both threads time to reach the lock; a thread that starts late leaves the count at
        // 0, so slowness cannot cause a false failure.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(entered.load(), 0);
    }
    reader.join();
    writer.join();
    EXPECT_EQ(entered.load(), 2);
}

TEST(SrwLockTest, SharedHolderKeepsAWriterOut) {
    port::SrwLock lock;
    std::atomic<bool> written{false};
    std::thread writer;
    {
        port::SharedGuard held(lock);
        writer = std::thread([&] {
            port::ExclusiveGuard guard(lock);
            written = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(written.load());
    }
    writer.join();
    EXPECT_TRUE(written.load());
}

}  // namespace

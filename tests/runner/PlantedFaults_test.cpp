// Test cases that must fail however their process ends, for the Windows test runner's own check
// (tests/runner/CMakeLists.txt): each is run through the runner on its own, as CTest runs every
// test, and the runner must call it failed. Never registered as ordinary tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace {

// An access violation that no compiler can see coming or leave out: the pointer is read at run
// time, the store is volatile.
void WriteThroughNull() {
    volatile int* volatile pointer = nullptr;
    *pointer = 1;
}

TEST(PlantedFaults, Passes) { EXPECT_EQ(1 + 1, 2); }

TEST(PlantedFaults, CrashesInItsBody) { WriteThroughNull(); }

// GoogleTest catches structured exceptions in a test's body where the compiler has them (the
// Microsoft ABI), not in a thread of the test's own.
TEST(PlantedFaults, CrashesInAThread) {
    std::thread crashing(WriteThroughNull);
    crashing.join();
}

TEST(PlantedFaults, ExitsWithStatusZeroBeforeItEnds) { std::exit(0); }

}  // namespace

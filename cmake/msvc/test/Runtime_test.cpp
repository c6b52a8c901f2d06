// The static part of the C runtime in cmake/msvc/crt, through what compiled code relies on: the
// initializers and atexit of programs and DLLs (a DLL's run when it is unloaded), thread_local
// objects built and destroyed per thread, function-local statics built once under contention,
// the allocation functions and exceptions across a DLL boundary.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <isa_availability.h>

#include "RuntimeProbe.h"

extern "C" int __isa_available;
extern "C" uintptr_t __security_cookie;

namespace {

struct Probe {
    HMODULE module = LoadLibraryA(BIGDATA_RUNTIME_PROBE);
    template <typename F>
    F* Get(const char* name) const {
        return reinterpret_cast<F*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }
};

TEST(RuntimeTest, DllInitializesOnLoadAndRunsItsExitStepsOnUnload) {
    Probe probe;
    ASSERT_NE(probe.module, nullptr);
    std::string events;
    probe.Get<void(std::string*)>("ProbeStart")(&events);
    EXPECT_TRUE(probe.Get<bool()>("ProbeStaticConstructed")());
    std::thread([&] { EXPECT_EQ(probe.Get<int()>("ProbeThreadValue")(), 42); }).join();
    EXPECT_EQ(events, "thread;");
    ASSERT_TRUE(FreeLibrary(probe.module));
    // atexit functions and static destructors in the reverse order of their registration.
    EXPECT_EQ(events, "thread;atexit;static;");
}

TEST(RuntimeTest, ExceptionsFromADllAndFromTheRuntimeDllsAreCaughtByTheirBases) {
    Probe probe;
    ASSERT_NE(probe.module, nullptr);
    try {
        probe.Get<ProbeThrowFunction*()>("ProbeThrower")()("from the probe");
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "from the probe");
        EXPECT_STREQ(typeid(e).name(), "class std::runtime_error");
    }
    EXPECT_THROW((void)std::stoi("not a number"), std::invalid_argument);
    EXPECT_THROW((void)std::vector<int>().at(1), std::out_of_range);
    FreeLibrary(probe.module);
}

struct Counted {
    explicit Counted(std::atomic<int>& count) : count_(count) { ++count_; }
    ~Counted() { --count_; }
    std::atomic<int>& count_;
};

TEST(RuntimeTest, ThreadLocalObjectsAreBuiltAndDestroyedPerThread) {
    static std::atomic<int> alive{0};
    static std::atomic<int> built{0};
    struct Local {
        Local() : counted(alive) { ++built; }
        Counted counted;
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([] {
            thread_local Local local;
            (void)local;
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(built.load(), 4);
    EXPECT_EQ(alive.load(), 0);
}

TEST(RuntimeTest, LocalStaticIsBuiltOnceUnderContentionAndAgainAfterAThrow) {
    static std::atomic<int> attempts{0};
    struct Slow {
        Slow() {
            if (attempts++ == 0) throw std::runtime_error("first attempt fails");
            Sleep(20);
        }
    };
    const auto get = []() -> const Slow& {
        static const Slow instance;
        return instance;
    };
    EXPECT_THROW(get(), std::runtime_error);
    std::vector<const Slow*> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&seen, &get, i] { seen[i] = &get(); });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(attempts.load(), 2);
    for (const Slow* address : seen) EXPECT_EQ(address, seen[0]);
}

TEST(RuntimeTest, AllocationFunctionsAlignAndReportFailure) {
    struct alignas(64) Wide {
        char bytes[64];
    };
    Wide* wide = new Wide[3];
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 64, 0u);
    delete[] wide;
    volatile size_t huge = SIZE_MAX / 2;
    EXPECT_THROW((void)::operator new(huge), std::bad_alloc);
    EXPECT_EQ(::operator new(huge, std::nothrow), nullptr);
    // The size the compiler passes when the element count times the element size overflows.
    volatile size_t overflowed = SIZE_MAX;
    EXPECT_THROW((void)::operator new[](overflowed), std::bad_array_new_length);
}

TEST(RuntimeTest, StartUpSetsTheStackCookieAndTheInstructionSetLevel) {
    EXPECT_NE(__security_cookie, uintptr_t{0x00002B992DDFA232});
    EXPECT_GE(__isa_available, __ISA_AVAILABLE_SSE2);  // every x64 processor has SSE2
}

}  // namespace

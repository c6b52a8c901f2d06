// A program that knows nothing of the library but its file: nothing of the project is linked in
// or loaded before, so each round's dlopen brings the library and the platform libraries in and
// its dlclose must take them all out again. The library copy sits beside its config folder.
//
// Each round's lookups make the library take a thread-specific key (its reader/writer lock's
// counters are handed back through it), and its unload must give the key back: the rounds are
// more than the 1,024 keys a process has, and the host must still get a key of its own after them.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "ProbeHost.h"
#include "UnloadProbe.h"

namespace {

namespace fs = std::filesystem;

// The modules that must be gone once the host module and the library are closed.
const char* const kModules[] = {BIGDATA_LIBRARY_SONAME, "libLoglet.so.1",  "libKtFileUtil.so.1",
                                "libZerel.so.1",        "libProdfit.so.1", BIGDATA_UNLOAD_PROBE};

bool IsLoaded(const std::string& module) {
    void* still = dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (still != nullptr) dlclose(still);
    return still != nullptr;
}

class DlopenOnlyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        folder = fs::temp_directory_path() / ("bigdata-dlopen-" + std::to_string(stamp) + "-" +
                                              std::to_string(std::random_device{}()));
        fs::create_directories(folder);
        probehost::WriteConfig(folder);
        library = folder / fs::path(BIGDATA_LIBRARY).filename();
        fs::copy_file(BIGDATA_LIBRARY, library);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    fs::path folder;
    fs::path library;
};

TEST_F(DlopenOnlyTest, ManyRoundsLeaveNothingLoadedAndNoKeyTaken) {
    for (const char* module : kModules) ASSERT_FALSE(IsLoaded(module)) << module;
    constexpr int kRounds = 1100;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        void* product = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(product, nullptr) << dlerror();
        // The host module's dependency on the library resolves to the copy loaded above.
        void* probe = dlopen(BIGDATA_UNLOAD_PROBE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(probe, nullptr) << dlerror();
        auto run = reinterpret_cast<UnloadProbeRun>(dlsym(probe, UNLOAD_PROBE_RUN));
        ASSERT_NE(run, nullptr);
        UnloadProbeResult result{};
        run(&result);
        probehost::ExpectTablesAndChannels(result);
        ASSERT_EQ(dlclose(probe), 0) << dlerror();
        ASSERT_EQ(dlclose(product), 0) << dlerror();
        ASSERT_FALSE(IsLoaded(library.string()));
        for (const char* module : kModules) ASSERT_FALSE(IsLoaded(module)) << module;
        if (HasFailure()) break;
    }
    pthread_key_t key{};
    ASSERT_EQ(pthread_key_create(&key, nullptr), 0) << "the rounds left no thread key free";
    pthread_key_delete(key);
}

}  // namespace

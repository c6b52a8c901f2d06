// Loads the library into a host process, uses every exported class through a host module,
// unloads it and starts again, a hundred times; and runs it from a folder whose path holds blanks
// and non-ASCII characters. This program does not link the library itself, so that unloading the
// host module unloads the library too.
#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "FileUtilControl.h"
#include "LogletControl.h"
#include "ProbeHost.h"
#include "ProdfitControl.h"
#include "UnloadProbe.h"
#include "ZerelControl.h"

namespace {

namespace fs = std::filesystem;

// The system's module loader.
#ifdef _WIN32
void* OpenModule(const fs::path& path) { return LoadLibraryW(path.c_str()); }
// GetProcAddress returns a function pointer, so it is cast to match the dlsym variant; a name that
// is not found gives null.
void* ModuleSymbol(void* module, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}
// FreeLibrary reports success with a nonzero value and dlclose with zero; both variants turn this
// into true for success.
bool CloseModule(void* module) { return FreeLibrary(static_cast<HMODULE>(module)) != 0; }
// GetModuleHandleW takes no reference, so unlike in the dlopen variant nothing has to be released.
bool IsModuleLoaded(const fs::path& path) { return GetModuleHandleW(path.c_str()) != nullptr; }
std::string ModuleError() { return "error " + std::to_string(GetLastError()); }
#else
// RTLD_NOW resolves undefined functions at once, so a missing one fails here with a message and
// not in the middle of a run. RTLD_LOCAL keeps the module's symbols from serving modules loaded
// later.
void* OpenModule(const fs::path& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
void* ModuleSymbol(void* module, const char* name) { return dlsym(module, name); }
bool CloseModule(void* module) { return dlclose(module) == 0; }
bool IsModuleLoaded(const fs::path& path) {
    // RTLD_NOLOAD loads nothing, but a handle it returns counts as a further reference. Without
    // the dlclose the query itself would keep the library loaded.
    void* still = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (still != nullptr) dlclose(still);
    return still != nullptr;
}
std::string ModuleError() {
    // dlerror returns null when there is nothing to report, and a std::string must not be built
    // from null. Reading the message also clears it.
    const char* error = dlerror();
    return error == nullptr ? std::string() : error;
}
#endif

// Gives each test a fresh folder and counts what the library sends while the host module runs. The
// sinks live in this program and outlast every load and unload, so the counts add up over all
// rounds.
class LibraryUnloadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        // Clock and random number together keep test programs running at the same time out of each
        // other's folders.
        root = fs::temp_directory_path() / ("bigdata-unload-" + std::to_string(stamp) + "-" +
                                            std::to_string(std::random_device{}()));
        fs::create_directories(root);
        prodfit::Reset();
        prodfit::SetPlugins({"BigData"});
        prodfit::SetProperty("KTLoginGuide", "china");
        zerel::SetReportSink([this](const Zerel& record) {
            const auto& params = record.GetParams();
            // The expected report: id 9700 with exactly a=1 and b=2, in this order, as the
            // parameters stand in the catalogue.
            const bool bi = record.GetId() == 9700 && params.size() == 2 &&
                            params[0] == std::make_pair(std::string("a"), std::string("1")) &&
                            params[1] == std::make_pair(std::string("b"), std::string("2"));
            // The expected message: id 9001 with two pairs, of which only the keys are compared.
            const bool message = record.GetId() == 9001 && params.size() == 2 &&
                                 params[0].first == "k" && params[1].first == "NuAppVersion__";
            // Anything that fits neither form counts as bad, so a garbled or unexpected record
            // fails the test even if the good ones arrive.
            ++(bi || message ? goodRecords : badRecords);
        });
        loglet::SetLineSink([this](int, const std::wstring&) { ++logLines; });
    }

    void TearDown() override {
        // The sinks capture this fixture, so they must be taken out before it is destroyed.
        zerel::SetReportSink(nullptr);
        loglet::SetLineSink(nullptr);
        ktfileutil::SetConfigRoot(std::string());
        prodfit::Reset();
        std::error_code ignored;
        // The error_code overload does not throw, so a folder that cannot be deleted does not fail
        // the test.
        fs::remove_all(root, ignored);
    }

    // Loads `library`, then the host module, runs it, unloads both. Returns whether the library
    // was really gone afterwards.
    bool LoadUseUnload(const fs::path& library) {
        void* product = OpenModule(library);
        EXPECT_NE(product, nullptr) << ModuleError();
        // The host module's dependency on the library resolves to the copy loaded above.
        void* probe = OpenModule(BIGDATA_UNLOAD_PROBE);
        EXPECT_NE(probe, nullptr) << ModuleError();
        if (product == nullptr || probe == nullptr) return false;
        auto run = reinterpret_cast<UnloadProbeRun>(ModuleSymbol(probe, UNLOAD_PROBE_RUN));
        EXPECT_NE(run, nullptr);
        if (run != nullptr) {
            // Zeroed first, so an answer the probe leaves unset does not carry over from an
            // earlier round.
            UnloadProbeResult result{};
            run(&result);
            Check(result);
        }
        // The host module goes first because it depends on the library and holds a reference to
        // it; the second close then drops the last one.
        EXPECT_TRUE(CloseModule(probe));
        EXPECT_TRUE(CloseModule(product));
        // A successful close only gives up a reference, so the loader is asked whether the library
        // has really gone.
        return !IsModuleLoaded(library);
    }

    static void Check(const UnloadProbeResult& result) {
        probehost::ExpectTablesAndChannels(result);
        // These answers are checked here and not in probehost, whose check also serves a program
        // that makes no product settings.
        EXPECT_TRUE(result.needReportOvex);
        EXPECT_TRUE(result.canReportBI);
        EXPECT_FALSE(result.canReportUlsdk);
    }

    fs::path root;
    std::atomic<int> goodRecords{0};
    std::atomic<int> badRecords{0};
    std::atomic<int> logLines{0};
};

TEST_F(LibraryUnloadTest, HundredLoadsAndUnloads) {
    probehost::WriteConfig(root);
    ktfileutil::SetConfigRoot(root.string());
    constexpr int kRounds = 100;
    int unloaded = 0;
    // Ends at the first failed round, so one fault is not repeated up to a hundred times.
    for (int round = 0; round < kRounds && !HasFailure(); ++round) {
        if (LoadUseUnload(BIGDATA_LIBRARY)) ++unloaded;
    }
    std::printf("%d rounds, library unloaded after %d of them, %d records, %d log lines\n", kRounds,
                unloaded, goodRecords.load(), logLines.load());
    // Each run sends one report and one message, so 100 rounds give 200 good records.
    EXPECT_EQ(goodRecords.load(), 2 * kRounds);
    EXPECT_EQ(badRecords.load(), 0);
    EXPECT_EQ(unloaded, kRounds);
}

TEST_F(LibraryUnloadTest, RunsFromAFolderWithBlanksAndNonAsciiCharacters) {
    const fs::path folder =
        root / "Host App \xC3\xBC\xC3\xB1\xC3\xAF" / "\xE6\x97\xA5\xE6\x9C\xAC lib";
    fs::create_directories(folder);
    probehost::WriteConfig(folder);
    // The copy keeps its file name and lies next to the config folder just written.
    const fs::path library = folder / fs::path(BIGDATA_LIBRARY).filename();
    fs::copy_file(BIGDATA_LIBRARY, library);
    // No configured root: the library finds config/ beside itself.
    ktfileutil::SetConfigRoot(std::string());
    LoadUseUnload(library);
    // The counters start at zero for each test, so a single run leaves two.
    EXPECT_EQ(goodRecords.load(), 2);
    EXPECT_EQ(badRecords.load(), 0);
}

}  // namespace

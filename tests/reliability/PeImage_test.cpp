// What the Microsoft-ABI binaries promise a Windows host, read from their files: that they run
// with every Visual C++ 2015-2022 runtime (no import that only a newer runtime has), that they
// carry a load configuration directory with the /GS cookie and Control Flow Guard, and that their
// debug directory names the PDB file alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ModuleImage.h"

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The imports that need a newer runtime than the first Visual C++ 2015 one (14.0): the runtime's
// later satellite DLLs (msvcp140_1.dll, msvcp140_2.dll, msvcp140_atomic_wait.dll,
// msvcp140_codecvt_ids.dll, vcruntime140_1.dll), and mutexes or condition variables that are used
// but never initialised by msvcp140.dll, which means the STL's constant-initialised layout that
// only msvcp140.dll 14.40 and later understand (older ones crash on it).
std::vector<std::string> NeedsNewerRuntime(const std::vector<moduleimage::Import>& imports) {
    std::set<std::string> msvcp;
    std::vector<std::string> findings;
    for (const moduleimage::Import& import : imports) {
        const std::string dll = Lower(import.dll);
        if (dll == "msvcp140.dll") {
            msvcp.insert(import.name);
        } else if (dll.rfind("msvcp140_", 0) == 0 || dll.rfind("vcruntime140_", 0) == 0) {
            findings.push_back(import.dll + ": " + import.name);
        }
    }
    const struct {
        const char* prefix;
        const char* init;
    } kinds[] = {{"_Mtx_", "_Mtx_init_in_situ"}, {"_Cnd_", "_Cnd_init_in_situ"}};
    for (const auto& kind : kinds) {
        if (msvcp.count(kind.init) != 0) continue;
        for (const std::string& name : msvcp) {
            if (name.rfind(kind.prefix, 0) == 0) {
                findings.push_back(std::string("msvcp140.dll: ") + name + " without " + kind.init);
            }
        }
    }
    return findings;
}

// The shipped binaries.
std::vector<std::string> Modules() {
    std::vector<std::string> modules;
    std::istringstream list(BIGDATA_PE_MODULES);
    for (std::string path; std::getline(list, path, '|');) modules.push_back(path);
    return modules;
}

// The shipped binaries and this program, built as every program of the build is. (The import
// pattern above does not hold for it: GoogleTest's library locks mutexes that the tests
// construct, and this one constructs none.)
std::vector<std::string> ModulesAndProgram() {
    std::vector<std::string> modules = Modules();
    modules.push_back(BIGDATA_PE_PROGRAM);
    return modules;
}

TEST(PeImageTest, NewerRuntimePatternsAreFound) {
    using moduleimage::Import;
    const struct {
        const char* what;
        std::vector<Import> imports;
        size_t findings;
    } cases[] = {
        {"initialised mutex and condition variable",
         {{"MSVCP140.dll", "_Mtx_init_in_situ"},
          {"msvcp140.dll", "_Mtx_lock"},
          {"msvcp140.dll", "_Cnd_init_in_situ"},
          {"msvcp140.dll", "_Cnd_wait"}},
         0},
        {"constant-initialised mutex",
         {{"msvcp140.dll", "_Mtx_lock"}, {"msvcp140.dll", "_Mtx_unlock"}},
         2},
        {"constant-initialised condition variable beside an initialised mutex",
         {{"msvcp140.dll", "_Mtx_init_in_situ"}, {"msvcp140.dll", "_Cnd_wait"}},
         1},
        {"initialisation from another DLL does not count",
         {{"kernel32.dll", "_Mtx_init_in_situ"}, {"msvcp140.dll", "_Mtx_lock"}},
         1},
        {"satellite DLLs", {{"MSVCP140_ATOMIC_WAIT.dll", "#1"}, {"vcruntime140_1.dll", "x"}}, 2},
        {"no runtime", {{"kernel32.dll", "Sleep"}}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NeedsNewerRuntime(c.imports).size(), c.findings) << c.what;
}

TEST(PeImageTest, ModulesNeedNoNewerRuntimeThanTheFirst) {
    for (const std::string& path : Modules()) {
        SCOPED_TRACE(path);
        const moduleimage::Image image = moduleimage::Read(path);
        ASSERT_TRUE(image.read && !image.elf);
        ASSERT_FALSE(image.pe.imports.empty());
        bool usesStl = false;
        for (const moduleimage::Import& import : image.pe.imports) {
            usesStl = usesStl || Lower(import.dll) == "msvcp140.dll";
        }
        EXPECT_TRUE(usesStl) << "no import from msvcp140.dll: the import table was not read";
        std::ostringstream findings;
        for (const std::string& finding : NeedsNewerRuntime(image.pe.imports)) {
            findings << "\n  " << finding;
        }
        EXPECT_TRUE(findings.str().empty())
            << "imports that need a newer runtime:" << findings.str();
    }
}

TEST(PeImageTest, ModulesHaveStackCookieAndControlFlowGuard) {
    constexpr uint16_t kGuardCf = 0x4000;  // IMAGE_DLLCHARACTERISTICS_GUARD_CF
    constexpr uint32_t kInstrumented = 0x100, kFunctionTable = 0x400;
    // The x64 ABI's default cookie, which the loader replaces with a random value.
    constexpr uint64_t kDefaultCookie = 0x00002B992DDFA232ull;
    for (const std::string& path : ModulesAndProgram()) {
        SCOPED_TRACE(path);
        const moduleimage::Image image = moduleimage::Read(path);
        ASSERT_TRUE(image.read && !image.elf);
        const moduleimage::PeDetails& pe = image.pe;
        ASSERT_GE(pe.loadConfigSize, 148u) << "no load configuration directory up to GuardFlags";
        EXPECT_TRUE(pe.cookieInImage) << std::hex << pe.securityCookie;
        EXPECT_EQ(pe.cookieValue, kDefaultCookie) << "SecurityCookie names no /GS cookie";
        EXPECT_EQ(pe.dllCharacteristics & kGuardCf, kGuardCf);
        EXPECT_EQ(pe.guardFlags & (kInstrumented | kFunctionTable), kInstrumented | kFunctionTable)
            << std::hex << pe.guardFlags;
        EXPECT_GT(pe.guardFunctionCount, 0u);
        EXPECT_NE(pe.guardCheckFunctionPointer, 0u);
        EXPECT_NE(pe.guardDispatchFunctionPointer, 0u);
    }
}

TEST(PeImageTest, DebugDirectoryNamesThePdbFileAlone) {
    for (const std::string& path : ModulesAndProgram()) {
        SCOPED_TRACE(path);
        const moduleimage::Image image = moduleimage::Read(path);
        ASSERT_TRUE(image.read && !image.elf);
        const std::string& pdb = image.pe.pdbPath;
        ASSERT_FALSE(pdb.empty()) << "no CodeView record";
        EXPECT_EQ(pdb.find_first_of("/\\:"), std::string::npos) << pdb;
        EXPECT_EQ(Lower(pdb.substr(pdb.size() < 4 ? 0 : pdb.size() - 4)), ".pdb") << pdb;
    }
}

}  // namespace

/*
 * Checks how a relative path becomes a full one: against the folder of the module that makes the
 * call by default, or against a control root, whichever module calls, once one is set. The plain
 * test sees the default, while the tests on the fixture expect paths under its config folder. The
 * calls go out both from the test program and through ProbeResolve.
 */
#include "FileInfo.h"

#ifdef _WIN32
#include <windows.h>
#endif
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FileUtilControl.h"
#include "TestSupport.h"

bool ProbeResolve(std::string& fullPath, const std::string& relativePath);

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
fs::path ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(path).parent_path();
}
#else
fs::path ProgramFolder() { return fs::canonical("/proc/self/exe").parent_path(); }
#endif

TEST(FileInfoTest, ResolvesAgainstTheCallingModulesFolderByDefault) {
    // Old content must be replaced, not appended to.
    std::string fromProgram = "stale";
    ASSERT_TRUE(FileInfo::GetSelfFullFilePath(fromProgram, "config/bigdata_map.xml"));
    EXPECT_EQ(fromProgram, (ProgramFolder() / "config" / "bigdata_map.xml").string());

    // The probe module lives in a folder of its own, apart from the program and KtFileUtil.
    std::string fromProbe;
    ASSERT_TRUE(ProbeResolve(fromProbe, "config/bigdata_event_id.xml"));
    // The probe folder is a sibling of the program's: a program in /b/tests expects
    // /b/probe/config/bigdata_event_id.xml.
    EXPECT_EQ(
        fromProbe,
        (ProgramFolder().parent_path() / "probe" / "config" / "bigdata_event_id.xml").string());
}

class FileInfoControlTest : public testsupport::ConfigTest {};

TEST_F(FileInfoControlTest, ResolvesAgainstTheControlFolderWithOneSeparator) {
    std::string path;
    ASSERT_TRUE(ProbeResolve(path, "config/bigdata_map.xml"));
    EXPECT_EQ(path, config.MapPath().string());

    // With the root given as "/r/", the result still has to be "/r/config/bigdata_map.xml",
    // without a doubled slash.
    ktfileutil::SetConfigRoot(config.Root().string() + "/");
    path.clear();
    ASSERT_TRUE(FileInfo::GetSelfFullFilePath(path, "config/bigdata_map.xml"));
    EXPECT_EQ(path, config.MapPath().string());
}

TEST_F(FileInfoControlTest, FailureLeavesTheOutputEmpty) {
    ktfileutil::SetPathResolutionFails(true);
    std::string path = "stale";
    EXPECT_FALSE(FileInfo::GetSelfFullFilePath(path, "config/bigdata_map.xml"));
    EXPECT_EQ(path, "");
    // A failure must not stick: the same call succeeds once resolution works again.
    ktfileutil::SetPathResolutionFails(false);
    EXPECT_TRUE(FileInfo::GetSelfFullFilePath(path, "config/bigdata_map.xml"));
    EXPECT_EQ(path, config.MapPath().string());
}

TEST_F(FileInfoControlTest, FileExistsOnlyForRegularFiles) {
    EXPECT_FALSE(DE::FileExists(config.MapPath().string()));
    // An empty file is enough, since existence does not depend on size.
    config.WriteMap("");
    EXPECT_TRUE(DE::FileExists(config.MapPath().string()));
    EXPECT_FALSE(DE::FileExists((config.Root() / "config").string()));
    EXPECT_FALSE(DE::FileExists(""));
}

}  // namespace

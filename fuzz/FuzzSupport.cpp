/*
 * The first call of ConfigFolder does the whole set-up through MakeFolder: it creates the
 * temporary folder, points path resolution at it, and replaces the log and report sinks. From then
 * on the report sink appends each record to one shared vector, which TakeRecords hands over and
 * empties. A target must therefore reach ConfigFolder, for instance through WriteConfigFile,
 * before it sends anything.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include "FileUtilControl.h"
#include "LogletControl.h"
#include "ZerelControl.h"

namespace fuzzsupport {
namespace {

std::vector<Zerel>& Records() {
    static std::vector<Zerel> records;
    return records;
}

std::string MakeFolder() {
    // The process id in the name keeps fuzz processes that run side by side out of each other's
    // files.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("bigdata-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "config");
    ktfileutil::SetConfigRoot(root.string());
    // Lines are built and handed over as usual, but not printed.
    loglet::SetLineSink([](int, const std::wstring&) {});
    zerel::SetReportSink([](const Zerel& record) { Records().push_back(record); });
    // atexit takes a plain function, so the lambda captures nothing and builds the path again.
    // Fail ends in abort, which skips this step and leaves the folder in place after a finding.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(
            std::filesystem::temp_directory_path() / ("bigdata-fuzz-" + std::to_string(getpid())),
            ignored);
    });
    return (root / "config").string() + "/";
}

}  // namespace

const std::string& ConfigFolder() {
    static const std::string folder = MakeFolder();
    return folder;
}

std::string WriteConfigFile(const std::string& name, const uint8_t* bytes, size_t size) {
    const std::string path = ConfigFolder() + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    // Closing flushes the buffer, so a write that fails only then still shows in the check below.
    out.close();
    Check(!out.fail(), "cannot write the config file");
    return path;
}

std::string WriteConfigFile(const std::string& name, const std::string& text) {
    return WriteConfigFile(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::vector<Zerel> TakeRecords() { return std::exchange(Records(), {}); }

void Fail(const char* what) {
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    std::abort();
}

}  // namespace fuzzsupport

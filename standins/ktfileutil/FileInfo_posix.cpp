// Path resolution and file existence on POSIX systems.
#include <dlfcn.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "FileInfo.h"
#include "PathSettings.h"

namespace {

// The folder of the module that contains `address`, or the empty text.
std::string ModuleFolder(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr || *info.dli_fname == '\0') {
        return std::string();
    }
    std::string path = info.dli_fname;
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr) path = resolved;
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

__attribute__((noinline)) bool FileInfo::GetSelfFullFilePath(std::string& fullPath,
                                                             const std::string& relativePath) {
    // "Self" is the module that asks: the return address lies in its code.
    const void* caller = __builtin_extract_return_addr(__builtin_return_address(0));
    const ktfileutil::PathSettings settings = ktfileutil::CurrentPathSettings();
    fullPath.clear();
    if (settings.resolutionFails) return false;
    const std::string folder =
        settings.configRoot.empty() ? ModuleFolder(caller) : settings.configRoot;
    if (folder.empty()) return false;
    fullPath = ktfileutil::JoinPath(folder, relativePath);
    return true;
}

namespace DE {

bool FileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace DE

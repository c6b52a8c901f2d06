// Path resolution and file existence on POSIX systems.
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "FileInfo.h"
#include "FileUtilControl.h"
#include "PathSettings.h"

namespace {

// The file of the running program itself; the empty text when the system does not tell.
std::string ExecutablePath() {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    return length <= 0 ? std::string() : std::string(buffer, static_cast<size_t>(length));
}

// The file of the module that contains `address`, or the empty text.
std::string ModuleFile(const void* address) {
    Dl_info info{};
#if defined(__GLIBC__)
    // For the main program the loader reports argv[0], which need not name the file at all (a
    // program started through PATH); ask the system for the program's own file instead.
    struct link_map* module = nullptr;
    if (dladdr1(address, &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) == 0) {
        return std::string();
    }
    if (module != nullptr && (module->l_name == nullptr || *module->l_name == '\0')) {
        return ExecutablePath();
    }
#else
    if (dladdr(address, &info) == 0) return std::string();
#endif
    if (info.dli_fname == nullptr) return std::string();
    return info.dli_fname;
}

}  // namespace

namespace ktfileutil {

std::string ModuleFolder(const void* address) {
    std::string path = ModuleFile(address);
    if (path.empty()) return std::string();
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr) path = resolved;
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return path.substr(0, slash == 0 ? 1 : slash);
}

std::string JoinPath(const std::string& folder, const std::string& relativePath) {
    if (folder.empty()) return relativePath;
    const char last = folder.back();
    if (last == '/' || last == '\\') return folder + relativePath;
    return folder + "/" + relativePath;
}

}  // namespace ktfileutil

namespace DE {

bool FileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace DE

// Not inlined, so that the return address is that of the module that asks ("self").
__attribute__((noinline)) bool FileInfo::GetSelfFullFilePath(std::string& fullPath,
                                                             const std::string& relativePath) {
    const void* caller = __builtin_extract_return_addr(__builtin_return_address(0));
    return ktfileutil::ResolveSelfPath(caller, fullPath, relativePath);
}

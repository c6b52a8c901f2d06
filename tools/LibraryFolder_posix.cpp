/*
 * Asks the dynamic loader which file holds GetEventParamName and returns that file's folder, with
 * links resolved when realpath succeeds.
 */
#include <dlfcn.h>

#include <climits>
#include <cstdlib>

#include "GetEventParamName.h"
#include "LibraryFolder.h"

std::string LibraryFolder() {
    Dl_info info{};
    const void* address = reinterpret_cast<const void*>(&GetEventParamName);
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return std::string();
    std::string path = info.dli_fname;
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr) path = resolved;
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    // A file directly under the root keeps the slash, giving "/" instead of an empty text.
    return path.substr(0, slash == 0 ? 1 : slash);
}

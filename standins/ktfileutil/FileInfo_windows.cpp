// Path resolution and file existence on Windows. Paths cross the interface as UTF-8 and are
// formed with the system's own separator.
#include <windows.h>

#include <string>

#include "FileInfo.h"
#include "FileUtilControl.h"
#include "PathSettings.h"
#include "Utf16.h"

namespace ktfileutil {

std::string ModuleFolder(const void* address) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            static_cast<LPCWSTR>(address), &module)) {
        return std::string();
    }
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(module, &path[0], static_cast<DWORD>(path.size()));
        if (length == 0) return std::string();
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        if (path.size() >= 32768) return std::string();  // the longest path the system knows
        path.resize(path.size() * 2);
    }
    const std::wstring::size_type slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return std::string();
    return Narrow(path.substr(0, slash));
}

// Joins with exactly one separator between folder and relative path; every separator of the
// result is the system's own.
std::string JoinPath(const std::string& folder, const std::string& relativePath) {
    std::string path = folder;
    while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    path += '\\';
    path += relativePath;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

}  // namespace ktfileutil

namespace DE {

bool FileExists(const std::string& path) {
    const std::wstring widePath = ktfileutil::Widen(path);
    if (widePath.empty()) return false;
    const DWORD attributes = GetFileAttributesW(widePath.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

}  // namespace DE

// Not inlined, so that the return address is that of the module that asks ("self"). The stack
// walk of the system gives it with any compiler: frame 0 lies in this function, frame 1 in its
// caller.
__declspec(noinline) bool FileInfo::GetSelfFullFilePath(std::string& fullPath,
                                                        const std::string& relativePath) {
    void* frames[1] = {nullptr};
    if (CaptureStackBackTrace(1, 1, frames, nullptr) != 1) {
        fullPath.clear();
        return false;
    }
    return ktfileutil::ResolveSelfPath(frames[0], fullPath, relativePath);
}

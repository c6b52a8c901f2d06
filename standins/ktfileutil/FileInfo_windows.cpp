// Path resolution and file existence on Windows. Paths cross the interface as UTF-8 and are
// formed with the system's own separator.
#include <windows.h>

#include <string>

#include "FileInfo.h"
#include "PathSettings.h"

namespace {

std::wstring Widen(const std::string& text) {
    if (text.empty()) return std::wstring();
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, &wide[0], length);
    return wide;
}

std::string Narrow(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int size = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return std::string();
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, &narrow[0], length, nullptr, nullptr);
    return narrow;
}

// The folder, with its trailing separator, of the module that contains `address`; the empty
// text when the system does not tell.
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
    return Narrow(path.substr(0, slash + 1));
}

// Joins with exactly one separator between folder and relative path; every separator of the
// result is the system's own.
std::string Join(const std::string& folder, const std::string& relativePath) {
    std::string path = folder;
    while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    path += '\\';
    path += relativePath;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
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
    fullPath = Join(folder, relativePath);
    return true;
}

namespace DE {

bool FileExists(const std::string& path) {
    const std::wstring widePath = Widen(path);
    if (widePath.empty()) return false;
    const DWORD attributes = GetFileAttributesW(widePath.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

}  // namespace DE

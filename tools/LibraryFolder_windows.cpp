/*
 * Finds the module that holds the address of GetEventParamName and returns its folder as UTF-8,
 * without the separator before the file name.
 */
#include <windows.h>

#include <string>

#include "GetEventParamName.h"
#include "LibraryFolder.h"

std::string LibraryFolder() {
    HMODULE module = nullptr;
    const auto address = reinterpret_cast<LPCWSTR>(&GetEventParamName);
    // The reference count stays unchanged, so the handle must not be freed here.
    if (!GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            address, &module)) {
        return std::string();
    }
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(module, &path[0], static_cast<DWORD>(path.size()));
        if (length == 0) return std::string();
        // A result as long as the buffer means the path was cut, so the buffer is doubled (260,
        // then 520) and the call repeated.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::wstring::size_type slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return std::string();
    path.resize(slash);
    // The first call only measures; the length is passed explicitly, so no terminator is counted.
    const int size = WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string folder(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), &folder[0], size,
                        nullptr, nullptr);
    return folder;
}

// Reading an XML file whole on Windows.
#include <windows.h>

#include <memory>
#include <new>
#include <string>

#include "Utf16.h"
#include "XmlFile.h"

namespace {

using ktfileutil::FileProblem;

struct HandleClose {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};

FileProblem ProblemOf(DWORD error, const std::wstring& widePath) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return FileProblem::kMissing;
        case ERROR_CANT_RESOLVE_FILENAME:
            return FileProblem::kSymlinkLoop;
        case ERROR_ACCESS_DENIED: {
            // A folder refuses a plain open with this error too.
            const DWORD attributes = GetFileAttributesW(widePath.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
                return FileProblem::kNotRegularFile;
            }
            return FileProblem::kNoPermission;
        }
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return FileProblem::kTooLarge;
        default:
            return FileProblem::kReadError;
    }
}

// The system's text for `error`, without its line end; its number when the system has no text.
std::string ErrorText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide(text == nullptr ? L"" : text, length);
    LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L'.')) {
        wide.pop_back();
    }
    return wide.empty() ? "error " + std::to_string(error) : ktfileutil::Narrow(wide);
}

FileProblem Fail(DWORD error, const std::wstring& widePath, std::string& reason) {
    const FileProblem problem = ProblemOf(error, widePath);
    reason = problem == FileProblem::kNotRegularFile ? "a folder" : ErrorText(error);
    return problem;
}

}  // namespace

namespace ktfileutil {

FileProblem ReadRegularFile(const std::string& path, std::string& content, std::string& reason) {
    content.clear();
    const std::wstring widePath = Widen(path);
    if (widePath.empty()) {
        reason = ErrorText(ERROR_INVALID_NAME);
        return FileProblem::kMissing;
    }
    const HANDLE raw = CreateFileW(widePath.c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (raw == INVALID_HANDLE_VALUE) return Fail(GetLastError(), widePath, reason);
    const std::unique_ptr<void, HandleClose> file(raw);
    if (GetFileType(raw) != FILE_TYPE_DISK) {
        reason = "a pipe or a device";
        return FileProblem::kNotRegularFile;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(raw, &size) || size.QuadPart < 0)
        return Fail(GetLastError(), widePath, reason);
    if (size.QuadPart > 0x7fffffff) {
        reason = ErrorText(ERROR_NOT_ENOUGH_MEMORY);
        return FileProblem::kTooLarge;
    }
    try {
        content.assign(static_cast<size_t>(size.QuadPart), '\0');
    } catch (const std::bad_alloc&) {
        reason = ErrorText(ERROR_NOT_ENOUGH_MEMORY);
        return FileProblem::kTooLarge;
    }
    size_t done = 0;
    while (done < content.size()) {
        DWORD chunk = 0;
        if (!ReadFile(raw, &content[done], static_cast<DWORD>(content.size() - done), &chunk,
                      nullptr)) {
            const DWORD error = GetLastError();
            content.clear();
            return Fail(error, widePath, reason) == FileProblem::kTooLarge
                       ? FileProblem::kTooLarge
                       : FileProblem::kReadError;
        }
        if (chunk == 0) break;
        done += chunk;
    }
    content.resize(done);
    return FileProblem::kNone;
}

}  // namespace ktfileutil

// Opening an XML file for the reader on Windows.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "Utf16.h"
#include "XmlFile.h"

namespace {

using ktfileutil::FileProblem;

// Sorts a Windows error code into the reader's own kinds. The path is needed only for the
// access-denied case, where the code alone does not tell a folder from a file that may not be
// read.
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
            // A failed query returns a value with every bit set, so the folder bit alone would
            // look set too; such a path counts as kNoPermission.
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
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the call allocates the text itself and stores its
    // address in `text`, hence the cast; LocalFree must release it.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide(text == nullptr ? L"" : text, length);
    LocalFree(text);
    // "Access is denied.\r\n" becomes "Access is denied", ready to stand inside a longer message.
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L'.')) {
        wide.pop_back();
    }
    return wide.empty() ? "error " + std::to_string(error) : ktfileutil::Narrow(wide);
}

// `error` comes by value, so the attribute query in ProblemOf cannot change the code that
// ErrorText then describes.
FileProblem Fail(DWORD error, const std::wstring& widePath, std::string& reason) {
    const FileProblem problem = ProblemOf(error, widePath);
    reason = problem == FileProblem::kNotRegularFile ? "a folder" : ErrorText(error);
    return problem;
}

}  // namespace

namespace ktfileutil {

// On success neither `problem` nor `reason` is written; only the returned stream tells the
// outcome.
FILE* OpenRegularFile(const std::string& path, FileProblem& problem, std::string& reason) {
    const std::wstring widePath = Widen(path);
    if (widePath.empty()) {
        problem = FileProblem::kMissing;
        reason = ErrorText(ERROR_INVALID_NAME);
        return nullptr;
    }
    // Sharing read, write and delete lets other programs go on writing, renaming or deleting the
    // file while it is read.
    const HANDLE handle = CreateFileW(widePath.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        problem = Fail(GetLastError(), widePath, reason);
        return nullptr;
    }
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        problem = FileProblem::kNotRegularFile;
        reason = "a pipe or a device";
        return nullptr;
    }
    // The C runtime's descriptor and then its stream take the handle over: closing the stream
    // closes it.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    // The handle still belongs to this function when no descriptor was made, so it is closed
    // directly.
    if (fd < 0) {
        CloseHandle(handle);
        problem = FileProblem::kReadError;
        reason = "no C runtime descriptor for the file";
        return nullptr;
    }
    FILE* file = _fdopen(fd, "rb");
    if (file == nullptr) {
        // The descriptor owns the handle by now: _close releases both, and a CloseHandle as well
        // would close it twice.
        _close(fd);
        problem = FileProblem::kReadError;
        reason = "no C runtime stream for the file";
    }
    return file;
}

FileProblem ReadProblem(std::string& reason) {
    // Relies on the errno the failed read left behind. ErrorText takes Windows codes, so the
    // matching one stands in for ENOMEM.
    if (errno == ENOMEM) {
        reason = ErrorText(ERROR_NOT_ENOUGH_MEMORY);
        return FileProblem::kTooLarge;
    }
    reason = "the file could not be read";
    return FileProblem::kReadError;
}

}  // namespace ktfileutil

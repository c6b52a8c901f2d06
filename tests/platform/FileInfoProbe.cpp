// Resolves a path from inside a module that lives in its own folder.
#include <atomic>
#include <string>

#include "FileInfo.h"

#if defined(_WIN32)
#define PROBE_API __declspec(dllexport)
#else
#define PROBE_API __attribute__((visibility("default")))
#endif

PROBE_API bool ProbeResolve(std::string& fullPath, const std::string& relativePath) {
    // The resolver knows its caller by the return address: an optimised build must not turn this
    // call into a jump, or the caller it sees would be the test program.
    const bool resolved = FileInfo::GetSelfFullFilePath(fullPath, relativePath);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    return resolved;
}

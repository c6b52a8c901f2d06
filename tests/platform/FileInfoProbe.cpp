// Resolves a path from inside a module that lives in its own folder.
#include <string>

#include "FileInfo.h"

__attribute__((visibility("default"))) bool ProbeResolve(std::string& fullPath,
                                                         const std::string& relativePath) {
    return FileInfo::GetSelfFullFilePath(fullPath, relativePath);
}

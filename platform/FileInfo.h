// Path resolution and file existence of the file utility library (KtFileUtil).
#pragma once

#include <string>

#include "KtFileUtilExport.h"

class KTFILEUTIL_API FileInfo {
  public:
    // Resolves `relativePath` against the folder that holds the calling module (the library
    // that calls this function) and writes the full path into `fullPath`. False when no path can
    // be formed; `fullPath` is then left empty.
    static bool GetSelfFullFilePath(std::string& fullPath, const std::string& relativePath);
};

namespace DE {
// True when a regular file exists at `path`.
KTFILEUTIL_API bool FileExists(const std::string& path);
}  // namespace DE

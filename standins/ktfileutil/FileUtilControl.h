// Control surface of the file utility stand-in, for tests and our host tool; the product never
// uses it.
#pragma once

#include <string>

#include "KtFileUtilExport.h"

namespace ktfileutil {

// FileInfo::GetSelfFullFilePath resolves against `folder` instead of the folder that holds the
// calling module. The empty text restores the default.
KTFILEUTIL_API void SetConfigRoot(const std::string& folder);

// While set, FileInfo::GetSelfFullFilePath fails (returns false), as when the module's own
// location cannot be found.
KTFILEUTIL_API void SetPathResolutionFails(bool fails);

// The folder (without a trailing separator) of the module whose code contains `address`, as path
// resolution finds it by default; the empty text when the system does not tell.
KTFILEUTIL_API std::string ModuleFolder(const void* address);

}  // namespace ktfileutil

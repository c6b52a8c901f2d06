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

}  // namespace ktfileutil

// Control surface of the logger stand-in, for tests and our host tool; the product never uses it.
#pragma once

#include <functional>
#include <string>

#include "LogletExport.h"

namespace loglet {

// Receives every line the logger records, with its level, exactly as handed over.
using LineSink = std::function<void(int level, const std::wstring& line)>;

// Installs `sink` in place of the default, which writes each line to standard error as
// "[L] text" (UTF-8). An empty sink restores the default. Lines are delivered one at a time.
// The logger keeps the sink, and the code it holds, until it is replaced: remove a sink (install
// an empty one) before unloading the module whose code it holds, or the next line logged, and
// the logger's own destruction at exit, run code that is gone.
LOGLET_API void SetLineSink(LineSink sink);

// Narrows a logged line to UTF-8; characters that are no Unicode scalar value become U+FFFD.
LOGLET_API std::string ToUtf8(const std::wstring& line);

}  // namespace loglet

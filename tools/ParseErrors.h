// CLI11's messages of parse errors in the host tool's own words: "missing BI", "--strict: takes
// no value", "--config-root: given 2 times, but it takes one value".
//
// Thread safety: a pure function of the error it is given.
#pragma once

#include <string>

namespace CLI {
class Error;
}  // namespace CLI

// The message of `error` in the tool's words; as CLI11 words it when the tool has none.
std::string OwnWording(const CLI::Error& error);

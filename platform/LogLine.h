// How the library writes one diagnostic line to the platform logger: a fresh wide string stream
// holding the message, its details, then "(" the reporting function ")", with no separators.
#pragma once

#include <cstddef>
#include <locale>
#include <sstream>
#include <string>
#include <type_traits>

#include "KtLogger.h"

namespace logline {

// Narrow texts are widened byte by byte through the stream's character-type facet, as the
// standard narrow-string insertion does (embedded NUL bytes included).
inline void Put(std::wstringstream& line, const std::string& text) {
    const auto& facet = std::use_facet<std::ctype<wchar_t>>(line.getloc());
    for (char c : text) line.put(facet.widen(c));
}
inline void Put(std::wstringstream& line, const char* text) { line << text; }
inline void Put(std::wstringstream& line, const wchar_t* text) { line << text; }
template <typename Number, typename = std::enable_if_t<std::is_arithmetic<Number>::value>>
inline void Put(std::wstringstream& line, Number number) {
    // Plain decimal whatever grouping the stream's locale would apply.
    line << std::to_wstring(number);
}

// Writes `parts...` then "(" `function` ")" as one line at `level`.
template <typename... Parts>
void Write(LOG_MESSAGE_LEVEL level, const wchar_t* function, const Parts&... parts) {
    std::wstringstream line;
    (Put(line, parts), ...);
    line << L"(" << function << L")";
    KtLogger::GetInstance()->Log(level, line);
}

}  // namespace logline

// How the library writes one diagnostic line to the platform logger: a fresh wide string stream
// holding the message, its details, then "(" the reporting function ")", with no separators.
//
// Thread safety: keeps no state; any thread may write lines at any time.
#pragma once

#include <charconv>
#include <cstddef>
#include <sstream>
#include <string>
#include <type_traits>

#include "KtLogger.h"

namespace logline {

// Narrow texts are widened byte by byte through the stream's character-type facet, as the
// standard narrow-string insertion does (embedded NUL bytes included). The stream caches that
// facet, so no locale lookup happens per text.
inline void Put(std::wstringstream& line, const std::string& text) {
    wchar_t wide[64];
    for (size_t done = 0; done < text.size();) {
        size_t count = 0;
        for (; count < sizeof(wide) / sizeof(wide[0]) && done < text.size(); ++count, ++done) {
            wide[count] = line.widen(text[done]);
        }
        line.write(wide, static_cast<std::streamsize>(count));
    }
}
inline void Put(std::wstringstream& line, const char* text) { line << text; }
inline void Put(std::wstringstream& line, const wchar_t* text) { line << text; }
// Plain decimal whatever grouping the stream's locale would apply.
template <typename Number, std::enable_if_t<std::is_integral<Number>::value, int> = 0>
inline void Put(std::wstringstream& line, Number number) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof(digits), number).ptr;
    wchar_t wide[24];
    size_t count = 0;
    for (const char* c = digits; c != end; ++c) wide[count++] = static_cast<wchar_t>(*c);
    line.write(wide, static_cast<std::streamsize>(count));
}
inline void Put(std::wstringstream& line, bool value) { line.put(value ? L'1' : L'0'); }
template <typename Number, std::enable_if_t<std::is_floating_point<Number>::value, int> = 0>
inline void Put(std::wstringstream& line, Number number) {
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

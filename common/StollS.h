// Safe conversion of a narrow text to a signed 64-bit integer in base 10.
#pragma once

#include <string>

namespace DE {

// True, with the number in `value`, when `text` begins (after white space and an optional sign)
// with decimal digits whose number fits in 64 bits; whatever follows the digits is ignored.
// Otherwise logs one level-4 line "stoll exception: ..." and returns false, `value` untouched.
bool StollS(const std::string& text, long long& value);

}  // namespace DE

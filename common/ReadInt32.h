// How the config readers read a number from an attribute's text (the report map's "ovex" "id",
// the catalogue's "id", "type" and "isBase"): decimal digits after optional white space and a
// sign, whatever follows the digits ignored; the number is usable when it fits in 32 signed bits.
// The host tool and its checker read numbers through these too, so they cannot disagree with the
// library. Internal to the product (not exported). Safe to call from any thread.
#pragma once

#include <cstdint>
#include <string>

namespace DE {

enum class NumberReading { kOk, kNotANumber, kOutOf64Bits, kOutOf32Bits };

// How `text` reads as a signed 64-bit number, without logging; `value` is set only when kOk.
NumberReading ReadInt64(const std::string& text, long long& value);

// The same, then the signed 32-bit range; `value` is set only when kOk.
NumberReading ReadInt32(const std::string& text, int32_t& value);

// The readers' rule: DE::StollS (which logs one line when there is no 64-bit number), then the
// 32-bit range. True with `value` set; false leaves `value` untouched.
bool ReadConfigInt32(const std::string& text, int32_t& value);

}  // namespace DE

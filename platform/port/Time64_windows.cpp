// Windows side of the time seam: the runtime's 64-bit time functions.
#include <ctime>

#include "port/Time64.h"

namespace port {

int64_t Time64() { return static_cast<int64_t>(_time64(nullptr)); }

bool LocalTime64(int64_t seconds, std::tm& out) {
    const __time64_t t = static_cast<__time64_t>(seconds);
    return _localtime64_s(&out, &t) == 0;
}

int64_t MkTime64(std::tm& local) { return static_cast<int64_t>(_mktime64(&local)); }

ConversionCounts ThreadConversionCounts() { return ConversionCounts{0, 0}; }

}  // namespace port

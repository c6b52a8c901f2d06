// POSIX side of the time seam.
#include <ctime>

#include "port/Time64.h"

namespace port {

int64_t Time64() {
    const time_t now = time(nullptr);
    return now == static_cast<time_t>(-1) ? -1 : static_cast<int64_t>(now);
}

bool LocalTime64(int64_t seconds, std::tm& out) {
    const time_t t = static_cast<time_t>(seconds);
    return localtime_r(&t, &out) != nullptr;
}

int64_t MkTime64(std::tm& local) { return static_cast<int64_t>(mktime(&local)); }

}  // namespace port

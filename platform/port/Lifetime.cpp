// The library's lifetime flag, one for both systems.
#include "port/Lifetime.h"

namespace port {

std::atomic<bool> g_libraryEnded{false};

}  // namespace port

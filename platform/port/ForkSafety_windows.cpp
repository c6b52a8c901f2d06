// Windows has no fork: nothing to prepare.
#include "port/ForkSafety.h"

namespace port {

void JoinForkHandlers(ForkLink&, ForkOrder, const ForkHooks&) {}
void LeaveForkHandlers(ForkLink&, ForkOrder) {}

}  // namespace port

// Windows side of the cancellation seam: there is no cancellation to hold off, and nothing to
// restore.
#include "port/CancelShield.h"

namespace port {

CancelShield::CancelShield() : previous_(0) {}
CancelShield::~CancelShield() { static_cast<void>(previous_); }

}  // namespace port

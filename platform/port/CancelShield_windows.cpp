// Windows side of the cancellation seam: there is no cancellation to hold off.
#include "port/CancelShield.h"

namespace port {

CancelShield::CancelShield() : previous_(0) {}
CancelShield::~CancelShield() = default;

}  // namespace port

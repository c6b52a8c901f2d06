// POSIX side of the cancellation seam.
#include <pthread.h>

#include "port/CancelShield.h"

namespace port {

CancelShield::CancelShield() : previous_(PTHREAD_CANCEL_ENABLE) {
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &previous_);
}

CancelShield::~CancelShield() {
    int ignored = 0;
    pthread_setcancelstate(previous_, &ignored);
}

}  // namespace port

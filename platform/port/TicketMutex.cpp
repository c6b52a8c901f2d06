// The ticket mutex's waits, out of line so that the installed header needs no seam of its own.
#include "port/TicketMutex.h"

#include "port/CancelShield.h"

namespace port {

void TicketMutex::Lock() {
    // A waiter cancelled here would take its ticket with it and serving_ would never pass it.
    const CancelShield shield;
    std::unique_lock<std::mutex> guard(mutex_);
    const unsigned long long ticket = next_++;
    turn_.wait(guard, [&] { return serving_ == ticket; });
}

void TicketMutex::Unlock() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        ++serving_;
    }
    turn_.notify_all();
}

}  // namespace port

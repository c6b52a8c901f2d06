// A mutex that serves its callers strictly in the order they arrive (a ticket lock that sleeps).
// For rare, long critical sections where no caller may be overtaken for ever, such as reloads of
// a table: std::mutex promises no order. Not recursive. Like pthread_mutex_lock, Lock is not a
// cancellation point.
#pragma once

#include <condition_variable>
#include <mutex>

#include "ThreadAnnotations.h"

namespace port {

// A lock's place in the list of locks that the POSIX fork handlers leave usable in a child (see
// ForkSafety.h). Owned by the lock; nothing for a user of the lock to touch.
struct ForkLink {
    ForkLink* previous;
    ForkLink* next;
    void* lock;
};

class BIGDATA_CAPABILITY("mutex") TicketMutex {
  public:
    TicketMutex();
    ~TicketMutex();
    TicketMutex(const TicketMutex&) = delete;
    TicketMutex& operator=(const TicketMutex&) = delete;

    // Waits for the caller's turn; a pthread_cancel sent meanwhile takes effect only after this
    // returns, at the caller's next cancellation point (see CancelShield.h).
    void Lock() BIGDATA_ACQUIRE();
    void Unlock() BIGDATA_RELEASE();

  private:
    std::mutex mutex_;
    std::condition_variable turn_;
    unsigned long long next_ = 0;     // the next ticket to hand out
    unsigned long long serving_ = 0;  // the ticket that holds the mutex
    ForkLink forkLink_{};

    friend struct TicketMutexFork;
};

// Holds `mutex` for its own lifetime.
class BIGDATA_SCOPED_CAPABILITY TicketGuard {
  public:
    explicit TicketGuard(TicketMutex& mutex) BIGDATA_ACQUIRE(mutex) : mutex_(mutex) {
        mutex_.Lock();
    }
    ~TicketGuard() BIGDATA_RELEASE() { mutex_.Unlock(); }
    TicketGuard(const TicketGuard&) = delete;
    TicketGuard& operator=(const TicketGuard&) = delete;

  private:
    TicketMutex& mutex_;
};

}  // namespace port

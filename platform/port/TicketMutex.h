// A mutex that serves its callers strictly in the order they arrive (a ticket lock that sleeps).
// For rare, long critical sections where no caller may be overtaken for ever, such as reloads of
// a table: std::mutex promises no order. Not recursive.
#pragma once

#include <condition_variable>
#include <mutex>

#include "ThreadAnnotations.h"

namespace port {

class BIGDATA_CAPABILITY("mutex") TicketMutex {
  public:
    TicketMutex() = default;
    TicketMutex(const TicketMutex&) = delete;
    TicketMutex& operator=(const TicketMutex&) = delete;

    void Lock() BIGDATA_ACQUIRE() {
        std::unique_lock<std::mutex> guard(mutex_);
        const unsigned long long ticket = next_++;
        turn_.wait(guard, [&] { return serving_ == ticket; });
    }

    void Unlock() BIGDATA_RELEASE() {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            ++serving_;
        }
        turn_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable turn_;
    unsigned long long next_ = 0;     // the next ticket to hand out
    unsigned long long serving_ = 0;  // the ticket that holds the mutex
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

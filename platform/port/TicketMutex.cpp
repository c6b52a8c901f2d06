// The ticket mutex's waits, out of line so that the installed header needs no seam of its own.
#include "port/TicketMutex.h"

#include <new>

#include "port/CancelShield.h"
#include "port/ForkSafety.h"

namespace port {

struct TicketMutexFork {
    static void Prepare(void* lock) BIGDATA_NO_THREAD_SAFETY_ANALYSIS {
        static_cast<TicketMutex*>(lock)->Lock();
    }
    static void Parent(void* lock) BIGDATA_NO_THREAD_SAFETY_ANALYSIS {
        static_cast<TicketMutex*>(lock)->Unlock();
    }
    static void Child(void* lock) BIGDATA_NO_THREAD_SAFETY_ANALYSIS {
        // Waiters and holders other than this thread are gone with their threads.
        TicketMutex& mutex = *static_cast<TicketMutex*>(lock);
        new (&mutex.mutex_) std::mutex;
        new (&mutex.turn_) std::condition_variable;
        mutex.next_ = 0;
        mutex.serving_ = 0;
    }
};

TicketMutex::TicketMutex() {
    forkLink_.lock = this;
    JoinForkHandlers(
        forkLink_, ForkOrder::kTicketMutex,
        {&TicketMutexFork::Prepare, &TicketMutexFork::Parent, &TicketMutexFork::Child});
}

TicketMutex::~TicketMutex() { LeaveForkHandlers(forkLink_, ForkOrder::kTicketMutex); }

void TicketMutex::Lock() {
    // A waiter cancelled here would take its ticket with it and serving_ would never pass it.
    const CancelShield shield;
    std::unique_lock<std::mutex> guard(mutex_);
    const unsigned long long ticket = next_++;
    turn_.wait(guard, [&] { return serving_ == ticket; });
}

void TicketMutex::Unlock() {
    // Notified under the mutex: the next holder may be the owner's destructor (at exit), which
    // destroys turn_ as soon as it has had its turn.
    std::lock_guard<std::mutex> guard(mutex_);
    ++serving_;
    turn_.notify_all();
}

}  // namespace port

// Part of the library's seam over operating-system calls: holding off thread cancellation.
//
// The locks' waits sleep on condition variables and timers, which POSIX makes cancellation
// points: a pthread_cancel that lands there would unwind the waiter out of the middle of the
// lock's bookkeeping (a ticket drawn and never served, a reader counted and never let in), and
// every later caller would wait for it for ever. Each wait therefore runs with cancellation held
// off. A cancellation sent meanwhile stays pending and takes effect at the thread's next
// cancellation point after the lock call returned, as with pthread_mutex_lock and
// pthread_rwlock_rdlock, which are not cancellation points either (so a cancelled thread unwinds
// holding the lock, and its scoped guard lets go of it). Asynchronous cancellation is not
// supported: it may land anywhere, inside the C++ runtime too.
//
// POSIX: pthread_setcancelstate. Windows: nothing; no Windows call cancels a thread in a way that
// unwinds it. CMake picks the implementation file (CancelShield_posix.cpp or
// CancelShield_windows.cpp).
#pragma once

namespace port {

// Holds off the calling thread's cancellation for its own lifetime, then restores the state it
// found (so shields nest).
class CancelShield {
  public:
    CancelShield();
    ~CancelShield();
    CancelShield(const CancelShield&) = delete;
    CancelShield& operator=(const CancelShield&) = delete;

  private:
    // The state found (POSIX); the Windows side has none to keep and never reads it.
    [[maybe_unused]] int previous_;
};

}  // namespace port

// The library's one seam over operating-system calls: a slim reader/writer lock.
//
// Windows: an SRWLOCK, which promises no order among waiters. POSIX: a reader/writer lock with
// the same exclusion and, beyond it, fairness (see SrwLock_posix.cpp): writers are served in the
// order they arrive, a stream of readers cannot keep a writer out, and readers turned away by one
// writer get in before the next writer.
// Neither is recursive; a thread must not acquire the lock it already holds, in either mode.
// CMake picks the implementation file (SrwLock_windows.cpp or SrwLock_posix.cpp).
#pragma once

#include "ThreadAnnotations.h"

namespace port {

class BIGDATA_CAPABILITY("mutex") SrwLock {
  public:
    // What LockShared hands the matching UnlockShared, so that a reader looks up its own
    // state once per lock and unlock pair.
    using ReaderTicket = unsigned;

    SrwLock();
    ~SrwLock();
    SrwLock(const SrwLock&) = delete;
    SrwLock& operator=(const SrwLock&) = delete;

    void LockExclusive() BIGDATA_ACQUIRE();
    void UnlockExclusive() BIGDATA_RELEASE();
    ReaderTicket LockShared() BIGDATA_ACQUIRE_SHARED();
    // `ticket` is what this thread's LockShared returned.
    void UnlockShared(ReaderTicket ticket) BIGDATA_RELEASE_SHARED();

  private:
    // Room for the native lock object of either system.
    alignas(16) unsigned char storage_[64];
};

// Holds `lock` exclusively for its own lifetime.
class BIGDATA_SCOPED_CAPABILITY ExclusiveGuard {
  public:
    explicit ExclusiveGuard(SrwLock& lock) BIGDATA_ACQUIRE(lock) : lock_(lock) {
        lock_.LockExclusive();
    }
    ~ExclusiveGuard() BIGDATA_RELEASE() { lock_.UnlockExclusive(); }
    ExclusiveGuard(const ExclusiveGuard&) = delete;
    ExclusiveGuard& operator=(const ExclusiveGuard&) = delete;

  private:
    SrwLock& lock_;
};

// Holds `lock` shared for its own lifetime.
class BIGDATA_SCOPED_CAPABILITY SharedGuard {
  public:
    explicit SharedGuard(SrwLock& lock) BIGDATA_ACQUIRE_SHARED(lock)
        : lock_(lock), ticket_(lock.LockShared()) {}
    ~SharedGuard() BIGDATA_RELEASE() { lock_.UnlockShared(ticket_); }
    SharedGuard(const SharedGuard&) = delete;
    SharedGuard& operator=(const SharedGuard&) = delete;

  private:
    SrwLock& lock_;
    const SrwLock::ReaderTicket ticket_;
};

}  // namespace port

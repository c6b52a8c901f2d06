// The library's one seam over operating-system calls: a slim reader/writer lock.
//
// Windows: an SRWLOCK. POSIX: a reader/writer lock with the same semantics. Neither is
// recursive; a thread must not acquire the lock it already holds, in either mode. CMake picks the
// implementation file (SrwLock_windows.cpp or SrwLock_posix.cpp).
#pragma once

namespace port {

class SrwLock {
  public:
    SrwLock();
    ~SrwLock();
    SrwLock(const SrwLock&) = delete;
    SrwLock& operator=(const SrwLock&) = delete;

    void LockExclusive();
    void UnlockExclusive();
    void LockShared();
    void UnlockShared();

  private:
    // Room for the native lock object of either system.
    alignas(16) unsigned char storage_[64];
};

// Holds `lock` exclusively for its own lifetime.
class ExclusiveGuard {
  public:
    explicit ExclusiveGuard(SrwLock& lock) : lock_(lock) { lock_.LockExclusive(); }
    ~ExclusiveGuard() { lock_.UnlockExclusive(); }
    ExclusiveGuard(const ExclusiveGuard&) = delete;
    ExclusiveGuard& operator=(const ExclusiveGuard&) = delete;

  private:
    SrwLock& lock_;
};

// Holds `lock` shared for its own lifetime.
class SharedGuard {
  public:
    explicit SharedGuard(SrwLock& lock) : lock_(lock) { lock_.LockShared(); }
    ~SharedGuard() { lock_.UnlockShared(); }
    SharedGuard(const SharedGuard&) = delete;
    SharedGuard& operator=(const SharedGuard&) = delete;

  private:
    SrwLock& lock_;
};

}  // namespace port

// Windows side of the reader/writer lock seam: a slim reader/writer lock.
#include <windows.h>

#include <new>

#include "port/SrwLock.h"

namespace port {

// Places a Windows SRWLOCK inside the object's own storage and forwards each lock call to it.
static_assert(sizeof(SRWLOCK) <= 64, "SrwLock storage too small for SRWLOCK");

namespace {
SRWLOCK* Native(unsigned char* storage) {
    return std::launder(reinterpret_cast<SRWLOCK*>(storage));
}
}  // namespace

SrwLock::SrwLock() { InitializeSRWLock(new (storage_) SRWLOCK); }
// An SRWLOCK owns no resources and Windows has no call to destroy one.
SrwLock::~SrwLock() = default;

void SrwLock::LockExclusive() { AcquireSRWLockExclusive(Native(storage_)); }
void SrwLock::UnlockExclusive() { ReleaseSRWLockExclusive(Native(storage_)); }
SrwLock::ReaderTicket SrwLock::LockShared() {
    AcquireSRWLockShared(Native(storage_));
    // Release needs no per-reader state, so the ticket is a constant that UnlockShared ignores.
    return 0;
}
void SrwLock::UnlockShared(ReaderTicket) { ReleaseSRWLockShared(Native(storage_)); }

}  // namespace port

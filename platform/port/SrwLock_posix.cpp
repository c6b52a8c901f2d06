// POSIX side of the reader/writer lock seam.
#include <pthread.h>

#include <new>

#include "port/SrwLock.h"

namespace port {

static_assert(sizeof(pthread_rwlock_t) <= 64, "SrwLock storage too small for pthread_rwlock_t");

namespace {
pthread_rwlock_t* Native(unsigned char* storage) {
    return std::launder(reinterpret_cast<pthread_rwlock_t*>(storage));
}
}  // namespace

SrwLock::SrwLock() {
    auto* lock = new (storage_) pthread_rwlock_t;
    pthread_rwlock_init(lock, nullptr);
}

SrwLock::~SrwLock() { pthread_rwlock_destroy(Native(storage_)); }

void SrwLock::LockExclusive() { pthread_rwlock_wrlock(Native(storage_)); }
void SrwLock::UnlockExclusive() { pthread_rwlock_unlock(Native(storage_)); }
void SrwLock::LockShared() { pthread_rwlock_rdlock(Native(storage_)); }
void SrwLock::UnlockShared() { pthread_rwlock_unlock(Native(storage_)); }

}  // namespace port

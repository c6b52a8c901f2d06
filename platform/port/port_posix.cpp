// POSIX side of the operating-system seam.
#include <pthread.h>

#include <ctime>
#include <new>

#include "port/SrwLock.h"
#include "port/Time64.h"

namespace port {

// Builds a pthread_rwlock_t inside the lock object's own storage and forwards each lock call to
// it; the time functions wrap the C library's, with 64-bit seconds.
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

// No thread may still hold the lock here: destroying a held pthread lock is undefined.
SrwLock::~SrwLock() { pthread_rwlock_destroy(Native(storage_)); }

void SrwLock::LockExclusive() { pthread_rwlock_wrlock(Native(storage_)); }
void SrwLock::UnlockExclusive() { pthread_rwlock_unlock(Native(storage_)); }
void SrwLock::LockShared() { pthread_rwlock_rdlock(Native(storage_)); }
void SrwLock::UnlockShared() { pthread_rwlock_unlock(Native(storage_)); }

int64_t Time64() {
    const time_t now = time(nullptr);
    return now == static_cast<time_t>(-1) ? -1 : static_cast<int64_t>(now);
}

bool LocalTime64(int64_t seconds, std::tm& out) {
    const time_t t = static_cast<time_t>(seconds);
    return localtime_r(&t, &out) != nullptr;
}

// mktime also normalises the fields in place, so tm_min 75 becomes 15 in the next hour; -1 is both
// its error value and the second before 1970 UTC.
int64_t MkTime64(std::tm& local) { return static_cast<int64_t>(mktime(&local)); }

}  // namespace port

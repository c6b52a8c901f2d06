// Windows side of the operating-system seam, and the library's entry point.
#include <windows.h>

#include <ctime>
#include <new>

#include "port/SrwLock.h"
#include "port/Time64.h"

namespace port {

static_assert(sizeof(SRWLOCK) <= 64, "SrwLock storage too small for SRWLOCK");

namespace {
SRWLOCK* Native(unsigned char* storage) {
    return std::launder(reinterpret_cast<SRWLOCK*>(storage));
}
}  // namespace

SrwLock::SrwLock() { InitializeSRWLock(new (storage_) SRWLOCK); }
SrwLock::~SrwLock() = default;

void SrwLock::LockExclusive() { AcquireSRWLockExclusive(Native(storage_)); }
void SrwLock::UnlockExclusive() { ReleaseSRWLockExclusive(Native(storage_)); }
void SrwLock::LockShared() { AcquireSRWLockShared(Native(storage_)); }
void SrwLock::UnlockShared() { ReleaseSRWLockShared(Native(storage_)); }

int64_t Time64() { return static_cast<int64_t>(_time64(nullptr)); }

bool LocalTime64(int64_t seconds, std::tm& out) {
    const __time64_t t = static_cast<__time64_t>(seconds);
    return _localtime64_s(&out, &t) == 0;
}

int64_t MkTime64(std::tm& local) { return static_cast<int64_t>(_mktime64(&local)); }

}  // namespace port

// Nothing runs at load but turning off thread attach and detach notifications.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

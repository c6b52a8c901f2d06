// Thread-safe initialization of function-local statics, the protocol the compiler emits for the
// Microsoft ABI: a guard word per static (0 not yet, -1 being initialized, else the epoch at which
// it was), a global epoch and each thread's last seen epoch, which lets a thread skip the lock for
// statics initialized before it last looked.
#include <limits.h>

#include "crt.h"

namespace {

constexpr int kUninitialized = 0;
constexpr int kBeingInitialized = -1;

SRWLOCK g_lock = SRWLOCK_INIT;
CONDITION_VARIABLE g_done = CONDITION_VARIABLE_INIT;

}  // namespace

extern "C" {

int _Init_global_epoch = INT_MIN;
__declspec(thread) int _Init_thread_epoch = INT_MIN;

void __cdecl _Init_thread_header(int* guard) {
    AcquireSRWLockExclusive(&g_lock);
    while (*guard == kBeingInitialized) SleepConditionVariableSRW(&g_done, &g_lock, INFINITE, 0);
    if (*guard == kUninitialized) {
        *guard = kBeingInitialized;
    } else {
        _Init_thread_epoch = _Init_global_epoch;
    }
    ReleaseSRWLockExclusive(&g_lock);
}

void __cdecl _Init_thread_abort(int* guard) {
    AcquireSRWLockExclusive(&g_lock);
    *guard = kUninitialized;
    ReleaseSRWLockExclusive(&g_lock);
    WakeAllConditionVariable(&g_done);
}

void __cdecl _Init_thread_footer(int* guard) {
    AcquireSRWLockExclusive(&g_lock);
    ++_Init_global_epoch;
    *guard = _Init_global_epoch;
    _Init_thread_epoch = _Init_global_epoch;
    ReleaseSRWLockExclusive(&g_lock);
    WakeAllConditionVariable(&g_done);
}

}  // extern "C"

// The /GS stack cookie: its default value (the compiler's functions compare against it even before
// start-up), its start-up value from values that differ per process and run, and the check.
#include <intrin.h>

#include "crt.h"

extern "C" {

uintptr_t __security_cookie = 0x00002B992DDFA232ull;
uintptr_t __security_cookie_complement = ~0x00002B992DDFA232ull;

void __cdecl __security_init_cookie(void) {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    uintptr_t cookie =
        static_cast<uintptr_t>(counter.QuadPart) << 32 ^ static_cast<uintptr_t>(counter.QuadPart);
    cookie ^= GetCurrentProcessId() ^ static_cast<uintptr_t>(GetCurrentThreadId()) << 16;
    cookie ^= GetTickCount64() ^ reinterpret_cast<uintptr_t>(&cookie);
    cookie &= 0x0000FFFFFFFFFFFFull;  // the top bits stay clear, as the ABI's cookies do
    if (cookie == 0x00002B992DDFA232ull || cookie == 0) cookie = 0x00002B992DDFA233ull;
    __security_cookie = cookie;
    __security_cookie_complement = ~cookie;
}

__declspec(noreturn) void __cdecl __report_gsfailure(uintptr_t) {
    __fastfail(FAST_FAIL_STACK_COOKIE_CHECK_FAILURE);
}

void __cdecl __security_check_cookie(uintptr_t cookie) {
    if (cookie != __security_cookie) __report_gsfailure(cookie);
}

}  // extern "C"

// The library's entry point on Windows: nothing runs at load, unload, or a thread's start or end.
//
// The thread notifications stay on, and must: the DLL has static thread-local storage (a TLS
// directory), which the loader sets up for each thread through them. On the Microsoft ABI that is
// the product's own thread_local memos (the report map's last BI lookup, the catalogue's last
// record, the log line's stream hint), on MinGW the C runtime's TLS callbacks (its thread_local is
// emulated). DisableThreadLibraryCalls fails (returns 0) for such a DLL, as Microsoft documents,
// so it is not called. Explicit TLS (TlsAlloc) would let it succeed, at the price of a call on the
// lookup paths that the memos exist to make cheap; DllMain returning at once costs each thread's
// start and end one call.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE /*instance*/, DWORD /*reason*/, LPVOID /*reserved*/) { return TRUE; }

// The module's TLS directory, which makes the loader give every thread its copy of the module's
// thread_local variables, and the running of their dynamic initializers (which the compiler lists
// in .CRT$XDU) and of their destructors (which it registers with __tlregdtor) per thread.
#include <stdlib.h>

#include "crt.h"

#pragma section(".CRT$XDA", long, read)
#pragma section(".CRT$XDZ", long, read)
#pragma section(".CRT$XLA", long, read)
#pragma section(".CRT$XLC", long, read)
#pragma section(".CRT$XLD", long, read)
#pragma section(".CRT$XLZ", long, read)
#pragma section(".rdata$T", long, read)

extern "C" {
// The template of the thread_local data: everything the compiler puts into .tls$ lies between.
#pragma data_seg(".tls")
char _tls_start = 0;
#pragma data_seg(".tls$ZZZ")
char _tls_end = 0;
#pragma data_seg()

ULONG _tls_index = 0;

__declspec(allocate(".CRT$XDA")) _PVFV __xd_a = nullptr;
__declspec(allocate(".CRT$XDZ")) _PVFV __xd_z = nullptr;
__declspec(allocate(".CRT$XLA")) PIMAGE_TLS_CALLBACK __xl_a = nullptr;
__declspec(allocate(".CRT$XLZ")) PIMAGE_TLS_CALLBACK __xl_z = nullptr;

extern __declspec(allocate(".rdata$T")) const IMAGE_TLS_DIRECTORY64 _tls_used;
__declspec(allocate(".rdata$T")) const IMAGE_TLS_DIRECTORY64 _tls_used = {
    reinterpret_cast<ULONGLONG>(&_tls_start),
    reinterpret_cast<ULONGLONG>(&_tls_end),
    reinterpret_cast<ULONGLONG>(&_tls_index),
    reinterpret_cast<ULONGLONG>(&__xl_a + 1),
    0,
    {}};

// Set once this thread's initializers have run (on demand, or when the thread started).
__declspec(thread) bool __tls_guard = false;
}

namespace {

struct Destructor {
    _PVFV function;
    Destructor* next;
};
__declspec(thread) Destructor* t_destructors = nullptr;

void RunInitializers() {
    if (__tls_guard) return;
    __tls_guard = true;
    for (_PVFV* at = &__xd_a + 1; at != &__xd_z; ++at) {
        if (*at != nullptr) (**at)();
    }
}

void RunDestructors() {
    while (Destructor* d = t_destructors) {
        t_destructors = d->next;
        d->function();
        free(d);
    }
}

void NTAPI OnThreadEnd(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_THREAD_DETACH || reason == DLL_PROCESS_DETACH) RunDestructors();
}

}  // namespace

extern "C" {

// The TLS callback that runs a new thread's initializers; the compiler names it in every object
// with dynamically initialized thread_local objects.
void NTAPI __dyn_tls_init(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_THREAD_ATTACH) RunInitializers();
}

__declspec(allocate(".CRT$XLC")) PIMAGE_TLS_CALLBACK __bigdata_tls_start = __dyn_tls_init;
__declspec(allocate(".CRT$XLD")) PIMAGE_TLS_CALLBACK __bigdata_tls_end = OnThreadEnd;

void __cdecl __dyn_tls_on_demand_init(void) { RunInitializers(); }

void __bigdata_dyn_tls_init_main_thread(void) { RunInitializers(); }

int __cdecl __tlregdtor(_PVFV function) {
    Destructor* d = static_cast<Destructor*>(malloc(sizeof(Destructor)));
    if (d == nullptr) return -1;
    d->function = function;
    d->next = t_destructors;
    t_destructors = d;
    return 0;
}

}  // extern "C"

// What the entry points of programs (exe_entry.cpp) and DLLs (dll_entry.cpp) share: the
// initializer tables, the instruction-set level, and atexit, which in a DLL keeps the DLL's own
// table (run when it is unloaded) and in a program hands the function to the runtime DLL.
#include <windows.h>

#include <intrin.h>
#include <isa_availability.h>
#include <stdlib.h>

#include "crt.h"

// The initializer tables: the compiler puts one pointer per dynamic initializer in .CRT$XCU (C++)
// or .CRT$XIU (C); these mark where the tables start and end.
#pragma section(".CRT$XIA", long, read)
#pragma section(".CRT$XIZ", long, read)
#pragma section(".CRT$XCA", long, read)
#pragma section(".CRT$XCZ", long, read)
extern "C" {
__declspec(allocate(".CRT$XIA")) _PIFV __xi_a[] = {nullptr};
__declspec(allocate(".CRT$XIZ")) _PIFV __xi_z[] = {nullptr};
__declspec(allocate(".CRT$XCA")) _PVFV __xc_a[] = {nullptr};
__declspec(allocate(".CRT$XCZ")) _PVFV __xc_z[] = {nullptr};

int _fltused = 0x9875;
int __isa_available = __ISA_AVAILABLE_X86;
int __isa_enabled = 1 << __ISA_AVAILABLE_X86;
}

bool __bigdata_is_dll = false;
_onexit_table_t __bigdata_atexit_table = {};

void __bigdata_detect_instruction_set() {
    int info[4];
    __cpuid(info, 0);
    const int maxLeaf = info[0];
    __cpuid(info, 1);
    const bool sse42 = (info[2] & (1 << 20)) != 0;
    const bool osSavesAvx =
        (info[2] & (1 << 27)) != 0 && (info[2] & (1 << 28)) != 0 && (_xgetbv(0) & 0x6) == 0x6;
    int level = __ISA_AVAILABLE_SSE2;
    if (sse42) level = __ISA_AVAILABLE_SSE42;
    if (sse42 && osSavesAvx) {
        level = __ISA_AVAILABLE_AVX;
        if (maxLeaf >= 7) {
            __cpuidex(info, 7, 0);
            const bool avx2 = (info[1] & (1 << 5)) != 0;
            const bool bmi2 = (info[1] & (1 << 8)) != 0;
            if (avx2 && bmi2) level = __ISA_AVAILABLE_AVX2;
        }
    }
    __isa_available = level;
    __isa_enabled = 0;
    for (int i = 0; i <= level; ++i) __isa_enabled |= 1 << i;
}

bool __bigdata_run_initializers() {
    if (_initterm_e(__xi_a, __xi_z) != 0) return false;
    _initterm(__xc_a, __xc_z);
    return true;
}

extern "C" {

int __cdecl atexit(_PVFV function) {
    if (__bigdata_is_dll)
        return _register_onexit_function(&__bigdata_atexit_table,
                                         reinterpret_cast<_onexit_t>(function));
    return _crt_atexit(function);
}

_onexit_t __cdecl _onexit(_onexit_t function) {
    return atexit(reinterpret_cast<_PVFV>(function)) == 0 ? function : nullptr;
}

int __cdecl at_quick_exit(_PVFV function) { return _crt_at_quick_exit(function); }

}  // extern "C"

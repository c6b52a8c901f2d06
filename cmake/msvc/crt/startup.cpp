// Entry points of programs and DLLs linked against the dynamic C runtime (ucrtbase.dll and
// vcruntime140.dll): they set up the /GS cookie and the instruction-set level, run the module's
// C and C++ initializers and, for a DLL, its own atexit table when it is unloaded.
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

int __cdecl __bigdata_no_main(int, char**, char**) {
    return 1;
}
BOOL WINAPI __bigdata_default_DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}
}

// A program's main, a DLL's DllMain (when it has one); the entry point calls them by these names.
#pragma comment(linker, "/alternatename:__bigdata_main=main")
#pragma comment(linker, "/alternatename:DllMain=__bigdata_default_DllMain")
extern "C" int __cdecl __bigdata_main(int, char**, char**);
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID);

namespace {

bool g_isDll = false;
_onexit_table_t g_atexit = {};

void DetectInstructionSet() {
    int info[4];
    __cpuid(info, 0);
    const int maxLeaf = info[0];
    __cpuid(info, 1);
    const bool sse42 = (info[2] & (1 << 20)) != 0;
    const bool osSavesAvx = (info[2] & (1 << 27)) != 0 && (info[2] & (1 << 28)) != 0 &&
                            (_xgetbv(0) & 0x6) == 0x6;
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

// Runs the C initializers (which may fail) and then the C++ ones.
bool RunInitializers() {
    if (_initterm_e(__xi_a, __xi_z) != 0) return false;
    _initterm(__xc_a, __xc_z);
    return true;
}

}  // namespace

extern "C" {

int __cdecl atexit(_PVFV function) {
    if (g_isDll) return _register_onexit_function(&g_atexit, reinterpret_cast<_onexit_t>(function));
    return _crt_atexit(function);
}

_onexit_t __cdecl _onexit(_onexit_t function) {
    return atexit(reinterpret_cast<_PVFV>(function)) == 0 ? function : nullptr;
}

int __cdecl at_quick_exit(_PVFV function) {
    return _crt_at_quick_exit(function);
}

int mainCRTStartup(void) {
    __security_init_cookie();
    DetectInstructionSet();
    _set_app_type(_crt_console_app);
    if (_configure_narrow_argv(_crt_argv_unexpanded_arguments) != 0 || _initialize_narrow_environment() != 0) {
        _exit(255);
    }
    __bigdata_dyn_tls_init_main_thread();
    if (!RunInitializers()) _exit(255);
    exit(__bigdata_main(*__p___argc(), *__p___argv(), _get_initial_narrow_environment()));
}

BOOL WINAPI _DllMainCRTStartup(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        __security_init_cookie();
        DetectInstructionSet();
        g_isDll = true;
        if (_initialize_onexit_table(&g_atexit) != 0 || !RunInitializers()) return FALSE;
        if (!DllMain(instance, reason, reserved)) {
            _execute_onexit_table(&g_atexit);
            return FALSE;
        }
        return TRUE;
    }
    const BOOL result = DllMain(instance, reason, reserved);
    if (reason == DLL_PROCESS_DETACH) {
        _execute_onexit_table(&g_atexit);
        __bigdata_release_type_names();
    }
    return result;
}

}  // extern "C"

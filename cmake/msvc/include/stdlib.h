// Wine's stdlib.h as the universal C runtime's: atexit and _onexit are the module's own (the
// static runtime keeps a DLL's table, run when it is unloaded), not imports from the runtime DLL,
// and the C11 quick-exit functions are there.
#pragma once
#define atexit __bigdata_wine_atexit
#define _onexit __bigdata_wine_onexit
#include_next <stdlib.h>
#undef atexit
#undef _onexit
#include <errno.h>

#ifdef __cplusplus
extern "C" {
#endif
int __cdecl atexit(void(__cdecl* _Func)(void));
_onexit_t __cdecl _onexit(_onexit_t _Func);
int __cdecl at_quick_exit(void(__cdecl* _Func)(void));
_ACRTIMP __declspec(noreturn) void __cdecl quick_exit(int _Code);
#ifdef __cplusplus
}
#endif

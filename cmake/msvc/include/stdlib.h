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

_ACRTIMP unsigned int __cdecl _set_abort_behavior(unsigned int _Flags, unsigned int _Mask);
_ACRTIMP errno_t __cdecl _dupenv_s(char** _Buffer, size_t* _Size, const char* _Name);
#ifdef __cplusplus
}

// The overloads the universal C runtime declares for C++.
extern "C++" {
inline long __cdecl abs(long const _X) noexcept { return labs(_X); }
inline long long __cdecl abs(long long const _X) noexcept { return llabs(_X); }
inline ldiv_t __cdecl div(long const _A, long const _B) { return ldiv(_A, _B); }
inline lldiv_t __cdecl div(long long const _A, long long const _B) { return lldiv(_A, _B); }
}
#endif

// Wide-character functions of the universal C runtime. Takes the place of Wine's wchar.h, whose
// mbstate_t is an int: the UCRT's is the 8-byte _Mbstatet, which the standard library's iostream
// types carry and whose name is part of their exported (mangled) names.
#pragma once
#define __WINE_WCHAR_H

#include <corecrt.h>
#include <corecrt_wctype.h>
#include <corecrt_wdirect.h>
#include <corecrt_wio.h>
#include <corecrt_wprocess.h>
#include <corecrt_wstdio.h>
#include <corecrt_wstdlib.h>
#include <corecrt_wstring.h>
#include <corecrt_wtime.h>
#include <sys/stat.h>

#ifndef WCHAR_MIN
// Declares the runtime's wide and multibyte conversions and defines inline the scanning and
// wide-memory functions. The scanning forms pass through the common scanners, while the memory
// functions count in wchar_t units. The character search has one shared body, exposed as two
// overloads in C++ and as a macro in C.
#define WCHAR_MIN 0x0000
#define WCHAR_MAX 0xffff
#endif

#ifdef __cplusplus
extern "C" {
#endif


#ifndef _WLOCALE_DEFINED
#define _WLOCALE_DEFINED
_ACRTIMP wchar_t* __cdecl _wsetlocale(int, const wchar_t*);
#endif

_ACRTIMP wint_t __cdecl btowc(int);
_ACRTIMP size_t __cdecl mbrlen(const char*, size_t, mbstate_t*);
_ACRTIMP size_t __cdecl mbrtowc(wchar_t*, const char*, size_t, mbstate_t*);
_ACRTIMP size_t __cdecl mbsrtowcs(wchar_t*, const char**, size_t, mbstate_t*);
_ACRTIMP size_t __cdecl wcrtomb(char*, wchar_t, mbstate_t*);
_ACRTIMP size_t __cdecl wcsrtombs(char*, const wchar_t**, size_t, mbstate_t*);
_ACRTIMP int __cdecl wctob(wint_t);
static __inline int __cdecl mbsinit(const mbstate_t* _State) {
    // A null pointer counts as the initial state; otherwise all three fields must be zero, so a
    // half-read character makes this false.
    return _State == NULL || (_State->_Wchar == 0 && _State->_Byte == 0 && _State->_State == 0);
}
_ACRTIMP long double __cdecl wcstold(const wchar_t*, wchar_t**);
_ACRTIMP errno_t __cdecl wmemcpy_s(wchar_t*, size_t, const wchar_t*, size_t);
_ACRTIMP errno_t __cdecl wmemmove_s(wchar_t*, size_t, const wchar_t*, size_t);

static __inline int __cdecl fwide(FILE* _Stream, int _Mode) {
    (void)_Stream;
    // Echoes the request without touching the stream: a query with mode 0 returns 0, meaning no
    // orientation.
    return _Mode;
}

static __inline int __cdecl vfwscanf(FILE* _Stream, const wchar_t* _Format, va_list _Args) {
    return __stdio_common_vfwscanf(_CRT_INTERNAL_LOCAL_SCANF_OPTIONS, _Stream, _Format, NULL, _Args);
}
static __inline int __cdecl vwscanf(const wchar_t* _Format, va_list _Args) {
    return vfwscanf(stdin, _Format, _Args);
}
static __inline int __cdecl vswscanf(const wchar_t* _Buffer, const wchar_t* _Format, va_list _Args) {
    return __stdio_common_vswscanf(_CRT_INTERNAL_LOCAL_SCANF_OPTIONS, _Buffer, (size_t)-1, _Format, NULL, _Args);
}

// Returns the first match, or NULL when there is none; with _N of 0 it reads nothing.
static __inline const wchar_t* __cdecl __bigdata_wmemchr(const wchar_t* _S, wchar_t _C, size_t _N) {
    for (size_t _I = 0; _I != _N; ++_I) {
        if (_S[_I] == _C) return _S + _I;
    }
    return NULL;
}
static __inline int __cdecl wmemcmp(const wchar_t* _A, const wchar_t* _B, size_t _N) {
    for (size_t _I = 0; _I != _N; ++_I) {
        // Compares whole characters because memcmp would see little-endian bytes: 0x0100 is
        // greater than 0x00ff, yet its first byte 00 is below ff.
        if (_A[_I] != _B[_I]) return _A[_I] < _B[_I] ? -1 : 1;
    }
    return 0;
}
static __inline wchar_t* __cdecl wmemcpy(wchar_t* _D, const wchar_t* _S, size_t _N) {
    // The count becomes bytes, so 3 characters copy 6. The ranges must not overlap; wmemmove
    // handles that case.
    return (wchar_t*)memcpy(_D, _S, _N * sizeof(wchar_t));
}
static __inline wchar_t* __cdecl wmemmove(wchar_t* _D, const wchar_t* _S, size_t _N) {
    return (wchar_t*)memmove(_D, _S, _N * sizeof(wchar_t));
}
static __inline wchar_t* __cdecl wmemset(wchar_t* _D, wchar_t _C, size_t _N) {
    // Stores whole characters, since memset could only repeat a single byte.
    for (size_t _I = 0; _I != _N; ++_I) _D[_I] = _C;
    return _D;
}

#ifdef __cplusplus
}
extern "C++" inline wchar_t* __cdecl wmemchr(wchar_t* _S, wchar_t _C, size_t _N) {
    // Casting const away is legitimate, as the caller passed a writable array; the overload below
    // keeps const.
    return const_cast<wchar_t*>(__bigdata_wmemchr(_S, _C, _N));
}
extern "C++" inline const wchar_t* __cdecl wmemchr(const wchar_t* _S, wchar_t _C, size_t _N) {
    return __bigdata_wmemchr(_S, _C, _N);
}
#else
// C has no overloads, so this one macro yields a writable pointer even for a const array.
#define wmemchr(s, c, n) ((wchar_t*)__bigdata_wmemchr((s), (c), (n)))
#endif

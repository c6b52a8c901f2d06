// The compiler-support part of the C runtime that the standard library's headers build on: the
// declaration macros, the /GS cookie and the basic types. Wine's corecrt.h supplies the types and
// calling conventions; this header adds what belongs to the compiler's own runtime.
#pragma once

#include <corecrt.h>
#include <vadefs.h>

#ifndef _VCRTIMP
#define _VCRTIMP __declspec(dllimport)
#endif
#ifndef _CRTIMP
#define _CRTIMP __declspec(dllimport)
#endif

#define _VCRT_COMPILER_PREPROCESSOR 1

// The language level the standard library builds on, from /std:c++NN.
#ifdef _MSVC_LANG
#define _BIGDATA_LANG _MSVC_LANG
#elif defined(__cplusplus)
#define _BIGDATA_LANG __cplusplus
#else
#define _BIGDATA_LANG 0L
#endif
#ifndef _HAS_CXX17
#define _HAS_CXX17 (_BIGDATA_LANG > 201402L)
#endif
#ifndef _HAS_CXX20
#define _HAS_CXX20 (_HAS_CXX17 && _BIGDATA_LANG > 201703L)
#endif
#ifndef _HAS_CXX23
#define _HAS_CXX23 (_HAS_CXX20 && _BIGDATA_LANG > 202002L)
#endif
#ifndef _HAS_CXX26
#define _HAS_CXX26 (_HAS_CXX23 && _BIGDATA_LANG > 202302L)
#endif
#ifndef _CRTIMP2
#if defined(_DLL) && !defined(_STATIC_CPPLIB)
#define _CRTIMP2 __declspec(dllimport)
#else
#define _CRTIMP2
#endif
#endif
// The standard library's satellite DLLs: msvcp140_1 (memory resources), msvcp140_2 (special math
// functions), msvcp140_codecvt_ids (the ids of the UTF-16 and UTF-32 conversion facets).
#if defined(_DLL) && !defined(_STATIC_CPPLIB)
#define _CRT_SATELLITE_1 __declspec(dllimport)
#define _CRT_SATELLITE_2 __declspec(dllimport)
#define _CRT_SATELLITE_CODECVT_IDS __declspec(dllimport)
#else
#define _CRT_SATELLITE_1
#define _CRT_SATELLITE_2
#define _CRT_SATELLITE_CODECVT_IDS
#endif
#define _CRT_SATELLITE_CODECVT_IDS_NOIMPORT
#define _HAS_NODISCARD 1
#define _NODISCARD [[nodiscard]]
#ifndef __CRTDECL
#define __CRTDECL __cdecl
#endif
#define _CRT_PACKING 8
#define _HAS_EXCEPTIONS 1
#define _CRT_HAS_CXX17 1

#ifdef __cplusplus
#define _CRT_BEGIN_C_HEADER extern "C" {
#define _CRT_END_C_HEADER }
#else
#define _CRT_BEGIN_C_HEADER
#define _CRT_END_C_HEADER
#endif

#define __CLRCALL_OR_CDECL __cdecl
#define __CLRCALL_PURE_OR_CDECL __cdecl
#define __CLRCALL_PURE_OR_STDCALL __stdcall
#define __CLR_OR_THIS_CALL
#define _PGLOBAL
#define _AGLOBAL
#ifndef _MRTIMP2
#define _MRTIMP2 _CRTIMP2
#endif

#define _CRT_STRINGIZE_(x) #x
#define _CRT_STRINGIZE(x) _CRT_STRINGIZE_(x)
#define _CRT_WIDE_(s) L##s
#define _CRT_WIDE(s) _CRT_WIDE_(s)
#define _CRT_CONCATENATE_(a, b) a##b
#define _CRT_CONCATENATE(a, b) _CRT_CONCATENATE_(a, b)
#define _CRT_UNPARENTHESIZE_(...) __VA_ARGS__
#define _CRT_UNPARENTHESIZE(...) _CRT_UNPARENTHESIZE_ __VA_ARGS__
#define _CRT_UNUSED(x) (void)x

#define _VCRT_NOALIAS __declspec(noalias)
#define _VCRT_RESTRICT __declspec(restrict)
#define _VCRT_ALLOCATOR __declspec(allocator)
#define _VCRT_ALIGN(x) __declspec(align(x))
#ifndef _CRTRESTRICT
#define _CRTRESTRICT __declspec(restrict)
#endif
#ifndef _CRTALLOCATOR
#define _CRTALLOCATOR __declspec(allocator)
#endif
#define _CRT_GUARDOVERFLOW
#define _CRT_DEPRECATE_TEXT(text) __declspec(deprecated(text))
#define _CRT_INSECURE_DEPRECATE(replacement)
#define _CRT_INSECURE_DEPRECATE_MEMORY(replacement)
#define _CRT_OBSOLETE(replacement)
#define _CRT_WARNING_MESSAGE(number, message)
#define _VCRUNTIME_DISABLED_WARNINGS
#define _CRT_NONSTDC_DEPRECATE(name)

#ifndef _countof
#ifdef __cplusplus
extern "C++" template <typename _Ty, size_t _Size> char (*__countof_helper(_Ty (&)[_Size]))[_Size];
#define _countof(_Array) (sizeof(*__countof_helper(_Array)) + 0)
#else
#define _countof(_Array) (sizeof(_Array) / sizeof(_Array[0]))
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

extern uintptr_t __security_cookie;
void __cdecl __security_init_cookie(void);
void __cdecl __security_check_cookie(uintptr_t _StackCookie);
__declspec(noreturn) void __cdecl __report_gsfailure(uintptr_t _StackCookie);

#ifdef __cplusplus
}
#endif

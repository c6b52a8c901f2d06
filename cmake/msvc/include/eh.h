// C++ exception-handling support of the C runtime: terminate and its handlers, with C linkage as
// the universal C runtime exports them (ucrtbase.dll).
#pragma once

#include <vcruntime.h>

#ifndef __cplusplus
#error "eh.h is meant only for C++ applications"
#endif

#pragma pack(push, 8)

// Declares the hooks for terminate, unexpected and the translation of structured exceptions, with
// queries on the exceptions in flight; it defines none of them. Those marked _ACRTIMP and those
// marked _VCRTIMP come from separate import macros. The forward declarations let prototypes name
// the two types by pointer or reference.
struct _EXCEPTION_POINTERS;
extern "C++" class type_info;

extern "C" {
typedef void(__cdecl* terminate_handler)(void);
typedef void(__cdecl* terminate_function)(void);
typedef void(__cdecl* unexpected_handler)(void);
typedef void(__cdecl* unexpected_function)(void);
typedef void(__cdecl* _se_translator_function)(unsigned int, struct _EXCEPTION_POINTERS*);

// Returns the handler that was installed before, so a caller can put it back later.
_ACRTIMP terminate_handler __cdecl set_terminate(terminate_handler _NewHandler) noexcept;
_ACRTIMP terminate_handler __cdecl _get_terminate(void);
_ACRTIMP __declspec(noreturn) void __cdecl terminate(void) noexcept;
_ACRTIMP unexpected_handler __cdecl _get_unexpected(void);
_ACRTIMP unexpected_handler __cdecl set_unexpected(unexpected_handler _NewHandler) noexcept;
// Unlike terminate, this may leave by an exception, because an unexpected handler is allowed to
// throw.
_ACRTIMP __declspec(noreturn) void __cdecl unexpected(void) noexcept(false);
_ACRTIMP _se_translator_function __cdecl _set_se_translator(_se_translator_function _NewTranslator);
_VCRTIMP int __cdecl _is_exception_typeof(type_info const& _Type, struct _EXCEPTION_POINTERS* _ExceptionPtr);
_VCRTIMP bool __cdecl __uncaught_exception(void);
_VCRTIMP int __cdecl __uncaught_exceptions(void);
}

#pragma pack(pop)

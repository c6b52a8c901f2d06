// Wine's corecrt.h, with what the universal C runtime's version declares beside it: the 8-byte
// multibyte conversion state and the invalid-parameter report.
#pragma once
#include_next <corecrt.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifndef _BIGDATA_MBSTATET_DEFINED
#define _BIGDATA_MBSTATET_DEFINED
typedef struct _Mbstatet {
    unsigned long _Wchar;
    unsigned short _Byte;
    unsigned short _State;
} _Mbstatet;
typedef _Mbstatet mbstate_t;
#endif

_ACRTIMP __declspec(noreturn) void __cdecl _invoke_watson(const wchar_t* _Expression, const wchar_t* _FunctionName,
                                                          const wchar_t* _FileName, unsigned int _LineNo,
                                                          uintptr_t _Reserved);

#ifdef __cplusplus
}
#endif

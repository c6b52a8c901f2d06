// Wine's winnt.h, whose inline InterlockedCompareExchange128 would define the function that clang
// knows as a builtin of the same name; the builtin is used instead.
#pragma once
#define _InterlockedCompareExchange128 __bigdata_wine_InterlockedCompareExchange128
#include_next <winnt.h>
#undef _InterlockedCompareExchange128
#undef InterlockedCompareExchange128
#define InterlockedCompareExchange128 _InterlockedCompareExchange128

// The SDK's name for the stack walk that kernel32.dll exports as RtlCaptureStackBackTrace.
#ifdef __cplusplus
extern "C" {
#endif
NTSYSAPI WORD NTAPI RtlCaptureStackBackTrace(DWORD FramesToSkip, DWORD FramesToCapture, PVOID* BackTrace,
                                             PDWORD BackTraceHash);
#ifdef __cplusplus
}
#endif
#define CaptureStackBackTrace RtlCaptureStackBackTrace

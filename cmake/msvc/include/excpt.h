// Wine's excpt.h with the structured-exception intrinsics of the compiler, which it declares only
// for code built with Wine's own exception macros off.
#pragma once
#include_next <excpt.h>

#ifndef GetExceptionCode
#define GetExceptionCode _exception_code
#define exception_code _exception_code
#define GetExceptionInformation (struct _EXCEPTION_POINTERS*)_exception_info
#define exception_info (struct _EXCEPTION_POINTERS*)_exception_info
#define AbnormalTermination _abnormal_termination
#define abnormal_termination _abnormal_termination
#endif

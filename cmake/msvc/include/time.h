// Wine's time.h with the universal C runtime's C11 and secure forms: timespec and timespec_get,
// localtime_s and gmtime_s (inline over the 64-bit functions ucrtbase.dll exports).
#pragma once
#include_next <time.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TIME_UTC 1

struct _timespec64 {
    __time64_t tv_sec;
    long tv_nsec;
};
struct timespec {
    time_t tv_sec;
    long tv_nsec;
};

_ACRTIMP int __cdecl _timespec64_get(struct _timespec64* _Ts, int _Base);
_ACRTIMP errno_t __cdecl _gmtime64_s(struct tm* _Tm, const __time64_t* _Time);

static __inline int __cdecl timespec_get(struct timespec* _Ts, int _Base) {
    return _timespec64_get((struct _timespec64*)_Ts, _Base);
}
static __inline errno_t __cdecl localtime_s(struct tm* _Tm, const time_t* _Time) {
    return _localtime64_s(_Tm, _Time);
}
static __inline errno_t __cdecl gmtime_s(struct tm* _Tm, const time_t* _Time) {
    return _gmtime64_s(_Tm, _Time);
}

#ifdef __cplusplus
}
#endif

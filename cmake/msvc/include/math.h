// Wine's math.h, completed to the universal C runtime's: the long double forms (long double is
// double in this ABI), the C99 functions it does not declare, float_t and double_t, and, in C++,
// fpclassify and signbit as functions rather than macros (the standard library's <cmath> adds
// its own overloads beside them and defines the other classification functions itself).
#pragma once
#include_next <math.h>

#ifdef __cplusplus
extern "C" {
#endif

// Fills in the math functions for long double by forwarding to their double counterparts, which
// works because both types have the same 64-bit format here. The functions imported first serve
// partly as targets for those forwarders, as erfc does for erfcl and fma for fmal. In C++ the
// classification macros are then removed, and fpclassify and signbit return as overloads for the
// three floating types.
typedef float float_t;
typedef double double_t;

_ACRTIMP double __cdecl erfc(double);
_ACRTIMP float __cdecl erfcf(float);
_ACRTIMP double __cdecl fma(double, double, double);
_ACRTIMP float __cdecl fmaf(float, float, float);
_ACRTIMP double __cdecl nan(const char*);
_ACRTIMP float __cdecl nanf(const char*);
// The direction argument is long double even in the float form, so nexttowardf can step towards a
// target that float cannot represent.
_ACRTIMP double __cdecl nexttoward(double, long double);
_ACRTIMP float __cdecl nexttowardf(float, long double);

// In this and the following wrappers the cast changes the type but not the value, so no precision
// is lost. Being static inline, they need no import from the runtime DLL.
static __inline long double __cdecl acoshl(long double _X) { return acosh((double)_X); }
static __inline long double __cdecl acosl(long double _X) { return acos((double)_X); }
static __inline long double __cdecl asinhl(long double _X) { return asinh((double)_X); }
static __inline long double __cdecl asinl(long double _X) { return asin((double)_X); }
static __inline long double __cdecl atanhl(long double _X) { return atanh((double)_X); }
static __inline long double __cdecl atanl(long double _X) { return atan((double)_X); }
static __inline long double __cdecl cbrtl(long double _X) { return cbrt((double)_X); }
static __inline long double __cdecl ceill(long double _X) { return ceil((double)_X); }
static __inline long double __cdecl coshl(long double _X) { return cosh((double)_X); }
static __inline long double __cdecl cosl(long double _X) { return cos((double)_X); }
static __inline long double __cdecl erfcl(long double _X) { return erfc((double)_X); }
static __inline long double __cdecl erfl(long double _X) { return erf((double)_X); }
static __inline long double __cdecl exp2l(long double _X) { return exp2((double)_X); }
static __inline long double __cdecl expl(long double _X) { return exp((double)_X); }
// Forwards to expm1 rather than computing exp(x) - 1, which would cancel most significant digits
// when x is near zero.
static __inline long double __cdecl expm1l(long double _X) { return expm1((double)_X); }
static __inline long double __cdecl fabsl(long double _X) { return fabs((double)_X); }
static __inline long double __cdecl floorl(long double _X) { return floor((double)_X); }
static __inline long double __cdecl lgammal(long double _X) { return lgamma((double)_X); }
static __inline long double __cdecl log10l(long double _X) { return log10((double)_X); }
static __inline long double __cdecl log1pl(long double _X) { return log1p((double)_X); }
static __inline long double __cdecl log2l(long double _X) { return log2((double)_X); }
static __inline long double __cdecl logbl(long double _X) { return logb((double)_X); }
static __inline long double __cdecl logl(long double _X) { return log((double)_X); }
// Differs from rintl in that it does not raise the inexact floating-point exception; both round by
// the current rounding mode.
static __inline long double __cdecl nearbyintl(long double _X) { return nearbyint((double)_X); }
static __inline long double __cdecl rintl(long double _X) { return rint((double)_X); }
// Rounds halves away from zero whatever the rounding mode: 2.5 gives 3 and -2.5 gives -3.
static __inline long double __cdecl roundl(long double _X) { return round((double)_X); }
static __inline long double __cdecl sinhl(long double _X) { return sinh((double)_X); }
static __inline long double __cdecl sinl(long double _X) { return sin((double)_X); }
static __inline long double __cdecl sqrtl(long double _X) { return sqrt((double)_X); }
static __inline long double __cdecl tanhl(long double _X) { return tanh((double)_X); }
static __inline long double __cdecl tanl(long double _X) { return tan((double)_X); }
static __inline long double __cdecl tgammal(long double _X) { return tgamma((double)_X); }
static __inline long double __cdecl truncl(long double _X) { return trunc((double)_X); }
// The first argument is the ordinate, in spite of its name _X: atan2l(1, 0) is pi/2, while
// atan2l(0, 1) is 0. Swapping them would change the angle.
static __inline long double __cdecl atan2l(long double _X, long double _Y) { return atan2((double)_X, (double)_Y); }
static __inline long double __cdecl copysignl(long double _X, long double _Y) { return copysign((double)_X, (double)_Y); }
// Gives the positive difference or zero: fdiml(5, 3) is 2 and fdiml(3, 5) is 0.
static __inline long double __cdecl fdiml(long double _X, long double _Y) { return fdim((double)_X, (double)_Y); }
// If just one argument is a quiet NaN, the other is returned, which a plain comparison would not
// guarantee; fminl does the same.
static __inline long double __cdecl fmaxl(long double _X, long double _Y) { return fmax((double)_X, (double)_Y); }
static __inline long double __cdecl fminl(long double _X, long double _Y) { return fmin((double)_X, (double)_Y); }
// Truncates the quotient, so the result has the sign of _X: fmodl(5, 3) is 2. remainderl rounds
// the quotient to nearest instead, so remainderl(5, 3) is 5 - 2 * 3 = -1.
static __inline long double __cdecl fmodl(long double _X, long double _Y) { return fmod((double)_X, (double)_Y); }
static __inline long double __cdecl hypotl(long double _X, long double _Y) { return hypot((double)_X, (double)_Y); }
static __inline long double __cdecl nextafterl(long double _X, long double _Y) { return nextafter((double)_X, (double)_Y); }
static __inline long double __cdecl powl(long double _X, long double _Y) { return pow((double)_X, (double)_Y); }
static __inline long double __cdecl remainderl(long double _X, long double _Y) { return remainder((double)_X, (double)_Y); }
// Rounds once, after the addition; writing _X * _Y + _Z could round twice.
static __inline long double __cdecl fmal(long double _X, long double _Y, long double _Z) { return fma((double)_X, (double)_Y, (double)_Z); }
// Splits into a fraction in [0.5, 1) and a power of two: 8 gives 0.5 with *_Int's counterpart
// *_Exp set to 4. ldexpl(0.5, 4) restores 8.
static __inline long double __cdecl frexpl(long double _X, int* _Exp) { return frexp((double)_X, _Exp); }
static __inline long double __cdecl ldexpl(long double _X, int _Exp) { return ldexp((double)_X, _Exp); }
static __inline long double __cdecl modfl(long double _X, long double* _Int) {
    // modf needs a double to write to, and long double* is a different pointer type despite the
    // equal format, hence the local and the copy. Both parts keep the sign: -3.25 gives -3 in
    // *_Int and returns -0.25.
    double _I;
    double _F = modf((double)_X, &_I);
    *_Int = _I;
    return _F;
}
static __inline int __cdecl ilogbl(long double _X) { return ilogb((double)_X); }
// Follows the current rounding mode, so 2.5 gives 2 under the default, where lroundl gives 3. The
// result is a 32-bit long on Windows; the llrintl and llroundl forms have the wider range.
static __inline long __cdecl lrintl(long double _X) { return lrint((double)_X); }
static __inline long long __cdecl llrintl(long double _X) { return llrint((double)_X); }
static __inline long __cdecl lroundl(long double _X) { return lround((double)_X); }
static __inline long long __cdecl llroundl(long double _X) { return llround((double)_X); }
static __inline long double __cdecl nanl(const char* _Tag) { return nan(_Tag); }
// Can use nextafter because with long double equal to double the two functions mean the same.
static __inline long double __cdecl nexttowardl(long double _X, long double _Y) { return nextafter((double)_X, (double)_Y); }
// Returns the same remainder as remainderl and stores the low bits of the rounded quotient, with
// its sign, in *_Quo; it need not be the whole quotient.
static __inline long double __cdecl remquol(long double _X, long double _Y, int* _Quo) { return remquo((double)_X, (double)_Y, _Quo); }
static __inline long double __cdecl scalbnl(long double _X, int _N) { return scalbn((double)_X, _N); }
static __inline long double __cdecl scalblnl(long double _X, long _N) { return scalbln((double)_X, _N); }

#ifdef __cplusplus
}

#undef fpclassify
#undef signbit
#undef isinf
#undef isnan
#undef isnormal
#undef isfinite
#undef isgreater
#undef isgreaterequal
#undef isless
#undef islessequal
#undef islessgreater
#undef isunordered

extern "C++" {
// The five constants are the values to return, in the order the builtin expects: NaN, infinite,
// normal, subnormal, zero. Reordering them would misreport classes. These overloads need C++
// linkage, since C linkage cannot tell them apart, and the #undefs above keep macros from
// expanding their names.
inline int fpclassify(float _X) noexcept { return __builtin_fpclassify(FP_NAN, FP_INFINITE, FP_NORMAL, FP_SUBNORMAL, FP_ZERO, _X); }
inline int fpclassify(double _X) noexcept { return __builtin_fpclassify(FP_NAN, FP_INFINITE, FP_NORMAL, FP_SUBNORMAL, FP_ZERO, _X); }
// long double remains a distinct type for overload resolution; without this form such a call would
// be ambiguous between float and double.
inline int fpclassify(long double _X) noexcept { return __builtin_fpclassify(FP_NAN, FP_INFINITE, FP_NORMAL, FP_SUBNORMAL, FP_ZERO, _X); }
// Tests the sign bit rather than comparing with zero, so -0.0f yields true. The builtin may return
// any nonzero int, which the comparison reduces to bool.
inline bool signbit(float _X) noexcept { return __builtin_signbit(_X) != 0; }
inline bool signbit(double _X) noexcept { return __builtin_signbit(_X) != 0; }
inline bool signbit(long double _X) noexcept { return __builtin_signbit(_X) != 0; }
}
#endif

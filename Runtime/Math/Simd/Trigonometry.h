#pragma once
// Polynomial estimates of the trigonometric functions, lane by lane. They
// trade accuracy for speed: sin and cos are within about 3.9e-4 of the exact
// values, asin within about 7e-5 and atan2 within about 0.005 radians.
#include "Runtime/Math/Simd/VectorFunctions.h"

namespace math
{
namespace detail
{
// Cosine of t turns: t is folded around the nearest whole turn (ties to
// even) to u = 1/4 - |t - nearest| in [-1/4, 1/4], then an odd quintic in u
// gives sin(2 pi u), which is the cosine.
inline __m128 CosTurns(__m128 t)
{
    __m128 nearest = _mm_cvtepi32_ps(_mm_cvtps_epi32(t));
    __m128 u = _mm_sub_ps(_mm_set1_ps(0.25f), _mm_andnot_ps(SignBits(), _mm_sub_ps(t, nearest)));
    __m128 u2 = _mm_mul_ps(u, u);
    __m128 poly = _mm_add_ps(_mm_sub_ps(_mm_set1_ps(6.2831855f), _mm_mul_ps(_mm_set1_ps(41.283184f), u2)),
                             _mm_mul_ps(_mm_set1_ps(76.03546f), _mm_mul_ps(u2, u2)));
    return _mm_mul_ps(u, poly);
}

inline __m128 Turns(__m128 radians)
{
    return _mm_mul_ps(radians, _mm_set1_ps(0.15915494f));
}

// The same fold with a Taylor polynomial to degree 11: within about 1e-7,
// for conversions whose results must stay of unit length.
inline __m128 CosTurnsPrecise(__m128 t)
{
    __m128 nearest = _mm_cvtepi32_ps(_mm_cvtps_epi32(t));
    __m128 u = _mm_sub_ps(_mm_set1_ps(0.25f), _mm_andnot_ps(SignBits(), _mm_sub_ps(t, nearest)));
    __m128 u2 = _mm_mul_ps(u, u);
    __m128 poly = _mm_sub_ps(_mm_set1_ps(42.058693f), _mm_mul_ps(u2, _mm_set1_ps(15.094643f)));
    poly = _mm_sub_ps(_mm_set1_ps(76.70586f), _mm_mul_ps(u2, poly));
    poly = _mm_sub_ps(_mm_set1_ps(81.60525f), _mm_mul_ps(u2, poly));
    poly = _mm_sub_ps(_mm_set1_ps(41.3417f), _mm_mul_ps(u2, poly));
    poly = _mm_sub_ps(_mm_set1_ps(6.2831855f), _mm_mul_ps(u2, poly));
    return _mm_mul_ps(u, poly);
}

// A quarter turn back turns the cosine into the sine.
inline __m128 Sin(__m128 x) { return CosTurns(_mm_sub_ps(Turns(x), _mm_set1_ps(0.25f))); }
inline __m128 Cos(__m128 x) { return CosTurns(Turns(x)); }

inline __m128 Tan(__m128 x)
{
    __m128 t = Turns(x);
    return _mm_div_ps(CosTurns(_mm_sub_ps(t, _mm_set1_ps(0.25f))), CosTurns(t));
}

// Not clamped: callers keep x in [-1, 1]. asin(+-1) is +-1.57046, not pi/2.
inline __m128 Asin(__m128 x)
{
    __m128 a = _mm_andnot_ps(SignBits(), x);
    __m128 poly = _mm_sub_ps(_mm_add_ps(_mm_set1_ps(-1.57046f), _mm_mul_ps(_mm_set1_ps(0.202755f), a)),
                             _mm_mul_ps(_mm_set1_ps(0.0472596f), _mm_mul_ps(a, a)));
    __m128 r = _mm_add_ps(_mm_set1_ps(1.57046f), _mm_mul_ps(_mm_sqrt_ps(_mm_sub_ps(_mm_set1_ps(1.0f), a)), poly));
    return _mm_or_ps(r, _mm_and_ps(SignBits(), x));
}

inline __m128 Acos(__m128 x)
{
    return _mm_sub_ps(_mm_set1_ps(1.5707964f), Asin(x));
}

inline __m128 Atan2(__m128 y, __m128 x)
{
    __m128 ax = _mm_andnot_ps(SignBits(), x);
    __m128 ay = _mm_andnot_ps(SignBits(), y);
    // The floor on the divisor keeps atan2(0, 0) at 0.
    __m128 t = _mm_div_ps(_mm_min_ps(ax, ay), _mm_max_ps(_mm_max_ps(ax, ay), _mm_set1_ps(1.1754944e-38f)));
    __m128 p = _mm_mul_ps(t, _mm_sub_ps(_mm_set1_ps(0.97056276f), _mm_mul_ps(_mm_set1_ps(0.18951416f), _mm_mul_ps(t, t))));
    p = _mm_or_ps(_mm_and_ps(_mm_cmplt_ps(ax, ay), _mm_sub_ps(_mm_set1_ps(1.5707964f), p)),
                  _mm_andnot_ps(_mm_cmplt_ps(ax, ay), p));
    __m128 negativeX = _mm_cmplt_ps(x, _mm_setzero_ps());
    p = _mm_or_ps(_mm_and_ps(negativeX, _mm_sub_ps(_mm_set1_ps(3.1415927f), p)), _mm_andnot_ps(negativeX, p));
    return _mm_or_ps(p, _mm_and_ps(SignBits(), y));
}
// Arctangent to float rounding (within about 2e-7 relative), for joint
// coordinates read back and compared against what was written. The argument
// is brought into [-tan(pi/8), tan(pi/8)] by atan(a) = pi/2 + atan(-1/a) and
// atan(a) = pi/4 + atan((a - 1) / (a + 1)), with one division for both.
inline __m128 AtanPrecise(__m128 x)
{
    const __m128 a = _mm_andnot_ps(SignBits(), x);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 large = _mm_cmpgt_ps(a, _mm_set1_ps(2.4142137f));
    const __m128 middle = _mm_andnot_ps(large, _mm_cmpgt_ps(a, _mm_set1_ps(0.41421357f)));
    const __m128 small = _mm_or_ps(large, middle);
    __m128 numerator = _mm_or_ps(_mm_and_ps(large, _mm_set1_ps(-1.0f)), _mm_and_ps(middle, _mm_sub_ps(a, one)));
    numerator = _mm_or_ps(numerator, _mm_andnot_ps(small, a));
    __m128 denominator = _mm_or_ps(_mm_and_ps(large, a), _mm_and_ps(middle, _mm_add_ps(a, one)));
    denominator = _mm_or_ps(denominator, _mm_andnot_ps(small, one));
    const __m128 offset = _mm_or_ps(_mm_and_ps(large, _mm_set1_ps(1.5707964f)), _mm_and_ps(middle, _mm_set1_ps(0.78539819f)));
    const __m128 r = _mm_div_ps(numerator, denominator);
    const __m128 z = _mm_mul_ps(r, r);
    __m128 poly = _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(8.05374449538e-2f), z), _mm_set1_ps(1.38776856032e-1f));
    poly = _mm_add_ps(_mm_mul_ps(poly, z), _mm_set1_ps(1.99777106478e-1f));
    poly = _mm_sub_ps(_mm_mul_ps(poly, z), _mm_set1_ps(3.33329491539e-1f));
    const __m128 result = _mm_add_ps(offset, _mm_add_ps(_mm_mul_ps(_mm_mul_ps(poly, z), r), r));
    return _mm_or_ps(result, _mm_and_ps(SignBits(), x));
}
} // namespace detail

#define NORVO_TRIGONOMETRY_FUNCTIONS(T)                                                                \
    inline T sin(const T& x) { return T(detail::Sin(x.v)); }                                           \
    inline T cos(const T& x) { return T(detail::Cos(x.v)); }                                           \
    inline T tan(const T& x) { return T(detail::Tan(x.v)); }                                           \
    inline T asin(const T& x) { return T(detail::Asin(x.v)); }                                         \
    inline T acos(const T& x) { return T(detail::Acos(x.v)); }                                         \
    inline T atan2(const T& y, const T& x) { return T(detail::Atan2(y.v, x.v)); }

NORVO_TRIGONOMETRY_FUNCTIONS(_float1)
NORVO_TRIGONOMETRY_FUNCTIONS(_float2)
NORVO_TRIGONOMETRY_FUNCTIONS(_float3)
NORVO_TRIGONOMETRY_FUNCTIONS(_float4)
#undef NORVO_TRIGONOMETRY_FUNCTIONS

// One polynomial evaluation for sine and cosine: lanes x, y and z receive the
// sines of x's lanes x, y and z, lane w the cosine of its lane w.
inline _float4 sincos(const _float4& x)
{
    return _float4(detail::CosTurns(_mm_add_ps(detail::Turns(x.v), _mm_set_ps(0.0f, -0.25f, -0.25f, -0.25f))));
}

inline void sincos(const _float1& x, _float1& s, _float1& c)
{
    _float4 both = sincos(_float4(x));
    s = _float1(_mm_shuffle_ps(both.v, both.v, _MM_SHUFFLE(0, 0, 0, 0)));
    c = _float1(_mm_shuffle_ps(both.v, both.v, _MM_SHUFFLE(3, 3, 3, 3)));
}
} // namespace math

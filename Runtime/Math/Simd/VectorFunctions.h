#pragma once
// Per-lane, horizontal and geometric functions of the SIMD vectors, with the
// hardware estimates the engine's results are tuned to (rcp, normalize, pow).
#include "Runtime/Math/Simd/VectorTypes.h"

#include <cfloat>

namespace math
{
namespace detail
{
// Sum of the four lanes in every lane: two horizontal additions,
// (x + y) + (z + w).
inline __m128 Csum4(__m128 v)
{
    __m128 pairs = _mm_add_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_add_ps(pairs, _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(1, 0, 3, 2)));
}

inline __m128 Cmax4(__m128 v)
{
    __m128 pairs = _mm_max_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_max_ps(pairs, _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(1, 0, 3, 2)));
}

inline __m128 Cmin4(__m128 v)
{
    __m128 pairs = _mm_min_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_min_ps(pairs, _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(1, 0, 3, 2)));
}

// Lanes a vector type ignores, zeroed for sums or filled with x for min/max.
inline __m128 ZeroW(__m128 v) { return _mm_andnot_ps(LaneMask(3), v); }
inline __m128 ZeroZW(__m128 v) { return _mm_movelh_ps(v, _mm_setzero_ps()); }
inline __m128 FillWWithX(__m128 v) { return _mm_or_ps(ZeroW(v), _mm_and_ps(LaneMask(3), _mm_shuffle_ps(v, v, 0))); }
inline __m128 FillZWWithX(__m128 v) { return _mm_movelh_ps(v, _mm_shuffle_ps(v, v, 0)); }

// Reciprocal estimate scaled just under the true value and kept finite, then
// one Newton-Raphson step; the clamp makes 1/+0 = +inf and 1/-0 = -inf
// rather than NaN.
inline __m128 Rcp(__m128 x)
{
    __m128 e = _mm_mul_ps(_mm_rcp_ps(x), _mm_set1_ps(0.9999996f));
    e = _mm_min_ps(_mm_max_ps(e, _mm_set1_ps(-FLT_MAX)), _mm_set1_ps(FLT_MAX));
    return _mm_mul_ps(e, _mm_sub_ps(_mm_set1_ps(2.0f), _mm_mul_ps(x, e)));
}

// v scaled by the refined reciprocal square root of d (d = v.v in every
// lane). For d = 0 the clamped estimate overflows and every lane is NaN.
inline __m128 NormalizeWithSquaredLength(__m128 v, __m128 d)
{
    __m128 r = _mm_min_ps(_mm_mul_ps(_mm_rsqrt_ps(d), _mm_set1_ps(0.9999998f)), _mm_set1_ps(FLT_MAX));
    __m128 drr = _mm_mul_ps(_mm_mul_ps(d, r), r);
    __m128 scale = _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(_mm_set1_ps(3.0000002f), drr), _mm_set1_ps(0.5f)), r);
    return _mm_mul_ps(v, scale);
}

// -1, 0 or 1; both zeros give 0.
inline __m128 Sign(__m128 x)
{
    __m128i below = _mm_castps_si128(_mm_cmplt_ps(x, _mm_setzero_ps()));
    __m128i above = _mm_castps_si128(_mm_cmpgt_ps(x, _mm_setzero_ps()));
    return _mm_cvtepi32_ps(_mm_sub_epi32(below, above));
}

inline __m128 Floor(__m128 x)
{
    __m128 truncated = _mm_cvtepi32_ps(_mm_cvttps_epi32(x));
    return _mm_sub_ps(truncated, _mm_and_ps(_mm_cmpgt_ps(truncated, x), _mm_set1_ps(1.0f)));
}

// 2^(y log2 x) with polynomial log2 and exp2. The exponent is held to
// [-127, 128]: -127 builds the bits 0 (so pow(0, y > 0) is exactly 0) and
// 128 builds +inf instead of wrapping into the sign bit.
inline __m128 Pow(__m128 x, __m128 y)
{
    __m128i bits = _mm_castps_si128(x);
    __m128 exponent = _mm_cvtepi32_ps(_mm_sub_epi32(_mm_and_si128(_mm_srli_epi32(bits, 23), _mm_set1_epi32(0xFF)),
                                                    _mm_set1_epi32(127)));
    __m128 mantissa = _mm_castsi128_ps(_mm_or_si128(_mm_and_si128(bits, _mm_set1_epi32(0x7FFFFF)),
                                                    _mm_set1_epi32(0x3F800000)));
    __m128 t = _mm_sub_ps(mantissa, _mm_set1_ps(1.0f));
    __m128 log2x = _mm_add_ps(_mm_add_ps(exponent, _mm_mul_ps(_mm_set1_ps(1.4379071f), t)),
                              _mm_mul_ps(_mm_mul_ps(t, t),
                                         _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(0.19438113f), t), _mm_set1_ps(0.6322882f))));

    __m128 v = _mm_mul_ps(y, log2x);
    v = _mm_min_ps(_mm_max_ps(v, _mm_set1_ps(-127.0f)), _mm_set1_ps(128.0f));
    __m128 n = Floor(v);
    __m128 f = _mm_sub_ps(v, n);
    __m128 power = _mm_castsi128_ps(_mm_add_epi32(_mm_slli_epi32(_mm_cvttps_epi32(n), 23), _mm_set1_epi32(0x3F800000)));
    __m128 fraction = _mm_add_ps(_mm_add_ps(_mm_set1_ps(1.0f), _mm_mul_ps(_mm_set1_ps(0.6822701f), f)),
                                 _mm_mul_ps(_mm_set1_ps(0.31772992f), _mm_mul_ps(f, f)));
    return _mm_mul_ps(power, fraction);
}

// a where the mask's top bit is set, b elsewhere.
inline __m128 Blend(__m128i condition, __m128 a, __m128 b)
{
    __m128 mask = _mm_castsi128_ps(_mm_srai_epi32(condition, 31));
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// A 0 or 1 condition made a mask: negated, then the sign spread.
inline __m128i MaskFromInt(int condition)
{
    return _mm_set1_epi32(-condition);
}
} // namespace detail

// Lane-wise functions of every float vector type.
#define NORVO_FLOAT_LANE_FUNCTIONS(T)                                                                  \
    inline T abs(const T& x) { return T(_mm_andnot_ps(detail::SignBits(), x.v)); }                    \
    inline T min(const T& a, const T& b) { return T(_mm_min_ps(a.v, b.v)); }                           \
    inline T max(const T& a, const T& b) { return T(_mm_max_ps(a.v, b.v)); }                           \
    /* Where lo exceeds hi, hi wins. */                                                                \
    inline T clamp(const T& x, const T& lo, const T& hi) { return min(hi, max(x, lo)); }               \
    inline T saturate(const T& x) { return min(T(1.0f), max(x, T(0.0f))); }                            \
    inline T sqrt(const T& x) { return T(_mm_sqrt_ps(x.v)); }                                          \
    inline T rcp(const T& x) { return T(detail::Rcp(x.v)); }                                           \
    inline T sign(const T& x) { return T(detail::Sign(x.v)); }                                         \
    inline T degrees(const T& x) { return x * T(57.29578f); }                                          \
    inline T radians(const T& x) { return x * T(0.017453292f); }                                       \
    inline T pow(const T& x, const T& y) { return T(detail::Pow(x.v, y.v)); }

NORVO_FLOAT_LANE_FUNCTIONS(_float1)
NORVO_FLOAT_LANE_FUNCTIONS(_float2)
NORVO_FLOAT_LANE_FUNCTIONS(_float3)
NORVO_FLOAT_LANE_FUNCTIONS(_float4)
#undef NORVO_FLOAT_LANE_FUNCTIONS

inline float rcp(float x)
{
    return _mm_cvtss_f32(detail::Rcp(_mm_set1_ps(x)));
}

// Horizontal functions: the result is held in every lane of a float1.
inline _float1 csum(const _float4& x) { return _float1(detail::Csum4(x.v)); }
inline _float1 csum(const _float3& x) { return _float1(detail::Csum4(detail::ZeroW(x.v))); }
inline _float1 csum(const _float2& x) { return _float1(detail::Csum4(detail::ZeroZW(x.v))); }
inline _float1 cmax(const _float4& x) { return _float1(detail::Cmax4(x.v)); }
inline _float1 cmax(const _float3& x) { return _float1(detail::Cmax4(detail::FillWWithX(x.v))); }
inline _float1 cmax(const _float2& x) { return _float1(detail::Cmax4(detail::FillZWWithX(x.v))); }
inline _float1 cmin(const _float4& x) { return _float1(detail::Cmin4(x.v)); }
inline _float1 cmin(const _float3& x) { return _float1(detail::Cmin4(detail::FillWWithX(x.v))); }
inline _float1 cmin(const _float2& x) { return _float1(detail::Cmin4(detail::FillZWWithX(x.v))); }

inline _float1 dot(const _float4& a, const _float4& b) { return csum(a * b); }
inline _float1 dot(const _float3& a, const _float3& b) { return csum(a * b); }
inline _float1 dot(const _float2& a, const _float2& b) { return csum(a * b); }

inline _float1 length(const _float4& v) { return sqrt(dot(v, v)); }
inline _float1 length(const _float3& v) { return sqrt(dot(v, v)); }
inline _float1 length(const _float2& v) { return sqrt(dot(v, v)); }

// One refined estimate, not a division: the zero vector gives NaN lanes
// (see quatNormalizeOrIdentity for a guarded form).
inline _float4 normalize(const _float4& v) { return _float4(detail::NormalizeWithSquaredLength(v.v, dot(v, v).v)); }
inline _float3 normalize(const _float3& v) { return _float3(detail::NormalizeWithSquaredLength(v.v, dot(v, v).v)); }
inline _float2 normalize(const _float2& v) { return _float2(detail::NormalizeWithSquaredLength(v.v, dot(v, v).v)); }

inline _float3 cross(const _float3& a, const _float3& b)
{
    __m128 ayzx = _mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(3, 0, 2, 1));
    __m128 bzxy = _mm_shuffle_ps(b.v, b.v, _MM_SHUFFLE(3, 1, 0, 2));
    __m128 azxy = _mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(3, 1, 0, 2));
    __m128 byzx = _mm_shuffle_ps(b.v, b.v, _MM_SHUFFLE(3, 0, 2, 1));
    return _float3(_mm_sub_ps(_mm_mul_ps(ayzx, bzxy), _mm_mul_ps(azxy, byzx)));
}

// cond(c, a, b): a where c is true, b elsewhere. A vector condition is judged
// by each lane's top bit; a plain bool or 0/1 integer applies to every lane.
#define NORVO_COND_FUNCTIONS(T, Mask)                                                                  \
    inline T cond(const Mask& c, const T& a, const T& b) { return T(detail::Blend(c.v, a.v, b.v)); }   \
    inline T cond(const T& c, const T& a, const T& b)                                                  \
    {                                                                                                  \
        return T(detail::Blend(_mm_castps_si128(c.v), a.v, b.v));                                      \
    }                                                                                                  \
    inline T cond(bool c, const T& a, const T& b) { return T(detail::Blend(detail::MaskFromInt(c), a.v, b.v)); } \
    inline T cond(int c, const T& a, const T& b) { return T(detail::Blend(detail::MaskFromInt(c), a.v, b.v)); }  \
    /* select(a, b, c): b where c is true, a elsewhere (operands the other way round). */              \
    inline T select(const T& a, const T& b, const Mask& c) { return cond(c, b, a); }                   \
    inline T select(const T& a, const T& b, const T& c) { return cond(c, b, a); }                      \
    inline T select(const T& a, const T& b, bool c) { return cond(c, b, a); }                          \
    inline T select(const T& a, const T& b, int c) { return cond(c, b, a); }

NORVO_COND_FUNCTIONS(_float4, _int4)
NORVO_COND_FUNCTIONS(_float3, _int3)
NORVO_COND_FUNCTIONS(_float2, _int2)
NORVO_COND_FUNCTIONS(_float1, _bool1)
#undef NORVO_COND_FUNCTIONS

inline _float1 cond(const _int1& c, const _float1& a, const _float1& b)
{
    return _float1(detail::Blend(c.v, a.v, b.v));
}

inline float cond(const _bool1& c, float a, float b)
{
    return _mm_cvtss_f32(detail::Blend(c.v, _mm_set_ss(a), _mm_set_ss(b)));
}

inline float cond(bool c, float a, float b)
{
    return _mm_cvtss_f32(detail::Blend(detail::MaskFromInt(c), _mm_set_ss(a), _mm_set_ss(b)));
}

inline float cond(int c, float a, float b)
{
    return _mm_cvtss_f32(detail::Blend(detail::MaskFromInt(c), _mm_set_ss(a), _mm_set_ss(b)));
}

inline float select(float a, float b, const _bool1& c) { return cond(c, b, a); }
inline float select(float a, float b, bool c) { return cond(c, b, a); }
inline float select(float a, float b, int c) { return cond(c, b, a); }
} // namespace math

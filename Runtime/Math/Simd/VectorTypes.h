/*
 * Wraps SSE registers in value types whose width is a matter of which lanes count, and generates
 * their operators from macros. The multi-lane float types overlay their register with swizzle
 * objects in a union: reading one shuffles the shared register into a new vector, and writing a
 * one-letter swizzle masks the new value into its lane. Comparisons produce mask types, which all
 * and any reduce to a plain bool. The order of definitions matters: swizzle templates first
 * declare conversions to types that are still incomplete, and their bodies follow once those types
 * are defined.
 */
#pragma once
// SSE2 vectors of the math library: four 32-bit lanes in one register.
//
// float4 and int4 use every lane; float3/int3 ignore w and float2/int2 ignore
// z and w (their comparisons, all/any and stores skip those lanes); float1,
// int1 and bool1 hold one value in every lane. A comparison gives a mask with
// all 32 bits of a true lane set: an int4/int3/int2 true lane reads -1, while
// a bool1 (from comparing float1 or int1) reads 1 or 0 as an integer.
//
// float4, float3 and float2 carry swizzles as members: v.wzyx, v.xy, ... read
// the named lanes in the named order; one-letter swizzles can also be written
// (v.y = 2, v.w *= 3) and change only that lane.
#include "Runtime/Math/Simd/SwizzleMembers.h"

#include <emmintrin.h>
#include <type_traits>

namespace math
{
// The swizzle templates name these as conversion results before the structs exist, and the structs
// in turn need the complete swizzles as union members. Forward declarations break that circle.
struct _float1;
struct _float2;
struct _float3;
struct _float4;
struct _int1;
struct _int2;
struct _int3;
struct _int4;
struct _bool1;

namespace detail
{
// Integers count as scalars for float1 too, so float1 * 2 takes the mixed operators below. The
// integer trait admits integral types only, so those operators never convert a float operand to
// int.
template<typename S> inline constexpr bool kIsFloatScalar = std::is_arithmetic_v<S>;
template<typename S> inline constexpr bool kIsIntScalar = std::is_integral_v<S>;

// All bits set in lane i only.
inline __m128 LaneMask(int i)
{
    // _mm_set_epi32 takes the highest lane first, hence the test for 3 before the test for 0.
    // LaneMask(3) selects w, and an index outside 0 to 3 gives an empty mask.
    return _mm_castsi128_ps(_mm_set_epi32(i == 3 ? -1 : 0, i == 2 ? -1 : 0, i == 1 ? -1 : 0, i == 0 ? -1 : 0));
}

inline __m128 SignBits()
{
    // Negative zero has just the top bit set. Negation XORs this mask in, so it also turns 0 into
    // -0, which subtracting from zero would not do; abs clears the same bit.
    return _mm_set1_ps(-0.0f);
}

// Lane-wise 32-bit product (SSE2 has only the 32x32->64 form).
inline __m128i MulLo32(__m128i a, __m128i b)
{
    // Multiplies lanes 0 and 2 as unsigned numbers. The low 32 bits of a product are the same for
    // signed input: -2 * 3 is computed as 0xFFFFFFFE * 3 = 0x2FFFFFFFA, whose low half 0xFFFFFFFA
    // is -6.
    __m128i even = _mm_mul_epu32(a, b);
    // Shifting each 64-bit half right by 32 moves lanes 1 and 3 into the even positions that the
    // multiply reads.
    __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
    // Each shuffle gathers the low halves of two products, giving p0, p2 and p1, p3 in the bottom
    // lanes; the unpack interleaves them to p0, p1, p2, p3. The high halves are dropped, so
    // overflow wraps.
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}
} // namespace detail

// One lane of a vector, readable as float1 or float and writable in place.
template<int I>
struct _swizzle1
{
    __m128 v;

    _swizzle1() = default;
    // Copies the full register, so auto y = v.y makes a detached object: later writes to y do not
    // reach v.
    _swizzle1(const _swizzle1&) = default;

    operator _float1() const;
    // I * 0x55 repeats the two-bit lane index in all four shuffle fields. For I = 2 it is 0xAA,
    // which puts z in every lane, and the lowest one is then read.
    operator float() const { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, I * 0x55)); }

    _swizzle1& operator=(const _float1& value);
    // Copies only this lane, not the whole register of the other vector.
    _swizzle1& operator=(const _swizzle1& other);
    // The compound forms read this lane as a float1, combine it with the operand and store through
    // operator=, so the other three lanes keep their values.
    _swizzle1& operator+=(const _float1& value);
    _swizzle1& operator-=(const _float1& value);
    _swizzle1& operator*=(const _float1& value);
    _swizzle1& operator/=(const _float1& value);
};

// Read-only swizzles of two, three and four letters; M is the shuffle
// immediate that puts the named lanes first.
template<int M>
struct _swizzle2
{
    __m128 v;
    // Deleted so that v.xy = w.xy fails to compile; a default assignment would copy the entire
    // register, including the lanes not named.
    _swizzle2& operator=(const _swizzle2&) = delete;
    operator _float2() const;
};

template<int M>
struct _swizzle3
{
    __m128 v;
    _swizzle3& operator=(const _swizzle3&) = delete;
    operator _float3() const;
};

template<int M>
struct _swizzle4
{
    __m128 v;
    _swizzle4& operator=(const _swizzle4&) = delete;
    operator _float4() const;
};

struct _float1
{
    // Every lane must hold the same value: the conversion to float reads the lowest lane alone,
    // while widening to float2, float3 or float4 uses the register as it is.
    __m128 v;

    // Trivial, so a plain float1 x; has indeterminate lanes, while float1() is zeroed. The other
    // vectors with a defaulted constructor behave the same way.
    _float1() = default;
    // Listing the lanes instead of calling an intrinsic lets the constructor be constexpr.
    constexpr _float1(float s) : v{s, s, s, s} {}
    // The register must hold the value in every lane.
    explicit _float1(__m128 broadcast) : v(broadcast) {}

    operator float() const { return _mm_cvtss_f32(v); }
};

struct _float2
{
    // The swizzles hold a __m128 of their own, so they lie over v and add no storage; a write
    // through one is a write to the vector.
    union
    {
        __m128 v;
        NORVO_SWIZZLES_XY
    };

    _float2() = default;
    _float2(const _float2&) = default;
    // Fills z and w too, whereas the two-argument form zeroes them. Ignored lanes therefore have
    // no fixed content, and code that reads across the register must mask or replace them first.
    constexpr _float2(float s) : v{s, s, s, s} {}
    // With zeros in z and w, dividing two vectors built this way computes 0/0 there and leaves NaN
    // in lanes that do not count. The float2 csum clears them before adding for this reason.
    constexpr _float2(float a, float b) : v{a, b, 0.0f, 0.0f} {}
    _float2(const _float1& s) : v(s.v) {}
    explicit _float2(__m128 p) : v(p) {}

    // Must be written out: the swizzle members have user-defined or deleted assignments, which
    // would make the union's default assignment deleted. The whole register is copied, ignored
    // lanes included.
    _float2& operator=(const _float2& other)
    {
        v = other.v;
        return *this;
    }
};

struct _float3
{
    union
    {
        __m128 v;
        NORVO_SWIZZLES_XYZ
    };

    _float3() = default;
    _float3(const _float3&) = default;
    constexpr _float3(float s) : v{s, s, s, s} {}
    constexpr _float3(float a, float b, float c) : v{a, b, c, 0.0f} {}
    _float3(const _float1& s) : v(s.v) {}
    // Takes the register unchanged, so w may hold anything.
    explicit _float3(__m128 p) : v(p) {}
    // Drops w.
    explicit _float3(const _float4& xyzw);

    // Needed for the same reason as in float2: a union with these swizzle members gets no usable
    // default assignment.
    _float3& operator=(const _float3& other)
    {
        v = other.v;
        return *this;
    }
};

struct _float4
{
    union
    {
        __m128 v;
        NORVO_SWIZZLES_XYZW
    };

    _float4() = default;
    _float4(const _float4&) = default;
    constexpr _float4(float s) : v{s, s, s, s} {}
    constexpr _float4(float a, float b, float c, float d) : v{a, b, c, d} {}
    _float4(const _float1& s) : v(s.v) {}
    explicit _float4(__m128 p) : v(p) {}
    // Clears w of xyz before merging w_ in, because a float3 may carry leftover bits there and the
    // OR would mix them with the new value.
    _float4(const _float3& xyz, float w_) : v(_mm_or_ps(_mm_andnot_ps(detail::LaneMask(3), xyz.v),
                                                        _mm_and_ps(detail::LaneMask(3), _mm_set1_ps(w_)))) {}

    _float4& operator=(const _float4& other)
    {
        v = other.v;
        return *this;
    }
};

// Copies the register as it stands: w is ignored from here on, not zeroed. Defined outside the
// struct because float4 is still incomplete inside float3.
inline _float3::_float3(const _float4& xyzw) : v(xyzw.v) {}

// Comparison result of float1 and int1: a full mask in every lane that reads
// 1 (true) or 0 (false) as an integer.
struct _bool1
{
    __m128i v;

    _bool1() = default;
    // The mask must be all ones or all zeros and equal in every lane, since the int conversion,
    // all and any look at the lowest lane only.
    explicit _bool1(__m128i mask) : v(mask) {}
    explicit _bool1(bool b) : v(_mm_set1_epi32(b ? -1 : 0)) {}

    // The shift is done unsigned so that a true lane gives 1; an arithmetic shift of 0xFFFFFFFF
    // would stay -1.
    operator int() const { return (int)((unsigned)_mm_cvtsi128_si32(v) >> 31); }
};

struct _int1
{
    __m128i v;

    _int1() = default;
    _int1(int s) : v(_mm_set1_epi32(s)) {}
    explicit _int1(__m128i broadcast) : v(broadcast) {}
    // A logical shift turns each -1 lane into 1. The result is a number to count or multiply with
    // and no longer a mask: its top bit is clear for true as well as for false.
    _int1(const _bool1& b) : v(_mm_srli_epi32(b.v, 31)) {}

    operator int() const { return _mm_cvtsi128_si32(v); }
};

struct _int2
{
    __m128i v;

    _int2() = default;
    _int2(int s) : v(_mm_set1_epi32(s)) {}
    // The intrinsic lists lanes from high to low, so the arguments appear reversed; a ends up in
    // the lowest lane, x.
    _int2(int a, int b) : v(_mm_set_epi32(0, 0, b, a)) {}
    _int2(const _int1& s) : v(s.v) {}
    explicit _int2(__m128i p) : v(p) {}
};

struct _int3
{
    __m128i v;

    _int3() = default;
    _int3(int s) : v(_mm_set1_epi32(s)) {}
    _int3(int a, int b, int c) : v(_mm_set_epi32(0, c, b, a)) {}
    _int3(const _int1& s) : v(s.v) {}
    explicit _int3(__m128i p) : v(p) {}
};

struct _int4
{
    __m128i v;

    _int4() = default;
    _int4(int s) : v(_mm_set1_epi32(s)) {}
    // Reversed for the intrinsic again, so a, b, c, d land in x, y, z, w.
    _int4(int a, int b, int c, int d) : v(_mm_set_epi32(d, c, b, a)) {}
    _int4(const _int1& s) : v(s.v) {}
    explicit _int4(__m128i p) : v(p) {}
};

// Forward declarations elsewhere must name the underscored structs: struct float4; would clash
// with these typedefs.
typedef _float1 float1;
typedef _float2 float2;
typedef _float3 float3;
typedef _float4 float4;
typedef _int1 int1;
typedef _int2 int2;
typedef _int3 int3;
typedef _int4 int4;
typedef _bool1 bool1;

// Swizzle members, now that the vector types are complete.
template<int I>
inline _swizzle1<I>::operator _float1() const
{
    return _float1(_mm_shuffle_ps(v, v, I * 0x55));
}

template<int I>
inline _swizzle1<I>& _swizzle1<I>::operator=(const _float1& value)
{
    __m128 lane = detail::LaneMask(I);
    v = _mm_or_ps(_mm_andnot_ps(lane, v), _mm_and_ps(lane, value.v));
    return *this;
}

template<int I>
inline _swizzle1<I>& _swizzle1<I>::operator=(const _swizzle1& other)
{
    // Chosen when both sides use the same lane, as in v.y = w.y. Going through float1 extracts the
    // lane before anything is stored, so assigning a lane to itself is harmless. With different
    // letters, v.x = w.y reaches the float1 overload by conversion.
    return *this = _float1(other);
}

template<int I>
inline _swizzle1<I>& _swizzle1<I>::operator+=(const _float1& value)
{
    // The float1 operators are defined further down, so the intrinsic works on the registers
    // directly.
    return *this = _float1(_mm_add_ps(_float1(*this).v, value.v));
}

template<int I>
inline _swizzle1<I>& _swizzle1<I>::operator-=(const _float1& value)
{
    return *this = _float1(_mm_sub_ps(_float1(*this).v, value.v));
}

template<int I>
inline _swizzle1<I>& _swizzle1<I>::operator*=(const _float1& value)
{
    return *this = _float1(_mm_mul_ps(_float1(*this).v, value.v));
}

template<int I>
inline _swizzle1<I>& _swizzle1<I>::operator/=(const _float1& value)
{
    return *this = _float1(_mm_div_ps(_float1(*this).v, value.v));
}

template<int M>
inline _swizzle2<M>::operator _float2() const
{
    // The shuffle fills all four lanes; the upper two hold whatever M's high fields select and are
    // ignored by float2.
    return _float2(_mm_shuffle_ps(v, v, M));
}

template<int M>
inline _swizzle3<M>::operator _float3() const
{
    return _float3(_mm_shuffle_ps(v, v, M));
}

template<int M>
inline _swizzle4<M>::operator _float4() const
{
    // The lowest two bits of M choose the first result lane. For wzyx the fields from low to high
    // are 3, 2, 1, 0, which makes M 0x1B.
    return _float4(_mm_shuffle_ps(v, v, M));
}

// Float arithmetic and comparisons, lane by lane.
#define NORVO_FLOAT_VECTOR_OPERATORS(T, Mask)                                                          \
    inline T operator+(const T& a, const T& b) { return T(_mm_add_ps(a.v, b.v)); }                     \
    inline T operator-(const T& a, const T& b) { return T(_mm_sub_ps(a.v, b.v)); }                     \
    inline T operator*(const T& a, const T& b) { return T(_mm_mul_ps(a.v, b.v)); }                     \
    inline T operator/(const T& a, const T& b) { return T(_mm_div_ps(a.v, b.v)); }                     \
    inline T operator-(const T& a) { return T(_mm_xor_ps(a.v, detail::SignBits())); }                 \
    inline T operator+(const T& a) { return a; }                                                       \
    inline T& operator+=(T& a, const T& b) { return a = a + b; }                                       \
    inline T& operator-=(T& a, const T& b) { return a = a - b; }                                       \
    inline T& operator*=(T& a, const T& b) { return a = a * b; }                                       \
    inline T& operator/=(T& a, const T& b) { return a = a / b; }                                       \
    inline Mask operator<(const T& a, const T& b) { return Mask(_mm_castps_si128(_mm_cmplt_ps(a.v, b.v))); }   \
    inline Mask operator<=(const T& a, const T& b) { return Mask(_mm_castps_si128(_mm_cmple_ps(a.v, b.v))); }  \
    inline Mask operator>(const T& a, const T& b) { return Mask(_mm_castps_si128(_mm_cmpgt_ps(a.v, b.v))); }   \
    inline Mask operator>=(const T& a, const T& b) { return Mask(_mm_castps_si128(_mm_cmpge_ps(a.v, b.v))); }  \
    inline Mask operator==(const T& a, const T& b) { return Mask(_mm_castps_si128(_mm_cmpeq_ps(a.v, b.v))); }  \
    inline Mask operator!=(const T& a, const T& b) { return Mask(_mm_castps_si128(_mm_cmpneq_ps(a.v, b.v))); }

// float1 compares to a bool1 and the wider types to an integer vector of their own width. A NaN
// lane compares false with every operator except !=, which is true.
NORVO_FLOAT_VECTOR_OPERATORS(_float1, _bool1)
NORVO_FLOAT_VECTOR_OPERATORS(_float2, _int2)
NORVO_FLOAT_VECTOR_OPERATORS(_float3, _int3)
NORVO_FLOAT_VECTOR_OPERATORS(_float4, _int4)
#undef NORVO_FLOAT_VECTOR_OPERATORS

// Integer arithmetic, bit operations and comparisons, lane by lane.
#define NORVO_INT_VECTOR_OPERATORS(T, Mask)                                                            \
    inline T operator+(const T& a, const T& b) { return T(_mm_add_epi32(a.v, b.v)); }                  \
    inline T operator-(const T& a, const T& b) { return T(_mm_sub_epi32(a.v, b.v)); }                  \
    inline T operator*(const T& a, const T& b) { return T(detail::MulLo32(a.v, b.v)); }                \
    inline T operator-(const T& a) { return T(_mm_sub_epi32(_mm_setzero_si128(), a.v)); }              \
    inline T operator+(const T& a) { return a; }                                                       \
    inline T operator&(const T& a, const T& b) { return T(_mm_and_si128(a.v, b.v)); }                  \
    inline T operator|(const T& a, const T& b) { return T(_mm_or_si128(a.v, b.v)); }                   \
    inline T operator^(const T& a, const T& b) { return T(_mm_xor_si128(a.v, b.v)); }                  \
    inline T operator~(const T& a) { return T(_mm_xor_si128(a.v, _mm_set1_epi32(-1))); }               \
    inline T operator<<(const T& a, int n) { return T(_mm_sll_epi32(a.v, _mm_cvtsi32_si128(n))); }     \
    /* Arithmetic shift: the sign fills in. */                                                         \
    inline T operator>>(const T& a, int n) { return T(_mm_sra_epi32(a.v, _mm_cvtsi32_si128(n))); }     \
    inline T& operator+=(T& a, const T& b) { return a = a + b; }                                       \
    inline T& operator-=(T& a, const T& b) { return a = a - b; }                                       \
    inline T& operator*=(T& a, const T& b) { return a = a * b; }                                       \
    inline T& operator&=(T& a, const T& b) { return a = a & b; }                                       \
    inline T& operator|=(T& a, const T& b) { return a = a | b; }                                       \
    inline T& operator^=(T& a, const T& b) { return a = a ^ b; }                                       \
    inline Mask operator==(const T& a, const T& b) { return Mask(_mm_cmpeq_epi32(a.v, b.v)); }         \
    inline Mask operator!=(const T& a, const T& b)                                                     \
    {                                                                                                  \
        return Mask(_mm_xor_si128(_mm_cmpeq_epi32(a.v, b.v), _mm_set1_epi32(-1)));                     \
    }                                                                                                  \
    inline Mask operator<(const T& a, const T& b) { return Mask(_mm_cmplt_epi32(a.v, b.v)); }          \
    inline Mask operator>(const T& a, const T& b) { return Mask(_mm_cmpgt_epi32(a.v, b.v)); }          \
    inline Mask operator<=(const T& a, const T& b)                                                     \
    {                                                                                                  \
        return Mask(_mm_xor_si128(_mm_cmpgt_epi32(a.v, b.v), _mm_set1_epi32(-1)));                     \
    }                                                                                                  \
    inline Mask operator>=(const T& a, const T& b)                                                     \
    {                                                                                                  \
        return Mask(_mm_xor_si128(_mm_cmplt_epi32(a.v, b.v), _mm_set1_epi32(-1)));                     \
    }

NORVO_INT_VECTOR_OPERATORS(_int1, _bool1)
NORVO_INT_VECTOR_OPERATORS(_int2, _int2)
NORVO_INT_VECTOR_OPERATORS(_int3, _int3)
NORVO_INT_VECTOR_OPERATORS(_int4, _int4)
#undef NORVO_INT_VECTOR_OPERATORS

// float1 and int1 meet plain numbers: without these a mixed expression would be
// ambiguous between the vector operator and the built-in one on the converted
// scalar.
#define NORVO_SCALAR_MIXED_OPERATOR(T, Trait, op, R)                                                   \
    template<typename S, std::enable_if_t<detail::Trait<S>, int> = 0>                                  \
    inline R operator op(const T& a, S b) { return a op T(b); }                                        \
    template<typename S, std::enable_if_t<detail::Trait<S>, int> = 0>                                  \
    inline R operator op(S a, const T& b) { return T(a) op b; }

#define NORVO_SCALAR_MIXED_OPERATORS(T, Trait)                                                         \
    NORVO_SCALAR_MIXED_OPERATOR(T, Trait, +, T)                                                        \
    NORVO_SCALAR_MIXED_OPERATOR(T, Trait, -, T)                                                        \
    NORVO_SCALAR_MIXED_OPERATOR(T, Trait, *, T)                                                        \
    NORVO_SCALAR_MIXED_OPERATOR(T, Trait, <, _bool1)                                                   \
    NORVO_SCALAR_MIXED_OPERATOR(T, Trait, <=, _bool1)                                                  \
    NORVO_SCALAR_MIXED_OPERATOR(T, Trait, >, _bool1)                                                   \
    NORVO_SCALAR_MIXED_OPERATOR(T, Trait, >=, _bool1)                                                  \
    NORVO_SCALAR_MIXED_OPERATOR(T, Trait, ==, _bool1)                                                  \
    NORVO_SCALAR_MIXED_OPERATOR(T, Trait, !=, _bool1)

NORVO_SCALAR_MIXED_OPERATORS(_float1, kIsFloatScalar)
NORVO_SCALAR_MIXED_OPERATOR(_float1, kIsFloatScalar, /, _float1)
NORVO_SCALAR_MIXED_OPERATORS(_int1, kIsIntScalar)
#undef NORVO_SCALAR_MIXED_OPERATORS
#undef NORVO_SCALAR_MIXED_OPERATOR

// Two one-letter swizzles: both convert to float1 and to float, so name the
// float1 result here.
#define NORVO_SWIZZLE1_OPERATOR(op, R)                                                                 \
    template<int I, int J>                                                                             \
    inline R operator op(const _swizzle1<I>& a, const _swizzle1<J>& b) { return _float1(a) op _float1(b); }

NORVO_SWIZZLE1_OPERATOR(+, _float1)
NORVO_SWIZZLE1_OPERATOR(-, _float1)
NORVO_SWIZZLE1_OPERATOR(*, _float1)
NORVO_SWIZZLE1_OPERATOR(/, _float1)
NORVO_SWIZZLE1_OPERATOR(<, _bool1)
NORVO_SWIZZLE1_OPERATOR(<=, _bool1)
NORVO_SWIZZLE1_OPERATOR(>, _bool1)
NORVO_SWIZZLE1_OPERATOR(>=, _bool1)
NORVO_SWIZZLE1_OPERATOR(==, _bool1)
NORVO_SWIZZLE1_OPERATOR(!=, _bool1)
#undef NORVO_SWIZZLE1_OPERATOR

template<int I>
inline _float1 operator-(const _swizzle1<I>& a)
{
    // Naming float1 selects the vector negation; a bare minus on the swizzle would fit both its
    // float1 and its float conversion equally well.
    return -_float1(a);
}

// Bit patterns and numeric conversions between float and integer lanes.
inline _int4 asInt4(const _float4& f) { return _int4(_mm_castps_si128(f.v)); }
// Reinterprets the bits without converting: lanes of 0x3F800000 become 1.0f, whereas toFloat4
// would give 1065353216.0f.
inline _float4 asFloat4(const _int4& i) { return _float4(_mm_castsi128_ps(i.v)); }
// Truncates towards zero.
inline _int4 toInt4(const _float4& f) { return _int4(_mm_cvttps_epi32(f.v)); }
// Converts by value. A float has 24 bits of precision, so larger integers may be rounded: 16777217
// becomes 16777216 under the default rounding mode.
inline _float4 toFloat4(const _int4& i) { return _float4(_mm_cvtepi32_ps(i.v)); }

// Whether every compared lane, or any, is true; a lane is judged by its top
// bit, so float masks (negative lanes) work as well.
inline int TopBits(__m128 m) { return _mm_movemask_ps(m); }
// Bit i of the result comes from lane i, so 0xF means all four. Only top bits count: int4(-1)
// passes, int4(1) does not.
inline bool all(const _int4& m) { return TopBits(_mm_castsi128_ps(m.v)) == 0xF; }
inline bool all(const _int3& m) { return (TopBits(_mm_castsi128_ps(m.v)) & 0x7) == 0x7; }
inline bool all(const _int2& m) { return (TopBits(_mm_castsi128_ps(m.v)) & 0x3) == 0x3; }
// One bit is enough, because a bool1 has the same mask in every lane.
inline bool all(const _bool1& m) { return (TopBits(_mm_castsi128_ps(m.v)) & 0x1) != 0; }
// The test is on the sign bit, not on being non-zero: lanes of 1.0f count as false and lanes of
// -0.0f as true.
inline bool all(const _float4& m) { return TopBits(m.v) == 0xF; }
inline bool all(const _float3& m) { return (TopBits(m.v) & 0x7) == 0x7; }
inline bool all(const _float2& m) { return (TopBits(m.v) & 0x3) == 0x3; }
inline bool any(const _int4& m) { return TopBits(_mm_castsi128_ps(m.v)) != 0; }
// Masking w off matters: float3(1, 2, 3) < 0.5f is false in x, y and z, but w compares 0 < 0.5 and
// is true.
inline bool any(const _int3& m) { return (TopBits(_mm_castsi128_ps(m.v)) & 0x7) != 0; }
inline bool any(const _int2& m) { return (TopBits(_mm_castsi128_ps(m.v)) & 0x3) != 0; }
inline bool any(const _bool1& m) { return (TopBits(_mm_castsi128_ps(m.v)) & 0x1) != 0; }
inline bool any(const _float4& m) { return TopBits(m.v) != 0; }
inline bool any(const _float3& m) { return (TopBits(m.v) & 0x7) != 0; }
// Keeps x and y only, since a comparison may have set the bits of z and w as well.
inline bool any(const _float2& m) { return (TopBits(m.v) & 0x3) != 0; }
} // namespace math

#pragma once
// 3x3 matrix of three float3 columns.
#include "Runtime/Math/Simd/VectorTypes.h"

namespace math
{
struct float3x3
{
    _float3 m0;
    _float3 m1;
    _float3 m2;

    float3x3() = default;
    float3x3(const _float3& c0, const _float3& c1, const _float3& c2) : m0(c0), m1(c1), m2(c2) {}
};

inline float3x3 transpose(const float3x3& m)
{
    __m128 c0 = m.m0.v;
    __m128 c1 = m.m1.v;
    __m128 c2 = m.m2.v;
    __m128 c3 = _mm_setzero_ps();
    _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
    return float3x3(_float3(c0), _float3(c1), _float3(c2));
}
} // namespace math

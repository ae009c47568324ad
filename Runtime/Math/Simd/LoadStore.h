#pragma once
// Moving vectors between registers and float arrays. Loads and stores of
// fewer than four components touch exactly that many floats, so they are safe
// at the end of an array and leave the neighbouring floats alone.
#include "Runtime/Math/Simd/VectorTypes.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdint>

namespace math
{
// p must be 16-byte aligned.
inline _float4 loadAligned(const float* p) { return _float4(_mm_load_ps(p)); }
inline void storeAligned(const _float4& v, float* p) { _mm_store_ps(p, v.v); }

inline _float4 load4(const float* p) { return _float4(_mm_loadu_ps(p)); }

inline _float3 load3(const float* p)
{
    __m128 xy = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p));
    return _float3(_mm_movelh_ps(xy, _mm_load_ss(p + 2)));
}

inline _float2 load2(const float* p)
{
    return _float2(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p)));
}

// The float in every lane.
inline _float1 load1(const float* p) { return _float1(_mm_load1_ps(p)); }

inline void store(const _float4& v, float* p) { _mm_storeu_ps(p, v.v); }

inline void store(const _float3& v, float* p)
{
    _mm_storel_pi(reinterpret_cast<__m64*>(p), v.v);
    _mm_store_ss(p + 2, _mm_shuffle_ps(v.v, v.v, _MM_SHUFFLE(2, 2, 2, 2)));
}

inline void store(const _float2& v, float* p) { _mm_storel_pi(reinterpret_cast<__m64*>(p), v.v); }
inline void store(const _float1& v, float* p) { _mm_store_ss(p, v.v); }

// Views an array of plain four-float records (Vector4f, Quaternionf, ...) in
// place as float4; the array must be 16-byte aligned.
template<typename Record>
inline _float4* asFloat4Array(Record* records)
{
    static_assert(sizeof(Record) == sizeof(_float4), "a record must hold exactly four floats");
    AssertMsg((reinterpret_cast<uintptr_t>(records) & 15) == 0, "float4 view of an unaligned array");
    return reinterpret_cast<_float4*>(records);
}

template<typename Record>
inline const _float4* asFloat4Array(const Record* records)
{
    static_assert(sizeof(Record) == sizeof(_float4), "a record must hold exactly four floats");
    AssertMsg((reinterpret_cast<uintptr_t>(records) & 15) == 0, "float4 view of an unaligned array");
    return reinterpret_cast<const _float4*>(records);
}
} // namespace math

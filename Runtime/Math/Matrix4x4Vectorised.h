#pragma once
// Four-wide forms of the 4x4 product and transpose. They perform the same
// float operations in the same order as the reference forms, so the results
// are bit-identical as long as multiply-adds are not fused.
#include "Runtime/Math/Matrix4x4.h"

#if defined(__SSE2__)
#include <emmintrin.h>

// Each result column is ((a.col0·b(0,c) + a.col1·b(1,c)) + a.col2·b(2,c)) + a.col3·b(3,c).
// All of lhs is loaded first, so res may be either operand.
inline void MultiplyMatrices4x4Vectorised(const Matrix4x4f* lhs, const Matrix4x4f* rhs, Matrix4x4f* res)
{
    const float* a = lhs->m_Data;
    const __m128 a0 = _mm_loadu_ps(a + 0);
    const __m128 a1 = _mm_loadu_ps(a + 4);
    const __m128 a2 = _mm_loadu_ps(a + 8);
    const __m128 a3 = _mm_loadu_ps(a + 12);
    __m128 columns[4];
    for (int c = 0; c < 4; ++c)
    {
        const float* b = rhs->m_Data + c * 4;
        __m128 sum = _mm_mul_ps(a0, _mm_set1_ps(b[0]));
        sum = _mm_add_ps(sum, _mm_mul_ps(a1, _mm_set1_ps(b[1])));
        sum = _mm_add_ps(sum, _mm_mul_ps(a2, _mm_set1_ps(b[2])));
        sum = _mm_add_ps(sum, _mm_mul_ps(a3, _mm_set1_ps(b[3])));
        columns[c] = sum;
    }
    for (int c = 0; c < 4; ++c)
        _mm_storeu_ps(res->m_Data + c * 4, columns[c]);
}

// Unpack and interleave; src and dst may be the same matrix.
inline void TransposeMatrix4x4Vectorised(const Matrix4x4f* src, Matrix4x4f* dst)
{
    const float* s = src->m_Data;
    const __m128 c0 = _mm_loadu_ps(s + 0);
    const __m128 c1 = _mm_loadu_ps(s + 4);
    const __m128 c2 = _mm_loadu_ps(s + 8);
    const __m128 c3 = _mm_loadu_ps(s + 12);
    const __m128 t0 = _mm_unpacklo_ps(c0, c1); // c0.x c1.x c0.y c1.y
    const __m128 t1 = _mm_unpacklo_ps(c2, c3); // c2.x c3.x c2.y c3.y
    const __m128 t2 = _mm_unpackhi_ps(c0, c1); // c0.z c1.z c0.w c1.w
    const __m128 t3 = _mm_unpackhi_ps(c2, c3); // c2.z c3.z c2.w c3.w
    float* d = dst->m_Data;
    _mm_storeu_ps(d + 0, _mm_movelh_ps(t0, t1));
    _mm_storeu_ps(d + 4, _mm_movehl_ps(t1, t0));
    _mm_storeu_ps(d + 8, _mm_movelh_ps(t2, t3));
    _mm_storeu_ps(d + 12, _mm_movehl_ps(t3, t2));
}

#else

inline void MultiplyMatrices4x4Vectorised(const Matrix4x4f* lhs, const Matrix4x4f* rhs, Matrix4x4f* res)
{
    MultiplyMatrices4x4REF(lhs, rhs, res);
}

inline void TransposeMatrix4x4Vectorised(const Matrix4x4f* src, Matrix4x4f* dst)
{
    TransposeMatrix4x4REF(src, dst);
}

#endif

// The product every caller should use.
inline void MultiplyMatrices4x4(const Matrix4x4f* lhs, const Matrix4x4f* rhs, Matrix4x4f* res)
{
    MultiplyMatrices4x4Vectorised(lhs, rhs, res);
}

inline void TransposeMatrix4x4(const Matrix4x4f* src, Matrix4x4f* dst)
{
    TransposeMatrix4x4Vectorised(src, dst);
}

#include "Runtime/Graphics/Mesh/SkinningSSE2.h"

#include <cstring>
#include <emmintrin.h>

namespace
{
    // Exactly three lanes: two plain stores. A masked store (maskmovdqu) would
    // bypass the cache and cost more than the whole vertex.
    inline void Store3(void* dest, __m128 value)
    {
        _mm_storel_pi(static_cast<__m64*>(dest), value);
        _mm_store_ss(static_cast<float*>(dest) + 2, _mm_movehl_ps(value, value));
    }

    template<int bones>
    inline void Blend(const float* matrices, const uint8_t* record, __m128 c[4])
    {
        int index[4];
        std::memcpy(index, record + (bones == 1 ? 0 : 4 * bones), 4 * bones);
        if (bones == 1)
        {
            const float* m = matrices + 16 * index[0];
            for (int k = 0; k < 4; ++k)
                c[k] = _mm_load_ps(m + 4 * k);
            return;
        }
        __m128 weights = _mm_loadu_ps(reinterpret_cast<const float*>(record));
        __m128 w[4] = {_mm_shuffle_ps(weights, weights, _MM_SHUFFLE(0, 0, 0, 0)),
                       _mm_shuffle_ps(weights, weights, _MM_SHUFFLE(1, 1, 1, 1)),
                       _mm_shuffle_ps(weights, weights, _MM_SHUFFLE(2, 2, 2, 2)),
                       _mm_shuffle_ps(weights, weights, _MM_SHUFFLE(3, 3, 3, 3))};
        for (int k = 0; k < 4; ++k)
        {
            c[k] = _mm_mul_ps(w[0], _mm_load_ps(matrices + 16 * index[0] + 4 * k));
            for (int b = 1; b < bones; ++b)
                c[k] = _mm_add_ps(c[k], _mm_mul_ps(w[b], _mm_load_ps(matrices + 16 * index[b] + 4 * k)));
        }
    }

    // Sums in the general families' order, so all three paths agree.
    inline __m128 Rotate(const __m128 c[4], __m128 v)
    {
        __m128 x = _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0));
        __m128 y = _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1));
        __m128 z = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2));
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(c[0], x), _mm_mul_ps(c[1], y)), _mm_mul_ps(c[2], z));
    }

    template<int bones, bool normals, bool tangents>
    void Skin(const void* source, void* dest, const float* matrices, const void* influences, uint32_t count)
    {
        const int stride = tangents ? 40 : normals ? 24 : 12;
        const int recordSize = bones == 1 ? 4 : 16 * (bones / 2);
        const uint8_t* src = static_cast<const uint8_t*>(source);
        uint8_t* dst = static_cast<uint8_t*>(dest);
        const uint8_t* record = static_cast<const uint8_t*>(influences);
        do
        {
            __m128 c[4];
            Blend<bones>(matrices, record, c);
            __m128 p = _mm_loadu_ps(reinterpret_cast<const float*>(src));
            if (tangents)
            {
                // Every source lane is read before the first store, the third
                // 16-byte store ends at the vertex's end and each store
                // overwrites the lane the one before spilled into.
                __m128 n = _mm_loadu_ps(reinterpret_cast<const float*>(src + 12));
                __m128 t = _mm_loadu_ps(reinterpret_cast<const float*>(src + 24));
                __m128 r = Rotate(c, t);
                // w from the source, bit for bit.
                const __m128 mask = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
                _mm_storeu_ps(reinterpret_cast<float*>(dst), _mm_add_ps(Rotate(c, p), c[3]));
                _mm_storeu_ps(reinterpret_cast<float*>(dst + 12), Rotate(c, n));
                _mm_storeu_ps(reinterpret_cast<float*>(dst + 24), _mm_or_ps(_mm_and_ps(mask, r), _mm_andnot_ps(mask, t)));
            }
            else
            {
                Store3(dst, _mm_add_ps(Rotate(c, p), c[3]));
                if (normals)
                    Store3(dst + 12, Rotate(c, _mm_loadu_ps(reinterpret_cast<const float*>(src + 12))));
            }
            src += stride;
            dst += stride;
            record += recordSize;
        } while (--count != 0);
    }
}

#define DEFINE_SKIN_SSE2(Name, bones, normals, tangents)                                                         \
    extern "C" void Name(const void* source, void* dest, const float* matrices, const void* influences, uint32_t count) \
    {                                                                                                            \
        Skin<bones, normals, tangents>(source, dest, matrices, influences, count);                               \
    }

DEFINE_SKIN_SSE2(SkinSSE2_1Bone_Pos, 1, false, false)
DEFINE_SKIN_SSE2(SkinSSE2_2Bones_Pos, 2, false, false)
DEFINE_SKIN_SSE2(SkinSSE2_4Bones_Pos, 4, false, false)
DEFINE_SKIN_SSE2(SkinSSE2_1Bone_PosNormal, 1, true, false)
DEFINE_SKIN_SSE2(SkinSSE2_2Bones_PosNormal, 2, true, false)
DEFINE_SKIN_SSE2(SkinSSE2_4Bones_PosNormal, 4, true, false)
DEFINE_SKIN_SSE2(SkinSSE2_1Bone_PosNormalTan, 1, true, true)
DEFINE_SKIN_SSE2(SkinSSE2_2Bones_PosNormalTan, 2, true, true)
DEFINE_SKIN_SSE2(SkinSSE2_4Bones_PosNormalTan, 4, true, true)
#undef DEFINE_SKIN_SSE2

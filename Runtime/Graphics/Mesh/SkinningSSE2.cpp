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

    struct ColumnRegisters
    {
        __m128 c0, c1, c2, c3;
    };

    inline __m128 Broadcast(__m128 v, int lane)
    {
        switch (lane)
        {
            case 0: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0));
            case 1: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1));
            case 2: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2));
            default: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3));
        }
    }

    inline void AddWeighted(ColumnRegisters& m, __m128 w, const float* bone)
    {
        m.c0 = _mm_add_ps(m.c0, _mm_mul_ps(w, _mm_load_ps(bone)));
        m.c1 = _mm_add_ps(m.c1, _mm_mul_ps(w, _mm_load_ps(bone + 4)));
        m.c2 = _mm_add_ps(m.c2, _mm_mul_ps(w, _mm_load_ps(bone + 8)));
        m.c3 = _mm_add_ps(m.c3, _mm_mul_ps(w, _mm_load_ps(bone + 12)));
    }

    // Columns and weights as separate values and the bone loop unrolled, so
    // they stay in registers instead of going through the stack.
    template<int bones>
    inline ColumnRegisters Blend(const float* matrices, const uint8_t* record)
    {
        int index[bones];
        std::memcpy(index, record + (bones == 1 ? 0 : 4 * bones), sizeof(index));
        const float* first = matrices + 16 * index[0];
        if (bones == 1)
            return {_mm_load_ps(first), _mm_load_ps(first + 4), _mm_load_ps(first + 8), _mm_load_ps(first + 12)};
        const __m128 weights = _mm_loadu_ps(reinterpret_cast<const float*>(record));
        const __m128 w0 = Broadcast(weights, 0);
        ColumnRegisters m = {_mm_mul_ps(w0, _mm_load_ps(first)), _mm_mul_ps(w0, _mm_load_ps(first + 4)),
                             _mm_mul_ps(w0, _mm_load_ps(first + 8)), _mm_mul_ps(w0, _mm_load_ps(first + 12))};
#pragma GCC unroll 4
        for (int b = 1; b < bones; ++b)
            AddWeighted(m, Broadcast(weights, b), matrices + 16 * index[b]);
        return m;
    }

    // x·c0 + (y·c1 + z·c2): the kernels' fixed order. With matrices of
    // per-axis scales the zero products add exact zeros, so the general
    // families give the same bytes.
    inline __m128 Rotate(const ColumnRegisters& m, __m128 v)
    {
        return _mm_add_ps(_mm_mul_ps(m.c0, Broadcast(v, 0)),
                          _mm_add_ps(_mm_mul_ps(m.c1, Broadcast(v, 1)), _mm_mul_ps(m.c2, Broadcast(v, 2))));
    }

    // (x·c0 + c3) + (y·c1 + z·c2)
    inline __m128 TransformPoint(const ColumnRegisters& m, __m128 v)
    {
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(m.c0, Broadcast(v, 0)), m.c3),
                          _mm_add_ps(_mm_mul_ps(m.c1, Broadcast(v, 1)), _mm_mul_ps(m.c2, Broadcast(v, 2))));
    }

    // (a.x, a.y, a.z, b.x)
    inline __m128 XYZThenX(__m128 a, __m128 b)
    {
        __m128 zx = _mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 2, 2));
        return _mm_shuffle_ps(a, zx, _MM_SHUFFLE(2, 0, 1, 0));
    }

    // (a.x, a.y, a.z, b.w)
    inline __m128 XYZThenW(__m128 a, __m128 b)
    {
        __m128 zw = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 3, 2, 2));
        return _mm_shuffle_ps(a, zw, _MM_SHUFFLE(2, 0, 1, 0));
    }

    // (a.z, b.x, b.y, b.z)
    inline __m128 ZThenXYZ(__m128 a, __m128 b)
    {
        __m128 zx = _mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 2, 2));
        return _mm_shuffle_ps(zx, b, _MM_SHUFFLE(2, 1, 2, 0));
    }

    // (a.y, a.z, b.x, b.y)
    inline __m128 YZThenXY(__m128 a, __m128 b) { return _mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 0, 2, 1)); }

    // (a.z, a.w, b.x, b.y)
    inline __m128 ZWThenXY(__m128 a, __m128 b) { return _mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 0, 3, 2)); }

    template<bool stream>
    inline void Store16(uint8_t* dest, __m128 value)
    {
        if constexpr (stream)
            _mm_stream_ps(reinterpret_cast<float*>(dest), value);
        else
            _mm_storeu_ps(reinterpret_cast<float*>(dest), value);
    }

    // One deformed vertex in registers; only xyz of each channel is meaningful,
    // except the tangent, whose w is the source's.
    struct Deformed
    {
        __m128 p, n, t;
    };

    template<int bones, bool normals, bool tangents>
    inline Deformed Deform(const uint8_t* src, const float* matrices, const uint8_t* record)
    {
        const ColumnRegisters c = Blend<bones>(matrices, record);
        Deformed d;
        d.p = TransformPoint(c, _mm_loadu_ps(reinterpret_cast<const float*>(src)));
        if (normals)
            d.n = Rotate(c, _mm_loadu_ps(reinterpret_cast<const float*>(src + 12)));
        if (tangents)
        {
            // w from the source, bit for bit.
            __m128 t = _mm_loadu_ps(reinterpret_cast<const float*>(src + 24));
            d.t = XYZThenW(Rotate(c, t), t);
        }
        return d;
    }

    // Writes exactly the vertex's bytes. With tangents every store ends inside
    // the vertex and overwrites the lane the one before spilled into.
    template<bool normals, bool tangents>
    inline void StoreVertex(uint8_t* dst, const Deformed& d)
    {
        if (tangents)
        {
            _mm_storeu_ps(reinterpret_cast<float*>(dst), d.p);
            _mm_storeu_ps(reinterpret_cast<float*>(dst + 12), d.n);
            _mm_storeu_ps(reinterpret_cast<float*>(dst + 24), d.t);
        }
        else
        {
            Store3(dst, d.p);
            if (normals)
                Store3(dst + 12, d.n);
        }
    }

    // A group is the fewest whole vertices that fill whole 16-byte blocks:
    // four positions, or two vertices with normals (48 bytes), or two with
    // normals and tangents (80 bytes). Its blocks are packed in registers and
    // written once each, so an aligned group can be streamed past the cache
    // without the destination being read first.
    template<bool normals, bool tangents, bool stream>
    inline void StoreGroup(uint8_t* dst, const Deformed* v)
    {
        if (tangents)
        {
            Store16<stream>(dst, XYZThenX(v[0].p, v[0].n));
            Store16<stream>(dst + 16, YZThenXY(v[0].n, v[0].t));
            Store16<stream>(dst + 32, ZWThenXY(v[0].t, v[1].p));
            Store16<stream>(dst + 48, ZThenXYZ(v[1].p, v[1].n));
            Store16<stream>(dst + 64, v[1].t);
        }
        else
        {
            // The group's four three-float values in memory order.
            const __m128 a = v[0].p;
            const __m128 b = normals ? v[0].n : v[1].p;
            const __m128 c = normals ? v[1].p : v[2].p;
            const __m128 d = normals ? v[1].n : v[3].p;
            Store16<stream>(dst, XYZThenX(a, b));
            Store16<stream>(dst + 16, YZThenXY(b, c));
            Store16<stream>(dst + 32, ZThenXYZ(c, d));
        }
    }

    template<int bones, bool normals, bool tangents>
    struct Kernel
    {
        static const int kStride = tangents ? 40 : normals ? 24 : 12;
        static const int kGroup = normals ? 2 : 4;
        static const int kRecordSize = bones == 1 ? 4 : 16 * (bones / 2);
        static const int kPrefetchAhead = 512;

        const uint8_t* src;
        uint8_t* dst;
        const uint8_t* record;
        const float* matrices;

        void Single()
        {
            StoreVertex<normals, tangents>(dst, Deform<bones, normals, tangents>(src, matrices, record));
            src += kStride;
            dst += kStride;
            record += kRecordSize;
        }

        template<bool stream>
        void Groups(uint32_t groups)
        {
            for (; groups != 0; --groups)
            {
                // Sources are read once: fetch ahead without keeping them.
                _mm_prefetch(reinterpret_cast<const char*>(src) + kPrefetchAhead, _MM_HINT_NTA);
                _mm_prefetch(reinterpret_cast<const char*>(record) + kPrefetchAhead, _MM_HINT_NTA);
                // Every source lane of the group is read before its first store.
                Deformed v[kGroup];
#pragma GCC unroll 4
                for (int i = 0; i < kGroup; ++i)
                    v[i] = Deform<bones, normals, tangents>(src + i * kStride, matrices, record + i * kRecordSize);
                StoreGroup<normals, tangents, stream>(dst, v);
                src += kGroup * kStride;
                dst += kGroup * kStride;
                record += kGroup * kRecordSize;
            }
        }

        void Run(uint32_t count)
        {
            // Single vertices up to the first that starts a 16-byte block; a
            // destination that never gets there takes unaligned group stores.
            uint32_t lead = 0;
            while (lead < kGroup && ((reinterpret_cast<uintptr_t>(dst) + lead * kStride) & 15) != 0)
                ++lead;
            const bool stream = lead < kGroup;
            if (!stream || lead > count)
                lead = 0;
            count -= lead;
            for (; lead != 0; --lead)
                Single();
            if (stream)
                Groups<true>(count / kGroup);
            else
                Groups<false>(count / kGroup);
            for (count %= kGroup; count != 0; --count)
                Single();
            // Streamed stores are weakly ordered: make them visible before
            // the job reports done.
            if (stream)
                _mm_sfence();
        }
    };

    template<int bones, bool normals, bool tangents>
    void Skin(const void* source, void* dest, const float* matrices, const void* influences, uint32_t count)
    {
        Kernel<bones, normals, tangents> kernel{static_cast<const uint8_t*>(source), static_cast<uint8_t*>(dest),
                                                static_cast<const uint8_t*>(influences), matrices};
        kernel.Run(count);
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

/*
 * Deforms vertices with SSE2 by blending each vertex's bone matrices into four columns and
 * multiplying the position, normal and tangent by them. SkinMeshMathLib checks the bone indices,
 * then the strides and offsets, and picks a template instance by bone count and channels; a record
 * that does not fit goes to the scalar SkinMesh instead. Vertices are written in ascending order
 * because a 16-byte store can run into the next packed vertex, whose own turn then overwrites the
 * spill.
 */
#include "Runtime/Graphics/Mesh/MeshSkinning.h"

#include <cstring>
#include <emmintrin.h>
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // The last vertex is deformed in scratch so no 16-byte access passes the
    // end of either buffer.
    const int kScratchVertexSize = 48;

    struct Columns
    {
        __m128 c[4];
    };

    // The aligned load needs an address that is a multiple of 16, so the bone matrix array must
    // start on such a boundary. Column 3, the translation, starts at float 12.
    inline __m128 LoadColumn(const Matrix4x4f& m, int column) { return _mm_load_ps(m.GetPtr() + column * 4); }

    // Column c of the pose is the weighted sum of column c of each bone. The products are added in
    // influence order, as VertexPose does in the scalar family, so rounding agrees. One bone takes
    // its matrix as it is, without any weight.
    template<int bones>
    inline void BlendColumns(const SkinMeshInfo& info, const uint8_t* influence, Columns& out)
    {
        const Matrix4x4f* matrices = info.boneMatrices;
        if constexpr (bones == 1)
        {
            const Matrix4x4f& m = matrices[*reinterpret_cast<const int*>(influence)];
            for (int c = 0; c < 4; ++c)
                out.c[c] = LoadColumn(m, c);
        }
        else
        {
            const float* weight;
            const int* index;
            if constexpr (bones == 2)
            {
                const BoneInfluence2* in = reinterpret_cast<const BoneInfluence2*>(influence);
                weight = in->weight;
                index = in->boneIndex;
            }
            else
            {
                const BoneInfluence* in = reinterpret_cast<const BoneInfluence*>(influence);
                weight = in->weight;
                index = in->boneIndex;
            }
            __m128 w0 = _mm_set1_ps(weight[0]);
            __m128 w1 = _mm_set1_ps(weight[1]);
            for (int c = 0; c < 4; ++c)
                out.c[c] = _mm_add_ps(_mm_mul_ps(LoadColumn(matrices[index[0]], c), w0),
                                      _mm_mul_ps(LoadColumn(matrices[index[1]], c), w1));
            for (int k = 2; k < bones; ++k)
            {
                __m128 w = _mm_set1_ps(weight[k]);
                for (int c = 0; c < 4; ++c)
                    out.c[c] = _mm_add_ps(out.c[c], _mm_mul_ps(LoadColumn(matrices[index[k]], c), w));
            }
        }
    }

    // Lanes 0-2 from the result, lane 3 from the source value.
    inline __m128 KeepFourth(__m128 result, __m128 source)
    {
        // _mm_set_epi32 names the highest lane first, so the 0 falls in lane 3 and the three -1
        // values select lanes 0 to 2.
        const __m128 mask = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
        return _mm_or_ps(_mm_and_ps(mask, result), _mm_andnot_ps(mask, source));
    }

    // Adds (x + y) + z in the order of TransformVector; another grouping could change the low
    // bits. Column 3 is left out, so the caller adds the translation for positions. Lane 3 holds a
    // by-product that KeepFourth discards.
    inline __m128 Rotate(const Columns& m, __m128 v)
    {
        __m128 x = _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0));
        __m128 y = _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1));
        __m128 z = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2));
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(m.c[0], x), _mm_mul_ps(m.c[1], y)), _mm_mul_ps(m.c[2], z));
    }

    // With packed channels the order of the stores matters. The position store at 0 also covers
    // bytes 12 to 15, where a normal at offset 12 begins, and puts the source's x there; the
    // normal store then replaces it with the deformed x. The normal's spill into a tangent at 24
    // is replaced in the same way.
    template<int bones, bool normals, bool tangents>
    inline void SkinVertex(const SkinMeshInfo& info, const uint8_t* src, uint8_t* dst, const uint8_t* influence)
    {
        Columns m;
        BlendColumns<bones>(info, influence, m);
        __m128 p = _mm_loadu_ps(reinterpret_cast<const float*>(src));
        _mm_storeu_ps(reinterpret_cast<float*>(dst), KeepFourth(_mm_add_ps(Rotate(m, p), m.c[3]), p));
        if constexpr (normals)
        {
            __m128 n = _mm_loadu_ps(reinterpret_cast<const float*>(src + info.normalOffset));
            _mm_storeu_ps(reinterpret_cast<float*>(dst + info.normalOffset), KeepFourth(Rotate(m, n), n));
        }
        if constexpr (tangents)
        {
            __m128 t = _mm_loadu_ps(reinterpret_cast<const float*>(src + info.tangentOffset));
            _mm_storeu_ps(reinterpret_cast<float*>(dst + info.tangentOffset), KeepFourth(Rotate(m, t), t));
        }
    }

    // Bytes from one vertex's influence record to the next: one int, two weights and two indices,
    // or four of each.
    template<int bones>
    constexpr int InfluenceSize()
    {
        return bones == 1 ? 4 : bones == 2 ? 16 : 32;
    }

    template<int bones, bool normals, bool tangents>
    void SkinVertices(SkinMeshInfo& info)
    {
        int count = info.vertexCount;
        if (count < 1)
            return;
        const uint8_t* src = info.sourceVertices;
        uint8_t* dst = info.destVertices;
        const uint8_t* influence = static_cast<const uint8_t*>(info.influences);
        for (int v = 0; v < count - 1; ++v)
        {
            SkinVertex<bones, normals, tangents>(info, src, dst, influence);
            src += info.sourceStride;
            dst += info.destStride;
            influence += InfluenceSize<bones>();
        }
        // Zeroed so that lanes read beyond a short source stride are defined: a 12-byte vertex
        // gives 0 as its fourth float.
        alignas(16) uint8_t sourceScratch[kScratchVertexSize] = {};
        alignas(16) uint8_t destScratch[kScratchVertexSize] = {};
        std::memcpy(sourceScratch, src, info.sourceStride);
        // Bytes no channel store reaches keep what the destination held.
        std::memcpy(destScratch, dst, info.destStride);
        SkinVertex<bones, normals, tangents>(info, sourceScratch, destScratch, influence);
        std::memcpy(dst, destScratch, info.destStride);
    }

    // Every 16-byte access of a channel must stay inside one scratch vertex.
    bool FitsScratchVertex(const SkinMeshInfo& info)
    {
        if (info.sourceStride < 12 || info.sourceStride > kScratchVertexSize || info.destStride < 12 ||
            info.destStride > kScratchVertexSize)
            return false;
        // Offset 32 is the largest accepted, since 32 + 16 = 48.
        if (info.deformNormals && (info.normalOffset < 0 || info.normalOffset + 16 > kScratchVertexSize))
            return false;
        // The tangent offset matters only along with normals, because SkinWithBonesMathLib ignores
        // tangents when normals are off.
        if (info.deformNormals && info.deformTangents &&
            (info.tangentOffset < 0 || info.tangentOffset + 16 > kScratchVertexSize))
            return false;
        return true;
    }

    template<int bones>
    void SkinWithBonesMathLib(SkinMeshInfo& info)
    {
        if (!info.deformNormals)
            SkinGenericMathLib<bones, false, false>(info);
        else if (info.deformTangents)
            SkinGenericMathLib<bones, true, true>(info);
        else
            SkinGenericMathLib<bones, true, false>(info);
    }
}

template<int bones, bool normals, bool tangents>
void SkinGenericMathLib(SkinMeshInfo& info)
{
    SkinVertices<bones, normals, tangents>(info);
}

// The header only declares the template, so a combination used from another source file must be
// instantiated here. Tangents without normals have no instance.
template void SkinGenericMathLib<1, true, true>(SkinMeshInfo&);
template void SkinGenericMathLib<2, true, true>(SkinMeshInfo&);
template void SkinGenericMathLib<4, true, true>(SkinMeshInfo&);
template void SkinGenericMathLib<1, true, false>(SkinMeshInfo&);
template void SkinGenericMathLib<2, true, false>(SkinMeshInfo&);
template void SkinGenericMathLib<4, true, false>(SkinMeshInfo&);
template void SkinGenericMathLib<2, false, false>(SkinMeshInfo&);
template void SkinGenericMathLib<4, false, false>(SkinMeshInfo&);
template void SkinGenericMathLib<1, false, false>(SkinMeshInfo&);

void SkinMeshMathLib(SkinMeshInfo& info)
{
    int n = info.weightsPerVertex;
    if (n != 1 && n != 2 && n != 4)
        return;
    if (!SkinMeshInfoBoneIndicesValid(info))
    {
        AssertString("Skinned mesh bone index out of range");
        return;
    }
    // The stride check guards the two memcpy calls into scratch, so it must come before the
    // kernels. The vertices are still skinned, by the scalar path.
    if (!FitsScratchVertex(info))
    {
        AssertString("Skinned vertex strides and offsets must fit a 48-byte vertex");
        SkinMesh(info);
        return;
    }
    switch (n)
    {
        case 1: SkinWithBonesMathLib<1>(info); break;
        case 2: SkinWithBonesMathLib<2>(info); break;
        default: SkinWithBonesMathLib<4>(info); break;
    }
}

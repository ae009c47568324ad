#include "Runtime/Graphics/Mesh/MeshSkinning.h"

#include <cstring>
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // Rows summed ((m0 x + m1 y) + m2 z) (+ t) over a column-major pose: the
    // SIMD family sums its columns in the same order, so both agree to the
    // bit without FMA.
    inline void TransformVector(const float* m, const float* in, float* out)
    {
        const float x = in[0], y = in[1], z = in[2];
        out[0] = (m[0] * x + m[4] * y) + m[8] * z;
        out[1] = (m[1] * x + m[5] * y) + m[9] * z;
        out[2] = (m[2] * x + m[6] * y) + m[10] * z;
    }

    inline void TransformPoint(const float* m, const float* in, float* out)
    {
        TransformVector(m, in, out);
        out[0] += m[12];
        out[1] += m[13];
        out[2] += m[14];
    }

    // Vertex data need not be aligned for floats: go through memcpy.
    inline void Load3(const uint8_t* p, float* v) { std::memcpy(v, p, 12); }
    inline void Store3(uint8_t* p, const float* v) { std::memcpy(p, v, 12); }

    // The vertex's pose: the bone's own matrix for one bone, else the blend
    // into pose, summed in bone order like the SIMD families. All 16 elements
    // are blended (the bottom row is never read) so the compiler can blend
    // four at a time.
    template<int bones>
    inline const float* VertexPose(float* pose, const Matrix4x4f* matrices,
                                   const void* influences, int vertex)
    {
        if constexpr (bones == 1)
            return matrices[static_cast<const int*>(influences)[vertex]].GetPtr();
        else
        {
            const float* weight;
            const int* index;
            if constexpr (bones == 2)
            {
                weight = static_cast<const BoneInfluence2*>(influences)[vertex].weight;
                index = static_cast<const BoneInfluence2*>(influences)[vertex].boneIndex;
            }
            else
            {
                weight = static_cast<const BoneInfluence*>(influences)[vertex].weight;
                index = static_cast<const BoneInfluence*>(influences)[vertex].boneIndex;
            }
            const float* first = matrices[index[0]].GetPtr();
            for (int e = 0; e < 16; ++e)
                pose[e] = first[e] * weight[0];
            for (int k = 1; k < bones; ++k)
            {
                const float* other = matrices[index[k]].GetPtr();
                for (int e = 0; e < 16; ++e)
                    pose[e] += other[e] * weight[k];
            }
            return pose;
        }
    }
}

template<int bones, bool normals, bool tangents>
void SkinGeneric(SkinMeshInfo& info)
{
    // Locals: the vertex stores are byte stores that may alias the record,
    // whose fields would otherwise be read again after each of them.
    const uint8_t* src = info.sourceVertices;
    uint8_t* dst = info.destVertices;
    const Matrix4x4f* matrices = info.boneMatrices;
    const void* influences = info.influences;
    const int vertexCount = info.vertexCount;
    const int sourceStride = info.sourceStride;
    const int destStride = info.destStride;
    const int normalOffset = info.normalOffset;
    const int tangentOffset = info.tangentOffset;
    for (int v = 0; v < vertexCount; ++v, src += sourceStride, dst += destStride)
    {
        alignas(16) float blended[16];
        const float* pose = VertexPose<bones>(blended, matrices, influences, v);
        float in[3], out[3];
        Load3(src, in);
        TransformPoint(pose, in, out);
        Store3(dst, out);
        if constexpr (normals)
        {
            Load3(src + normalOffset, in);
            TransformVector(pose, in, out);
            Store3(dst + normalOffset, out);
        }
        if constexpr (tangents)
        {
            Load3(src + tangentOffset, in);
            TransformVector(pose, in, out);
            Store3(dst + tangentOffset, out);
            std::memcpy(dst + tangentOffset + 12, src + tangentOffset + 12, 4);
        }
    }
}

template void SkinGeneric<1, true, true>(SkinMeshInfo&);
template void SkinGeneric<2, true, true>(SkinMeshInfo&);
template void SkinGeneric<4, true, true>(SkinMeshInfo&);
template void SkinGeneric<1, true, false>(SkinMeshInfo&);
template void SkinGeneric<2, true, false>(SkinMeshInfo&);
template void SkinGeneric<4, true, false>(SkinMeshInfo&);
template void SkinGeneric<1, false, false>(SkinMeshInfo&);
template void SkinGeneric<2, false, false>(SkinMeshInfo&);
template void SkinGeneric<4, false, false>(SkinMeshInfo&);

namespace
{
    // An index outside 0 to last sets the top bit of either itself or
    // last - index; OR-ing both over every index leaves one test at the end
    // and a loop without branches.
    template<int bones>
    bool BoneIndicesUpTo(const void* influences, int vertexCount, uint32_t last)
    {
        uint32_t outside = 0;
        for (int v = 0; v < vertexCount; ++v)
        {
            const int* index;
            if constexpr (bones == 1)
                index = &static_cast<const int*>(influences)[v];
            else if constexpr (bones == 2)
                index = static_cast<const BoneInfluence2*>(influences)[v].boneIndex;
            else
                index = static_cast<const BoneInfluence*>(influences)[v].boneIndex;
            for (int k = 0; k < bones; ++k)
                outside |= uint32_t(index[k]) | (last - uint32_t(index[k]));
        }
        return (outside >> 31) == 0;
    }
}

bool SkinMeshInfoBoneIndicesValid(const SkinMeshInfo& info)
{
    if (info.vertexCount <= 0)
        return true;
    if (info.boneCount <= 0)
        return info.weightsPerVertex != 1 && info.weightsPerVertex != 2 && info.weightsPerVertex != 4;
    const uint32_t last = uint32_t(info.boneCount - 1);
    switch (info.weightsPerVertex)
    {
        case 1: return BoneIndicesUpTo<1>(info.influences, info.vertexCount, last);
        case 2: return BoneIndicesUpTo<2>(info.influences, info.vertexCount, last);
        case 4: return BoneIndicesUpTo<4>(info.influences, info.vertexCount, last);
        default: return true;
    }
}

namespace
{
    template<int bones>
    void SkinWithBones(SkinMeshInfo& info)
    {
        if (!info.deformNormals)
            SkinGeneric<bones, false, false>(info);
        else if (info.deformTangents)
            SkinGeneric<bones, true, true>(info);
        else
            SkinGeneric<bones, true, false>(info);
    }
}

void SkinMesh(SkinMeshInfo& info)
{
    // The renderer checks bone indices before it builds a record; one it
    // missed is reported and nothing is read through it.
    if (!SkinMeshInfoBoneIndicesValid(info))
    {
        AssertString("Skinned mesh bone index out of range");
        return;
    }
    switch (info.weightsPerVertex)
    {
        case 1: SkinWithBones<1>(info); break;
        case 2: SkinWithBones<2>(info); break;
        case 4: SkinWithBones<4>(info); break;
        default: break;
    }
}

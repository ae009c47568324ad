#include "Runtime/Graphics/Mesh/MeshSkinning.h"

#include <cstring>
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // Rows summed ((m0 x + m1 y) + m2 z) (+ t): the SIMD family sums its
    // columns in the same order, so both agree to the bit without FMA.
    inline void TransformPoint(const Matrix4x4f& m, const float* in, float* out)
    {
        float x = in[0], y = in[1], z = in[2];
        for (int r = 0; r < 3; ++r)
            out[r] = ((m[r] * x + m[r + 4] * y) + m[r + 8] * z) + m[r + 12];
    }

    inline void TransformVector(const Matrix4x4f& m, const float* in, float* out)
    {
        float x = in[0], y = in[1], z = in[2];
        for (int r = 0; r < 3; ++r)
            out[r] = (m[r] * x + m[r + 4] * y) + m[r + 8] * z;
    }

    // Vertex data need not be aligned for floats: go through memcpy.
    inline void Load3(const uint8_t* p, float* v) { std::memcpy(v, p, 12); }
    inline void Store3(uint8_t* p, const float* v) { std::memcpy(p, v, 12); }

    template<int bones>
    const Matrix4x4f* VertexMatrix(const SkinMeshInfo& info, int vertex, Matrix4x4f& scratch)
    {
        const Matrix4x4f* matrices = info.boneMatrices;
        if constexpr (bones == 1)
            return &matrices[static_cast<const int*>(info.influences)[vertex]];
        else if constexpr (bones == 2)
        {
            const BoneInfluence2& in = static_cast<const BoneInfluence2*>(info.influences)[vertex];
            const Matrix4x4f& m0 = matrices[in.boneIndex[0]];
            const Matrix4x4f& m1 = matrices[in.boneIndex[1]];
            for (int i = 0; i < 16; ++i)
                scratch[i] = m0[i] * in.weight[0] + m1[i] * in.weight[1];
            return &scratch;
        }
        else
            return CalculateSkinPose(scratch, 4, matrices, nullptr, nullptr,
                                     &static_cast<const BoneInfluence*>(info.influences)[vertex]);
    }
}

const Matrix4x4f* CalculateSkinPose(Matrix4x4f& scratch, int weightsPerVertex, const Matrix4x4f* boneMatrices,
                                    const int* boneIndex, const BoneInfluence2* influence2,
                                    const BoneInfluence* influence4)
{
    if (weightsPerVertex == 1)
        return &boneMatrices[*boneIndex];
    if (weightsPerVertex != 2 && weightsPerVertex != 4)
        return nullptr;
    const float* weight = weightsPerVertex == 2 ? influence2->weight : influence4->weight;
    const int* index = weightsPerVertex == 2 ? influence2->boneIndex : influence4->boneIndex;
    // Upper 3x3 and translation only; the bottom row is never read.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 3; ++row)
        {
            int e = row + column * 4;
            float sum = boneMatrices[index[0]][e] * weight[0] + boneMatrices[index[1]][e] * weight[1];
            for (int k = 2; k < weightsPerVertex; ++k)
                sum = sum + boneMatrices[index[k]][e] * weight[k];
            scratch[e] = sum;
        }
    return &scratch;
}

template<int bones, bool normals, bool tangents>
void SkinGeneric(SkinMeshInfo& info)
{
    const uint8_t* src = info.sourceVertices;
    uint8_t* dst = info.destVertices;
    Matrix4x4f scratch;
    for (int v = 0; v < info.vertexCount; ++v, src += info.sourceStride, dst += info.destStride)
    {
        const Matrix4x4f& m = *VertexMatrix<bones>(info, v, scratch);
        float in[3], out[3];
        Load3(src, in);
        TransformPoint(m, in, out);
        Store3(dst, out);
        if constexpr (normals)
        {
            Load3(src + info.normalOffset, in);
            TransformVector(m, in, out);
            Store3(dst + info.normalOffset, out);
        }
        if constexpr (tangents)
        {
            Load3(src + info.tangentOffset, in);
            TransformVector(m, in, out);
            Store3(dst + info.tangentOffset, out);
            std::memcpy(dst + info.tangentOffset + 12, src + info.tangentOffset + 12, 4);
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

bool SkinMeshInfoBoneIndicesValid(const SkinMeshInfo& info)
{
    int n = info.weightsPerVertex;
    if (n != 1 && n != 2 && n != 4)
        return true;
    for (int v = 0; v < info.vertexCount; ++v)
    {
        const int* index;
        if (n == 1)
            index = &static_cast<const int*>(info.influences)[v];
        else if (n == 2)
            index = static_cast<const BoneInfluence2*>(info.influences)[v].boneIndex;
        else
            index = static_cast<const BoneInfluence*>(info.influences)[v].boneIndex;
        for (int k = 0; k < n; ++k)
            if (index[k] < 0 || index[k] >= info.boneCount)
                return false;
    }
    return true;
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

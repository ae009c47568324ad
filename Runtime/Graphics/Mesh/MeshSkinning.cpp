#include "Runtime/Graphics/Mesh/MeshSkinning.h"

#include <cstring>
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // The upper 3x4 part of a pose, held in locals: the vertex stores are byte
    // stores that may alias the matrices, so anything read through a pointer
    // would be read again after each of them.
    struct Pose3x4
    {
        explicit Pose3x4(const float* m)
            : m0(m[0]), m1(m[1]), m2(m[2]), m4(m[4]), m5(m[5]), m6(m[6]), m8(m[8]), m9(m[9]), m10(m[10]),
              m12(m[12]), m13(m[13]), m14(m[14])
        {
        }

        // Rows summed ((m0 x + m1 y) + m2 z) (+ t): the SIMD family sums its
        // columns in the same order, so both agree to the bit without FMA.
        // Adds weight times the other pose's upper part, element by element.
        void AddScaled(const float* m, float weight)
        {
            m0 += m[0] * weight; m1 += m[1] * weight; m2 += m[2] * weight;
            m4 += m[4] * weight; m5 += m[5] * weight; m6 += m[6] * weight;
            m8 += m[8] * weight; m9 += m[9] * weight; m10 += m[10] * weight;
            m12 += m[12] * weight; m13 += m[13] * weight; m14 += m[14] * weight;
        }

        void Scale(float weight)
        {
            m0 *= weight; m1 *= weight; m2 *= weight;
            m4 *= weight; m5 *= weight; m6 *= weight;
            m8 *= weight; m9 *= weight; m10 *= weight;
            m12 *= weight; m13 *= weight; m14 *= weight;
        }

        void TransformVector(const float* in, float* out) const
        {
            const float x = in[0], y = in[1], z = in[2];
            out[0] = (m0 * x + m4 * y) + m8 * z;
            out[1] = (m1 * x + m5 * y) + m9 * z;
            out[2] = (m2 * x + m6 * y) + m10 * z;
        }

        void TransformPoint(const float* in, float* out) const
        {
            TransformVector(in, out);
            out[0] += m12;
            out[1] += m13;
            out[2] += m14;
        }

        float m0, m1, m2, m4, m5, m6, m8, m9, m10, m12, m13, m14;
    };

    // Vertex data need not be aligned for floats: go through memcpy.
    inline void Load3(const uint8_t* p, float* v) { std::memcpy(v, p, 12); }
    inline void Store3(uint8_t* p, const float* v) { std::memcpy(p, v, 12); }

    // The vertex's blended pose, summed in bone order like CalculateSkinPose
    // and the SIMD families.
    template<int bones>
    Pose3x4 VertexPose(const Matrix4x4f* matrices, const void* influences, int vertex)
    {
        if constexpr (bones == 1)
            return Pose3x4(matrices[static_cast<const int*>(influences)[vertex]].GetPtr());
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
            Pose3x4 pose(matrices[index[0]].GetPtr());
            pose.Scale(weight[0]);
            for (int k = 1; k < bones; ++k)
                pose.AddScaled(matrices[index[k]].GetPtr(), weight[k]);
            return pose;
        }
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
    // Locals, for the same reason as Pose3x4.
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
        const Pose3x4 pose = VertexPose<bones>(matrices, influences, v);
        float in[3], out[3];
        Load3(src, in);
        pose.TransformPoint(in, out);
        Store3(dst, out);
        if constexpr (normals)
        {
            Load3(src + normalOffset, in);
            pose.TransformVector(in, out);
            Store3(dst + normalOffset, out);
        }
        if constexpr (tangents)
        {
            Load3(src + tangentOffset, in);
            pose.TransformVector(in, out);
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

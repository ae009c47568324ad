/*
 * Picks one of nine kernels by vertex layout and bones per vertex, runs it over every vertex but
 * the last, and sends the last one through padded stack buffers. The checks that can return false
 * all come before the first kernel call, so a refusal leaves the destination as it was.
 */
#include "Runtime/Graphics/Mesh/SkinningSSE2.h"
#include "Runtime/Graphics/Mesh/SkinMeshInfo.h"
#include <cstring>

bool SkinMeshOptimizedSSE2(SkinMeshInfo& info)
{
    static const SkinSSE2Kernel kKernels[3][4] = {
        {SkinSSE2_1Bone_Pos, SkinSSE2_2Bones_Pos, nullptr, SkinSSE2_4Bones_Pos},
        {SkinSSE2_1Bone_PosNormal, SkinSSE2_2Bones_PosNormal, nullptr, SkinSSE2_4Bones_PosNormal},
        {SkinSSE2_1Bone_PosNormalTan, SkinSSE2_2Bones_PosNormalTan, nullptr, SkinSSE2_4Bones_PosNormalTan},
    };
    if (info.deformTangents && !info.deformNormals)
        return false;
    int row = info.deformTangents ? 2 : info.deformNormals ? 1 : 0;
    // The kernels read and write their fixed layout; the last vertex's
    // scratch copies hold no more.
    static const int kLayoutBytes[3] = {12, 24, 40};
    if (info.sourceStride != kLayoutBytes[row] || info.destStride != kLayoutBytes[row])
        return false;
    // Zero weights wrap to a huge unsigned value, so one range test rejects counts below 1 and
    // above 4; a count of 3 lands on a null entry.
    unsigned column = unsigned(info.weightsPerVertex - 1);
    if (column >= 4 || kKernels[row][column] == nullptr)
        return false;
    SkinSSE2Kernel kernel = kKernels[row][column];
    const float* matrices = info.boneMatrices->GetPtr();
    if (info.vertexCount >= 2)
        kernel(info.sourceVertices, info.destVertices, matrices, info.influences, uint32_t(info.vertexCount - 1));
    if (info.vertexCount <= 0)
        return true;
    // The last vertex goes through scratch: the 16-byte loads stay inside.
    const int last = info.vertexCount - 1;
    const int recordSize = info.weightsPerVertex == 4 ? 32 : info.weightsPerVertex == 2 ? 16 : 4;
    // A lone PosNormal vertex has 24 bytes, but loading its normal reads bytes 12 to 27; the
    // 48-byte buffer covers that overrun.
    alignas(16) uint8_t source[48] = {};
    alignas(16) uint8_t dest[48] = {};
    std::memcpy(source, info.sourceVertices + last * info.sourceStride, info.sourceStride);
    kernel(source, dest, matrices, static_cast<const uint8_t*>(info.influences) + last * recordSize, 1);
    std::memcpy(info.destVertices + last * info.destStride, dest, info.destStride);
    return true;
}

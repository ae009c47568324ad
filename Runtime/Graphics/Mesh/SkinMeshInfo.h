#pragma once
// One CPU deformation of a skinned mesh: blend shapes, then one, two or four
// bones per vertex, from a source vertex stream into a destination.
#include <cstdint>
#include "Runtime/Core/Hook.h"
#include "Runtime/Graphics/Mesh/GeometryJobData.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Math/Matrix4x4.h"

class SharedMeshData;
class BlendShapeData;

struct BoneInfluence2
{
    float weight[2];
    int boneIndex[2];
};

struct BoneInfluence
{
    float weight[4];
    int boneIndex[4];
};

// The head of the block SkinMeshInfo::Allocate hands out; bone matrices start
// at kHeadSize. Fields are grouped by size so the head fits in 128 bytes with
// 64-bit pointers; strides and offsets are 16-bit since a skinned vertex is at
// most 48 bytes.
struct SkinMeshInfo
{
    static const int kHeadSize = 128;

    GeometryJobData geometryJob;
    const void* influences;
    const uint8_t* sourceVertices;
    uint8_t* destVertices;
    Matrix4x4f* boneMatrices;
    float* blendShapeWeights;
    const BlendShapeData* blendShapes;
    void* gpuSourceBuffer;
    SharedMeshData* meshDataRef;
    JobFence poseFence;
    int boneCount;
    int vertexCount;
    int blendShapeWeightCount;
    int16_t sourceStride;
    int16_t destStride;
    int16_t normalOffset;
    int16_t tangentOffset;
    int8_t weightsPerVertex;
    bool deformNormals;
    bool deformTangents;
    bool skinOnGpu;

    SkinMeshInfo();

    static SkinMeshInfo* Allocate(int boneCount, int blendShapeWeightCount);
    // Waits for the pose, drops the mesh data reference and frees the block.
    static void Deallocate(SkinMeshInfo* info);
};
static_assert(sizeof(SkinMeshInfo) <= SkinMeshInfo::kHeadSize, "the bone matrices follow the head");

// Fills buffer (vertexCount x sourceStride bytes) with the source vertices plus
// the weighted blend-shape deltas. The mesh installs it; without it the buffer
// holds the source vertices unchanged.
typedef void (*ApplyBlendShapesFunc)(const SkinMeshInfo& info, uint8_t* buffer);
extern HookSlot<ApplyBlendShapesFunc> gApplyBlendShapesHook;

// The bone step of DeformSkinnedMesh: SkinMeshMathLib unless replaced (null
// puts it back). Benchmarks run other kernels through the whole skinning pass.
typedef void (*SkinMeshFunc)(SkinMeshInfo& info);
extern HookSlot<SkinMeshFunc> gSkinMeshHook;

// Blend shapes and skinning of one record into destVertices; the caller keeps
// the record.
void DeformSkinnedMesh(SkinMeshInfo& info);
// The job form: deforms into the geometry job's vertex range when there is one,
// then releases and frees the record.
void DeformSkinnedMeshJob(SkinMeshInfo* info);

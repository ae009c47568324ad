#pragma once
// Blend trees: nodes whose leaves are clips of the animation set and whose
// inner nodes split their weight among their children by one or two float
// parameters, or by one parameter per child. Evaluating a tree lists the
// clips to play with their weights and gives the state's blended duration.
// Trees come from data: IsValidBlendTree says whether one can be trusted, and
// the evaluation itself never reads or writes outside its arrays.
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/Blobification/OffsetPtr.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/memory/Allocator.h"

#include <cstdint>

namespace kinetra
{
namespace animation
{
struct AnimationSet;

enum BlendTreeType : std::uint32_t
{
    kBlend1d = 0,
    kBlendSimpleDirectional2d = 1,
    kBlendFreeformDirectional2d = 2,
    kBlendFreeformCartesian2d = 3,
    kBlendDirect = 4
};

const std::uint32_t kBlendTreeNoClip = 0xFFFFFFFFu;
const std::uint32_t kBlendTreeNoParameter = 0xFFFFFFFFu;

struct Blend1dDataConstant
{
    std::uint32_t m_ChildThresholdCount = 0;
    OffsetPtr<float> m_ChildThresholdArray;
};

struct MotionNeighborList
{
    std::uint32_t m_NeighborCount = 0;
    OffsetPtr<std::uint32_t> m_NeighborArray;
};

struct Blend2dDataConstant
{
    std::uint32_t m_ChildPositionCount = 0;
    OffsetPtr<Vector2f> m_ChildPositionArray;
    std::uint32_t m_ChildMagnitudeCount = 0;
    OffsetPtr<float> m_ChildMagnitudeArray;
    std::uint32_t m_ChildPairVectorCount = 0;
    OffsetPtr<Vector2f> m_ChildPairVectorArray;
    std::uint32_t m_ChildPairAvgMagInvCount = 0;
    OffsetPtr<float> m_ChildPairAvgMagInvArray;
    std::uint32_t m_ChildNeighborListCount = 0;
    OffsetPtr<MotionNeighborList> m_ChildNeighborListArray;
};

struct BlendDirectDataConstant
{
    std::uint32_t m_ChildBlendEventIDCount = 0;
    OffsetPtr<std::uint32_t> m_ChildBlendEventIDArray;
    bool m_NormalizedBlendValues = false;
};

struct BlendTreeNodeConstant
{
    std::uint32_t m_BlendType = kBlend1d;
    std::uint32_t m_BlendEventID = kBlendTreeNoParameter;
    std::uint32_t m_BlendEventYID = kBlendTreeNoParameter;
    std::uint32_t m_ChildCount = 0;
    OffsetPtr<std::uint32_t> m_ChildIndices;
    OffsetPtr<Blend1dDataConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    OffsetPtr<BlendDirectDataConstant> m_BlendDirectData;
    std::uint32_t m_ClipID = kBlendTreeNoClip;
    float m_Duration = 0.0f;
    float m_CycleOffset = 0.0f;
    bool m_Mirror = false;
};

struct BlendTreeConstant
{
    std::uint32_t m_NodeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;
};

struct BlendTreeInput
{
    const ValueArrayConstant* m_ValuesConstant = nullptr;
    const ValueArray* m_Values = nullptr;
};

struct BlendTreeLeafOutput
{
    float m_BlendValue = 0.0f;
    std::uint32_t m_ID = 0;
    float m_Reverse = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
    std::uint32_t m_OutputIndex = 0;
};

struct BlendTreeOutput
{
    BlendTreeLeafOutput* m_OutputBlendArray = nullptr;
    std::uint32_t m_MaxBlendCount = 0;
    float m_Duration = 0.0f;
};

struct BlendTreeWorkspace
{
    float* m_NodeWeights = nullptr;
    float* m_ChildWeights = nullptr;
    std::int32_t* m_ChildCrops = nullptr;
    Vector2f* m_ChildInputVectors = nullptr;
    // Entries of each array.
    std::uint32_t m_Count = 0;
};

// Construction.
BlendTreeNodeConstant* CreateBlendTreeNodeConstant(std::uint32_t blendEventID, std::uint32_t childCount, const std::uint32_t* childIndices,
                                                   const float* thresholds, memory::Allocator& alloc);
BlendTreeNodeConstant* CreateBlendTreeNodeConstant(std::uint32_t blendEventID, std::uint32_t blendEventYID, std::int32_t blendType,
                                                   std::uint32_t childCount, const std::uint32_t* childIndices, const Vector2f* positions,
                                                   memory::Allocator& alloc);
BlendTreeNodeConstant* CreateBlendTreeNodeConstant(std::uint32_t childCount, const std::uint32_t* childIndices,
                                                   const std::uint32_t* childBlendEventIDs, bool normalizedBlendValues,
                                                   memory::Allocator& alloc);
BlendTreeNodeConstant* CreateBlendTreeNodeConstant(std::uint32_t clipID, float duration, bool mirror, float cycleOffset,
                                                   memory::Allocator& alloc);
BlendTreeConstant* CreateBlendTreeConstant(BlendTreeNodeConstant** nodes, std::uint32_t count, memory::Allocator& alloc);
BlendTreeConstant* CreateBlendTreeConstant(std::uint32_t clipID, memory::Allocator& alloc);
void DestroyBlendTreeNodeConstant(BlendTreeNodeConstant* node, memory::Allocator& alloc);
void DestroyBlendTreeConstant(BlendTreeConstant* tree, memory::Allocator& alloc);

BlendTreeInput* CreateBlendTreeInput(memory::Allocator& alloc);
void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& alloc);
BlendTreeOutput* CreateBlendTreeOutput(std::uint32_t maxBlendCount, memory::Allocator& alloc);
void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& alloc);
BlendTreeWorkspace* CreateBlendTreeWorkspace(std::uint32_t count, memory::Allocator& alloc);
void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& alloc);

// Whether a tree read from data can be evaluated as described: every node
// present with a known type, children after their parent and inside the
// tree, per-child data arrays as long as the child list, pair arrays of n x n
// entries and neighbours inside the child list.
bool IsValidBlendTree(const BlendTreeConstant& tree);

// Evaluation. The output receives at most its capacity of entries.
void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace, const AnimationSet& set);

void GetWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights, float x, float y);
void GetWeights1d(const Blend1dDataConstant& data, float* weights, float x);
float WeightForIndex(const float* thresholds, std::uint32_t count, std::uint32_t index, float x);
void GetWeightsSimpleDirectional(const Blend2dDataConstant& data, float* weights, std::int32_t* crop, Vector2f* vectors, float x, float y,
                                 bool precompute);
void GetWeightsFreeformDirectional(const Blend2dDataConstant& data, float* weights, std::int32_t* crop, Vector2f* vectors, float x,
                                   float y, bool precompute);
float GetWeightFreeformDirectional(const Blend2dDataConstant& data, Vector2f* vectors, std::int32_t i, std::int32_t j, Vector2f input);
void GetWeightsFreeformCartesian(const Blend2dDataConstant& data, float* weights, std::int32_t* crop, Vector2f* vectors, float x, float y,
                                 bool precompute);
void GetWeightsDirect(const BlendDirectDataConstant& data, float* weights);
void PrecomputeFreeform(std::int32_t blendType, Blend2dDataConstant& data, memory::Allocator& alloc);

// The output capacity a tree needs; never more than its leaf count.
std::uint32_t GetMaxBlendCount(const BlendTreeConstant& tree);
std::uint32_t GetMaxBlendCount(const BlendTreeConstant& tree, const BlendTreeNodeConstant& node);

// The parameter hashes the tree reads, first-seen order, each once.
void GetAllBlendValue(const BlendTreeConstant* tree, dynamic_array<int>& ids);
} // namespace animation
} // namespace kinetra

/*
 * Builds, checks and evaluates blend trees, which turn parameter values into a weighted list of
 * clips. A tree is a flat array of nodes in which children lie after their parent, so one forward
 * pass can hand weights down from the root and the recursive questions need no recursion. Inner
 * nodes share their weight out by thresholds, by 2D positions or by one parameter per child;
 * leaves name a clip. The freeform 2D kinds rely on pair tables and neighbour lists that are
 * computed when the node is created and read at each evaluation. The caller supplies the
 * workspace, whose node weights have to be 0 between evaluations.
 */
#include "Runtime/kinetra/animation/BlendTree.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/kinetra/animation/AnimationSet.h"
#include "Runtime/kinetra/animation/ClipMuscle.h"
#include "Runtime/kinetra/animation/ControllerAllocation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace kinetra
{
namespace animation
{
namespace
{
// Gives back a new array of count items that the caller owns. A null source is allowed and leaves
// the items as they were constructed, which lets a node be made first and filled later.
template<class T>
T* CopyBlendArray(const T* source, std::uint32_t count, memory::Allocator& alloc)
{
    T* items = ConstructRecordArray<T>(count, alloc);
    for (std::uint32_t i = 0; source != nullptr && i < count; ++i)
        items[i] = source[i];
    return items;
}

// The part shared by inner nodes. It does not set a blend type, so a caller that needs another
// kind than the constructed one has to store it.
BlendTreeNodeConstant* CreateBlendInnerNode(std::uint32_t childCount, const std::uint32_t* childIndices, memory::Allocator& alloc)
{
    BlendTreeNodeConstant* node = ConstructRecord<BlendTreeNodeConstant>(alloc);
    node->m_ChildCount = childCount;
    node->m_ChildIndices = CopyBlendArray(childIndices, childCount, alloc);
    return node;
}

// The checked way to a node: a null array, an index past the count and an empty slot all give
// null.
const BlendTreeNodeConstant* BlendNodeAt(const BlendTreeConstant& tree, std::uint32_t index)
{
    const OffsetPtr<BlendTreeNodeConstant>* nodes = tree.m_NodeArray.Get();
    return nodes != nullptr && index < tree.m_NodeCount ? nodes[index].Get() : nullptr;
}

// Resolves a parameter in two steps: the id finds an entry in the constant, and the entry's
// m_Index finds the float. On failure value is left untouched, so callers set it to the default
// they want before the call.
bool FindBlendParameter(const BlendTreeInput& input, std::uint32_t id, float& value)
{
    if (id == kBlendTreeNoParameter || input.m_Values == nullptr)
        return false;
    const std::int32_t index = FindValueIndex(input.m_ValuesConstant, id);
    if (index < 0)
        return false;
    const ValueConstant& entry = input.m_ValuesConstant->m_ValueArray.Get()[index];
    // The constant and the value array are separate records, so an entry may name a slot that this
    // array does not have.
    if (entry.m_Index >= input.m_Values->m_FloatCount)
        return false;
    value = input.m_Values->m_FloatValues.Get()[entry.m_Index];
    return true;
}

float BlendClipLength(const AnimationSet& set, std::uint32_t clipID)
{
    // The caller checked the index against the clip count.
    AnimationClip* clip = set.m_ClipConstant[clipID].m_AnimationClip;
    if (clip == nullptr)
        return 0.0f;
    // Stop minus start time, before any scaling by the node. A clip without an asset, or no clip
    // at all, counts as 0 long.
    const ClipMuscleConstant* constant = clip->GetRuntimeAsset();
    return constant != nullptr ? constant->m_StopTime - constant->m_StartTime : 0.0f;
}

// The per-child arrays a node of a type needs, each as long as its child list.
bool HasBlendNodeData(const BlendTreeNodeConstant& node, bool deep)
{
    // With no children there is nothing to look up, so a leaf passes whatever its blend type says.
    const std::uint32_t n = node.m_ChildCount;
    if (n == 0)
        return true;
    switch (node.m_BlendType)
    {
        case kBlend1d:
            return !node.m_Blend1dData.IsNull() && node.m_Blend1dData->m_ChildThresholdCount == n &&
                   !node.m_Blend1dData->m_ChildThresholdArray.IsNull();
        case kBlendSimpleDirectional2d:
        case kBlendFreeformDirectional2d:
        case kBlendFreeformCartesian2d:
        {
            if (node.m_Blend2dData.IsNull())
                return false;
            const Blend2dDataConstant& data = *node.m_Blend2dData;
            if (data.m_ChildPositionCount != n || data.m_ChildPositionArray.IsNull())
                return false;
            // This kind works from the positions alone. The freeform kinds go on to need the pair
            // tables, and the directional one the magnitudes as well.
            if (node.m_BlendType == kBlendSimpleDirectional2d)
                return true;
            if (node.m_BlendType == kBlendFreeformDirectional2d && (data.m_ChildMagnitudeCount != n || data.m_ChildMagnitudeArray.IsNull()))
                return false;
            // Multiplied in 64 bits: 65536 children give 4294967296 pairs, which would wrap to 0
            // in 32 bits and match an empty table.
            const std::uint64_t pairs = std::uint64_t(n) * std::uint64_t(n);
            if (data.m_ChildPairVectorCount != pairs || data.m_ChildPairAvgMagInvCount != pairs || data.m_ChildPairVectorArray.IsNull() ||
                data.m_ChildPairAvgMagInvArray.IsNull() || data.m_ChildNeighborListCount != n || data.m_ChildNeighborListArray.IsNull())
                return false;
            // The evaluation skips a neighbour outside the list itself; only validation walks them.
            if (!deep)
                return true;
            for (std::uint32_t i = 0; i < n; ++i)
            {
                const MotionNeighborList& list = data.m_ChildNeighborListArray.Get()[i];
                if (list.m_NeighborCount > n || (list.m_NeighborCount != 0 && list.m_NeighborArray.IsNull()))
                    return false;
                for (std::uint32_t k = 0; k < list.m_NeighborCount; ++k)
                    if (list.m_NeighborArray.Get()[k] >= n)
                        return false;
            }
            return true;
        }
        case kBlendDirect:
            return !node.m_BlendDirectData.IsNull() && node.m_BlendDirectData->m_ChildBlendEventIDCount == n &&
                   !node.m_BlendDirectData->m_ChildBlendEventIDArray.IsNull();
        default: return false;
    }
}

// The number of children a node can blend with the data it carries.
std::uint32_t UsableBlendChildCount(const BlendTreeNodeConstant& node)
{
    // Returning 0 makes the evaluation skip the node, so its children keep weight 0. The checks
    // here stay shallow because they run for each inner node of each evaluation.
    std::uint32_t n = node.m_ChildIndices.IsNull() ? 0 : node.m_ChildCount;
    switch (node.m_BlendType)
    {
        case kBlend1d:
            // The weights are written per threshold, so the lists must agree.
            return node.m_Blend1dData.IsNull() || node.m_Blend1dData->m_ChildThresholdCount != n ? 0 : n;
        case kBlendSimpleDirectional2d:
        case kBlendFreeformDirectional2d:
        case kBlendFreeformCartesian2d:
            return HasBlendNodeData(node, false) ? n : 0;
        case kBlendDirect:
            // A shorter list limits the node instead of disabling it: 4 children with 3 parameter
            // ids blend the first 3.
            return node.m_BlendDirectData.IsNull() ? 0 : std::min(n, node.m_BlendDirectData->m_ChildBlendEventIDCount);
        default: return 0;
    }
}

// The 1D weight of each child in turn; x is clamped to the thresholds.
template<class Sink>
inline void ForEachBlend1dWeight(const float* thresholds, std::uint32_t n, float x, Sink sink)
{
    // Thresholds have to be in ascending order, since the first and last serve as the range. With
    // thresholds 0, 1 and 3 an input of 5 becomes 3, and the last child gets the full weight.
    if (n == 0 || thresholds == nullptr)
        return;
    // NaN compares false everywhere: it lands on the first threshold.
    x = x >= thresholds[0] ? x : thresholds[0];
    x = std::min(x, thresholds[n - 1]);
    for (std::uint32_t i = 0; i < n; ++i)
        sink(i, WeightForIndex(thresholds, n, i, x));
}

bool IsBlendOrigin(const Vector2f& v) { return v.x == 0.0f && v.y == 0.0f; }

// The angle from a to b in radians, between -π and π, negative when the cross product is. From (1,
// 0) to (0, 1) it is about 1.57, and the other way round about -1.57. A vector of length 0 has no
// direction and gives 0.
float SignedBlendAngle(const Vector2f& a, const Vector2f& b)
{
    const float magnitudes = Magnitude(a) * Magnitude(b);
    if (magnitudes == 0.0f)
        return 0.0f;
    // Rounding can push the quotient of parallel vectors slightly past 1, where acos gives NaN;
    // the clamp prevents that.
    const float angle = std::acos(std::clamp(Dot(a, b) / magnitudes, -1.0f, 1.0f));
    return Cross(a, b) < 0.0f ? -angle : angle;
}

// One pass over children i for the freeform kinds; term(i, j) is the limit j sets on i.
template<class Initial, class Term>
void FreeformBlendPass(std::uint32_t n, float* weights, std::int32_t* crop, const Blend2dDataConstant& data, bool precompute,
                       Initial initial, Term term)
{
    // A child starts at initial(i) and is held down to the smallest limit set by another child.
    // The precompute form tries every other child and records which one set that smallest limit;
    // the evaluating form tries just the recorded neighbours and writes the weight. With a start
    // of 1 and limits 0.7 from child 1 and 0.4 from child 2, crop is 2 in the first form and the
    // weight is 0.4 in the second.
    for (std::uint32_t i = 0; i < n; ++i)
    {
        float w = initial(i);
        if (precompute)
        {
            crop[i] = -1;
            for (std::uint32_t j = 0; j < n; ++j)
            {
                if (j == i)
                    continue;
                const float h = term(i, j);
                // A limit of 0 or less means the child has no influence at this point, so no
                // neighbour is recorded for it, even if an earlier j had already lowered w.
                if (h <= 0.0f)
                {
                    crop[i] = -1;
                    break;
                }
                // Strictly smaller, so on a tie the first j is kept. A NaN limit fails both
                // comparisons and is passed over, which is what happens between two Cartesian
                // children at the same position: their pair value is infinite and is multiplied by
                // 0.
                if (h < w)
                {
                    w = h;
                    crop[i] = std::int32_t(j);
                }
            }
            // Leaves weights unwritten: in this mode the result is crop alone.
            continue;
        }
        const MotionNeighborList& list = data.m_ChildNeighborListArray.Get()[i];
        for (std::uint32_t k = 0; k < list.m_NeighborCount; ++k)
        {
            const std::uint32_t j = list.m_NeighborArray.Get()[k];
            // Stored neighbours are not trusted to lie inside the list, because the shallow check
            // that precedes an evaluation does not walk them.
            if (j == i || j >= n)
                continue;
            const float h = term(i, j);
            if (h <= 0.0f)
            {
                w = 0.0f;
                break;
            }
            w = std::min(w, h);
        }
        weights[i] = w;
    }
}
} // namespace

BlendTreeNodeConstant* CreateBlendTreeNodeConstant(std::uint32_t blendEventID, std::uint32_t childCount, const std::uint32_t* childIndices,
                                                   const float* thresholds, memory::Allocator& alloc)
{
    // The 1D form. The thresholds belong to the children by position and must ascend; with a null
    // pointer the array exists at the right length but is not filled in.
    BlendTreeNodeConstant* node = CreateBlendInnerNode(childCount, childIndices, alloc);
    node->m_BlendEventID = blendEventID;
    Blend1dDataConstant* data = ConstructRecord<Blend1dDataConstant>(alloc);
    data->m_ChildThresholdCount = childCount;
    data->m_ChildThresholdArray = CopyBlendArray(thresholds, childCount, alloc);
    node->m_Blend1dData = data;
    return node;
}

BlendTreeNodeConstant* CreateBlendTreeNodeConstant(std::uint32_t blendEventID, std::uint32_t blendEventYID, std::int32_t blendType,
                                                   std::uint32_t childCount, const std::uint32_t* childIndices, const Vector2f* positions,
                                                   memory::Allocator& alloc)
{
    // The 2D form. Positions and counts have to be in place before PrecomputeFreeform runs, since
    // it reads them and returns without doing anything if they disagree.
    BlendTreeNodeConstant* node = CreateBlendInnerNode(childCount, childIndices, alloc);
    node->m_BlendType = std::uint32_t(blendType);
    node->m_BlendEventID = blendEventID;
    node->m_BlendEventYID = blendEventYID;
    Blend2dDataConstant* data = ConstructRecord<Blend2dDataConstant>(alloc);
    data->m_ChildPositionCount = childCount;
    data->m_ChildPositionArray = CopyBlendArray(positions, childCount, alloc);
    if (blendType == kBlendFreeformDirectional2d)
    {
        // Sized here and filled by PrecomputeFreeform, which works the lengths out from the
        // positions.
        data->m_ChildMagnitudeCount = childCount;
        data->m_ChildMagnitudeArray = ConstructRecordArray<float>(childCount, alloc);
    }
    if (blendType == kBlendFreeformDirectional2d || blendType == kBlendFreeformCartesian2d)
    {
        // One slot for each ordered pair, including a child with itself: 3 children take 9 slots.
        // The full square keeps the index a plain i + j * n.
        const std::uint32_t pairs = childCount * childCount;
        data->m_ChildPairVectorCount = pairs;
        data->m_ChildPairVectorArray = ConstructRecordArray<Vector2f>(pairs, alloc);
        data->m_ChildPairAvgMagInvCount = pairs;
        data->m_ChildPairAvgMagInvArray = ConstructRecordArray<float>(pairs, alloc);
        data->m_ChildNeighborListCount = childCount;
        data->m_ChildNeighborListArray = ConstructRecordArray<MotionNeighborList>(childCount, alloc);
        PrecomputeFreeform(blendType, *data, alloc);
    }
    node->m_Blend2dData = data;
    return node;
}

BlendTreeNodeConstant* CreateBlendTreeNodeConstant(std::uint32_t childCount, const std::uint32_t* childIndices,
                                                   const std::uint32_t* childBlendEventIDs, bool normalizedBlendValues,
                                                   memory::Allocator& alloc)
{
    // The direct form gives each child its own parameter, so the node's own parameter ids are not
    // set.
    BlendTreeNodeConstant* node = CreateBlendInnerNode(childCount, childIndices, alloc);
    node->m_BlendType = kBlendDirect;
    BlendDirectDataConstant* data = ConstructRecord<BlendDirectDataConstant>(alloc);
    data->m_ChildBlendEventIDCount = childCount;
    data->m_ChildBlendEventIDArray = CopyBlendArray(childBlendEventIDs, childCount, alloc);
    data->m_NormalizedBlendValues = normalizedBlendValues;
    node->m_BlendDirectData = data;
    return node;
}

BlendTreeNodeConstant* CreateBlendTreeNodeConstant(std::uint32_t clipID, float duration, bool mirror, float cycleOffset,
                                                   memory::Allocator& alloc)
{
    // The leaf form. Setting m_ClipID is what makes the evaluation treat a node as a leaf. The
    // duration is a factor on the clip's length, not a time.
    BlendTreeNodeConstant* node = ConstructRecord<BlendTreeNodeConstant>(alloc);
    node->m_ClipID = clipID;
    node->m_Duration = duration;
    node->m_Mirror = mirror;
    node->m_CycleOffset = cycleOffset;
    return node;
}

BlendTreeConstant* CreateBlendTreeConstant(BlendTreeNodeConstant** nodes, std::uint32_t count, memory::Allocator& alloc)
{
    // The tree takes the nodes over, as DestroyBlendTreeConstant destroys each one with the
    // allocator passed to it. A node should therefore appear once in the list. The order of the
    // list gives the indices that the children refer to, with the root at 0.
    BlendTreeConstant* tree = ConstructRecord<BlendTreeConstant>(alloc);
    tree->m_NodeCount = count;
    OffsetPtr<BlendTreeNodeConstant>* array = ConstructRecordArray<OffsetPtr<BlendTreeNodeConstant>>(count, alloc);
    for (std::uint32_t i = 0; i < count; ++i)
        array[i] = nodes[i];
    tree->m_NodeArray = array;
    return tree;
}

BlendTreeConstant* CreateBlendTreeConstant(std::uint32_t clipID, memory::Allocator& alloc)
{
    // A tree of one leaf: the root starts with weight 1, so the clip plays at full weight and
    // normal speed.
    BlendTreeNodeConstant* leaf = CreateBlendTreeNodeConstant(clipID, 1.0f, false, 0.0f, alloc);
    return CreateBlendTreeConstant(&leaf, 1, alloc);
}

void DestroyBlendTreeNodeConstant(BlendTreeNodeConstant* node, memory::Allocator& alloc)
{
    if (node == nullptr)
        return;
    // Inner arrays go before the records that hold their pointers, and the records before the
    // node. The allocator has to be the one that the node was created with.
    alloc.Deallocate(node->m_ChildIndices.Get());
    if (Blend1dDataConstant* data = node->m_Blend1dData.Get())
    {
        alloc.Deallocate(data->m_ChildThresholdArray.Get());
        DestroyRecord(data, alloc);
    }
    if (Blend2dDataConstant* data = node->m_Blend2dData.Get())
    {
        alloc.Deallocate(data->m_ChildPositionArray.Get());
        alloc.Deallocate(data->m_ChildMagnitudeArray.Get());
        alloc.Deallocate(data->m_ChildPairVectorArray.Get());
        alloc.Deallocate(data->m_ChildPairAvgMagInvArray.Get());
        // The lists own their index arrays, so these are freed while the lists can still be read.
        for (std::uint32_t i = 0; i < data->m_ChildNeighborListCount && !data->m_ChildNeighborListArray.IsNull(); ++i)
            alloc.Deallocate(data->m_ChildNeighborListArray.Get()[i].m_NeighborArray.Get());
        DestroyRecordArray(data->m_ChildNeighborListArray.Get(), data->m_ChildNeighborListCount, alloc);
        DestroyRecord(data, alloc);
    }
    if (BlendDirectDataConstant* data = node->m_BlendDirectData.Get())
    {
        alloc.Deallocate(data->m_ChildBlendEventIDArray.Get());
        DestroyRecord(data, alloc);
    }
    DestroyRecord(node, alloc);
}

void DestroyBlendTreeConstant(BlendTreeConstant* tree, memory::Allocator& alloc)
{
    if (tree == nullptr)
        return;
    for (std::uint32_t i = 0; i < tree->m_NodeCount; ++i)
        DestroyBlendTreeNodeConstant(tree->m_NodeArray.Get()[i].Get(), alloc);
    DestroyRecordArray(tree->m_NodeArray.Get(), tree->m_NodeCount, alloc);
    DestroyRecord(tree, alloc);
}

BlendTreeInput* CreateBlendTreeInput(memory::Allocator& alloc) { return ConstructRecord<BlendTreeInput>(alloc); }
void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& alloc) { DestroyRecord(input, alloc); }

BlendTreeOutput* CreateBlendTreeOutput(std::uint32_t maxBlendCount, memory::Allocator& alloc)
{
    BlendTreeOutput* output = ConstructRecord<BlendTreeOutput>(alloc);
    // The capacity is a hard limit: once it is used up, EvaluateBlendTree leaves further clips out
    // of both the list and the duration. GetMaxBlendCount works out a number for a given tree.
    output->m_MaxBlendCount = maxBlendCount;
    output->m_OutputBlendArray = ConstructRecordArray<BlendTreeLeafOutput>(maxBlendCount, alloc);
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& alloc)
{
    if (output == nullptr)
        return;
    DestroyRecordArray(output->m_OutputBlendArray, output->m_MaxBlendCount, alloc);
    DestroyRecord(output, alloc);
}

BlendTreeWorkspace* CreateBlendTreeWorkspace(std::uint32_t count, memory::Allocator& alloc)
{
    BlendTreeWorkspace* workspace = ConstructRecord<BlendTreeWorkspace>(alloc);
    // One count sizes all four arrays, although they serve two purposes: m_NodeWeights is indexed
    // by node, the others by child within a node. It therefore has to cover the node count of the
    // tree as well as the longest child list.
    workspace->m_Count = count;
    workspace->m_NodeWeights = ConstructRecordArray<float>(count, alloc);
    workspace->m_ChildWeights = ConstructRecordArray<float>(count, alloc);
    workspace->m_ChildCrops = ConstructRecordArray<std::int32_t>(count, alloc);
    workspace->m_ChildInputVectors = ConstructRecordArray<Vector2f>(count, alloc);
    return workspace;
}

void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& alloc)
{
    if (workspace == nullptr)
        return;
    alloc.Deallocate(workspace->m_NodeWeights);
    alloc.Deallocate(workspace->m_ChildWeights);
    alloc.Deallocate(workspace->m_ChildCrops);
    alloc.Deallocate(workspace->m_ChildInputVectors);
    DestroyRecord(workspace, alloc);
}

bool IsValidBlendTree(const BlendTreeConstant& tree)
{
    // A tree without nodes is valid; a count without an array is not.
    if (tree.m_NodeCount != 0 && tree.m_NodeArray.IsNull())
        return false;
    for (std::uint32_t i = 0; i < tree.m_NodeCount; ++i)
    {
        const BlendTreeNodeConstant* node = BlendNodeAt(tree, i);
        if (node == nullptr || node->m_BlendType > kBlendDirect)
            return false;
        if (node->m_ChildCount != 0 && node->m_ChildIndices.IsNull())
            return false;
        for (std::uint32_t c = 0; c < node->m_ChildCount; ++c)
        {
            const std::uint32_t child = node->m_ChildIndices.Get()[c];
            // Requiring a child to lie after its parent rules out cycles and makes the single
            // forward pass correct, because a node's weight is final by the time the pass reaches
            // it.
            if (child <= i || child >= tree.m_NodeCount)
                return false;
        }
        if (!HasBlendNodeData(*node, true))
            return false;
    }
    return true;
}

float WeightForIndex(const float* thresholds, std::uint32_t count, std::uint32_t index, float x)
{
    // The weight of one child is a ramp that is 1 at its own threshold and falls to 0 at the ones
    // beside it. With thresholds 0, 1 and 3 and x = 1.5, child 1 gets (1.5 - 3) / (1 - 3) = 0.75,
    // child 2 gets (1.5 - 1) / (3 - 1) = 0.25 and child 0 gets 0.
    const float t = thresholds[index];
    if (x >= t)
    {
        // The last child has no neighbour above, so it holds its full weight from its threshold
        // upwards. The first child does the same downwards.
        if (index + 1 == count)
            return 1.0f;
        const float next = thresholds[index + 1];
        if (x > next)
            return 0.0f;
        // With equal thresholds x can only be that same value here, and the ramp would be 0 / 0.
        return t == next ? 1.0f : (x - next) / (t - next);
    }
    if (index == 0)
        return 1.0f;
    const float previous = thresholds[index - 1];
    if (x < previous)
        return 0.0f;
    return t == previous ? 1.0f : (x - previous) / (t - previous);
}

void GetWeights1d(const Blend1dDataConstant& data, float* weights, float x)
{
    ForEachBlend1dWeight(data.m_ChildThresholdArray.Get(), data.m_ChildThresholdCount, x,
                         [weights](std::uint32_t i, float w) { weights[i] = w; });
}

void GetWeightsSimpleDirectional(const Blend2dDataConstant& data, float* weights, std::int32_t*, Vector2f*, float x, float y, bool)
{
    // Finds the child directions nearest to the input on either side and writes the input as a mix
    // of those two and the centre. The scratch parameters are unnamed because this method needs
    // none; they match the parameter list of the freeform functions.
    const std::uint32_t n = data.m_ChildPositionCount;
    const Vector2f* p = data.m_ChildPositionArray.Get();
    if (n == 0 || p == nullptr)
        return;
    std::fill_n(weights, n, 0.0f);
    if (n == 1)
    {
        weights[0] = 1.0f;
        return;
    }
    const Vector2f q(x, y);
    // An input at the origin has no direction to compare. A child placed there takes all the
    // weight, and without one the children share it evenly.
    if (IsBlendOrigin(q))
    {
        for (std::uint32_t i = 0; i < n; ++i)
        {
            if (IsBlendOrigin(p[i]))
            {
                weights[i] = 1.0f;
                return;
            }
        }
        std::fill_n(weights, n, 1.0f / float(n));
        return;
    }
    std::int32_t centre = -1, clockwise = -1, counterClockwise = -1;
    float bestClockwise = -100000.0f, bestCounterClockwise = -100000.0f;
    for (std::uint32_t i = 0; i < n; ++i)
    {
        if (IsBlendOrigin(p[i]))
        {
            // A second child at the origin ends the search, with the weights still at 0 from the
            // fill above.
            if (centre >= 0)
                return;
            centre = std::int32_t(i);
            continue;
        }
        // Unit length makes the dot products comparable: they then differ by direction and not by
        // how far out a child lies.
        const Vector2f u = p[i] / Magnitude(p[i]);
        const float dot = Dot(u, q);
        const float cross = u.x * y - u.y * x;
        // A positive cross product means the input lies counter-clockwise from the child, so the
        // child is on its clockwise side. A child exactly in line with the input falls into the
        // other group.
        if (cross > 0.0f)
        {
            if (dot > bestClockwise)
            {
                bestClockwise = dot;
                clockwise = std::int32_t(i);
            }
        }
        else if (dot > bestCounterClockwise)
        {
            bestCounterClockwise = dot;
            counterClockwise = std::int32_t(i);
        }
    }
    // The share of the centre. It stays 1 when children were found on one side only, since no
    // triangle can then be formed.
    float c = 1.0f;
    if (clockwise >= 0 && counterClockwise >= 0)
    {
        const Vector2f& a = p[clockwise];
        const Vector2f& b = p[counterClockwise];
        const float det = a.x * b.y - a.y * b.x;
        // Collinear winners span no triangle: the centre takes all.
        if (det != 0.0f && std::isfinite(det))
        {
            // Solves input = wa * a + wb * b by Cramer's rule. With a = (1, 0), b = (0, 1) and
            // input (0.25, 0.5) this gives wa = 0.25 and wb = 0.5, which leaves 0.25 for the
            // centre.
            float wa = (b.y * x - b.x * y) / det;
            float wb = (a.x * y - a.y * x) / det;
            c = 1.0f - wa - wb;
            if (c < 0.0f)
            {
                // The input lies beyond the line between the two children, so they are scaled to
                // sum to 1. Input (1, 1) with the same a and b gives 1 and 1, which become 0.5 and
                // 0.5.
                const float sum = wa + wb;
                wa /= sum;
                wb /= sum;
                c = 0.0f;
            }
            else if (c > 1.0f)
            {
                // A sum below 0 means the input points away from the pair, so neither child takes
                // part.
                wa = wb = 0.0f;
                c = 1.0f;
            }
            weights[clockwise] = wa;
            weights[counterClockwise] = wb;
        }
    }
    // Without a centre child its share is spread over all children, added to what the two winners
    // already have. In the example above with just those two children, 0.25 is split into 0.125
    // each, giving 0.375 and 0.625.
    if (centre >= 0)
        weights[centre] = c;
    else
        for (std::uint32_t i = 0; i < n; ++i)
            weights[i] += c / float(n);
}

void GetWeightsFreeformCartesian(const Blend2dDataConstant& data, float* weights, std::int32_t* crop, Vector2f* vectors, float x, float y,
                                 bool precompute)
{
    const std::uint32_t n = data.m_ChildPositionCount;
    const Vector2f* p = data.m_ChildPositionArray.Get();
    const float* pairValue = data.m_ChildPairAvgMagInvArray.Get();
    if (n == 0 || p == nullptr || pairValue == nullptr)
        return;
    const Vector2f q(x, y);
    // Filled before the pass because the limit for child i reads vectors[i], the offset from that
    // child to the input.
    for (std::uint32_t i = 0; i < n; ++i)
        vectors[i] = q - p[i];
    FreeformBlendPass(n, weights, crop, data, precompute, [](std::uint32_t) { return 1.0f; }, [&](std::uint32_t i, std::uint32_t j) {
        // One minus how far the input has moved from child i towards child j, measured along the
        // line between them. With i at (0, 0), j at (2, 0) and the input at (0.5, 0), the dot
        // product is 1 and the pair value 1/4, so i is limited to 0.75; seen from j the limit is
        // 0.25.
        return 1.0f - Dot(p[j] - p[i], vectors[i]) * pairValue[i + j * n];
    });
    if (precompute)
        return;
    float sum = 0.0f;
    for (std::uint32_t i = 0; i < n; ++i)
        sum += weights[i];
    // Written in this form so that NaN also returns. The weights then stay as the pass wrote them,
    // without scaling.
    if (!(sum > 0.0f))
        return;
    const float scale = 1.0f / sum;
    for (std::uint32_t i = 0; i < n; ++i)
        weights[i] *= scale;
}

float GetWeightFreeformDirectional(const Blend2dDataConstant& data, Vector2f* vectors, std::int32_t i, std::int32_t j, Vector2f input)
{
    const std::uint32_t n = data.m_ChildPositionCount;
    const Vector2f* p = data.m_ChildPositionArray.Get();
    // Entry i + j * n holds the step from i to j, as PrecomputeFreeform stored it: x is an angle,
    // y a difference in length divided by the pair's average length. The caller has to fill
    // vectors first, as angle and length difference from each child to the input.
    const Vector2f pair = data.m_ChildPairVectorArray.Get()[i + j * n];
    const float a = data.m_ChildPairAvgMagInvArray.Get()[i + j * n];
    float px = pair.x;
    const float py = pair.y;
    float vx = vectors[i].x;
    const float vy = vectors[i].y;
    if (IsBlendOrigin(p[i]))
        px = vectors[j].x;
    else if (IsBlendOrigin(p[j]))
        px = vx;
    else if (px == 0.0f || IsBlendOrigin(input))
        vx = px;
    // The progress from i to j, as in the Cartesian kind but in angle and scaled length. For i at
    // (1, 0), j at (3, 0) and input (1.5, 0), a is 0.5, py is 1 and vy is 0.5, so the limit is 1 -
    // 0.25 = 0.75.
    return 1.0f - (vy * a * py + vx * px) / (py * py + px * px);
}

void GetWeightsFreeformDirectional(const Blend2dDataConstant& data, float* weights, std::int32_t* crop, Vector2f* vectors, float x,
                                   float y, bool precompute)
{
    const std::uint32_t n = data.m_ChildPositionCount;
    const Vector2f* p = data.m_ChildPositionArray.Get();
    const float* magnitude = data.m_ChildMagnitudeArray.Get();
    if (n == 0 || p == nullptr || magnitude == nullptr || data.m_ChildPairVectorArray.IsNull() || data.m_ChildPairAvgMagInvArray.IsNull())
        return;
    const Vector2f q(x, y);
    const float qLength = Magnitude(q);
    for (std::uint32_t i = 0; i < n; ++i)
        vectors[i] = Vector2f(SignedBlendAngle(p[i], q), qLength - magnitude[i]);
    // The starting weight falls with the angle between child and input: 1 in the same direction,
    // about 0.5 at a right angle and about 0 when opposite. The neighbours' limits can lower it
    // further.
    FreeformBlendPass(n, weights, crop, data, precompute, [&](std::uint32_t i) { return 1.0f - std::fabs(vectors[i].x) * 0.31830987f; },
                      [&](std::uint32_t i, std::uint32_t j) { return GetWeightFreeformDirectional(data, vectors, std::int32_t(i), std::int32_t(j), q); });
    if (precompute)
        return;
    float sum = 0.0f;
    for (std::uint32_t i = 0; i < n; ++i)
        sum += weights[i];
    // When no child has any influence the weight is shared evenly, so the result sums to about 1
    // in either case.
    for (std::uint32_t i = 0; i < n; ++i)
        weights[i] = sum > 0.0f ? weights[i] / sum : 1.0f / float(n);
}

// Clears the weights and nothing more, as it receives no parameter values. EvaluateBlendTree works
// out the weights of direct nodes itself.
void GetWeightsDirect(const BlendDirectDataConstant& data, float* weights) { std::fill_n(weights, data.m_ChildBlendEventIDCount, 0.0f); }

void GetWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights, float x, float y)
{
    // Follows the data pointer for the node's type unchecked, so callers first have to ask
    // UsableBlendChildCount. The final false selects evaluation, which reads the neighbour lists
    // instead of searching for them.
    switch (node.m_BlendType)
    {
        case kBlend1d: GetWeights1d(*node.m_Blend1dData, weights, x); break;
        case kBlendSimpleDirectional2d:
            GetWeightsSimpleDirectional(*node.m_Blend2dData, weights, workspace.m_ChildCrops, workspace.m_ChildInputVectors, x, y, false);
            break;
        case kBlendFreeformDirectional2d:
            GetWeightsFreeformDirectional(*node.m_Blend2dData, weights, workspace.m_ChildCrops, workspace.m_ChildInputVectors, x, y, false);
            break;
        case kBlendFreeformCartesian2d:
            GetWeightsFreeformCartesian(*node.m_Blend2dData, weights, workspace.m_ChildCrops, workspace.m_ChildInputVectors, x, y, false);
            break;
        case kBlendDirect: GetWeightsDirect(*node.m_BlendDirectData, weights); break;
        default: break;
    }
}

void PrecomputeFreeform(std::int32_t blendType, Blend2dDataConstant& data, memory::Allocator& alloc)
{
    const std::uint32_t n = data.m_ChildPositionCount;
    const Vector2f* p = data.m_ChildPositionArray.Get();
    // The tables must already have their full size, since the loops below write to them without
    // further checks.
    if (n == 0 || p == nullptr || data.m_ChildPairVectorCount != n * n || data.m_ChildNeighborListCount != n)
        return;
    Vector2f* pairVector = data.m_ChildPairVectorArray.Get();
    float* pairValue = data.m_ChildPairAvgMagInvArray.Get();
    if (blendType == kBlendFreeformDirectional2d)
    {
        float* magnitude = data.m_ChildMagnitudeArray.Get();
        for (std::uint32_t i = 0; i < n; ++i)
            magnitude[i] = Magnitude(p[i]);
        for (std::uint32_t i = 0; i < n; ++i)
            for (std::uint32_t j = 0; j < n; ++j)
            {
                // The inverse of the average length. Lengths 1 and 3 give 0.5, so the difference
                // of 2 is stored as 1; this makes a step in length depend on proportion and not on
                // absolute size.
                const float value = 2.0f / (magnitude[i] + magnitude[j]);
                pairValue[i + j * n] = value;
                const float angle = magnitude[i] == 0.0f || magnitude[j] == 0.0f ? 0.0f : SignedBlendAngle(p[i], p[j]);
                pairVector[i + j * n] = Vector2f(angle, (magnitude[j] - magnitude[i]) * value);
            }
    }
    else
    {
        for (std::uint32_t i = 0; i < n; ++i)
            for (std::uint32_t j = 0; j < n; ++j)
            {
                pairVector[i + j * n] = p[j] - p[i];
                // Dividing by the squared length once here lets the evaluation turn a dot product
                // into a fraction of the distance with one multiplication.
                pairValue[i + j * n] = 1.0f / SqrMagnitude(p[j] - p[i]);
            }
    }
    float minX = 10000.0f, minY = 10000.0f, maxX = -10000.0f, maxY = -10000.0f;
    for (std::uint32_t i = 0; i < n; ++i)
    {
        minX = std::min(minX, p[i].x);
        maxX = std::max(maxX, p[i].x);
        minY = std::min(minY, p[i].y);
        maxY = std::max(maxY, p[i].y);
    }
    // Widens the box around the children by half its size on each side, so that inputs outside it
    // are sampled too: a range of 0 to 2 becomes -1 to 3.
    const float halfWidth = (maxX - minX) * 0.5f, halfHeight = (maxY - minY) * 0.5f;
    minX -= halfWidth;
    maxX += halfWidth;
    minY -= halfHeight;
    maxY += halfHeight;

    std::vector<float> weights(n);
    std::vector<std::int32_t> crop(n);
    std::vector<Vector2f> vectors(n);
    // Row k has a mark for each child that was the tightest limit on k at some sample. The pair
    // tables have to be complete by now, because the sampling below evaluates with them.
    std::vector<char> marks(std::size_t(n) * n, 0);
    for (int ku = 0; ku <= 100; ++ku)
        for (int kv = 0; kv <= 100; ++kv)
        {
            // Walks an even grid of 101 by 101 points that includes both edges of the box. A child
            // that sets the smallest limit at none of these points does not enter the list, which
            // is what makes the evaluation cheaper than testing all pairs.
            const float u = float(ku) * 0.01f, v = float(kv) * 0.01f;
            const float x = minX * (1.0f - u) + maxX * u, y = minY * (1.0f - v) + maxY * v;
            if (blendType == kBlendFreeformDirectional2d)
                GetWeightsFreeformDirectional(data, weights.data(), crop.data(), vectors.data(), x, y, true);
            else
                GetWeightsFreeformCartesian(data, weights.data(), crop.data(), vectors.data(), x, y, true);
            for (std::uint32_t k = 0; k < n; ++k)
                if (crop[k] >= 0)
                    marks[std::size_t(k) * n + std::size_t(crop[k])] = 1;
        }
    MotionNeighborList* lists = data.m_ChildNeighborListArray.Get();
    for (std::uint32_t k = 0; k < n; ++k)
    {
        std::uint32_t count = 0;
        for (std::uint32_t c = 0; c < n; ++c)
            count += marks[std::size_t(k) * n + c];
        // Frees a list from an earlier run, so the function can be repeated on the same data as
        // long as the allocator is the same.
        alloc.Deallocate(lists[k].m_NeighborArray.Get());
        std::uint32_t* neighbours = ConstructRecordArray<std::uint32_t>(count, alloc);
        std::uint32_t at = 0;
        // Counted first and then filled in the same order, so the array has exactly the needed
        // size and ascends.
        for (std::uint32_t c = 0; c < n; ++c)
            if (marks[std::size_t(k) * n + c])
                neighbours[at++] = c;
        lists[k].m_NeighborCount = count;
        lists[k].m_NeighborArray = neighbours;
    }
}

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output, BlendTreeWorkspace& workspace,
                       const AnimationSet& set)
{
    // The id alone marks an entry as unused. The other fields keep values from earlier
    // evaluations, so readers must check m_ID first.
    for (std::uint32_t i = 0; i < output.m_MaxBlendCount; ++i)
        output.m_OutputBlendArray[i].m_ID = kBlendTreeNoClip;
    output.m_Duration = 0.0f;
    const std::uint32_t count = tree.m_NodeArray.IsNull() ? 0 : tree.m_NodeCount;
    // Returns before any node weight is written, so the workspace stays at 0. The duration of 1
    // gives callers that divide by it a usable number.
    if (count == 0 || workspace.m_Count < count)
    {
        output.m_Duration = 1.0f;
        return;
    }
    // Node weights are all 0 between evaluations: each node clears its own as it reads it,
    // so no evaluation sees a weight that an earlier tree left behind.
    float* nodeWeights = workspace.m_NodeWeights;
    nodeWeights[0] = 1.0f;
    float* childWeights = workspace.m_ChildWeights;
    std::uint32_t used = 0, leafPosition = 0;
    float weightSum = 0.0f, duration = 0.0f;
    const OffsetPtr<BlendTreeNodeConstant>* nodeArray = tree.m_NodeArray.Get();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const float weight = nodeWeights[i];
        nodeWeights[i] = 0.0f;
        const BlendTreeNodeConstant* node = nodeArray[i].Get();
        if (node == nullptr)
            continue;
        if (node->m_ClipID != kBlendTreeNoClip)
        {
            // Counts silent leaves too, so a clip's m_OutputIndex does not depend on which others
            // play. With leaf weights 0, 0.6 and 0.4 the entries 0 and 1 carry the output indices
            // 1 and 2.
            const std::uint32_t position = leafPosition++;
            // A leaf past the set's clips plays nothing and lasts 0.
            if (!(weight > 0.0f) || node->m_ClipID >= set.m_ClipCount || set.m_ClipConstant == nullptr || used >= output.m_MaxBlendCount)
                continue;
            BlendTreeLeafOutput& entry = output.m_OutputBlendArray[used++];
            entry.m_BlendValue = weight;
            entry.m_ID = node->m_ClipID;
            // The inverse of the length factor, so a factor of 2 gives 0.5. A factor of 0 has no
            // inverse and is stored as 1.
            entry.m_Reverse = node->m_Duration == 0.0f ? 1.0f : 1.0f / node->m_Duration;
            entry.m_Mirror = node->m_Mirror;
            entry.m_CycleOffset = node->m_CycleOffset;
            entry.m_OutputIndex = position;
            // The absolute value lets a negative factor add a positive length. A clip 2 long with
            // factor 0.5 and weight 0.75 adds 0.75.
            duration += std::fabs(BlendClipLength(set, node->m_ClipID) * node->m_Duration) * weight;
            weightSum += weight;
            continue;
        }
        const std::uint32_t n = UsableBlendChildCount(*node);
        // The scratch arrays hold m_Count items, so a node with more children than that is passed
        // over.
        if (n == 0 || n > workspace.m_Count)
            continue;
        const std::uint32_t* children = node->m_ChildIndices.Get();
        if (node->m_BlendType == kBlend1d)
        {
            // The common case goes straight to the children, without the scratch weights.
            float x = 0.0f;
            FindBlendParameter(input, node->m_BlendEventID, x);
            ForEachBlend1dWeight(node->m_Blend1dData->m_ChildThresholdArray.Get(), n, x, [&](std::uint32_t j, float w) {
                const std::uint32_t child = children[j];
                // Children at or before this node have already been read and cleared in this pass,
                // so a weight written there would survive into the next evaluation. The value is
                // assigned and not added: if two parents list the same child, the later one
                // stands.
                if (child > i && child < count)
                    nodeWeights[child] = w * weight;
            });
            continue;
        }
        if (node->m_BlendType == kBlendDirect)
        {
            const BlendDirectDataConstant& data = *node->m_BlendDirectData;
            float rawSum = 0.0f;
            for (std::uint32_t j = 0; j < n; ++j)
            {
                float value = 0.0f;
                FindBlendParameter(input, data.m_ChildBlendEventIDArray.Get()[j], value);
                // The sum takes the values as they are, while a child's weight is held at 0 or
                // above.
                rawSum += value;
                childWeights[j] = std::max(0.0f, value);
            }
            // Normalising applies to sums above 1 alone: values 0.5 and 1.5 become 0.25 and 0.75,
            // while 0.2 and 0.3 stay as they are and leave the node partly blended.
            if (rawSum > 1.0f && data.m_NormalizedBlendValues)
                for (std::uint32_t j = 0; j < n; ++j)
                    childWeights[j] /= rawSum;
        }
        else
        {
            // An absent parameter reads as 0, so the children's weights never carry over from another node.
            float x = 0.0f, y = 0.0f;
            FindBlendParameter(input, node->m_BlendEventID, x);
            if (node->m_BlendType != kBlend1d)
                FindBlendParameter(input, node->m_BlendEventYID, y);
            // 1D writes every child; the 2D kinds may leave some unwritten.
            if (node->m_BlendType != kBlend1d)
                std::fill_n(childWeights, n, 0.0f);
            // The clearing above is needed because some weight functions return early without
            // writing, and the scratch array still holds the previous node's values.
            GetWeights(*node, workspace, childWeights, x, y);
        }
        for (std::uint32_t j = 0; j < n; ++j)
        {
            const std::uint32_t child = children[j];
            // The same rule as for 1D nodes: a weight may go forward to a node that this pass
            // still has to read and clear.
            if (child > i && child < count)
                nodeWeights[child] = childWeights[j] * weight;
        }
    }
    // With nothing playing the duration is 1. Below a sum of 1 the total becomes an average: one
    // clip 2 long at weight 0.5 has added 1, and 1 / 0.5 gives back 2.
    if (weightSum == 0.0f)
        duration = 1.0f;
    else if (weightSum < 1.0f)
        duration /= weightSum;
    output.m_Duration = duration;
}

std::uint32_t GetMaxBlendCount(const BlendTreeConstant& tree, const BlendTreeNodeConstant& node)
{
    // Bottom-up over the nodes after this one; children before or outside the tree count 0.
    const std::uint32_t count = tree.m_NodeArray.IsNull() ? 0 : tree.m_NodeCount;
    std::uint32_t start = count;
    // Finds the node by address, as it does not know its own index. One that is not part of the
    // tree counts as a leaf or as nothing, since its children could not be resolved.
    for (std::uint32_t i = 0; i < count; ++i)
        if (BlendNodeAt(tree, i) == &node)
            start = i;
    if (start == count)
        return node.m_ClipID != kBlendTreeNoClip ? 1 : 0;
    std::vector<std::uint64_t> counts(count, 0);
    std::uint64_t leaves = 0;
    // Runs backwards so that children, which lie later in the array, are counted before their
    // parent needs them.
    for (std::uint32_t i = count; i-- > start;)
    {
        const BlendTreeNodeConstant* current = BlendNodeAt(tree, i);
        if (current == nullptr)
            continue;
        std::uint64_t total = current->m_ClipID != kBlendTreeNoClip ? 1 : 0;
        leaves += total;
        const std::uint32_t* children = current->m_ChildIndices.Get();
        const std::uint32_t n = children != nullptr ? current->m_ChildCount : 0;
        auto childCount = [&](std::uint32_t j) -> std::uint64_t {
            const std::uint32_t child = children[j];
            return child > i && child < count ? counts[child] : 0;
        };
        if (current->m_BlendType == kBlend1d)
        {
            // A 1D node blends between neighbouring thresholds, so the largest sum of two adjacent
            // children is enough. Child counts of 1, 3 and 2 give 3 + 2 = 5, not 6. The other
            // kinds may use all their children at once.
            std::uint64_t best = 0;
            for (std::uint32_t j = 0; j < n; ++j)
                best = std::max(best, childCount(j) + (j > 0 ? childCount(j - 1) : 0));
            total += best;
        }
        else
            for (std::uint32_t j = 0; j < n; ++j)
                total += childCount(j);
        // Shared children would multiply the count; no output holds more entries than leaves.
        counts[i] = std::min<std::uint64_t>(total, count);
    }
    // Cannot exceed the number of leaves from the starting node onwards, as each leaf fills at
    // most one output entry.
    return std::uint32_t(std::min(counts[start], leaves));
}

std::uint32_t GetMaxBlendCount(const BlendTreeConstant& tree)
{
    const BlendTreeNodeConstant* root = BlendNodeAt(tree, 0);
    return root != nullptr ? GetMaxBlendCount(tree, *root) : 0;
}

void GetAllBlendValue(const BlendTreeConstant* tree, dynamic_array<int>& ids)
{
    if (tree == nullptr || BlendNodeAt(*tree, 0) == nullptr)
        return;
    // Keeps the ids distinct, also against those already in the array when the call is made, so
    // several trees can be gathered into one list.
    auto append = [&](std::uint32_t id) {
        if (id == kBlendTreeNoParameter || std::find(ids.begin(), ids.end(), int(id)) != ids.end())
            return;
        ids.push_back(int(id));
    };
    // Children lie after their parent, so the walk only moves forward and ends.
    std::vector<std::uint32_t> pending{0};
    while (!pending.empty())
    {
        const std::uint32_t index = pending.back();
        pending.pop_back();
        const BlendTreeNodeConstant* node = BlendNodeAt(*tree, index);
        if (node == nullptr)
            continue;
        if (node->m_BlendType == kBlendDirect)
        {
            if (!node->m_BlendDirectData.IsNull())
                for (std::uint32_t j = 0; j < node->m_BlendDirectData->m_ChildBlendEventIDCount; ++j)
                    append(node->m_BlendDirectData->m_ChildBlendEventIDArray.Get()[j]);
            continue;
        }
        append(node->m_BlendEventID);
        if (node->m_BlendType >= kBlendSimpleDirectional2d && node->m_BlendType <= kBlendFreeformCartesian2d)
            append(node->m_BlendEventYID);
        const std::uint32_t* children = node->m_ChildIndices.Get();
        // Pushed from last to first, so the first child is popped first and the ids come out in
        // the order of a depth-first walk.
        for (std::uint32_t j = children != nullptr ? node->m_ChildCount : 0; j-- > 0;)
            if (children[j] > index && children[j] < tree->m_NodeCount)
                pending.push_back(children[j]);
    }
}
} // namespace animation
} // namespace kinetra

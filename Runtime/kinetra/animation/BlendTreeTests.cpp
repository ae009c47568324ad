/*
 * Evaluates small hand-built blend trees and checks the weight each leaf ends up with for
 * one-dimensional, two-dimensional and direct nodes, then how malformed trees are refused. A rig
 * owns one tree with its parameters, output and workspace. Tests fill the rig's node list first,
 * call Build once, then alternate Set and Evaluate and read weights back by leaf position. Leaves
 * are created before the node that blends them, because that node needs their indices.
 */
#include "Runtime/kinetra/animation/AnimationSet.h"
#include "Runtime/kinetra/animation/BlendTree.h"
#include "Runtime/kinetra/memory/KinetraAllocator.h"

#include <UnitTest++/UnitTest++.h>
#include <cmath>
#include <limits>
#include <vector>

using namespace kinetra;
using namespace kinetra::animation;

namespace
{
// The rig puts these ids in slots 0 to 3 in this order, so Set(0, v) drives kBlendTestX and Set(2,
// v) drives kBlendTestA.
const std::uint32_t kBlendTestX = 0x1001;
const std::uint32_t kBlendTestY = 0x1002;
const std::uint32_t kBlendTestA = 0x1003;
const std::uint32_t kBlendTestB = 0x1004;

// Parameters x, y, a, b (floats) and an evaluation harness for one tree.
struct BlendTreeRig
{
    // Declared first, so it exists before the constructor body allocates from it and is still
    // alive while the destructor body hands everything back.
    memory::KinetraAllocator alloc{kMemAnimation};
    ValueArrayConstant* values = nullptr;
    ValueArray* current = nullptr;
    AnimationSet* set = nullptr;
    BlendTreeConstant* tree = nullptr;
    BlendTreeOutput* output = nullptr;
    BlendTreeWorkspace* workspace = nullptr;
    // A position in this list is the node index that children arrays refer to. Entry 0 is the
    // root, which is why tests push a null placeholder before they add leaves.
    std::vector<BlendTreeNodeConstant*> nodes;

    explicit BlendTreeRig(std::uint32_t clipCount = 8)
    {
        values = CreateValueArrayConstant(kValueFloat, 4, alloc);
        const std::uint32_t ids[4] = {kBlendTestX, kBlendTestY, kBlendTestA, kBlendTestB};
        for (std::uint32_t i = 0; i < 4; ++i)
            values->m_ValueArray[i].m_ID = ids[i];
        current = CreateValueArray(values, alloc);
        set = CreateAnimationSet(clipCount, 0, 0, alloc);
    }
    ~BlendTreeRig()
    {
        DestroyBlendTreeOutput(output, alloc);
        DestroyBlendTreeWorkspace(workspace, alloc);
        DestroyBlendTreeConstant(tree, alloc);
        DestroyAnimationSet(set, alloc);
        DestroyValueArray(current, alloc);
        DestroyValueArrayConstant(values, alloc);
    }

    // Returns the node index, not the leaf position. With the root in entry 0, the first leaf is
    // node 1 but leaf position 0, and WeightOfLeaf expects the latter.
    std::uint32_t Leaf(std::uint32_t clip)
    {
        nodes.push_back(CreateBlendTreeNodeConstant(clip, 1.0f, false, 0.0f, alloc));
        return std::uint32_t(nodes.size() - 1);
    }
    // The tree has to come first, since the output is sized from its largest possible blend count
    // and the workspace from its node count. Call it once per rig: the destructor releases only
    // what the three pointers hold at the end.
    void Build()
    {
        tree = CreateBlendTreeConstant(nodes.data(), std::uint32_t(nodes.size()), alloc);
        output = CreateBlendTreeOutput(GetMaxBlendCount(*tree), alloc);
        workspace = CreateBlendTreeWorkspace(tree->m_NodeCount, alloc);
    }
    void Set(int slot, float value) { current->m_FloatValues[slot] = value; }
    void Evaluate()
    {
        BlendTreeInput input{values, current};
        EvaluateBlendTree(*tree, input, *output, *workspace, *set);
    }
    // The weight the output gives the leaf at a leaf position, 0 when it is not listed.
    float WeightOfLeaf(std::uint32_t position) const
    {
        // The output is a list of entries rather than an array indexed by leaf, so the leaf is
        // searched for. An expected weight of 0 therefore passes both for a leaf listed with zero
        // weight and for one that is not listed.
        for (std::uint32_t i = 0; i < output->m_MaxBlendCount; ++i)
            if (output->m_OutputBlendArray[i].m_ID != kBlendTreeNoClip && output->m_OutputBlendArray[i].m_OutputIndex == position)
                return output->m_OutputBlendArray[i].m_BlendValue;
        return 0.0f;
    }
};

// Makes leaf i play clip i at thresholds[i]. Three thresholds give children {1, 2, 3} under root
// 0. The rig's default of 8 clips covers up to eight such leaves.
void BuildBlendTest1d(BlendTreeRig& rig, const std::vector<float>& thresholds)
{
    rig.nodes.push_back(nullptr);
    std::vector<std::uint32_t> children;
    for (std::uint32_t i = 0; i < thresholds.size(); ++i)
        children.push_back(rig.Leaf(i));
    rig.nodes[0] = CreateBlendTreeNodeConstant(kBlendTestX, std::uint32_t(children.size()), children.data(), thresholds.data(), rig.alloc);
    rig.Build();
}

// Same layout as the one-dimensional builder, with the root reading both kBlendTestX and
// kBlendTestY, and type choosing the two-dimensional blend kind.
void BuildBlendTest2d(BlendTreeRig& rig, std::int32_t type, const std::vector<Vector2f>& positions)
{
    rig.nodes.push_back(nullptr);
    std::vector<std::uint32_t> children;
    for (std::uint32_t i = 0; i < positions.size(); ++i)
        children.push_back(rig.Leaf(i));
    rig.nodes[0] = CreateBlendTreeNodeConstant(kBlendTestX, kBlendTestY, type, std::uint32_t(children.size()), children.data(), positions.data(),
                                               rig.alloc);
    rig.Build();
}
} // namespace

SUITE(BlendTree)
{
    TEST(OneDimensionalWeightsFollowTheThresholds)
    {
        struct Case
        {
            std::vector<float> thresholds;
            float x;
            std::vector<float> weights;
        };
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // At 0.25 between 0 and 1 the weights are 1 - 0.25 and 0.25; inputs outside the range
        // stick to the end child. With a repeated threshold hit exactly, both children get the
        // full weight, so the sum is 2 there. A NaN input selects the first child instead of
        // spreading NaN into the weights.
        const Case cases[] = {
            {{0, 1}, 0.25f, {0.75f, 0.25f}},
            {{0, 1}, -5.0f, {1, 0}},
            {{0, 1}, 7.0f, {0, 1}},
            {{0, 1, 1, 2}, 1.0f, {0, 1, 1, 0}},
            {{0, 1, 2}, 1.5f, {0, 0.5f, 0.5f}},
            {{0, 1}, nan, {1, 0}},
        };
        for (const Case& c : cases)
        {
            // A fresh rig per case keeps weights and parameters of the previous row out of this
            // one.
            BlendTreeRig rig;
            BuildBlendTest1d(rig, c.thresholds);
            rig.Set(0, c.x);
            rig.Evaluate();
            for (std::uint32_t i = 0; i < c.weights.size(); ++i)
                CHECK_CLOSE(c.weights[i], rig.WeightOfLeaf(i), 1e-6f);
        }
    }

    TEST(SimpleDirectionalSplitsBetweenTheTwoNearestDirections)
    {
        struct Case
        {
            std::vector<Vector2f> positions;
            Vector2f input;
            std::vector<float> weights;
        };
        // Input (0.5, 0.5) is half of (1, 0) plus half of (0, 1), which leaves nothing for the
        // centre. At the origin without a centre child the four children share equally, 0.25 each.
        // Two children at the origin leave every weight at 0. Input (2, 0) is twice as far out as
        // child 1, yet that child gets 1, not 2.
        const Case cases[] = {
            {{{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}}, {0.5f, 0.5f}, {0, 0.5f, 0.5f, 0, 0}},
            {{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}, {0, 0}, {0.25f, 0.25f, 0.25f, 0.25f}},
            {{{0, 0}, {0, 0}, {1, 0}}, {0.5f, 0.5f}, {0, 0, 0}},
            // Collinear winners span nothing: the centre child takes the whole weight.
            {{{0, 0}, {1, 0}, {-1, 0}}, {0.5f, 0.5f}, {1, 0, 0}},
            {{{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}}, {2, 0}, {0, 1, 0, 0, 0}},
        };
        for (const Case& c : cases)
        {
            BlendTreeRig rig;
            BuildBlendTest2d(rig, kBlendSimpleDirectional2d, c.positions);
            rig.Set(0, c.input.x);
            rig.Set(1, c.input.y);
            rig.Evaluate();
            for (std::uint32_t i = 0; i < c.weights.size(); ++i)
                CHECK_CLOSE(c.weights[i], rig.WeightOfLeaf(i), 1e-5f);
        }
    }

    TEST(FreeformKindsGiveAChildItsWholeWeightAtItsPositionAndSumToOne)
    {
        const std::vector<Vector2f> positions = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}};
        for (std::int32_t type : {std::int32_t(kBlendFreeformCartesian2d), std::int32_t(kBlendFreeformDirectional2d)})
        {
            BlendTreeRig rig;
            BuildBlendTest2d(rig, type, positions);
            // One rig serves all six positions, so each evaluation also has to be independent of
            // the one before.
            for (std::uint32_t child = 0; child < positions.size(); ++child)
            {
                rig.Set(0, positions[child].x);
                rig.Set(1, positions[child].y);
                rig.Evaluate();
                CHECK_CLOSE(1.0f, rig.WeightOfLeaf(child), 1e-4f);
            }
            // This point coincides with no child, so the weight is spread and only the sum is
            // checked.
            rig.Set(0, 0.3f);
            rig.Set(1, 0.6f);
            rig.Evaluate();
            float sum = 0.0f;
            for (std::uint32_t child = 0; child < positions.size(); ++child)
                sum += rig.WeightOfLeaf(child);
            CHECK_CLOSE(1.0f, sum, 1e-4f);
            // Every child keeps a neighbour list inside the child list.
            CHECK(IsValidBlendTree(*rig.tree));
        }
    }

    TEST(DirectWeightsClampNegativesAndNormaliseOnlyAboveOne)
    {
        struct Case
        {
            float a, b;
            bool normalised;
            float wa, wb;
        };
        // The first row totals 1.4, so the weights become 0.8 / 1.4 and 0.6 / 1.4. In the third
        // row 1.2 is expected to survive with normalising on: the raw parameters add up to 0.7,
        // which is not above one, although the clamped weights add up to 1.2.
        const Case cases[] = {
            {0.8f, 0.6f, true, 0.8f / 1.4f, 0.6f / 1.4f},
            {0.8f, 0.6f, false, 0.8f, 0.6f},
            {-0.5f, 1.2f, true, 0.0f, 1.2f},
            {-0.5f, 1.2f, false, 0.0f, 1.2f},
        };
        for (const Case& c : cases)
        {
            BlendTreeRig rig;
            rig.nodes.push_back(nullptr);
            // Braced initialisers are evaluated left to right, so Leaf(0) is sure to become node 1
            // and Leaf(1) node 2.
            const std::uint32_t children[2] = {rig.Leaf(0), rig.Leaf(1)};
            const std::uint32_t parameters[2] = {kBlendTestA, kBlendTestB};
            rig.nodes[0] = CreateBlendTreeNodeConstant(2, children, parameters, c.normalised, rig.alloc);
            rig.Build();
            rig.Set(2, c.a);
            rig.Set(3, c.b);
            rig.Evaluate();
            CHECK_CLOSE(c.wa, rig.WeightOfLeaf(0), 1e-6f);
            CHECK_CLOSE(c.wb, rig.WeightOfLeaf(1), 1e-6f);
            dynamic_array<int> ids;
            GetAllBlendValue(rig.tree, ids);
            // REQUIRE ends the test on a mismatch, so ids[0] below is not read from an empty list.
            REQUIRE CHECK_EQUAL(2u, ids.size());
            CHECK_EQUAL(int(kBlendTestA), ids[0]);
        }
    }

    TEST(LeavesWithoutWeightOrClipLastOneSecondAndListNothing)
    {
        BlendTreeRig rig(1);
        rig.nodes.push_back(nullptr);
        // The set holds a single clip, so clip 5 of the second leaf lies outside it while clip 0
        // of the first is in range.
        const std::uint32_t children[2] = {rig.Leaf(0), rig.Leaf(5)};
        const std::uint32_t parameters[2] = {kBlendTestA, kBlendTestB};
        rig.nodes[0] = CreateBlendTreeNodeConstant(2, children, parameters, false, rig.alloc);
        rig.Build();
        rig.Evaluate();
        CHECK_EQUAL(1.0f, rig.output->m_Duration);
        CHECK_EQUAL(kBlendTreeNoClip, rig.output->m_OutputBlendArray[0].m_ID);
        // A leaf past the set's clips plays nothing, whatever its weight.
        rig.Set(3, 1.0f);
        rig.Evaluate();
        CHECK_EQUAL(kBlendTreeNoClip, rig.output->m_OutputBlendArray[0].m_ID);
        CHECK_EQUAL(1.0f, rig.output->m_Duration);
    }

    TEST(AWorkspaceSharedByTwoTreesCarriesNoWeightFromOneToTheOther)
    {
        // Tree one gives node 3 weight; in tree two node 3 is a leaf no node names.
        BlendTreeRig first;
        BuildBlendTest1d(first, {0, 1, 2});
        first.Set(0, 2.0f);
        first.Evaluate();
        REQUIRE CHECK_CLOSE(1.0f, first.WeightOfLeaf(2), 1e-6f);

        BlendTreeRig second;
        second.nodes.push_back(nullptr);
        const std::uint32_t children[2] = {second.Leaf(0), second.Leaf(1)};
        // The returned index is dropped on purpose: node 3 exists in the tree but has no parent,
        // so nothing should give it weight.
        second.Leaf(2);
        const float thresholds[2] = {0, 1};
        second.nodes[0] = CreateBlendTreeNodeConstant(kBlendTestX, 2, children, thresholds, second.alloc);
        second.Build();
        BlendTreeInput input{second.values, second.current};
        // Called directly instead of through Evaluate in order to pass the first rig's workspace.
        // Both trees have four nodes, so a workspace sized for the first also fits the second.
        EvaluateBlendTree(*second.tree, input, *second.output, *first.workspace, *second.set);
        CHECK_CLOSE(1.0f, second.WeightOfLeaf(0), 1e-6f);
        // A weight left over from the first tree would show up here as 1, because leaf 2 is node 3
        // in both trees.
        CHECK_EQUAL(0.0f, second.WeightOfLeaf(2));
    }

    TEST(MaxBlendCountCountsAdjacentPairsForOneDimensionAndAllChildrenOtherwise)
    {
        BlendTreeRig oneD;
        BuildBlendTest1d(oneD, {0, 1, 2});
        // Three children, but a one-dimensional input lies between two thresholds at most, so two
        // entries are enough. The freeform tree below needs one entry per child, and a lone leaf
        // needs one.
        CHECK_EQUAL(2u, GetMaxBlendCount(*oneD.tree));
        BlendTreeRig twoD;
        BuildBlendTest2d(twoD, kBlendFreeformCartesian2d, {{0, 0}, {1, 0}, {0, 1}});
        CHECK_EQUAL(3u, GetMaxBlendCount(*twoD.tree));
        BlendTreeRig leaf;
        leaf.Leaf(0);
        leaf.Build();
        CHECK_EQUAL(1u, GetMaxBlendCount(*leaf.tree));
    }

    TEST(TreesFromDataWithBackwardChildrenOrShortArraysAreRefusedAndStillEndSafely)
    {
        // Node 1 names node 0 (its parent) and itself; node 0 names a node past the tree.
        BlendTreeRig rig;
        rig.nodes.push_back(nullptr);
        rig.nodes.push_back(nullptr);
        const std::uint32_t rootChildren[2] = {1, 7};
        const std::uint32_t loopChildren[2] = {0, 1};
        const float thresholds[2] = {0, 1};
        rig.nodes[0] = CreateBlendTreeNodeConstant(kBlendTestX, 2, rootChildren, thresholds, rig.alloc);
        rig.nodes[1] = CreateBlendTreeNodeConstant(kBlendTestX, 2, loopChildren, thresholds, rig.alloc);
        // Build already walks this malformed tree through GetMaxBlendCount, so that call has to
        // end despite the loop as well.
        rig.Build();
        CHECK(!IsValidBlendTree(*rig.tree));
        rig.Evaluate();
        CHECK_EQUAL(1.0f, rig.output->m_Duration);
        dynamic_array<int> ids;
        GetAllBlendValue(rig.tree, ids);
        // Both nodes read kBlendTestX, and the parameter is expected once.
        CHECK_EQUAL(1u, ids.size());

        // A threshold list shorter than the child list, and a pair array of the wrong size.
        BlendTreeRig shortData;
        BuildBlendTest1d(shortData, {0, 1, 2});
        // Edited in place after Build, so the child list still has three entries while the
        // thresholds claim two.
        shortData.tree->m_NodeArray[0]->m_Blend1dData->m_ChildThresholdCount = 2;
        CHECK(!IsValidBlendTree(*shortData.tree));
        shortData.Set(0, 0.5f);
        shortData.Evaluate();
        CHECK_EQUAL(kBlendTreeNoClip, shortData.output->m_OutputBlendArray[0].m_ID);

        BlendTreeRig badPairs;
        BuildBlendTest2d(badPairs, kBlendFreeformCartesian2d, {{0, 0}, {1, 0}, {0, 1}});
        Blend2dDataConstant& data = *badPairs.tree->m_NodeArray[0]->m_Blend2dData;
        // Three children need 3 * 3 = 9 pair vectors, so 4 is refused.
        data.m_ChildPairVectorCount = 4;
        CHECK(!IsValidBlendTree(*badPairs.tree));
        // The right count is restored first, so the next check can fail only because of neighbour
        // 40, which is far past the three children.
        data.m_ChildPairVectorCount = 9;
        data.m_ChildNeighborListArray[0].m_NeighborArray[0] = 40;
        CHECK(!IsValidBlendTree(*badPairs.tree));
        // No result is compared here; the call just has to return with the bad neighbour still in
        // place.
        badPairs.Evaluate();
    }
}

// Blend tree evaluation: a 1D tree of 5 leaves and a freeform-cartesian root
// over 16 1D children of 3 leaves, evaluated for a sweep of parameters, against
// a plain recursive evaluation of the same trees that tests every pair of
// freeform children. Leaf weights must agree; no allocation while timed.
//   bench kinetra-blend-1d: <peer / ours> (±<spread>; ours <ms> ms, recursive <ms> ms)
//   bench kinetra-blend-freeform: <peer / ours> (±<spread>; ours <ms> ms, recursive <ms> ms)
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/RoundComparison.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/kinetra/animation/AnimationSet.h"
#include "Runtime/kinetra/animation/BlendTree.h"
#include "Runtime/kinetra/memory/KinetraAllocator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace kinetra;
using namespace kinetra::animation;

namespace
{
// Builds each blend tree twice, as engine node constants and as a plain recursive copy with the
// same node and leaf numbers, then evaluates both over one sweep of parameters. Leaf weights are
// compared on a sample of the sweep, live blocks are counted around one run of the engine side,
// and only then are both sides timed in rounds. Both read their parameters from one value array,
// which each evaluation overwrites first. X drives the lone 1D tree, X and Y the freeform root,
// and Z the 1D children below it.
const std::uint32_t kBlendBenchX = 0x51, kBlendBenchY = 0x52, kBlendBenchZ = 0x53;
const int kBlendBenchEvaluations = 20000;

// Blocks held under the labels an evaluation could allocate from; the engine's
// operator new counts under kMemNewDelete.
size_t BlendBenchLiveBlocks()
{
    MemoryManager& manager = GetMemoryManager();
    return manager.GetAllocCount(kMemNewDelete) + manager.GetAllocCount(kMemAnimation) + manager.GetAllocCount(kMemTempAlloc) +
           manager.GetAllocCount(kMemDynamicArray);
}

// The same tree as a plain recursive structure.
struct PlainBlendNode
{
    int type = -1; // -1 leaf, 0 one dimension, 3 freeform cartesian
    std::uint32_t parameterX = 0, parameterY = 0;
    // Thresholds serve 1D nodes and must not fall from one child to the next; positions serve
    // freeform nodes. Either runs parallel to children.
    std::vector<float> thresholds;
    std::vector<Vector2f> positions;
    std::vector<int> children;
    // The slot in the leaf weight array; read only when type is negative.
    int leaf = -1;
};

// The weight is 1 at the child's own threshold and falls in a straight line to 0 at the neighbour
// on x's side. With thresholds 0 to 4 and x = 1.25, child 1 gets (1.25 - 2) / (1 - 2) = 0.75,
// child 2 gets 0.25 and the others 0.
float PlainBlendWeight1d(const std::vector<float>& t, size_t i, float x)
{
    const size_t n = t.size();
    if (x >= t[i])
    {
        // The last child has no neighbour above it, so it keeps full weight from its threshold
        // upwards.
        if (i + 1 == n)
            return 1.0f;
        if (x > t[i + 1])
            return 0.0f;
        // Two equal thresholds would divide by zero; x then lies on both, and the child gets full
        // weight.
        return t[i] == t[i + 1] ? 1.0f : (x - t[i + 1]) / (t[i] - t[i + 1]);
    }
    if (i == 0)
        return 1.0f;
    if (x < t[i - 1])
        return 0.0f;
    return t[i] == t[i - 1] ? 1.0f : (x - t[i - 1]) / (t[i] - t[i - 1]);
}

// The parameters are read by hash from the same value array, as the tree reads them.
float PlainBlendParameter(const ValueArrayConstant& constant, const ValueArray& values, std::uint32_t id)
{
    const std::int32_t index = FindValueIndex(&constant, id);
    // An id that the constant doesn't hold reads as 0.
    return index < 0 ? 0.0f : values.m_FloatValues[constant.m_ValueArray[index].m_Index];
}

// Passes each child the product of the weights above it. Children of weight 0 are visited too, so
// every leaf slot is rewritten on each evaluation and keeps nothing from the one before. A leaf's
// weight is assigned, not added, so a leaf may hang in only one place in the tree.
void PlainBlendEvaluate(const std::vector<PlainBlendNode>& nodes, int index, float weight, const ValueArrayConstant& constant,
                        const ValueArray& values, float* leafWeights)
{
    const PlainBlendNode& node = nodes[size_t(index)];
    if (node.type < 0)
    {
        leafWeights[node.leaf] = weight;
        return;
    }
    const size_t n = node.children.size();
    // A node may have at most 16 children, the number the freeform root has.
    float w[16];
    if (node.type == 0)
    {
        float v = PlainBlendParameter(constant, values, node.parameterX);
        // Outside the thresholds the end child plays alone: -0.5 becomes 0 here.
        v = std::fmin(std::fmax(v, node.thresholds.front()), node.thresholds.back());
        for (size_t i = 0; i < n; ++i)
            w[i] = PlainBlendWeight1d(node.thresholds, i, v);
    }
    else
    {
        const Vector2f q(PlainBlendParameter(constant, values, node.parameterX), PlainBlendParameter(constant, values, node.parameterY));
        float sum = 0.0f;
        for (size_t i = 0; i < n; ++i)
        {
            // Starting at 1 caps the weight, since h exceeds 1 when q lies on the side of child i
            // away from child j.
            float wi = 1.0f;
            for (size_t j = 0; j < n; ++j)
            {
                if (j == i)
                    continue;
                const Vector2f pij = node.positions[j] - node.positions[i];
                // h is 1 at child i and 0 at child j, measured along the line between them. For q
                // = (0.25, 0), the child at (0, 0) gets 0.75 against the one at (1, 0), which is
                // its smallest h, and the child at (1, 0) gets 0.25. Two children at one position
                // would divide by zero.
                const float h = 1.0f - Dot(pij, q - node.positions[i]) / SqrMagnitude(pij);
                if (h <= 0.0f)
                {
                    // The weight is a minimum that can't go below 0, so the remaining pairs can't
                    // change it.
                    wi = 0.0f;
                    break;
                }
                wi = std::fmin(wi, h);
            }
            w[i] = wi;
            sum += wi;
        }
        // The sum can't be 0 while positions differ: the child nearest q has an h of at least 0.5
        // against every other child.
        for (size_t i = 0; i < n; ++i)
            w[i] /= sum;
    }
    for (size_t i = 0; i < n; ++i)
        PlainBlendEvaluate(nodes, node.children[i], weight * w[i], constant, values, leafWeights);
}

// nodes and plain must grow together, because a child index means the same node in both. Index 0
// is the root.
struct BlendBenchTree
{
    std::vector<BlendTreeNodeConstant*> nodes;
    std::vector<PlainBlendNode> plain;
    int leaves = 0;
    BlendTreeConstant* tree = nullptr;
};

// Gives the engine leaf and the plain leaf the same running number, so their weights can be
// compared slot by slot. The return value is the node index, not that number: leaf 0 of the lone
// 1D tree is node 1.
std::uint32_t AddBlendBenchLeaf(BlendBenchTree& t, memory::Allocator& alloc)
{
    t.nodes.push_back(CreateBlendTreeNodeConstant(std::uint32_t(t.leaves), 1.0f, false, 0.0f, alloc));
    PlainBlendNode leaf;
    leaf.leaf = t.leaves++;
    t.plain.push_back(leaf);
    return std::uint32_t(t.nodes.size() - 1);
}

// A 1D node on the given parameter over `count` leaves at thresholds 0, 1, ...; returns its index.
std::uint32_t AddBlendBench1d(BlendBenchTree& t, std::uint32_t parameter, int count, memory::Allocator& alloc)
{
    const std::uint32_t at = std::uint32_t(t.nodes.size());
    // The parent's slot is taken before its children are added, which puts it ahead of them and
    // makes the first node the root. The engine node can be made only later, once the child
    // indices are known.
    t.nodes.push_back(nullptr);
    t.plain.emplace_back();
    std::vector<std::uint32_t> children;
    std::vector<float> thresholds;
    for (int i = 0; i < count; ++i)
    {
        children.push_back(AddBlendBenchLeaf(t, alloc));
        thresholds.push_back(float(i));
    }
    t.nodes[at] = CreateBlendTreeNodeConstant(parameter, std::uint32_t(count), children.data(), thresholds.data(), alloc);
    // Taken only now, because adding the leaves can move the vector's storage and leave an earlier
    // reference dangling.
    PlainBlendNode& node = t.plain[at];
    node.type = 0;
    node.parameterX = parameter;
    node.thresholds = thresholds;
    node.children.assign(children.begin(), children.end());
    return at;
}

// Returns true only if the weights agreed and the block count stayed the same. A mismatch in
// weights doesn't stop the timing; an invalid tree returns before anything is evaluated.
bool RunBlendBench(const char* name, BlendBenchTree& t, memory::Allocator& alloc)
{
    t.tree = CreateBlendTreeConstant(t.nodes.data(), std::uint32_t(t.nodes.size()), alloc);
    if (!IsValidBlendTree(*t.tree))
    {
        PrintBenchFailure(name, "the tree is not valid");
        return false;
    }
    ValueArrayConstant* constant = CreateValueArrayConstant(kValueFloat, 3, alloc);
    constant->m_ValueArray[0].m_ID = kBlendBenchX;
    constant->m_ValueArray[1].m_ID = kBlendBenchY;
    constant->m_ValueArray[2].m_ID = kBlendBenchZ;
    ValueArray* values = CreateValueArray(constant, alloc);
    AnimationSet* set = CreateAnimationSet(std::uint32_t(t.leaves), 0, 0, alloc);
    BlendTreeOutput* output = CreateBlendTreeOutput(GetMaxBlendCount(*t.tree), alloc);
    BlendTreeWorkspace* workspace = CreateBlendTreeWorkspace(t.tree->m_NodeCount, alloc);
    BlendTreeInput input{constant, values};
    std::vector<float> plainWeights(size_t(t.leaves)), ourWeights(size_t(t.leaves));
    // The parameter sweep, made before timing.
    std::vector<float> sweep(size_t(kBlendBenchEvaluations) * 3);
    for (int k = 0; k < kBlendBenchEvaluations; ++k)
    {
        // X and Y run from -0.5 to just under 3.5, half a unit beyond the freeform grid on each
        // side, and Z from 0 to just under 2, inside its thresholds. For k = 100, X is 1.37 - 0.5
        // = 0.87. The different step sizes keep X and Y from moving in lockstep.
        sweep[size_t(k) * 3] = std::fmod(float(k) * 0.0137f, 4.0f) - 0.5f;
        sweep[size_t(k) * 3 + 1] = std::fmod(float(k) * 0.0071f, 4.0f) - 0.5f;
        sweep[size_t(k) * 3 + 2] = std::fmod(float(k) * 0.0029f, 2.0f);
    }
    auto setParameters = [&](int k) {
        // Sweep column c goes straight into float slot c, so the columns must keep the X, Y, Z
        // order of the ids set above.
        for (int c = 0; c < 3; ++c)
            values->m_FloatValues[c] = sweep[size_t(k) * 3 + size_t(c)];
    };
    // Writes to a volatile can't be dropped, so the compiler has to keep the results that feed it.
    volatile float sink = 0.0f;
    auto ours = [&](int k) {
        setParameters(k);
        EvaluateBlendTree(*t.tree, input, *output, *workspace, *set);
        sink = sink + output->m_OutputBlendArray[0].m_BlendValue;
    };
    // The recursive side produces the same output: an entry per playing leaf and the blended duration.
    std::vector<BlendTreeLeafOutput> plainEntries(size_t(t.leaves));
    auto peer = [&](int k) {
        setParameters(k);
        PlainBlendEvaluate(t.plain, 0, 1.0f, *constant, *values, plainWeights.data());
        size_t used = 0;
        float weightSum = 0.0f, duration = 0.0f;
        for (int leaf = 0; leaf < t.leaves; ++leaf)
        {
            const float w = plainWeights[size_t(leaf)];
            // Packs the playing leaves at the front of the entries; written this way, the test
            // skips a NaN weight as well as 0.
            if (!(w > 0.0f))
                continue;
            BlendTreeLeafOutput& entry = plainEntries[used++];
            entry.m_BlendValue = w;
            entry.m_ID = std::uint32_t(leaf);
            entry.m_Reverse = 1.0f;
            entry.m_Mirror = false;
            entry.m_CycleOffset = 0.0f;
            entry.m_OutputIndex = std::uint32_t(leaf);
            duration += 0.0f * w; // the set's slots hold no clips: every leaf lasts 0
            weightSum += w;
        }
        duration = weightSum == 0.0f ? 1.0f : (weightSum < 1.0f ? duration / weightSum : duration);
        sink = sink + plainEntries[0].m_BlendValue + duration;
    };

    bool agree = true;
    // A step of 97 checks 207 of the 20,000 parameter sets.
    for (int k = 0; k < kBlendBenchEvaluations && agree; k += 97)
    {
        ours(k);
        std::fill(plainWeights.begin(), plainWeights.end(), 0.0f);
        // Our output lists leaves by id and ends at the first entry without a clip, so a leaf it
        // leaves out must read as 0 here, not as its weight from the previous check.
        std::fill(ourWeights.begin(), ourWeights.end(), 0.0f);
        peer(k);
        for (std::uint32_t e = 0; e < output->m_MaxBlendCount && output->m_OutputBlendArray[e].m_ID != kBlendTreeNoClip; ++e)
            ourWeights[output->m_OutputBlendArray[e].m_ID] = output->m_OutputBlendArray[e].m_BlendValue;
        // The two sides may round differently, so the weights are compared within a tolerance.
        for (int leaf = 0; leaf < t.leaves; ++leaf)
            agree = agree && std::fabs(ourWeights[size_t(leaf)] - plainWeights[size_t(leaf)]) < 1e-4f;
    }
    if (!agree)
        PrintBenchFailure(name, "the weights differ from the recursive evaluation");

    BenchCandidate oursRun{[&] {
        for (int k = 0; k < kBlendBenchEvaluations; ++k)
            ours(k);
    }};
    BenchCandidate peerRun{[&] {
        for (int k = 0; k < kBlendBenchEvaluations; ++k)
            peer(k);
    }};
    // Ours alone first, with the blocks counted around it.
    const size_t blocksBefore = BlendBenchLiveBlocks();
    // Counted outside MeasureRounds, so that blocks held for the round times don't enter the
    // count.
    oursRun.run();
    const bool allocated = BlendBenchLiveBlocks() != blocksBefore;
    MeasureRounds(5, oursRun, peerRun);
    if (allocated)
        PrintBenchFailure(name, "the evaluation allocated while timed");
    // Round times are turned into rates, hence higher is better: 20,000 evaluations in 4 ms are
    // 5,000,000 per second.
    PrintBenchRounds(name, BenchSense::kHigherIsBetter, "evaluations/s",
                     RoundsOf(oursRun, peerRun, [](double ms) { return kBlendBenchEvaluations / (ms / 1000.0); }), "recursive");

    DestroyBlendTreeWorkspace(workspace, alloc);
    DestroyBlendTreeOutput(output, alloc);
    DestroyAnimationSet(set, alloc);
    DestroyValueArray(values, alloc);
    DestroyValueArrayConstant(constant, alloc);
    DestroyBlendTreeConstant(t.tree, alloc);
    return agree && !allocated;
}
} // namespace

bool RunKinetraBlendTreeBenches()
{
    memory::KinetraAllocator alloc(kMemAnimation);
    BlendBenchTree oneD;
    // The tree is still empty, so this node gets index 0 and is the root.
    AddBlendBench1d(oneD, kBlendBenchX, 5, alloc);
    bool ok = RunBlendBench("kinetra-blend-1d", oneD, alloc);

    BlendBenchTree freeform;
    // Holds index 0 for the root, where the recursive evaluation starts, until the children's
    // indices are known. The finished tree has 1 + 16 × (1 + 3) = 65 nodes, 48 of them leaves.
    freeform.nodes.push_back(nullptr);
    freeform.plain.emplace_back();
    std::vector<std::uint32_t> children;
    std::vector<Vector2f> positions;
    for (int i = 0; i < 16; ++i)
    {
        children.push_back(AddBlendBench1d(freeform, kBlendBenchZ, 3, alloc));
        // Lays the children on a 4 × 4 grid with unit spacing: child 6 sits at (2, 1).
        positions.emplace_back(float(i % 4), float(i / 4));
    }
    freeform.nodes[0] = CreateBlendTreeNodeConstant(kBlendBenchX, kBlendBenchY, kBlendFreeformCartesian2d, 16, children.data(), positions.data(), alloc);
    PlainBlendNode& root = freeform.plain[0];
    root.type = 3;
    root.parameterX = kBlendBenchX;
    root.parameterY = kBlendBenchY;
    root.positions = positions;
    root.children.assign(children.begin(), children.end());
    // The call stands left of the &&, so this bench runs even if the first one failed.
    ok = RunBlendBench("kinetra-blend-freeform", freeform, alloc) && ok;
    return ok;
}

/*
 * Checks which slots of an animation set get sampling memory, how many curves that memory covers,
 * and how a set with no entries behaves. ControllerClipFixture supplies the clips and the
 * allocator. Both tests also run the destroy functions over partly filled, empty and null records.
 * The second test evaluates a one-leaf blend tree against a set as well, since the tree takes its
 * duration from the set's clip.
 */
#include "Runtime/kinetra/animation/AnimationSet.h"
#include "Runtime/kinetra/animation/BlendTree.h"
#include "Runtime/kinetra/statemachine/Tests/ControllerTestClips.h"

#include <UnitTest++/UnitTest++.h>

using namespace kinetra;
using namespace kinetra::animation;

SUITE(AnimationSet)
{
    TEST_FIXTURE(ControllerClipFixture, ClipMemoriesExistOnlyForClipsWithARuntimeConstant)
    {
        AnimationSet* set = CreateAnimationSet(4, 1, 2, clipAlloc);
        CHECK_EQUAL(-1, set->m_ParameterCurveIndexArray[1]);
        CHECK(set->m_LayerMaskArray[0] == nullptr);
        set->m_ClipConstant[0].m_AnimationClip = MakeClip(9, 1.0f);
        set->m_ClipConstant[0].m_UsedCurveCount = 5;
        // This slot holds a clip, yet the checks below expect no memory for it, unlike slot 2,
        // which has no clip at all.
        set->m_ClipConstant[1].m_AnimationClip = MakeClip(-1, 0.0f);
        set->m_ClipConstant[3].m_AnimationClip = MakeClip(3, 2.0f);
        set->m_ClipConstant[3].m_UsedCurveCount = 3;
        // A slot without a clip can still own a binding array, and DestroyAnimationSet has to free
        // it too.
        set->m_ClipConstant[2].m_Bindings.m_EulerIndex = static_cast<std::int16_t*>(clipAlloc.Allocate(8, 2));

        AnimationSetMemory* optimised = CreateAnimationSetMemory(set, true, clipAlloc);
        REQUIRE CHECK(optimised->m_ClipMemory[0] != nullptr);
        // The clip has 9 curves and the slot uses 5, so the optimised memory covers min(5, 9) = 5.
        // The unoptimised one below covers all 9.
        CHECK_EQUAL(5u, optimised->m_ClipMemory[0]->m_ConstantClipValueCount);
        CHECK(optimised->m_ClipMemory[1] == nullptr);
        CHECK(optimised->m_ClipMemory[2] == nullptr);
        AnimationSetMemory* full = CreateAnimationSetMemory(set, false, clipAlloc);
        CHECK_EQUAL(9u, full->m_ClipMemory[0]->m_ConstantClipValueCount);
        DestroyAnimationSetMemory(optimised, clipAlloc);
        DestroyAnimationSetMemory(full, clipAlloc);
        DestroyAnimationSetMemory(nullptr, clipAlloc);
        DestroyAnimationSet(set, clipAlloc);
        DestroyAnimationSet(nullptr, clipAlloc);
    }

    TEST_FIXTURE(ControllerClipFixture, ALeafLastsItsClipsLengthAndAnEmptySetAllocatesOnlyItsRecord)
    {
        AnimationSet* set = CreateAnimationSet(1, 0, 0, clipAlloc);
        set->m_ClipConstant[0].m_AnimationClip = MakeClip(1, 2.5f);
        BlendTreeConstant* tree = CreateBlendTreeConstant(0u, clipAlloc);
        BlendTreeOutput* output = CreateBlendTreeOutput(GetMaxBlendCount(*tree), clipAlloc);
        BlendTreeWorkspace* workspace = CreateBlendTreeWorkspace(1, clipAlloc);
        BlendTreeInput input;
        EvaluateBlendTree(*tree, input, *output, *workspace, *set);
        CHECK_EQUAL(2.5f, output->m_Duration);
        // A single leaf takes the whole weight, so the output's duration is the clip's own 2.5.
        CHECK_EQUAL(1.0f, output->m_OutputBlendArray[0].m_BlendValue);
        CHECK_EQUAL(1.0f, output->m_OutputBlendArray[0].m_Reverse);
        DestroyBlendTreeWorkspace(workspace, clipAlloc);
        DestroyBlendTreeOutput(output, clipAlloc);
        DestroyBlendTreeConstant(tree, clipAlloc);
        DestroyAnimationSet(set, clipAlloc);

        AnimationSet* empty = CreateAnimationSet(0, 0, 0, clipAlloc);
        // A count of zero leaves the array pointers null, and the destroy calls below must cope
        // with that.
        CHECK(empty->m_ClipConstant == nullptr && empty->m_ParameterCurveIndexArray == nullptr && empty->m_LayerMaskArray == nullptr);
        AnimationSetMemory* memory = CreateAnimationSetMemory(empty, true, clipAlloc);
        CHECK(memory->m_ClipMemory == nullptr);
        DestroyAnimationSetMemory(memory, clipAlloc);
        DestroyAnimationSet(empty, clipAlloc);
    }
}

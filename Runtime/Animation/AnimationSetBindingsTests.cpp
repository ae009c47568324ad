/*
 * Merges small sets of animation clips into binding layouts and checks which slot each curve lands
 * in. A test makes keys and clips with the scene's helpers, hands the clips to the fixture's
 * Build, then reads the merged lists and the per-clip index tables. A slot belongs to the whole
 * set, while the number stored in it is a curve position inside one clip, or -1 where that clip
 * lacks the curve. The fixture holds one layout at a time, so a result is good only until the next
 * Build.
 */
#include "Runtime/Animation/AnimationSetBindings.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/Tests/AnimatorTestScene.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/kinetra/animation/AnimationSet.h"
#include "Runtime/kinetra/generic/ValueArray.h"

#include <UnitTest++/UnitTest++.h>

#include <cstring>
#include <string>

using namespace NorvoEngine::Animation;
using animatortest::PropertyKey;
using animatortest::TransformKey;

namespace
{
struct SetFixture : animatortest::AnimatorTestScene
{
    // A derived destructor runs before its base's, so the layout goes while the base scene still
    // exists.
    ~SetFixture() override { DestroyAnimationSetBindings(bindings, allocator); }

    // The returned reference ends with the next Build or with the fixture. The clip array is a
    // local of this call, so the list itself is gone on return.
    const AnimationSetBindings& Build(std::initializer_list<AnimationClip*> list, const kinetra::ValueArrayConstant* parameters = nullptr)
    {
        dynamic_array<AnimationClip*> clips(kMemTempAlloc);
        for (AnimationClip* clip : list)
            clips.push_back(clip);
        // Dropping the previous layout first lets one test call Build repeatedly, as the loop over
        // bit patterns does. On the first call the pointer passed is still null.
        DestroyAnimationSetBindings(bindings, allocator);
        bindings = CreateAnimationSetBindings(clips, 1, parameters, allocator);
        return *bindings;
    }
    // The index i is the clip's position in the list given to Build, null clips included.
    const kinetra::animation::ClipBindings& ClipEntry(int i) const { return bindings->set->m_ClipConstant[i].m_Bindings; }
    const kinetra::ValueConstant& Value(std::uint32_t i) const { return bindings->set->m_DynamicValuesConstant->m_ValueArray[i]; }

    AnimationSetBindings* bindings = nullptr;
};

const int kLight = 108;
} // namespace

SUITE(AnimationSetBindingsTests)
{
    TEST_FIXTURE(SetFixture, TwoClipsOnOneProperty_ShareOneValueWithTheirOwnCurveIndices)
    {
        const GenericBinding intensity = PropertyKey(kLight, "Lamp", "m_Intensity");
        const GenericBinding range = PropertyKey(kLight, "Lamp", "m_Range");
        AnimationClip* a = Clip("a", {intensity}, 1);
        AnimationClip* b = Clip("b", {range, intensity}, 2);
        const AnimationSetBindings& set = Build({a, b});
        // REQUIRE ends the test on a wrong count, so the indexing below cannot run past a shorter
        // list.
        REQUIRE CHECK_EQUAL(2u, set.floatBindingCount);
        // Key order puts the lower attribute hash first.
        const bool intensityFirst = intensity.attribute < range.attribute;
        const int intensitySlot = intensityFirst ? 0 : 1;
        const int rangeSlot = 1 - intensitySlot;
        CHECK_EQUAL(intensity.attribute, set.floatBindings[intensitySlot].attribute);
        CHECK_EQUAL(0, ClipEntry(0).m_FloatIndex[intensitySlot]);
        CHECK_EQUAL(-1, ClipEntry(0).m_FloatIndex[rangeSlot]);
        // Clip b lists range first, so intensity is its curve 1, while the same property is curve
        // 0 in clip a.
        CHECK_EQUAL(1, ClipEntry(1).m_FloatIndex[intensitySlot]);
        CHECK_EQUAL(0, ClipEntry(1).m_FloatIndex[rangeSlot]);
        // Value k of the constant is float binding k.
        REQUIRE CHECK_EQUAL(2u, set.set->m_DynamicValuesConstant->m_Count);
        CHECK_EQUAL(intensity.attribute, Value(std::uint32_t(intensitySlot)).m_ID);
        CHECK_EQUAL(std::uint32_t(kinetra::kValueFloat), Value(0).m_Type);
        CHECK(set.set->m_ClipConstant[1].m_AnimationClip == b);
    }

    TEST_FIXTURE(SetFixture, ConstantTransformChannels_FollowTheAnimatedOnesWithTheirValues)
    {
        // A position or scale takes three curves. In clip a the arm is curves 0 to 2, the leg 3 to
        // 5 and the head 6 to 8, the last six being the constants given to Clip. In clip b the
        // head is 0 to 2 and the leg 3 to 5.
        const GenericBinding armPosition = TransformKey("Arm", 1);
        const GenericBinding legPosition = TransformKey("Leg", 1);
        const GenericBinding headScale = TransformKey("Head", 3);
        // Leg is constant in both clips with the same value, Head constant in one and animated in the other,
        // Arm animated.
        AnimationClip* a = Clip("a", {armPosition, legPosition, headScale}, 3, {1, 2, 3, 5, 5, 5});
        AnimationClip* b = Clip("b", {headScale, legPosition}, 3, {1, 2, 3});
        const AnimationSetBindings& set = Build({a, b});
        REQUIRE CHECK_EQUAL(3u, set.transformChannelCount);
        // The arm moves in clip a and the head in clip b. One clip that animates a channel makes
        // it animated for the set, even though the head is constant in clip a.
        CHECK_EQUAL(2u, set.animatedTransformCount);
        CHECK_EQUAL(legPosition.path, set.transformChannels[2].path);
        REQUIRE CHECK_EQUAL(3u, set.constantValueCount);
        CHECK_EQUAL(1.0f, set.constantValues[0]);
        CHECK_EQUAL(3.0f, set.constantValues[2]);
        // The constant leg keeps the last position slot; each clip points at its own curves.
        CHECK_EQUAL(3, ClipEntry(0).m_PositionIndex[1]);
        CHECK_EQUAL(3, ClipEntry(1).m_PositionIndex[1]);
        // Clip b has no arm, so position slot 0 is empty for it.
        CHECK_EQUAL(-1, ClipEntry(1).m_PositionIndex[0]);
        CHECK_EQUAL(0, ClipEntry(1).m_ScaleIndex[0]);
        // Used curves stop after the last animated key.
        CHECK_EQUAL(9u, set.set->m_ClipConstant[0].m_UsedCurveCount);
        // The head is the last animated key in both clips: it ends at curve 8 in clip a, hence 9,
        // and at curve 2 here, hence 3, which leaves out the constant leg behind it.
        CHECK_EQUAL(3u, set.set->m_ClipConstant[1].m_UsedCurveCount);
    }

    TEST_FIXTURE(SetFixture, ConstantValuesThatDifferInAnyBit_CountAsAnimated)
    {
        struct Case
        {
            float first;
            float second;
            std::uint32_t animated;
        };
        // Under == the zeros of the second case are equal though their sign bits differ, and 1e-7f
        // rounds to the next float above 1. A plain compare would fail the second case, and one
        // with a tolerance the third.
        const Case cases[] = {{0.0f, 0.0f, 0u}, {0.0f, -0.0f, 1u}, {1.0f, 1.0f + 1e-7f, 1u}};
        for (const Case& c : cases)
        {
            const GenericBinding leg = TransformKey("Leg", 1);
            AnimationClip* a = Clip("a", {leg}, 0, {c.first, 0, 0});
            AnimationClip* b = Clip("b", {leg}, 0, {c.second, 0, 0});
            CHECK_EQUAL(c.animated, Build({a, b}).animatedTransformCount);
        }
    }

    TEST_FIXTURE(SetFixture, RotationAndEulerCurvesOfOnePath_ShareOneRotationValue)
    {
        GenericBinding euler = TransformKey("Arm", 4);
        // The 4 added here is the rotation order expected back from m_EulerRotationOrder below.
        euler.customType = 10 + 4;
        AnimationClip* quaternions = Clip("q", {TransformKey("Arm", 2)}, 4);
        AnimationClip* eulers = Clip("e", {TransformKey("Arm", 1), euler}, 6);
        const AnimationSetBindings& set = Build({quaternions, eulers});
        // One channel is the position, the other the rotation shared by both curve forms. Each
        // clip fills only the table of its own form, and the Euler curves start at 3 because the
        // position takes 0 to 2.
        CHECK_EQUAL(2u, set.transformChannelCount);
        CHECK_EQUAL(0, ClipEntry(0).m_QuaternionIndex[0]);
        CHECK_EQUAL(-1, ClipEntry(0).m_EulerIndex[0]);
        CHECK_EQUAL(3, ClipEntry(1).m_EulerIndex[0]);
        CHECK_EQUAL(4, ClipEntry(1).m_EulerRotationOrder[0]);
        CHECK_EQUAL(-1, ClipEntry(1).m_QuaternionIndex[0]);
    }

    TEST_FIXTURE(SetFixture, MuscleAndReferenceCurves_GetTheirOwnKindOfSlot)
    {
        GenericBinding muscle = PropertyKey(95, "", "Spine Front-Back");
        muscle.customType = 8;
        const GenericBinding sprite = PropertyKey(212, "Body", "m_Sprite", true);
        // This key differs from the one above only in the last argument, so merging by class, path
        // and name alone would lose one of them.
        const GenericBinding spriteAsFloat = PropertyKey(212, "Body", "m_Sprite", false);
        const AnimationSetBindings& set = Build({Clip("a", {muscle, sprite, spriteAsFloat}, 3)});
        CHECK_EQUAL(1u, set.floatBindingCount);
        REQUIRE CHECK_EQUAL(1u, set.objectBindingCount);
        // Curve positions still count the muscle: it is curve 0, the reference curve 1 and the
        // float curve 2, although the muscle gets no slot.
        CHECK_EQUAL(1, ClipEntry(0).m_IntIndex[0]);
        CHECK_EQUAL(2, ClipEntry(0).m_FloatIndex[0]);
        // Float, then reference: the muscle has no value.
        REQUIRE CHECK_EQUAL(2u, set.set->m_DynamicValuesConstant->m_Count);
        CHECK_EQUAL(std::uint32_t(kinetra::kValueInt), Value(1).m_Type);
    }

    // For transforms, attributes 2 and 4 meet in one rotation channel. These keys have another
    // class, so that rule must not join them.
    TEST_FIXTURE(SetFixture, OtherClassesKeepAttributesTwoAndFourApart)
    {
        GenericBinding slot2 = PropertyKey(25, "Body", "");
        slot2.attribute = 2;
        slot2.customType = 21;
        slot2.isPPtrCurve = 1;
        GenericBinding slot4 = slot2;
        slot4.attribute = 4;
        CHECK_EQUAL(2u, Build({Clip("a", {slot2, slot4}, 2)}).objectBindingCount);
    }

    TEST_FIXTURE(SetFixture, AnimatorCurveNamedLikeAParameter_DrivesIt)
    {
        kinetra::ValueArrayConstant* parameters = kinetra::CreateValueArrayConstant(kinetra::kValueFloat, 2, allocator);
        parameters->m_ValueArray[0].m_ID = ComputePathHash("Speed");
        parameters->m_ValueArray[1].m_ID = ComputePathHash("Turn");
        const AnimationSetBindings& set =
            Build({Clip("a", {PropertyKey(95, "", "Other"), PropertyKey(95, "", "Turn"), PropertyKey(kLight, "", "Speed")}, 3)},
                  parameters);
        // The array is indexed by parameter and holds a float binding, or -1 for none. "Speed"
        // gets -1 because the curve of that name is on kLight rather than on class 95.
        const std::int32_t* drives = set.set->m_ParameterCurveIndexArray;
        CHECK_EQUAL(-1, drives[0]);
        REQUIRE CHECK(drives[1] >= 0);
        CHECK_EQUAL(ComputePathHash("Turn"), set.floatBindings[drives[1]].attribute);
        kinetra::DestroyValueArrayConstant(parameters, allocator);
    }

    TEST_FIXTURE(SetFixture, GravityWeightCurve_SetsTheGravityIndex)
    {
        // The index is read within this statement, since the next Build destroys the layout it
        // comes from.
        CHECK_EQUAL(-1, Build({Clip("a", {PropertyKey(95, "", "Other")}, 1)}).set->m_GravityWeightIndex);
        const AnimationSetBindings& set = Build({Clip("b", {PropertyKey(95, "", "Other"), PropertyKey(95, "", "GravityWeight")}, 2)});
        REQUIRE CHECK(set.set->m_GravityWeightIndex >= 0);
        CHECK_EQUAL(ComputePathHash("GravityWeight"), set.floatBindings[set.set->m_GravityWeightIndex].attribute);
    }

    TEST_FIXTURE(SetFixture, ClipsThatCannotBind_ContributeNothing)
    {
        // 10923 rotations are 43692 curves: past what 16-bit indices reach.
        std::vector<GenericBinding> many;
        for (int i = 0; i < 10923; ++i)
            many.push_back(TransformKey(("Bone" + std::to_string(i)).c_str(), 2));
        AnimationClip* huge = Clip("Huge", many, 43692);
        AnimationClip* noRuntime = NewTestObject<AnimationClip>(true);
        // The capture has to exist before Build runs, or the message about the huge clip would not
        // be counted.
        logtest::LogCapture log;
        const AnimationSetBindings& set = Build({huge, nullptr, noRuntime, Clip("small", {TransformKey("Arm", 1)}, 3)});
        CHECK_EQUAL(1u, set.transformChannelCount);
        CHECK(set.set->m_ClipConstant[0].m_AnimationClip == nullptr);
        CHECK(set.set->m_ClipConstant[1].m_AnimationClip == nullptr);
        // Entries keep their place in the list, so this clip is still number 2 after two that were
        // dropped to null. It keeps its pointer but gets no index tables.
        CHECK(set.set->m_ClipConstant[2].m_AnimationClip == noRuntime);
        CHECK(set.set->m_ClipConstant[2].m_Bindings.m_PositionIndex == nullptr);
        CHECK_EQUAL(1u, log.Count());
        CHECK(log.Text().find("'Huge' has 43692") != std::string::npos);
    }

    TEST_FIXTURE(SetFixture, EmptyClipList_GivesAnEmptyLayout)
    {
        // Even with no clips there must be a set and a value constant, as the checks below read
        // through both.
        const AnimationSetBindings& set = Build({});
        CHECK_EQUAL(0u, set.floatBindingCount + set.objectBindingCount + set.transformChannelCount);
        CHECK_EQUAL(0u, set.set->m_DynamicValuesConstant->m_Count);
        CHECK_EQUAL(-1, set.set->m_GravityWeightIndex);
        CHECK_EQUAL(4, set.set->m_IntegerRemapStride);
    }
}

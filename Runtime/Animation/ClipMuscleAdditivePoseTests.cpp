/*
 * Checks that patching an additive clip gives it the right reference pose, and that an unusable
 * reference leaves an earlier pose untouched. Clips are built from two-key curves by the fixture,
 * then patched a second time with settings that name a reference clip and time. Expected values
 * are found independently of the set bindings: PoseSources matches the clips' bindings one by one,
 * and Evaluate samples a single curve of the reference.
 */
#include "Runtime/Animation/ClipMuscleAdditivePose.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/MuscleClipBuilder.h"
#include "Runtime/Animation/Tests/AnimatorTestScene.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/kinetra/animation/Clip.h"
#include "Runtime/kinetra/memory/ChainedAllocator.h"
#include "Runtime/kinetra/memory/KinetraAllocator.h"

#include <UnitTest++/UnitTest++.h>

#include <vector>

namespace ClipMuscleAdditivePoseTestsDetail
{
using NorvoEngine::Animation::AnimationClipBindingConstant;

// The keys at 0 and 1 span exactly the start and stop time that Build sets; the two helpers below
// do the same.
AnimationCurveTpl<Vector3f> VectorCurve(const Vector3f& from, const Vector3f& to)
{
    AnimationCurveTpl<Vector3f> curve;
    curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, from));
    curve.GetKeys().push_back(KeyframeTpl<Vector3f>(1.0f, to));
    return curve;
}

AnimationCurveTpl<Quaternionf> RotationCurve(const Quaternionf& from, const Quaternionf& to)
{
    AnimationCurveTpl<Quaternionf> curve;
    curve.GetKeys().push_back(KeyframeTpl<Quaternionf>(0.0f, from));
    curve.GetKeys().push_back(KeyframeTpl<Quaternionf>(1.0f, to));
    return curve;
}

AnimationCurveTpl<float> FloatCurve(float from, float to)
{
    AnimationCurveTpl<float> curve;
    curve.GetKeys().push_back(KeyframeTpl<float>(0.0f, from));
    curve.GetKeys().push_back(KeyframeTpl<float>(1.0f, to));
    return curve;
}

// Muscles differ only in their attribute here, so Muscle(20) in two clips is the same binding
// while Muscle(21) is another.
GenericBinding Muscle(std::uint32_t index)
{
    GenericBinding binding;
    binding.classID = 95;
    binding.attribute = index;
    binding.customType = 8;
    return binding;
}

// All four fields must agree. The test relies on this to keep the arm's quaternion curve apart
// from the reference's Euler curve.
bool SameBinding(const GenericBinding& a, const GenericBinding& b)
{
    return a.path == b.path && a.attribute == b.attribute && a.classID == b.classID && a.customType == b.customType;
}

// Samples one curve by its index in the clip. The clip memory is new on each call, so no state
// from an earlier time or curve can influence the value.
float Evaluate(const kinetra::animation::ClipMuscleConstant& constant, float time, std::uint32_t index)
{
    kinetra::memory::KinetraAllocator scratch(kMemTempAlloc);
    kinetra::animation::ClipMemory* memory = kinetra::animation::CreateClipMemory(constant.m_Clip.Get(), scratch);
    kinetra::animation::ClipInput input;
    input.m_Time = time;
    const float value = kinetra::animation::EvaluateClipAtIndex(constant.m_Clip.Get(), &input, memory, index);
    kinetra::animation::DestroyClipMemory(memory, scratch);
    return value;
}

// Clips built from curves, their run-time form living in one allocator.
struct AdditiveClipFixture : TestFixtureBase
{
    AdditiveClipFixture() : allocator(1 << 16) {}

    // Returns a clip in every case. When preparing or building fails it comes back without muscle
    // data, so a test that needs the run-time form has to check for it.
    AnimationClip* Build(KinetraClipBuilder& builder)
    {
        builder.startTime = 0.0f;
        builder.stopTime = 1.0f;
        AnimationClip* clip = NewTestObject<AnimationClip>(true);
        if (!PrepareClipBuilder(builder))
            return clip;
        AnimationClipBindingConstant bindings;
        kinetra::animation::ClipMuscleConstant* built = BuildMuscleClip(builder, AnimationClipSettings(), false, bindings, allocator);
        if (built == nullptr)
            return clip;
        // Patched before the copy below, so that the clip's own constant receives the patched
        // values.
        PatchMuscleClipWithInfo(nullptr, AnimationClipSettings(), false, built, allocator);
        // The bindings are kept with the clip because PoseSources reads its curve layout from
        // them.
        clip->GetBindingConstant().genericBindings = bindings.genericBindings;
        clip->EnsureMuscleClip() = *built;
        clip->SetMuscleClipSize(1);
        return clip;
    }

    // Per curve of the clip, the reference clip's curve that feeds its pose value, -1 for none.
    static std::vector<int> PoseSources(const AnimationClip& clip, const AnimationClip& reference)
    {
        std::vector<int> sources;
        for (const GenericBinding& binding : clip.GetBindingConstant().genericBindings)
        {
            // curve is the number of curves before the candidate, so found is the first curve of
            // the match. With a reference made of a position, a quaternion and a float, the
            // quaternion is found at 3 and yields the sources 3, 4, 5 and 6.
            int found = -1, curve = 0;
            for (const GenericBinding& candidate : reference.GetBindingConstant().genericBindings)
            {
                if (SameBinding(binding, candidate))
                    found = curve;
                curve += NorvoEngine::Animation::GetCurveCountForBinding(candidate);
            }
            // A binding without a match still adds one -1 per curve; otherwise every later entry
            // would be shifted against the clip's curves.
            for (int c = 0; c < NorvoEngine::Animation::GetCurveCountForBinding(binding); ++c)
                sources.push_back(found < 0 ? -1 : found + c);
        }
        return sources;
    }

    // Holds the run-time data of the built clips, and also what patching allocates in the tests,
    // so that data is usable only while the fixture lives.
    kinetra::memory::ChainedAllocator allocator;
};
} // namespace ClipMuscleAdditivePoseTestsDetail

SUITE(ClipMuscleAdditivePoseTests)
{
    using namespace ClipMuscleAdditivePoseTestsDetail;

    // The additive clip's pose holds, at its own value indices, what the
    // reference clip gives at the reference time for everything both drive
    // in the same form; the rest stays zero.
    TEST_FIXTURE(AdditiveClipFixture, AdditiveClip_TakesTheReferenceValuesItShares_AtTheReferenceTime)
    {
        const AnimationCurveTpl<Vector3f> referenceHips = VectorCurve(Vector3f(0, 0, 0), Vector3f(4, 8, 12));
        const AnimationCurveTpl<Quaternionf> referenceHead = RotationCurve(Quaternionf(0, 0, 0, 1), Quaternionf(0, 0.6f, 0, 0.8f));
        // Given as Euler angles, while the additive clip drives the same path with a quaternion.
        const AnimationCurveTpl<Vector3f> referenceArm = VectorCurve(Vector3f(0, 0, 0), Vector3f(90, 0, 0));
        const AnimationCurveTpl<float> referenceMuscle = FloatCurve(0.2f, 0.6f);
        const AnimationCurveTpl<float> referenceIntensity = FloatCurve(1.0f, 3.0f);
        const GenericBinding intensity = animatortest::PropertyKey(108, "Lamp", "m_Intensity");
        KinetraClipBuilder referenceBuilder;
        AddPositionCurveToClipBuilder(referenceHips, "Hips", referenceBuilder, false);
        AddRotationCurveToClipBuilder(referenceHead, "Hips/Head", referenceBuilder, false);
        AddEulerCurveToClipBuilder(referenceArm, "Hips/Arm", referenceBuilder, false);
        AddGenericCurveToClipBuilder(referenceMuscle, Muscle(20), referenceBuilder, false);
        AddGenericCurveToClipBuilder(referenceIntensity, intensity, referenceBuilder, false);
        AnimationClip* reference = Build(referenceBuilder);

        // Curves that both clips drive differ between them, so a pose taken from the wrong clip
        // would fail: halfway, muscle 20 is 0.5 in this clip but 0.4 in the reference.
        const AnimationCurveTpl<Vector3f> hips = VectorCurve(Vector3f(1, 1, 1), Vector3f(2, 2, 2));
        const AnimationCurveTpl<Quaternionf> head = RotationCurve(Quaternionf(0, 0, 0, 1), Quaternionf(0.6f, 0, 0, 0.8f));
        const AnimationCurveTpl<Quaternionf> arm = RotationCurve(Quaternionf(0, 0, 0, 1), Quaternionf(0, 0, 0.6f, 0.8f));
        const AnimationCurveTpl<Vector3f> scale = VectorCurve(Vector3f(1, 1, 1), Vector3f(3, 3, 3));
        const AnimationCurveTpl<float> muscle = FloatCurve(0.0f, 1.0f);
        const AnimationCurveTpl<float> ownMuscle = FloatCurve(0.5f, 0.25f);
        const AnimationCurveTpl<float> lamp = FloatCurve(2.0f, 0.0f);
        KinetraClipBuilder builder;
        AddPositionCurveToClipBuilder(hips, "Hips", builder, false);
        AddRotationCurveToClipBuilder(head, "Hips/Head", builder, false);
        // A quaternion here, an Euler curve in the reference: no pose.
        AddRotationCurveToClipBuilder(arm, "Hips/Arm", builder, false);
        // Scale, like muscle 21 below, has no counterpart in the reference, so its pose entries
        // must stay zero.
        AddScaleCurveToClipBuilder(scale, "Hips", builder, false);
        AddGenericCurveToClipBuilder(muscle, Muscle(20), builder, false);
        AddGenericCurveToClipBuilder(ownMuscle, Muscle(21), builder, false);
        AddGenericCurveToClipBuilder(lamp, intensity, builder, false);
        AnimationClip* additive = Build(builder);
        // Build also returns a clip when it fails, so the test stops here rather than patch or
        // sample one without a run-time form.
        REQUIRE CHECK(reference->GetRuntimeAsset() != nullptr && additive->GetRuntimeAsset() != nullptr);

        AnimationClipSettings settings;
        settings.m_HasReferencePose = true;
        settings.m_ReferencePoseClip = reference;
        // Halfway between the keys, where the reference's changing curves equal neither their
        // first nor their last key.
        settings.m_ReferencePoseTime = 0.5f;
        kinetra::animation::ClipMuscleConstant& constant = additive->EnsureMuscleClip();
        // Patches the clip's constant in place, this time with the clip itself and the settings
        // that name the reference.
        PatchMuscleClipWithInfo(additive, settings, false, &constant, allocator);

        REQUIRE CHECK_EQUAL(constant.m_ValueArrayDeltaCount, constant.m_ValueArrayReferencePoseCount);
        const std::vector<int> sources = PoseSources(*additive, *reference);
        // Both counts are 17: position 3, two quaternions 8, scale 3, two muscles 2 and the lamp
        // 1. The index loop below is valid only if they agree.
        REQUIRE CHECK_EQUAL(size_t(constant.m_ValueArrayDeltaCount), sources.size());
        int shared = 0;
        for (size_t i = 0; i < sources.size(); ++i)
        {
            // Curves without a source must be exactly the ones left at zero.
            const float expected = sources[i] < 0 ? 0.0f : Evaluate(*reference->GetRuntimeAsset(), 0.5f, std::uint32_t(sources[i]));
            CHECK_CLOSE(expected, constant.m_ValueArrayReferencePose[i], 1e-5f);
            // Counting the shared curves keeps the loop from passing merely because no binding
            // matched and every expected value was zero.
            shared += sources[i] >= 0 ? 1 : 0;
        }
        // Hips position, Head rotation, muscle 20 and the lamp.
        CHECK_EQUAL(3 + 4 + 1 + 1, shared);
        // Reaches the muscle through the constant's own index array, and stops if it is -1, which
        // must not be used as an index.
        const int muscleIndex = constant.m_IndexArray[20];
        REQUIRE CHECK(muscleIndex >= 0);
        // A figure worked out by hand instead of by the evaluator: halfway from 0.2 to 0.6 is 0.4.
        CHECK_CLOSE(0.4f, constant.m_ValueArrayReferencePose[muscleIndex], 1e-3f);
    }

    // Without a reference clip, or with one that has no run-time form, the
    // pose stays as it was.
    TEST_FIXTURE(AdditiveClipFixture, ReferencePose_IsLeftAlone_WithoutAUsableReferenceClip)
    {
        const AnimationCurveTpl<float> muscle = FloatCurve(0.0f, 1.0f);
        KinetraClipBuilder builder;
        AddGenericCurveToClipBuilder(muscle, Muscle(20), builder, false);
        AnimationClip* additive = Build(builder);
        AnimationClip* empty = NewTestObject<AnimationClip>(true);
        kinetra::animation::ClipMuscleConstant& constant = additive->EnsureMuscleClip();
        // Stands for a pose set earlier. The checks compare its address, so a new pose with equal
        // contents would also be noticed.
        float kept = 7.0f;
        constant.m_ValueArrayReferencePose = &kept;
        constant.m_ValueArrayReferencePoseCount = 1;
        // The empty clip is a valid object that never went through Build, so it has no run-time
        // form.
        AnimationClip* const references[] = {nullptr, empty};
        for (AnimationClip* reference : references)
        {
            AnimationClipSettings settings;
            settings.m_HasReferencePose = true;
            settings.m_ReferencePoseClip = reference;
            PatchMuscleClipWithInfo(additive, settings, false, &constant, allocator);
            CHECK(constant.m_ValueArrayReferencePose.Get() == &kept);
            CHECK_EQUAL(1u, constant.m_ValueArrayReferencePoseCount);
            // Skipping the pose must not disturb the delta values: the only curve still stops at
            // its value for time 1, which is 1.
            CHECK_EQUAL(muscle.EvaluateClamp(1.0f), constant.m_ValueArrayDelta[0].m_Stop);
        }
        // kept is a local variable, so the clip has to let go of its address before the test
        // returns.
        constant.m_ValueArrayReferencePose = nullptr;
        constant.m_ValueArrayReferencePoseCount = 0;
    }
}

/*
 * Checks the route from authored curves to a sampled run-time clip. Curves go into a
 * KinetraClipBuilder, PrepareClipBuilder counts their values and fills the muscle index, and
 * BuildMuscleClip turns the result into a constant plus the bindings that name its values. The
 * tests then sample that constant by value index and compare it with the source curves. Value
 * indices run through the streamed set first, then the dense, then the constant one, and the
 * expected numbers rest on that order. The builder only refers to the curves, so each curve it
 * keeps has to outlive the build.
 */
#include "Runtime/Animation/MuscleClipBuilder.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/kinetra/generic/Crc32.h"
#include "Runtime/kinetra/memory/ChainedAllocator.h"
#include "Runtime/kinetra/memory/KinetraAllocator.h"
#include <UnitTest++/UnitTest++.h>
#include <cstring>
#include <deque>
#include <limits>
#include <string>
#include <vector>

using namespace kinetra;

namespace
{
// Keys are appended as given, without sorting, so callers list them by rising time.
AnimationCurveTpl<float> MuscleTestFloatCurve(std::initializer_list<std::pair<float, float>> keys)
{
    AnimationCurveTpl<float> curve;
    for (const auto& key : keys)
        curve.GetKeys().push_back(KeyframeTpl<float>(key.first, key.second));
    return curve;
}

// Leaves the path alone; a test that needs one writes its hash into the result afterwards.
GenericBinding MuscleTestBinding(std::uint16_t classID, std::uint32_t attribute, std::uint8_t customType = 0)
{
    GenericBinding binding;
    binding.classID = classID;
    binding.attribute = attribute;
    binding.customType = customType;
    return binding;
}

// Samples one value, where index counts across all parts of the clip. Each call makes new clip
// memory, so no sampling state passes from one call to the next and times may be asked for in any
// order. The memory goes back to the allocator it came from, after the value has been read.
float EvaluateBuiltClip(const animation::ClipMuscleConstant& constant, float time, std::uint32_t index)
{
    memory::KinetraAllocator scratch(kMemTempAlloc);
    animation::ClipMemory* mem = animation::CreateClipMemory(constant.m_Clip.Get(), scratch);
    animation::ClipInput input;
    input.m_Time = time;
    const float value = animation::EvaluateClipAtIndex(constant.m_Clip.Get(), &input, mem, index);
    animation::DestroyClipMemory(mem, scratch);
    return value;
}
} // namespace

SUITE(MuscleClipBuilderTests)
{
    TEST(ClassifyCurve_SortsCurvesByWhatResamplingKeeps)
    {
        const float inf = std::numeric_limits<float>::infinity();
        struct Case
        {
            AnimationCurveTpl<float> curve;
            bool exact;
            ClipOptType expected;
        };
        // The infinite slope out of the middle key makes the curve jump there. Its keys are a
        // whole second apart, so spacing alone would allow resampling; the jump is what has to
        // send it to the streamed part.
        AnimationCurveTpl<float> stepped = MuscleTestFloatCurve({{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 3.0f}});
        stepped.GetKey(1).outSlope = inf;
        // At 30 samples a second the samples lie 1/30 = 0.0333 s apart. Keys 1/60 s apart would
        // fall between samples, so that curve is streamed, while keys 1/30 s apart can be dense.
        // The 0.0330 row is a little under one sample and still dense, so the limit has some
        // tolerance. Equal keys give a constant even when exact is asked for; otherwise exact
        // turns the dense case into a streamed one.
        const Case cases[] = {
            {AnimationCurveTpl<float>(), false, kInvalidCurve},
            {MuscleTestFloatCurve({{0.0f, 2.0f}, {1.0f, 2.0f}}), true, kConstantCurve},
            {MuscleTestFloatCurve({{0.0f, 0.0f}, {1.0f / 60.0f, 1.0f}}), false, kStreamedCurve},
            {MuscleTestFloatCurve({{0.0f, 0.0f}, {1.0f / 30.0f, 1.0f}}), false, kDenseCurve},
            {MuscleTestFloatCurve({{0.0f, 0.0f}, {0.0330f, 1.0f}}), false, kDenseCurve},
            {MuscleTestFloatCurve({{0.0f, 0.0f}, {1.0f / 30.0f, 1.0f}}), true, kStreamedCurve},
            {MuscleTestFloatCurve({{0.0f, 1.0f}}), false, kConstantCurve},
            {stepped, false, kStreamedCurve},
        };
        for (const Case& test : cases)
            CHECK_EQUAL(int(test.expected), int(ClassifyCurve(test.curve, 30.0f, test.exact)));

        // A quaternion and its negation are the same rotation, so these two keys describe a curve
        // that never turns, although every non-zero component changes sign.
        AnimationCurveTpl<Quaternionf> flipping;
        flipping.GetKeys().push_back(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0.6f, 0, 0.8f)));
        flipping.GetKeys().push_back(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0, -0.6f, 0, -0.8f)));
        CHECK_EQUAL(int(kConstantCurve), int(ClassifyCurve(flipping, 30.0f, false)));
        // NaN compares unequal even to itself, so this one-key curve is expected to be dense,
        // where the one-key float curve above is constant.
        AnimationCurveTpl<Vector3f> nan;
        nan.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(std::numeric_limits<float>::quiet_NaN(), 0, 0)));
        CHECK_EQUAL(int(kDenseCurve), int(ClassifyCurve(nan, 30.0f, false)));
    }

    TEST(GenericCurveOnTransform_IsRefusedWithOneWarning)
    {
        KinetraClipBuilder builder;
        const AnimationCurveTpl<float> empty;
        const AnimationCurveTpl<float> keyed = MuscleTestFloatCurve({{0.0f, 1.0f}, {1.0f, 2.0f}});
        // The curve without keys has to warn as well, so an early return for empty curves must not
        // come before the class check. A new capture each time round makes the count of one hold
        // for each call by itself.
        for (const AnimationCurveTpl<float>* curve : {&empty, &keyed})
        {
            logtest::LogCapture capture;
            AddGenericCurveToClipBuilder(*curve, MuscleTestBinding(4, 1), builder, false);
            CHECK_EQUAL(1u, capture.Count());
            CHECK(capture.Text().find("Cannot bind generic curve on Transform component, only position, rotation and "
                                      "scale curve are supported.") != std::string::npos);
        }
        // Neither reference curve may leave anything in the builder: the first is bound to class
        // 4, the same class refused above, and the second has no keys. Had either been kept,
        // PrepareClipBuilder would find a clip to build and return true.
        dynamic_array<PPtrKeyframe> references(kMemTempAlloc);
        references.push_back(PPtrKeyframe(0.0f, PPtr<Object>(5)));
        AddPPtrCurveToClipBuilder(references, MuscleTestBinding(4, 0), builder);
        AddPPtrCurveToClipBuilder(dynamic_array<PPtrKeyframe>(kMemTempAlloc), MuscleTestBinding(23, 0), builder);
        CHECK(!PrepareClipBuilder(builder));
    }

    TEST(Build_LaysOutSetsAndIndexesMuscles)
    {
        KinetraClipBuilder builder;
        builder.startTime = 0.0f;
        builder.stopTime = 1.0f;
        AnimationCurveTpl<Vector3f> moving;
        moving.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(0, 0, 0)));
        moving.GetKeys().push_back(KeyframeTpl<Vector3f>(1.0f, Vector3f(1, 2, 3)));
        AnimationCurveTpl<Vector3f> still;
        still.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(7, 8, 9)));
        still.GetKeys().push_back(KeyframeTpl<Vector3f>(1.0f, Vector3f(7, 8, 9)));
        const AnimationCurveTpl<float> muscle = MuscleTestFloatCurve({{0.0f, 0.0f}, {1.0f, 1.0f}});
        const AnimationCurveTpl<float> farMuscle = MuscleTestFloatCurve({{0.0f, 1.0f}, {1.0f, 0.0f}});

        // Asking for exact streams this curve; with keys one second apart it would otherwise be
        // dense. The still curve on the next line has equal keys and ends up constant.
        AddPositionCurveToClipBuilder(moving, "Hips", builder, true);
        AddPositionCurveToClipBuilder(still, "Hips/Spine", builder, false);
        // Class 95 with custom type 8 marks a muscle here, and the attribute, 20, is the slot of
        // the muscle index that must receive the value's position.
        AddGenericCurveToClipBuilder(muscle, MuscleTestBinding(95, 20, 8), builder, false);
        // An attribute beyond the muscle table: a plain value, no index entry.
        AddGenericCurveToClipBuilder(farMuscle, MuscleTestBinding(95, 200, 8), builder, false);
        // Two keys and three keys, with instance IDs 10, 11, 20, 21 and 22 in the order they are
        // added. The mapping checks below depend on that order.
        dynamic_array<PPtrKeyframe> first(kMemTempAlloc), second(kMemTempAlloc);
        first.push_back(PPtrKeyframe(0.0f, PPtr<Object>(10)));
        first.push_back(PPtrKeyframe(0.5f, PPtr<Object>(11)));
        for (int k = 0; k < 3; ++k)
            second.push_back(PPtrKeyframe(0.3f * k, PPtr<Object>(20 + k)));
        AddPPtrCurveToClipBuilder(first, MuscleTestBinding(212, 1), builder);
        AddPPtrCurveToClipBuilder(second, MuscleTestBinding(212, 2), builder);

        REQUIRE CHECK(PrepareClipBuilder(builder));
        // Three components of the moving position plus one value for each of the two reference
        // curves. Object references cannot be blended, so they belong with the streamed values.
        // The dense set holds the two float curves, the constant set the three components of the
        // still position.
        CHECK_EQUAL(3u + 2u, builder.curves[kStreamedCurve].valueCount);
        CHECK_EQUAL(2u, builder.curves[kDenseCurve].valueCount);
        CHECK_EQUAL(3u, builder.curves[kConstantCurve].valueCount);
        // Streamed values 0 to 4, then the dense muscle at 5.
        CHECK_EQUAL(5, builder.muscleIndexArray[20]);
        // Counts the slots that differ from -1, the mark for a muscle without a curve. Only slot
        // 20 may be filled, so attribute 200 must not have written anywhere in the table.
        int set = 0;
        for (std::int32_t index : builder.muscleIndexArray)
            set += index != -1;
        CHECK_EQUAL(1, set);

        // The constant is built in this allocator's memory, so the allocator has to outlive every
        // read of it below.
        memory::ChainedAllocator allocator(4096);
        NorvoEngine::Animation::AnimationClipBindingConstant bindings;
        AnimationClipSettings settings;
        settings.m_LoopTime = true;
        animation::ClipMuscleConstant* constant = BuildMuscleClip(builder, settings, false, bindings, allocator);
        REQUIRE CHECK(constant != nullptr);
        // Must run before the checks that follow, since it writes the settings and computes the
        // start and stop values. No clip is passed, which works here because the settings ask for
        // no reference pose.
        PatchMuscleClipWithInfo(nullptr, settings, false, constant, allocator);
        CHECK(animation::IsValidClipMuscleConstant(*constant));
        CHECK(constant->m_LoopTime);
        CHECK_EQUAL(5, constant->m_IndexArray[20]);

        // Bindings: streamed set first, then dense, then constant.
        REQUIRE CHECK_EQUAL(6u, bindings.genericBindings.size());
        // In order: the moving position, the two reference curves, the two float curves, the still
        // position.
        const std::uint16_t classes[] = {4, 212, 212, 95, 95, 4};
        for (int i = 0; i < 6; ++i)
            CHECK_EQUAL(int(classes[i]), int(bindings.genericBindings[i].classID));
        CHECK_EQUAL(kinetra::processCRC32("Hips"), bindings.genericBindings[0].path);

        // Reference keys map to their position in the mapping, duplicates kept.
        REQUIRE CHECK_EQUAL(5u, bindings.pptrCurveMapping.size());
        // The mapping holds 10, 11, 20, 21, 22, so its last entry is the third key of the second
        // curve.
        CHECK_EQUAL(22, bindings.pptrCurveMapping[4].GetInstanceID());
        // Value 4 is the second reference curve: 0 to 2 are the position and 3 is the first
        // reference curve. Its keys sit at places 2, 3 and 4 of the mapping, hence 2 + k. Sampling
        // 0.01 s after each key stays clear of the moment the value switches.
        const float times[] = {0.0f, 0.3f, 0.6f};
        for (int k = 0; k < 3; ++k)
            CHECK_EQUAL(float(2 + k), EvaluateBuiltClip(*constant, times[k] + 0.01f, 4));

        // Every part samples its curves back.
        CHECK_EQUAL(moving.EvaluateClamp(0.4f).y, EvaluateBuiltClip(*constant, 0.4f, 1));
        CHECK_CLOSE(muscle.EvaluateClamp(0.4f), EvaluateBuiltClip(*constant, 0.4f, 5), 0.001f);
        CHECK_CLOSE(farMuscle.EvaluateClamp(0.4f), EvaluateBuiltClip(*constant, 0.4f, 6), 0.001f);
        // Five streamed and two dense values come first, so the constants start at value 7.
        const float constants[] = {7.0f, 8.0f, 9.0f};
        for (int c = 0; c < 3; ++c)
            CHECK_EQUAL(constants[c], EvaluateBuiltClip(*constant, 0.4f, 7 + std::uint32_t(c)));
        // The settings keep their default stop time of 1, where the muscle curve reaches 1.
        CHECK_EQUAL(muscle.EvaluateClamp(1.0f), constant->m_ValueArrayDelta[5].m_Stop);

        AnimationClipSettings readBack;
        CstToAnimationClipSettings(constant, readBack);
        CHECK(readBack.m_LoopTime);
    }

    // A character's clip lists its curves as its author added them, kinds
    // mixed: each binding must still name the values laid out at its place.
    TEST(Build_BindsEveryCurveToItsOwnValues_WhateverOrderTheKindsCameIn)
    {
        struct Curve
        {
            char kind; // p position, r rotation, e euler, s scale, f float
            const char* path;
        };
        // No layout order among the kinds is assumed. Each binding is traced back to its curve by
        // path, so a path may appear only once within an order.
        const std::vector<std::vector<Curve>> orders = {
            {{'e', "ArmL"}, {'e', "ArmR"}, {'p', "Body"}},
            {{'f', "Light"}, {'s', "Head"}, {'e', "ArmL"}, {'r', "Neck"}, {'p', "Body"}},
            {{'p', "Body"}, {'f', "Light"}, {'p', "Hips"}, {'e', "LegL"}, {'s', "Head"}, {'e', "LegR"}},
        };
        for (const std::vector<Curve>& order : orders)
        {
            KinetraClipBuilder builder;
            builder.startTime = 0.0f;
            builder.stopTime = 1.0f;
            // The builder keeps pointers to these curves while more are added. Growing a deque at
            // its end leaves references to its elements valid; a vector could move them and leave
            // the builder pointing at freed memory.
            std::deque<AnimationCurveTpl<Vector3f>> vectors;
            std::deque<AnimationCurveTpl<Quaternionf>> rotations;
            std::deque<AnimationCurveTpl<float>> floats;
            // Each curve ends at a value of its own, first component
            // 10, 20, 30... by its place in the order.
            for (size_t i = 0; i < order.size(); ++i)
            {
                const float end = 10.0f * float(i + 1);
                const Curve& curve = order[i];
                if (curve.kind == 'f')
                {
                    floats.push_back(MuscleTestFloatCurve({{0.0f, 0.0f}, {1.0f, end}}));
                    GenericBinding binding = MuscleTestBinding(108, kinetra::processCRC32("m_Intensity"));
                    binding.path = kinetra::processCRC32(curve.path);
                    AddGenericCurveToClipBuilder(floats.back(), binding, builder, false);
                }
                else if (curve.kind == 'r')
                {
                    rotations.emplace_back();
                    rotations.back().GetKeys().push_back(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0, 0, 1)));
                    // This end key is not a unit quaternion. The final check reads its x as
                    // stored, 40 for the rotation in the second order, so it holds only while
                    // neither the build nor the sampling normalises.
                    rotations.back().GetKeys().push_back(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(end, 0, 0, 1)));
                    AddRotationCurveToClipBuilder(rotations.back(), curve.path, builder, false);
                }
                else
                {
                    vectors.emplace_back();
                    vectors.back().GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(0, 0, 0)));
                    vectors.back().GetKeys().push_back(KeyframeTpl<Vector3f>(1.0f, Vector3f(end, 1, 2)));
                    if (curve.kind == 'p')
                        AddPositionCurveToClipBuilder(vectors.back(), curve.path, builder, false);
                    else if (curve.kind == 'e')
                        AddEulerCurveToClipBuilder(vectors.back(), curve.path, builder, false);
                    else
                        AddScaleCurveToClipBuilder(vectors.back(), curve.path, builder, false);
                }
            }
            REQUIRE CHECK(PrepareClipBuilder(builder));
            memory::ChainedAllocator allocator(4096);
            NorvoEngine::Animation::AnimationClipBindingConstant bindings;
            animation::ClipMuscleConstant* constant = BuildMuscleClip(builder, AnimationClipSettings(), false, bindings,
                                                                      allocator);
            REQUIRE CHECK(constant != nullptr);
            REQUIRE CHECK_EQUAL(order.size(), bindings.genericBindings.size());
            // Index of the first value of the current binding. It moves on by the width of each
            // binding passed, so one misplaced binding also shows up in the ones after it.
            std::uint32_t value = 0;
            for (const GenericBinding& binding : bindings.genericBindings)
            {
                size_t place = 0;
                while (place < order.size() && kinetra::processCRC32(order[place].path) != binding.path)
                    ++place;
                REQUIRE CHECK(place < order.size());
                // For class 4, attributes 1 to 4 stand for position, rotation, scale and euler;
                // the '?' fills the unused 0. Any other binding counts as a float curve.
                const char kinds[] = {'?', 'p', 'r', 's', 'e'};
                const char kind = binding.classID == 4 && binding.attribute < 5 ? kinds[binding.attribute] : 'f';
                CHECK_EQUAL(order[place].kind, kind);
                // At time 1 the first component is 10 times the curve's place counted from one. In
                // the second order the position "Body" was added fifth, so its binding must lead
                // to 50 wherever the build laid it out.
                CHECK_CLOSE(10.0f * float(place + 1), EvaluateBuiltClip(*constant, 1.0f, value), 0.001f);
                // A rotation takes four values, a float one, and the vector kinds three.
                value += kind == 'r' ? 4 : kind == 'f' ? 1 : 3;
            }
        }
    }

    TEST(EmptyBuilder_BuildsOnlyWhenAsked)
    {
        KinetraClipBuilder builder;
        CHECK(!PrepareClipBuilder(builder));
        // The same empty builder is accepted once this is set, so a clip can exist without any
        // curve.
        builder.buildWithoutCurves = true;
        REQUIRE CHECK(PrepareClipBuilder(builder));
        memory::ChainedAllocator allocator(4096);
        NorvoEngine::Animation::AnimationClipBindingConstant bindings;
        animation::ClipMuscleConstant* constant = BuildMuscleClip(builder, AnimationClipSettings(), false, bindings, allocator);
        REQUIRE CHECK(constant != nullptr);
        // The streamed part still has data, of size 2, although the clip has no curves to sample.
        CHECK_EQUAL(2u, constant->m_Clip->m_StreamedClip.dataSize);
        CHECK_EQUAL(0u, animation::GetClipCurveCount(*constant->m_Clip));
        for (std::int32_t index : constant->m_IndexArray)
            CHECK_EQUAL(-1, index);
        CHECK(bindings.genericBindings.empty());
    }
}

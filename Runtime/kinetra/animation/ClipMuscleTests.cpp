/*
 * Checks clip muscle constants from creation to reading them back from a stream. Most tests build
 * a ClipMuscleTestClip, whose curves are functions of time, so the expected numbers can be worked
 * out by hand. They change settings on the constant, call Initialise where derived values are
 * needed, and then read those values or evaluate the clip. Settings have to be in place before
 * Initialise, because the pairs, the start transforms, the delta pose and the average speeds are
 * computed from them. The streaming tests run the constant through the Transfer functions and
 * compare the copy, the described layout or the reaction to a damaged count.
 */
#include "Runtime/kinetra/animation/ClipMuscle.h"
#include "Runtime/kinetra/animation/ClipMuscleCurves.h"
#include "Runtime/kinetra/animation/ClipMuscleTestClip.h"
#include "Runtime/kinetra/animation/ClipMuscleTransfer.h"
#include "Runtime/kinetra/memory/ChainedAllocator.h"

#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <string>
#include <vector>

using namespace kinetra;
using namespace kinetra::animation;
using kinetratest::ClipMuscleTestClip;
using kinetratest::SkeletonTestNear;

namespace
{
const float kClipMuscleTestPi = 3.14159265f;

// A root walking at (2, 0, 0) per second, and one turning at 1 radian per second about +Y.
std::vector<kinetratest::ClipMuscleTestCurve> ClipMuscleTestWalk()
{
    // Over the default clip of one second the root goes from x = 0 to x = 2. Curves for the other
    // root components are left out, so they take their neutral values.
    return {{kinetratest::kTestRootTX, [](float t) { return 2.0f * t; }}};
}

std::vector<kinetratest::ClipMuscleTestCurve> ClipMuscleTestTurn()
{
    // A rotation by angle a about Y has the quaternion y = sin(a/2), w = cos(a/2). Halving t
    // therefore gives an angle of t radians, which is a speed of 1 radian per second.
    return {{kinetratest::kTestRootQY, [](float t) { return std::sin(0.5f * t); }},
            {kinetratest::kTestRootQW, [](float t) { return std::cos(0.5f * t); }}};
}
} // namespace

SUITE(KinetraClipMuscle)
{
TEST(NewConstant_HasTheDefaultsAndOnePairPerCurve)
{
    // Initialise is not called here, so the checks see just what creation sets up.
    ClipMuscleTestClip test({{3, [](float) { return 1.0f; }}, {50, [](float) { return 2.0f; }}, {60, [](float) { return 3.0f; }}});
    const ClipMuscleConstant& c = *test.constant;
    CHECK_EQUAL(1.0f, c.m_StopTime);
    CHECK_EQUAL(0.0f, c.m_StartTime);
    CHECK(c.m_KeepOriginalPositionY);
    CHECK(!c.m_LoopTime && !c.m_Mirror && !c.m_KeepOriginalOrientation && !c.m_HeightFromFeet);
    CHECK_EQUAL(3u, c.m_ValueArrayDeltaCount);
    CHECK_EQUAL(3u, GetClipCurveCount(c));
    // The third curve is the constant 3, so a stop of 0 shows that creation allocates the pairs
    // but does not sample the clip into them.
    CHECK_EQUAL(0.0f, c.m_ValueArrayDelta[2].m_Stop);
    CHECK_EQUAL(0u, c.m_ValueArrayReferencePoseCount);
    CHECK(c.m_ValueArrayReferencePose.IsNull());
    CHECK(IsValidClipMuscleConstant(c));

    // With no curves there is nothing to map: an entry of -1 marks a table slot without a curve,
    // and the pair array stays null instead of being an empty allocation.
    ClipMuscleTestClip bare({});
    int mapped = 0;
    for (std::int32_t index : bare.constant->m_IndexArray)
        mapped += index != -1;
    CHECK_EQUAL(0, mapped);
    CHECK(bare.constant->m_ValueArrayDelta.IsNull());

    // The input comes from the allocator passed in and has to be returned to that same allocator.
    ClipMuscleInput* input = CreateClipMuscleInput(bare.constant, bare.allocator);
    CHECK_EQUAL(1.0f, input->m_TargetTime);
    CHECK_EQUAL(1.0f, input->m_Direction);
    CHECK_EQUAL(0, input->m_TargetIndex);
    DestroyClipMuscleInput(input, bare.allocator);
}

TEST(DestroyReturnsEveryBlock)
{
    kinetratest::SkeletonCountingAllocator allocator;
    Clip* clip = CreateClipSimple(0, allocator);
    // Four constant curves give the clip a curve count above zero, so the constant needs an array
    // of pairs as well and its release is covered too.
    CreateConstantClip(clip->m_ConstantClip, 4, allocator);
    ClipMuscleConstant* constant = CreateClipMuscleConstant(clip, allocator);
    // Creation leaves the reference pose null, so it is attached by hand. It must come from the
    // same allocator, since destroying the constant is expected to free it.
    constant->m_ValueArrayReferencePoseCount = 4;
    constant->m_ValueArrayReferencePose = static_cast<float*>(allocator.Allocate(4 * sizeof(float), 4));
    DestroyClipMuscleConstant(constant, allocator);
    // A null constant is accepted and changes nothing in the block count.
    DestroyClipMuscleConstant(nullptr, allocator);
    // The clip needs its own call, because the constant refers to it without owning it. The
    // constant goes first, while its clip still exists.
    DestroyClip(clip, allocator);
    CHECK_EQUAL(0, allocator.live);
}

TEST(GetHumanPose_MissingCurvesGiveTheNeutralPoseAndPairsReadTheirStart)
{
    ClipMuscleTestClip bare({});
    human::HumanPose pose;
    // The nines are stale values. They show that GetHumanPose writes the neutral value for a
    // missing curve and does not leave the old content in place.
    pose.m_DoFArray[5] = 9.0f;
    pose.m_TDoFArray[2] = math::_float4(9.0f);
    // The cast selects the overload that takes plain floats. A null array is fine here because no
    // table entry is mapped, so no value is looked up.
    GetHumanPose(*bare.constant, static_cast<const float*>(nullptr), pose);
    CHECK(SkeletonTestNear(pose.m_RootX, math::trsIdentity(), 1e-6f));
    CHECK(SkeletonTestNear(pose.m_GoalArray[3].m_X.q, math::quatIdentity(), 1e-6f));
    CHECK_EQUAL(0.0f, pose.m_DoFArray[5]);
    CHECK_EQUAL(0.0f, pose.m_LeftHandPose.m_DoFArray[19]);
    CHECK(SkeletonTestNear(pose.m_TDoFArray[2], math::_float4(0.0f), 0.0f));

    // Curves spread over every part of the pose.
    const int curves[] = {7, 11, 13, 15, 19, 42, 93, 94, 133, 134, 154};
    std::vector<kinetratest::ClipMuscleTestCurve> list;
    // Curve k starts at 0.01 * k because the start time is 0. Each checked number thus names its
    // table index: 0.42 can only have come from curve 42.
    for (int k : curves)
        list.push_back({k, [k](float t) { return 0.01f * float(k) + t; }});
    ClipMuscleTestClip test(list);
    test.Initialise();
    // The starts are copied in clip curve order, which is the order the values of m_IndexArray
    // refer to.
    std::vector<float> starts;
    for (std::uint32_t i = 0; i < test.constant->m_ValueArrayDeltaCount; ++i)
        starts.push_back(test.constant->m_ValueArrayDelta[i].m_Start);
    human::HumanPose fromFloats, fromPairs;
    GetHumanPose(*test.constant, starts.data(), fromFloats);
    // This overload takes the start and stop pairs and must use m_Start. Had it read m_Stop, each
    // mapped value would be 1 higher.
    GetHumanPose(*test.constant, test.constant->m_ValueArrayDelta.Get(), fromPairs);
    // Both overloads do the same arithmetic on the same starts, so the tolerance is zero.
    CHECK(SkeletonTestNear(fromFloats.m_RootX, fromPairs.m_RootX, 0.0f));
    CHECK_CLOSE(0.07f, float(fromFloats.m_RootX.t.x), 1e-6f);
    // Goals take seven entries each from index 14, so 15 is the y translation of goal 0. The body
    // muscles follow at 14 + 4 * 7 = 42, and 42 + 51 = 93 is the last one checked.
    CHECK_CLOSE(0.15f, float(fromFloats.m_GoalArray[0].m_X.t.y), 1e-6f);
    CHECK_CLOSE(0.42f, fromPairs.m_DoFArray[0], 1e-6f);
    CHECK_CLOSE(0.93f, fromPairs.m_DoFArray[51], 1e-6f);
    CHECK_CLOSE(0.94f, fromPairs.m_LeftHandPose.m_DoFArray[0], 1e-6f);
    // Each hand has twenty entries: the left starts at 94 and the right at 114, so 133 is the
    // right hand's last.
    CHECK_CLOSE(1.33f, fromPairs.m_RightHandPose.m_DoFArray[19], 1e-6f);
    CHECK(SkeletonTestNear(fromPairs.m_TDoFArray[0], math::_float4(1.34f, 0.0f, 0.0f, 0.0f), 1e-6f));
    // Translation muscles take three entries each from index 134. Index 154 is 20 further on, and
    // 20 = 6 * 3 + 2, which is the z of element 6.
    CHECK(SkeletonTestNear(fromPairs.m_TDoFArray[6], math::_float4(0.0f, 0.0f, 1.54f, 0.0f), 1e-6f));
}

TEST(Initialise_FillsStartStopPairsDeltaPoseAndStartTransforms)
{
    ClipMuscleTestClip test({{kinetratest::kTestRootTX, [](float t) { return 2.0f * t; }},
                             {21, [](float t) { return 1.0f + t; }}, // goal 1 translation x
                             {42, [](float t) { return -t; }}});
    // The range lies inside the clip, so sampling at the ends of the clip instead of at the start
    // and stop times would give different numbers.
    test.constant->m_StartTime = 0.25f;
    test.constant->m_StopTime = 0.75f;
    test.Initialise();
    const ClipMuscleConstant& c = *test.constant;
    // The root x is 2 * 0.25 = 0.5 at the start and 2 * 0.75 = 1.5 at the stop.
    CHECK_CLOSE(0.5f, c.m_ValueArrayDelta[0].m_Start, 1e-5f);
    CHECK_CLOSE(1.5f, c.m_ValueArrayDelta[0].m_Stop, 1e-5f);
    CHECK_CLOSE(-0.75f, c.m_ValueArrayDelta[2].m_Stop, 1e-5f);
    CHECK(SkeletonTestNear(c.m_StartX.t, math::_float4(0.5f, 0.0f, 0.0f, 0.0f), 1e-5f));
    // Goal 1 is the right foot, and its curve gives 1 + 0.25 = 1.25 at the start time.
    CHECK(SkeletonTestNear(c.m_RightFootStartX.t, math::_float4(1.25f, 0.0f, 0.0f, 0.0f), 1e-5f));
    // stop^-1 * start, and start - stop for muscles.
    CHECK(SkeletonTestNear(c.m_DeltaPose.m_RootX.t, math::_float4(-1.0f, 0.0f, 0.0f, 0.0f), 1e-5f));
    // Here the root gives 0.5 - 1.5 = -1, and the muscle gives -0.25 - (-0.75) = 0.5.
    CHECK_CLOSE(0.5f, c.m_DeltaPose.m_DoFArray[0], 1e-5f);
    // No offset, mirror or loop blend is set, so the root start taken from the constant equals the
    // transform that Initialise stored.
    CHECK(SkeletonTestNear(GetRootStartX(c), c.m_StartX, 1e-6f));
}

TEST(AverageSpeed_Cases)
{
    enum Motion { kWalk, kTurn };
    struct Case
    {
        Motion motion;
        bool mirror, loopBlendXZ, loopBlendOrientation;
        int sampleCount;
        math::_float4 speed;
        float angularSpeed;
    };
    // Mirroring negates the x speed of the walk and the sense of the turn. Blending position XZ or
    // orientation takes that part of the motion out of the root, so its average drops to zero.
    const Case cases[] = {
        {kWalk, false, false, false, 20, math::_float4(2.0f, 0.0f, 0.0f, 0.0f), 0.0f},
        {kWalk, true, false, false, 20, math::_float4(-2.0f, 0.0f, 0.0f, 0.0f), 0.0f},
        {kWalk, false, true, false, 20, math::_float4(0.0f), 0.0f},
        {kTurn, false, false, false, 20, math::_float4(0.0f), 1.0f},
        {kTurn, true, false, false, 20, math::_float4(0.0f), -1.0f},
        {kTurn, false, false, true, 20, math::_float4(0.0f), 0.0f},
        // No samples, no averages.
        {kWalk, false, false, false, 0, math::_float4(0.0f), 0.0f},
        {kTurn, false, false, false, -3, math::_float4(0.0f), 0.0f},
    };
    for (const Case& c : cases)
    {
        // A fresh clip per case keeps flags and averages from one case out of the next.
        ClipMuscleTestClip test(c.motion == kWalk ? ClipMuscleTestWalk() : ClipMuscleTestTurn());
        test.constant->m_Mirror = c.mirror;
        test.constant->m_LoopBlendPositionXZ = c.loopBlendXZ;
        test.constant->m_LoopBlendOrientation = c.loopBlendOrientation;
        test.Initialise(c.sampleCount);
        CHECK(SkeletonTestNear(test.constant->m_AverageSpeed, c.speed, 1e-3f));
        CHECK_CLOSE(c.angularSpeed, test.constant->m_AverageAngularSpeed, 1e-3f);
    }
}

TEST(OrientationOffset_WrapsIntoHalfTurns)
{
    // The angles cover both sides of the half turn. 540 is a tie: 540 / 360 = 1.5 rounds to the
    // even 2, so std::remainder gives -180 and not 180.
    const float degrees[] = {200.0f, -160.0f, 45.0f, -90.0f, 540.0f};
    for (float d : degrees)
    {
        // Wrapping decides the quaternion's sign. Unwrapped, 200 degrees has w = cos(100 degrees),
        // about -0.17, while the wrapped -160 has w = cos(-80 degrees), about 0.17: the same
        // rotation with all components negated.
        const float wrapped = std::remainder(d, 360.0f) * kClipMuscleTestPi / 180.0f;
        const math::_float4 exact(0.0f, std::sin(0.5f * wrapped), 0.0f, std::cos(0.5f * wrapped));
        CHECK(SkeletonTestNear(ClipMuscleOrientationOffsetY(d), exact, 2e-3f));
    }
    // Both angles wrap to -160, so they must agree far more closely than either has to match the
    // exact sine and cosine.
    CHECK(SkeletonTestNear(ClipMuscleOrientationOffsetY(200.0f), ClipMuscleOrientationOffsetY(-160.0f), 1e-5f));
}

TEST(Validity_RejectsConstantsThatWouldIndexOutside)
{
    struct Case
    {
        const char* what;
        int tableIndex;
        std::int32_t clipIndex;
        int deltaCountChange;
        std::uint32_t referenceCount;
        bool valid;
    };
    // The clip has ten curves, so 9 is the last usable index. Of the negative values just -1 is
    // allowed, as the mark for no curve. The array of pairs must cover all ten curves even when
    // the mapped index is small, and a reference pose has either no values or one per curve.
    const Case cases[] = {
        {"mapped", 7, 9, 0, 0, true},
        {"index 500 of 10", 7, 500, 0, 0, false},
        {"negative index", 7, -2, 0, 0, false},
        {"short delta array", 7, 3, -1, 0, false},
        {"reference pose short", 7, 3, 0, 4, false},
        {"reference pose full", 7, 3, 0, 10, true},
    };
    for (const Case& c : cases)
    {
        std::vector<kinetratest::ClipMuscleTestCurve> curves;
        // The curves occupy table entries 60 to 69, which leaves entry 7, a root translation, free
        // for the case to set.
        for (int i = 0; i < 10; ++i)
            curves.push_back({60 + i, [i](float t) { return float(i) + t; }});
        ClipMuscleTestClip test(curves);
        ClipMuscleConstant& constant = *test.constant;
        constant.m_IndexArray[c.tableIndex] = c.clipIndex;
        constant.m_ValueArrayDeltaCount = std::uint32_t(int(constant.m_ValueArrayDeltaCount) + c.deltaCountChange);
        std::vector<float> reference(c.referenceCount, 0.0f);
        constant.m_ValueArrayReferencePoseCount = c.referenceCount;
        // This borrows the vector's storage, which did not come from the test clip's allocator.
        constant.m_ValueArrayReferencePose = reference.empty() ? nullptr : reference.data();
        CHECK_EQUAL(c.valid, IsValidClipMuscleConstant(constant));
        // Evaluation never reads outside the clip, valid or not.
        EvaluateRoot(constant, *test.memory, 0.5f);
        GetRootStopX(constant);
        // The borrowed pointer has to be gone before the test clip is destroyed. Otherwise its
        // destructor would pass the vector's storage to the allocator, after the vector itself has
        // already released it.
        constant.m_ValueArrayReferencePose.Reset();
        constant.m_ValueArrayReferencePoseCount = 0;
        // The count goes back to the ten pairs that were allocated, so destruction sees the
        // constant as it was created.
        constant.m_ValueArrayDeltaCount = 10;
    }
    // A constant whose clip fails its own check fails too.
    ClipMuscleTestClip broken({{7, [](float t) { return t; }}});
    // One second at 200 frames per second gives 201 frames of one curve. A sample array size of
    // 200 no longer matches frames times curves.
    broken.clip->m_DenseClip.m_SampleArraySize -= 1;
    CHECK(!IsValidClipMuscleConstant(*broken.constant));
    // The size is restored before the destructor runs on this clip.
    broken.clip->m_DenseClip.m_SampleArraySize += 1;
}

TEST(ProxyTransfer_DescribesVersionTwoAndTheStoredFieldsInOrder)
{
    ClipMuscleTestClip test({{7, [](float t) { return t; }}});
    TypeTree tree(kMemTypeTree);
    ProxyTransfer transfer(tree, kNoTransferInstructionFlags, nullptr, 0);
    // This describes the layout by running the same Transfer function that reads and writes, so
    // the tree follows any change made there.
    transfer.Transfer(*test.constant, "m_MuscleClip");

    const TypeTreeIterator root = tree.Root();
    CHECK_EQUAL(2, int(root->m_Version));
    CHECK(root.Type() == "ClipMuscleConstant");
    // The order is that of the TRANSFER calls in ClipMuscleConstant::Transfer. Adding, removing or
    // moving a field there alters the stored layout and must be matched here. Pairs and reference
    // pose show up as one vector node each, without a separate node for their count members.
    const char* const fields[][2] = {
        {"m_DeltaPose", "HumanPose"}, {"m_StartX", "xform"}, {"m_LeftFootStartX", "xform"},
        {"m_RightFootStartX", "xform"}, {"m_AverageSpeed", "float4"}, {"m_Clip", "OffsetPtr"},
        {"m_StartTime", "float"}, {"m_StopTime", "float"}, {"m_OrientationOffsetY", "float"},
        {"m_Level", "float"}, {"m_CycleOffset", "float"}, {"m_AverageAngularSpeed", "float"},
        {"m_IndexArray", "staticvector"}, {"m_ValueArrayDelta", "vector"}, {"m_ValueArrayReferencePose", "vector"},
        {"m_Mirror", "bool"}, {"m_LoopTime", "bool"}, {"m_LoopBlend", "bool"}, {"m_LoopBlendOrientation", "bool"},
        {"m_LoopBlendPositionY", "bool"}, {"m_LoopBlendPositionXZ", "bool"}, {"m_KeepOriginalOrientation", "bool"},
        {"m_KeepOriginalPositionY", "bool"}, {"m_KeepOriginalPositionXZ", "bool"}, {"m_HeightFromFeet", "bool"},
    };
    TypeTreeIterator child = root.Children();
    // This trails one step behind child, which is null once the loop is over, so that the flags of
    // the final field can still be examined.
    TypeTreeIterator last;
    for (const auto& field : fields)
    {
        // REQUIRE ends the test on failure, so a missing field is not dereferenced below.
        REQUIRE CHECK(!child.IsNull());
        CHECK_EQUAL(std::string(field[0]), std::string(child.Name().c_str()));
        CHECK_EQUAL(std::string(field[1]), std::string(child.Type().c_str()));
        if (child.Name() == "m_IndexArray")
        {
            // Stored like a vector: the count, then one "int" element node.
            const TypeTreeIterator array = child.Children();
            REQUIRE CHECK(!array.IsNull());
            CHECK(array.Type() == "Array");
            CHECK(array.Children().Type() == "int");
            CHECK(array.Children().Next().Name() == "data");
            CHECK(array.Children().Next().Type() == "int");
            CHECK(array.Next().IsNull());
        }
        if (child.Name() == "m_Clip")
            CHECK(child.Children().Type() == "Clip");
        // A vector node holds an Array node, whose first child is the size and whose second is the
        // element, hence the call to Next.
        if (child.Name() == "m_ValueArrayDelta")
            CHECK(child.Children().Children().Next().Type() == "ValueDelta");
        last = child;
        child = child.Next();
    }
    // Nothing may follow the listed fields, so an extra one at the end is caught as well.
    CHECK(child.IsNull());
    // The last flag pads the stream to four bytes.
    CHECK(last->m_MetaFlag & 0x4000);
}

TEST(StreamedRoundTrip_BothByteOrders)
{
    // Two curves make two pairs, and the flags and offset set next differ from their defaults, so
    // a field that was skipped on reading would show.
    ClipMuscleTestClip test({{7, [](float t) { return 2.0f * t; }}, {42, [](float t) { return 0.5f - t; }}});
    test.constant->m_LoopTime = true;
    test.constant->m_HeightFromFeet = true;
    test.constant->m_CycleOffset = 0.125f;
    test.Initialise();
    // The byte order is a template argument, so each direction needs its own writer and reader
    // type. Both passes must give the same copy.
    for (int swap = 0; swap < 2; ++swap)
    {
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter sink(bytes);
        if (swap)
        {
            StreamedBinaryWrite<true> write;
            write.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
            write.Transfer(*test.constant, "Base");
            // The writer works through a cache, so the bytes are complete only after this call.
            write.GetCachedWriter().CompleteWriting();
        }
        else
        {
            StreamedBinaryWrite<false> write;
            write.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
            write.Transfer(*test.constant, "Base");
            write.GetCachedWriter().CompleteWriting();
        }
        CHECK_EQUAL(0u, bytes.size() % 4);

        // As the clip reader does: everything read lives in one chained allocator.
        memory::ChainedAllocator allocator(4096);
        memory::BlobReadAllocator reader(allocator);
        // The constant is built in place in the chained allocator, which also supplies its arrays
        // and its clip. The copy is therefore not passed to DestroyClipMuscleConstant.
        void* block = allocator.Allocate(sizeof(ClipMuscleConstant), 16);
        ClipMuscleConstant* copy = new (block) ClipMuscleConstant();
        MemoryCacheReader source(bytes);
        unsigned long end = 0;
        if (swap)
        {
            StreamedBinaryRead<true> read;
            read.Init(kNoTransferInstructionFlags, kMemTempAlloc).InitRead(source, 0, bytes.size());
            // The user data is how the allocator reaches the code that reads pointed-to data, so
            // it must be set before Transfer. It is passed as the base class, the interface that
            // code works with.
            read.SetUserData(static_cast<OffsetPtrReadAllocator*>(&reader));
            read.Transfer(*copy, "Base");
            end = read.GetCachedReader().End();
        }
        else
        {
            StreamedBinaryRead<false> read;
            read.Init(kNoTransferInstructionFlags, kMemTempAlloc).InitRead(source, 0, bytes.size());
            read.SetUserData(static_cast<OffsetPtrReadAllocator*>(&reader));
            read.Transfer(*copy, "Base");
            end = read.GetCachedReader().End();
        }
        // The read has to end exactly at the end of the data, padding included. Any difference
        // would mean that reading and writing disagree about the layout.
        CHECK_EQUAL(bytes.size(), end);
        REQUIRE CHECK(!copy->m_Clip.IsNull());
        CHECK(IsValidClipMuscleConstant(*copy));
        CHECK(copy->m_LoopTime && copy->m_HeightFromFeet && copy->m_KeepOriginalPositionY && !copy->m_Mirror);
        CHECK_EQUAL(0.125f, copy->m_CycleOffset);
        CHECK_EQUAL(0, std::memcmp(copy->m_IndexArray, test.constant->m_IndexArray, sizeof(copy->m_IndexArray)));
        REQUIRE CHECK_EQUAL(2u, copy->m_ValueArrayDeltaCount);
        // Stored floats are copied bit for bit and not recomputed, so exact equality is right here
        // and in the checks below.
        CHECK_EQUAL(test.constant->m_ValueArrayDelta[1].m_Stop, copy->m_ValueArrayDelta[1].m_Stop);
        CHECK(SkeletonTestNear(copy->m_DeltaPose.m_RootX, test.constant->m_DeltaPose.m_RootX, 0.0f));
        CHECK(SkeletonTestNear(copy->m_StartX, test.constant->m_StartX, 0.0f));
        CHECK_EQUAL(test.constant->m_DeltaPose.m_DoFArray[0], copy->m_DeltaPose.m_DoFArray[0]);
        // The clip came along: sampling the copy gives the original's values.
        ClipMemory* memory = CreateClipMemory(copy->m_Clip.Get(), allocator);
        CHECK(SkeletonTestNear(EvaluateRoot(*copy, *memory, 0.3f), EvaluateRoot(*test.constant, *test.memory, 0.3f), 0.0f));
        DestroyClipMemory(memory, allocator);
    }
}

TEST(StreamedRead_DamagedCountLeavesThePairsEmptyAndTheConstantInvalid)
{
    ClipMuscleTestClip test({{7, [](float t) { return 2.0f * t; }}, {42, [](float t) { return 0.5f - t; }}});
    test.Initialise();
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    StreamedBinaryWrite<false> write;
    write.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
    write.Transfer(*test.constant, "Base");
    write.GetCachedWriter().CompleteWriting();

    // The pairs' count is the 2 just before the first pair's values.
    const std::uint32_t count = 2;
    // The pattern is the count followed by the first pair, twelve bytes in native order, which
    // suits the writer without byte swapping. Including the pair avoids stopping at some other
    // stored 2.
    std::uint8_t pattern[12];
    std::memcpy(pattern, &count, 4);
    std::memcpy(pattern + 4, &test.constant->m_ValueArrayDelta[0].m_Start, 4);
    std::memcpy(pattern + 8, &test.constant->m_ValueArrayDelta[0].m_Stop, 4);
    size_t at = 0;
    while (at + 12 <= bytes.size() && std::memcmp(bytes.data() + at, pattern, 12) != 0)
        ++at;
    // The search ends either on a match or when fewer than twelve bytes remain. This check tells
    // the two apart before anything is overwritten.
    REQUIRE CHECK(at + 12 <= bytes.size());
    // At eight bytes per pair this count asks for 2^33 bytes, far more than the stream holds. In
    // 32-bit arithmetic that size would wrap to 0, so a check on a wrapped size would let it pass.
    const std::uint32_t damaged = 0x40000000u;
    std::memcpy(bytes.data() + at, &damaged, 4);

    memory::ChainedAllocator allocator(4096);
    memory::BlobReadAllocator reader(allocator);
    ClipMuscleConstant* copy = new (allocator.Allocate(sizeof(ClipMuscleConstant), 16)) ClipMuscleConstant();
    MemoryCacheReader source(bytes);
    StreamedBinaryRead<false> read;
    read.Init(kNoTransferInstructionFlags, kMemTempAlloc).InitRead(source, 0, bytes.size());
    read.SetUserData(static_cast<OffsetPtrReadAllocator*>(&reader));
    // The error is logged during the read, so it has to be announced before Transfer is called.
    ExpectLogMessageTriggeredByTest(LogType_Error, "is corrupted!");
    read.Transfer(*copy, "Base");
    CHECK(read.GetCachedReader().HasOutOfBoundsError());
    // Count and pointer must be cleared together, since a count left over a null array would
    // invite reads through it. The constant is then invalid because its clip has two curves and it
    // has no pairs.
    CHECK_EQUAL(0u, copy->m_ValueArrayDeltaCount);
    CHECK(copy->m_ValueArrayDelta.IsNull());
    CHECK(!IsValidClipMuscleConstant(*copy));
}

TEST(TransformGroups_PartialCurvesGiveWholeTransforms)
{
    ClipMuscleTestClip bare({});
    CHECK(!HasMotionCurves(*bare.constant));
    CHECK(!HasRootCurves(*bare.constant));
    // All -1 and no pairs at all: identities, never a look into the pairs.
    CHECK(SkeletonTestNear(GetMotionStopX(*bare.constant), math::trsIdentity(), 0.0f));
    CHECK(SkeletonTestNear(EvaluateMotion(*bare.constant, *bare.memory, 0.5f), math::trsIdentity(), 0.0f));

    // MotionQ.x, y, z without w, and a goal with translation y only.
    ClipMuscleTestClip test({{3, [](float) { return 1.0f; }}, {4, [](float) { return 0.5f; }}, {5, [](float) { return -0.5f; }},
                             {29, [](float t) { return t; }}});
    // This fills the pairs that GetMotionStartX reads further down.
    test.Initialise();
    CHECK(HasMotionCurves(*test.constant));
    CHECK(!HasRootCurves(*test.constant));
    const math::trsX motion = EvaluateMotion(*test.constant, *test.memory, 0.25f);
    // The missing w counts as 1, its value in the identity. The squares add up to 1 + 0.25 + 0.25
    // + 1 = 2.5, so normalising divides by sqrt(2.5).
    CHECK(SkeletonTestNear(motion.q, math::_float4(1.0f, 0.5f, -0.5f, 1.0f) * math::_float4(1.0f / std::sqrt(2.5f)), 1e-5f));
    CHECK(SkeletonTestNear(motion.t, math::_float4(0.0f), 0.0f));
    CHECK(SkeletonTestNear(motion.s, math::_float4(1.0f), 0.0f));
    // The three motion curves are constant, so the start transform equals the one evaluated at
    // 0.25.
    CHECK(SkeletonTestNear(GetMotionStartX(*test.constant), motion, 1e-6f));
    // Entry 29 is 14 + 2 * 7 + 1, the y translation of goal 2, which is the left hand.
    const math::trsX hand = EvaluateGoal(*test.constant, *test.memory, 0.75f, human::kLeftHandGoal);
    CHECK(SkeletonTestNear(hand, math::trsX(math::_float4(0.0f, 0.75f, 0.0f, 0.0f), math::quatIdentity(), math::_float4(1.0f)), 1e-5f));
    // The goals are numbered 0 to 3. An index past them gives the identity and does not run on
    // into the muscle entries that follow in the table.
    CHECK(SkeletonTestNear(EvaluateGoal(*test.constant, *test.memory, 0.75f, 4), math::trsIdentity(), 0.0f));
}
}

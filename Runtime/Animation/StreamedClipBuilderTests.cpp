/*
 * Checks the builder at three levels: the build keys a curve produces, the exact words of the
 * encoded stream, and the values sampled from it. The sampling tests compare the stream with the
 * source curve at the same times. The usual order is to create a builder, add curves, encode,
 * sample, and then give back the sampling memory, the clip and the builder. The key-level tests
 * stop before encoding and inspect the builder's keys directly.
 */
#include "Runtime/Animation/StreamedClipBuilder.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/kinetra/memory/KinetraAllocator.h"
#include <UnitTest++/UnitTest++.h>
#include <cstring>
#include <limits>
#include <vector>

using namespace kinetra;

namespace
{
// The times jump backwards as well as forwards (1 to 0, 2 to 0.1, 100 to -19), so sampling with
// one memory also has to cope with going back. They fall before, on, between and after the curve
// keys at 0.5, 1 and 2.
const float kStreamedTestTimes[] = {-5.0f, 1.0f, 0.0f, 1.5f, 2.0f, 0.1f, 100.0f, -19.0f};

// The output array has room for three curves, so this serves clips built with a curve count of 3.
Vector3f Evaluate3(const animation::StreamedClip& clip, animation::StreamedClipMemory& memory, float time)
{
    float out[3];
    animation::SampleClip(clip, memory, time, out);
    return Vector3f(out[0], out[1], out[2]);
}

// The stream is an array of integers; copying the word's bits recovers the float that was encoded.
// The index counts words.
float StreamWordAsFloat(const animation::StreamedClip& clip, std::uint32_t index)
{
    float value;
    std::memcpy(&value, &clip.data.Get()[index], sizeof(value));
    return value;
}

// Frees the clip when a test's scope ends. The destructor body runs before the members are
// destroyed, so the allocator is still there to take the block back.
struct BuiltStreamedClip
{
    memory::KinetraAllocator allocator{kMemTempAlloc};
    animation::StreamedClip clip;
    ~BuiltStreamedClip() { animation::DestroyStreamedClip(clip, allocator); }
};
} // namespace

SUITE(StreamedClipBuilderTests)
{
    TEST(StreamedClipBuilder_StreamedClipEvaluation)
    {
        AnimationCurveTpl<float> curve;
        curve.GetKeys().push_back(KeyframeTpl<float>(0.5f, 0.0f));
        curve.GetKeys().push_back(KeyframeTpl<float>(1.0f, 1.0f));
        curve.GetKeys().push_back(KeyframeTpl<float>(2.0f, -1.0f));

        memory::KinetraAllocator allocator(kMemTempAlloc);
        // The key count is only a hint: this curve makes four build keys, at the lowest float,
        // 0.5, 1 and 2.
        StreamedClipBuilder* builder = CreateStreamedClipBuilder(1, 3);
        CHECK(AddCurveToStreamedClip(*builder, 0, curve));
        animation::StreamedClip clip;
        animation::StreamedClipMemory memory;
        CreateStreamClipConstant(*builder, clip, allocator);
        animation::CreateStreamedClipMemory(clip, memory, allocator);
        // One memory serves all the times in turn, so each sample starts from the state the
        // previous one left.
        for (float time : kStreamedTestTimes)
        {
            float sampled = 0.0f;
            animation::SampleClip(clip, memory, time, &sampled);
            // Compared without a tolerance: the stream must give the very value the curve gives.
            // At -5 and 100 these are the held end values, 0 and -1.
            CHECK_EQUAL(curve.EvaluateClamp(time), sampled);
        }
        // Both blocks go back while their allocator is in scope. The builder can go last, since
        // the clip holds its own copy of the stream.
        animation::DestroyStreamedClipMemory(memory, allocator);
        animation::DestroyStreamedClip(clip, allocator);
        DestroyStreamedClipBuilder(builder);
    }

    TEST(StreamedClipEvaluationVector3)
    {
        AnimationCurveTpl<Vector3f> curve;
        curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.5f, Vector3f(0, 1, 2)));
        curve.GetKeys().push_back(KeyframeTpl<Vector3f>(1.0f, Vector3f(3, 0, 4)));
        curve.GetKeys().push_back(KeyframeTpl<Vector3f>(2.0f, Vector3f(0, -1, -2)));

        memory::KinetraAllocator allocator(kMemTempAlloc);
        // Three curves, one per component. The vector curve makes four keys for each of them,
        // twelve in all, which is more than the nine reserved.
        StreamedClipBuilder* builder = CreateStreamedClipBuilder(3, 9);
        CHECK(AddCurveToStreamedClip(*builder, 0, curve));
        animation::StreamedClip clip;
        animation::StreamedClipMemory memory;
        CreateStreamClipConstant(*builder, clip, allocator);
        animation::CreateStreamedClipMemory(clip, memory, allocator);
        for (float time : kStreamedTestTimes)
            CHECK(curve.EvaluateClamp(time) == Evaluate3(clip, memory, time));
        animation::DestroyStreamedClipMemory(memory, allocator);
        animation::DestroyStreamedClip(clip, allocator);
        DestroyStreamedClipBuilder(builder);
    }

    // One key leaves no segment to build, so only the leading and the closing constant remain,
    // both holding 5.
    TEST(OneKeyCurve_HoldsItsValueFromTheLowestFloat)
    {
        AnimationCurveTpl<float> curve;
        curve.GetKeys().push_back(KeyframeTpl<float>(1.0f, 5.0f));
        StreamedClipBuilder* builder = CreateStreamedClipBuilder(1, 2);
        CHECK(AddCurveToStreamedClip(*builder, 0, curve));
        REQUIRE CHECK_EQUAL(2u, builder->keys.size());
        // The first literal rounds to the lowest finite float, the builder's start time.
        const float expectedTimes[] = {-3.4028235e38f, 1.0f};
        for (int k = 0; k < 2; ++k)
        {
            const BuildCurveKey& key = builder->keys[k];
            CHECK_EQUAL(expectedTimes[k], key.time);
            CHECK_EQUAL(0, key.curveIndex);
            CHECK_EQUAL(0.0f, key.coeff[0]);
            CHECK_EQUAL(0.0f, key.coeff[1]);
            CHECK_EQUAL(0.0f, key.coeff[2]);
            CHECK_EQUAL(5.0f, key.coeff[3]);
        }

        // A first key at the lowest float needs no leading key.
        AnimationCurveTpl<float> early;
        early.GetKeys().push_back(KeyframeTpl<float>(-std::numeric_limits<float>::max(), 2.0f));
        early.GetKeys().push_back(KeyframeTpl<float>(0.0f, 3.0f));
        // Cleared so that the next count covers the second curve alone. It gives one segment and
        // one closing key; a leading key would make three.
        builder->keys.clear();
        CHECK(AddCurveToStreamedClip(*builder, 0, early));
        CHECK_EQUAL(2u, builder->keys.size());
        DestroyStreamedClipBuilder(builder);
    }

    TEST(IntegerCurve_FirstEntryHoldsFromTheStartAndNoClosingKey)
    {
        const float times[] = {0.2f, 0.7f};
        const std::int32_t values[] = {3, 4};
        StreamedClipBuilder* builder = CreateStreamedClipBuilder(1, 2);
        AddIntegerCurveToStreamedClip(*builder, 0, times, values, 2);
        // A count of zero must add nothing, so the size checked next is still 2.
        AddIntegerCurveToStreamedClip(*builder, 0, times, values, 0);
        REQUIRE CHECK_EQUAL(2u, builder->keys.size());
        // The first entry's own time, 0.2, does not appear: that key is moved to the start of the
        // stream.
        CHECK_EQUAL(-3.4028235e38f, builder->keys[0].time);
        CHECK_EQUAL(3.0f, builder->keys[0].coeff[3]);
        // The last entry keeps its time and stays the final key, where a float curve would add a
        // closing one.
        CHECK_EQUAL(0.7f, builder->keys[1].time);
        CHECK_EQUAL(4.0f, builder->keys[1].coeff[3]);
        DestroyStreamedClipBuilder(builder);
    }

    TEST(Encoding_SharesFramesOrdersByIndexAndEndsWithTheTerminator)
    {
        // Curve 1 is added first: within a frame the lower index still comes first.
        AnimationCurveTpl<float> a, b;
        a.GetKeys().push_back(KeyframeTpl<float>(0.0f, 1.0f));
        a.GetKeys().push_back(KeyframeTpl<float>(1.0f, 2.0f));
        b.GetKeys().push_back(KeyframeTpl<float>(0.0f, 7.0f));
        b.GetKeys().push_back(KeyframeTpl<float>(1.0f, 8.0f));
        BuiltStreamedClip built;
        // Each two-key curve makes three build keys, so six is the exact number here.
        StreamedClipBuilder* builder = CreateStreamedClipBuilder(2, 6);
        CHECK(AddCurveToStreamedClip(*builder, 1, a));
        CHECK(AddCurveToStreamedClip(*builder, 0, b));
        CreateStreamClipConstant(*builder, built.clip, built.allocator);
        DestroyStreamedClipBuilder(builder);

        // Frames at the lowest float, 0 and 1, two keys each, then the terminator.
        CHECK_EQUAL(2u * (3 + 1) + 5u * 6, built.clip.dataSize);
        CHECK_EQUAL(2u, built.clip.curveCount);
        const float frameTimes[] = {-3.4028235e38f, 0.0f, 1.0f};
        std::uint32_t word = 0;
        for (float frameTime : frameTimes)
        {
            // Within a frame, word 0 is the time and word 1 the key count. The first key's curve
            // index is at word 2, and the second's is five words later at 7.
            CHECK_EQUAL(frameTime, StreamWordAsFloat(built.clip, word));
            CHECK_EQUAL(2u, built.clip.data.Get()[word + 1]);
            CHECK_EQUAL(0u, built.clip.data.Get()[word + 2]);
            CHECK_EQUAL(1u, built.clip.data.Get()[word + 7]);
            // Two header words and two keys of five words, so frames start at words 0, 12 and 24
            // and the terminator at 36.
            word += 2 + 10;
        }
        // The bit pattern of positive infinity as a 32-bit float.
        CHECK_EQUAL(0x7F800000u, built.clip.data.Get()[word]);
        CHECK_EQUAL(0u, built.clip.data.Get()[word + 1]);
        CHECK(animation::IsValidStreamedClip(built.clip));
    }

    TEST(EmptyBuilder_GivesTheTerminatorAlone)
    {
        BuiltStreamedClip built;
        StreamedClipBuilder* builder = CreateStreamedClipBuilder(4, 0);
        CreateStreamClipConstant(*builder, built.clip, built.allocator);
        DestroyStreamedClipBuilder(builder);
        // The words below may only be read when the stream has both of them, so this check has to
        // stop the test.
        REQUIRE CHECK_EQUAL(2u, built.clip.dataSize);
        CHECK_EQUAL(0x7F800000u, built.clip.data.Get()[0]);
        CHECK_EQUAL(0u, built.clip.data.Get()[1]);
        // The curve count comes from the builder, even when no curve was added.
        CHECK_EQUAL(4u, built.clip.curveCount);
    }

    TEST(AddCurve_RefusesEmptyCurvesAndIndicesPastTheCurveCount)
    {
        AnimationCurveTpl<Vector3f> vector;
        vector.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(1, 2, 3)));
        AnimationCurveTpl<Quaternionf> rotation;
        rotation.GetKeys().push_back(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0, 0, 1)));
        AnimationCurveTpl<float> empty;
        StreamedClipBuilder* builder = CreateStreamedClipBuilder(4, 0);
        // With four curves, a vector at 2 would need index 4, and so would a rotation at 1. The
        // negative index and the empty curve are refused as well.
        CHECK(!AddCurveToStreamedClip(*builder, 2, vector));
        CHECK(!AddCurveToStreamedClip(*builder, 1, rotation));
        CHECK(!AddCurveToStreamedClip(*builder, -1, vector));
        CHECK(!AddCurveToStreamedClip(*builder, 0, empty));
        CHECK_EQUAL(0u, builder->keys.size());
        CHECK(AddCurveToStreamedClip(*builder, 1, vector));
        CHECK(AddCurveToStreamedClip(*builder, 0, rotation));
        // Each one-key curve makes two keys per component: 6 for the vector and 8 for the
        // rotation. The two share indices 1 to 3, which adding does not object to.
        CHECK_EQUAL(2u * 3 + 2u * 4, builder->keys.size());
        DestroyStreamedClipBuilder(builder);
    }
}

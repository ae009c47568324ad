/*
 * Checks the dense table against the curves it was sampled from, along with the frame count's
 * rounding and the refusals. Clips are built with a temporary allocator, and those that own a
 * table are destroyed with the same one. The edge cases cover infinite and NaN ranges, no curves,
 * tables over the limit and columns outside the clip.
 */
#include "Runtime/Animation/DenseClipBuilder.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/kinetra/memory/KinetraAllocator.h"
#include <UnitTest++/UnitTest++.h>
#include <algorithm>
#include <cmath>
#include <limits>

using namespace kinetra;

namespace
{
// Playback is linear between frames while the curve itself need not be, so sampled values are
// compared with a tolerance.
const float kEpsilon = 0.001f;

// Samples all columns and drops the first, which holds the float curve. The buffer has room for
// four values, so the clip may not have more curves than that.
Vector3f Evaluate3(const animation::DenseClip& clip, float time)
{
    float out[4];
    animation::SampleClip(clip, time, out);
    return Vector3f(out[1], out[2], out[3]);
}
} // namespace

SUITE(DenseClipBuilderTests)
{
    TEST(DenseClipBuilder_EvaluationVector3)
    {
        AnimationCurveTpl<Vector3f> v;
        v.GetKeys().push_back(KeyframeTpl<Vector3f>(0.5f, Vector3f(0, 1, 2)));
        v.GetKeys().push_back(KeyframeTpl<Vector3f>(1.0f, Vector3f(3, 0, 4)));
        v.GetKeys().push_back(KeyframeTpl<Vector3f>(2.0f, Vector3f(0, -1, -2)));
        AnimationCurveTpl<float> g;
        g.GetKeys().push_back(KeyframeTpl<float>(0.3f, 1.0f));
        g.GetKeys().push_back(KeyframeTpl<float>(1.2f, 20.0f));
        g.GetKeys().push_back(KeyframeTpl<float>(2.3f, 5.0f));

        // The table must cover both curves, so it runs from the earlier first key to the later
        // last key. Outside its own keys each curve is clamped.
        const float begin = std::min(v.GetRange().first, g.GetRange().first);
        const float end = std::max(v.GetRange().second, g.GetRange().second);
        CHECK_EQUAL(0.3f, begin);
        CHECK_EQUAL(2.3f, end);

        memory::KinetraAllocator allocator(kMemTempAlloc);
        animation::DenseClip clip;
        CreateDenseClip(clip, 4, begin, end, 30.0f, allocator);
        CHECK(AddCurveToDenseClip(clip, 0, g));
        CHECK(AddCurveToDenseClip(clip, 1, v));
        // Times before and after the range test the clamping. 1.439 falls between frames, at
        // (1.439 - 0.3) * 30 = 34.17, and so tests the interpolation.
        const float times[] = {1.5f, -5.0f, 0.0f, 1.439f, 2.0f, 0.1f, 100.0f, -19.0f};
        for (float time : times)
            CHECK(CompareApproximately(v.EvaluateClamp(time), Evaluate3(clip, time), kEpsilon));
        // Each row holds the float sample first, then x, y, z.
        CHECK_EQUAL(g.EvaluateClamp(0.3f), clip.m_SampleArray.Get()[0]);
        // Index 4 + 2 is the second row, third column: the y of the vector curve one frame after
        // the start.
        CHECK_EQUAL(v.EvaluateClamp(0.3f + 1.0f / 30.0f).y, clip.m_SampleArray.Get()[4 + 2]);
        CHECK(animation::IsValidDenseClip(clip));
        animation::DestroyDenseClip(clip, allocator);
    }

    TEST(FrameCount_FollowsTheSinglePrecisionCeilingPlusOne)
    {
        struct Case
        {
            float product;
            std::int64_t frames;
        };
        // For 1.5 the sum is just under 2.5, which truncates to 2 and gives 3 frames. For 2.0 the
        // sum rounds to 3.0 in single precision and gives 4. For 0.0 the count would be 1 and is
        // raised to 2.
        const Case cases[] = {{0.0f, 2}, {1.5f, 3}, {2.0f, 4}, {2.5f, 4}, {30.0f, 32}, {-0.5f, 2}};
        // Starting at 1 with a rate of 1 makes the range itself the product.
        for (const Case& test : cases)
            CHECK_EQUAL(test.frames, ComputeDenseClipFrameCount(1.0f, 1.0f + test.product, 1.0f));
        const float inf = std::numeric_limits<float>::infinity();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        CHECK_EQUAL(2, ComputeDenseClipFrameCount(0.0f, inf, 30.0f));
        // Infinity minus negative infinity is still infinite, so this takes the non-finite path
        // too.
        CHECK_EQUAL(2, ComputeDenseClipFrameCount(-inf, inf, 30.0f));
        CHECK_EQUAL(2, ComputeDenseClipFrameCount(0.0f, 1.0f, nan));

        memory::KinetraAllocator allocator(kMemTempAlloc);
        animation::DenseClip clip;
        // An infinite range falls back to two frames, and 2 * 3 curves make 6 samples.
        CreateDenseClip(clip, 3, 0.0f, inf, 30.0f, allocator);
        CHECK_EQUAL(2, clip.m_FrameCount);
        CHECK_EQUAL(6u, clip.m_SampleArraySize);
        animation::DestroyDenseClip(clip, allocator);

        // A product of 30 gives 32 frames, but no curves means no table, so nothing needs
        // destroying afterwards.
        CreateDenseClip(clip, 0, 0.0f, 1.0f, 30.0f, allocator);
        CHECK_EQUAL(32, clip.m_FrameCount);
        CHECK(clip.m_SampleArray.IsNull());
    }

    TEST(HugeTable_LeavesTheDensePartEmpty)
    {
        memory::KinetraAllocator allocator(kMemTempAlloc);
        animation::DenseClip clip;
        struct Case
        {
            std::uint32_t curves;
            float end;
        };
        // 2^20 frames x 512 curves, and a product beyond any integer.
        const Case cases[] = {{512, 1048576.0f}, {1, 3.0e38f}};
        for (const Case& test : cases)
        {
            // A new capture for each case, so exactly one message is expected every time.
            logtest::LogCapture capture;
            CreateDenseClip(clip, test.curves, 0.0f, test.end, 1.0f, allocator);
            CHECK_EQUAL(1u, capture.Count());
            CHECK_EQUAL(0, clip.m_FrameCount);
            CHECK_EQUAL(0u, clip.m_CurveCount);
            CHECK(clip.m_SampleArray.IsNull());
            AnimationCurveTpl<float> curve;
            curve.GetKeys().push_back(KeyframeTpl<float>(0.0f, 1.0f));
            // The refused clip has a curve count of zero, so even column 0 lies past its end.
            CHECK(!AddCurveToDenseClip(clip, 0, curve));
        }
    }

    TEST(AddCurve_RefusesColumnsPastTheCurveCount)
    {
        memory::KinetraAllocator allocator(kMemTempAlloc);
        animation::DenseClip clip;
        // A product of 2 gives 4 frames, hence 12 floats in 3 columns.
        CreateDenseClip(clip, 3, 0.0f, 1.0f, 2.0f, allocator);
        AnimationCurveTpl<Quaternionf> rotation;
        rotation.GetKeys().push_back(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(1, 2, 3, 4)));
        AnimationCurveTpl<Vector3f> vector;
        vector.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(1, 2, 3)));
        // Four quaternion components do not fit in 3 columns, and three starting at column 1 would
        // end at 4. The zero check below shows that refused calls wrote nothing.
        CHECK(!AddCurveToDenseClip(clip, 0, rotation));
        CHECK(!AddCurveToDenseClip(clip, 1, vector));
        CHECK(!AddCurveToDenseClip(clip, -1, vector));
        for (std::uint32_t i = 0; i < clip.m_SampleArraySize; ++i)
            CHECK_EQUAL(0.0f, clip.m_SampleArray.Get()[i]);
        CHECK(AddCurveToDenseClip(clip, 0, vector));
        // A single key holds for all times, so the last float of the last frame is the vector's z.
        CHECK_EQUAL(3.0f, clip.m_SampleArray.Get()[clip.m_SampleArraySize - 1]);
        animation::DestroyDenseClip(clip, allocator);
    }
}

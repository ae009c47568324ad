/*
 * Checks the stored form of a rotation curve as well as what comes back from it. CurveAt builds
 * simple curves whose in and out tangents are equal, and each test changes what it needs. One test
 * looks at the integer time steps, one at when out-tangents are stored, and one damages the counts
 * to show that a failed decompression writes nothing.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Mesh/CompressedAnimationCurve.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <vector>

namespace
{
    typedef CompressedAnimationCurve::QuaternionCurve QuaternionCurve;

    // The rotation is identity at each key and the tangents have 0.5 in x and 0 elsewhere, so
    // their components span a range above zero and take bits to store.
    QuaternionCurve CurveAt(const std::vector<float>& times)
    {
        QuaternionCurve curve;
        for (float time : times)
        {
            KeyframeTpl<Quaternionf> key(time, Quaternionf(0, 0, 0, 1));
            key.inSlope = Quaternionf(0.5F, 0, 0, 0);
            key.outSlope = key.inSlope;
            curve.GetKeys().push_back(key);
        }
        return curve;
    }

    // Unpacks the raw differences, so that a mistake in storing cannot be hidden by an opposite
    // one in restoring.
    std::vector<uint32_t> StoredTimes(const CompressedAnimationCurve& compressed)
    {
        std::vector<uint32_t> out(compressed.m_Times.m_NumItems);
        if (!out.empty())
            compressed.m_Times.UnpackInts(out.data());
        return out;
    }
}

SUITE(CompressedAnimationCurveTests)
{
    TEST(KeyTimes_AreStoredAsHundredthDifferences_FromTheEarliestKey)
    {
        struct Case
        {
            std::vector<float> times;
            std::vector<uint32_t> stored;
            std::vector<float> back;
        };
        // The second case shows cutting, not rounding: 0.019 becomes 1 hundredth. The third shows
        // the shift: -0.5 becomes the zero point, and the curve comes back at 0 and 1.
        const Case cases[] = {
            {{0, 0.5F, 1.25F}, {0, 50, 75}, {0, 0.5F, 1.25F}},
            {{0.019F}, {1}, {0.01F}},
            {{-0.5F, 0.5F}, {0, 100}, {0, 1.0F}},
        };
        for (const Case& c : cases)
        {
            CompressedAnimationCurve compressed;
            compressed.CompressQuatCurve(CurveAt(c.times), "Bone");
            CHECK(c.stored == StoredTimes(compressed));
            QuaternionCurve back;
            core::string path;
            CHECK(compressed.DecompressQuatCurve(back, path));
            CHECK_EQUAL(int(c.back.size()), back.GetKeyCount());
            // Bounded by both sizes, since a failed CHECK_EQUAL does not stop the test.
            for (int i = 0; i < back.GetKeyCount() && i < int(c.back.size()); ++i)
                CHECK_CLOSE(c.back[i], back.GetKey(i).time, 1e-6F);
            CHECK_EQUAL(std::string("Bone"), std::string(path.c_str()));
        }
    }

    TEST(Tangents_StoreOutTangentsOnlyWhenOneDiffers)
    {
        QuaternionCurve curve = CurveAt({0, 1});
        CompressedAnimationCurve same;
        same.CompressQuatCurve(curve, "");
        // Two keys of four components, in-tangents alone.
        CHECK_EQUAL(8u, same.m_Slopes.m_NumItems);
        CHECK_EQUAL(6, int(same.m_Slopes.m_BitSize));

        // Every component of every tangent equal: no bits, exact values back.
        QuaternionCurve flat = CurveAt({0, 1});
        for (int i = 0; i < 2; ++i)
            flat.GetKey(i).inSlope = flat.GetKey(i).outSlope = Quaternionf(0.25F, 0.25F, 0.25F, 0.25F);
        CompressedAnimationCurve flatCompressed;
        flatCompressed.CompressQuatCurve(flat, "");
        CHECK_EQUAL(0, int(flatCompressed.m_Slopes.m_BitSize));
        CHECK(flatCompressed.m_Slopes.m_Data.empty());
        QuaternionCurve flatBack;
        core::string flatPath;
        CHECK(flatCompressed.DecompressQuatCurve(flatBack, flatPath));
        // Out-tangents were not stored here, so this value is the copy of the in-tangent.
        CHECK_EQUAL(0.25F, flatBack.GetKey(1).outSlope.z);

        // A single differing component makes the whole second half be stored: 2 keys * 8 = 16
        // values.
        curve.GetKey(1).outSlope = Quaternionf(-0.5F, 0, 0, 0);
        CompressedAnimationCurve differing;
        differing.CompressQuatCurve(curve, "");
        CHECK_EQUAL(16u, differing.m_Slopes.m_NumItems);
        QuaternionCurve back;
        core::string path;
        CHECK(differing.DecompressQuatCurve(back, path));
        // The tangents now span -0.5 to 0.5. Six bits give 64 codes over that range of 1.0, about
        // 0.016 apart, so 0.02 allows for one step.
        CHECK_CLOSE(-0.5F, back.GetKey(1).outSlope.x, 0.02F);
        CHECK_CLOSE(0.5F, back.GetKey(0).outSlope.x, 0.02F);
        CHECK_CLOSE(1.0F, back.GetKey(0).value.w, 1e-3F);
    }

    TEST(DisagreeingCounts_LeaveTheCurveUnchanged)
    {
        // Three keys need 3 values and 12 or 24 tangent components. The copies claim 2 values and
        // 5 components; the packed bytes stay as they were, so it is the counts that must be
        // noticed.
        CompressedAnimationCurve compressed;
        compressed.CompressQuatCurve(CurveAt({0, 1, 2}), "");
        CompressedAnimationCurve fewerValues = compressed;
        fewerValues.m_Values.m_NumItems = 2;
        CompressedAnimationCurve oddSlopes = compressed;
        oddSlopes.m_Slopes.m_NumItems = 5;
        for (const CompressedAnimationCurve* damaged : {&fewerValues, &oddSlopes})
        {
            // A different key count, time and path, so that a partial write would show.
            QuaternionCurve target = CurveAt({7});
            core::string path = "kept";
            ExpectLogMessageTriggeredByTest(LogType_Error, "Compressed rotation curve has inconsistent key counts");
            CHECK(!damaged->DecompressQuatCurve(target, path));
            CHECK_EQUAL(1, target.GetKeyCount());
            CHECK_EQUAL(7.0F, target.GetKey(0).time);
            CHECK_EQUAL(std::string("kept"), std::string(path.c_str()));
        }
    }
}

/*
 * Covers the curve as a container: how keys get in and out, how wrap codes are stored, and how the
 * segment for a time is found. AddKey keeps keys in time order, while Assign keeps whatever order
 * it is given, so the order the searches depend on is then up to the caller. Changing keys has to
 * drop the segment that Evaluate cached, which is why several tests evaluate before they edit. The
 * segment search also takes a cache, but uses it just as a hint about where to look first.
 */
#include "Runtime/Math/AnimationCurve.h"
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Math/Tests/AnimationCurveTestHelpers.h"
#include <cmath>

SUITE(AnimationCurveTests)
{
    TEST(NewCurve_ClampsBothEnds_UsesOrderZXY_AndHasEmptyCaches)
    {
        FloatCurve curve;
        CHECK_EQUAL(0, curve.GetKeyCount());
        CHECK_EQUAL(8, curve.GetPreInfinity());
        CHECK_EQUAL(8, curve.GetPostInfinity());
        CHECK_EQUAL(kInternalClamp, curve.GetInternalPreInfinity());
        CHECK_EQUAL(kInternalClamp, curve.GetInternalPostInfinity());
        CHECK_EQUAL(4, (int)curve.GetRotationOrder());
        CHECK_EQUAL(0, curve.GetCache().index);
        CHECK(IsCacheEmpty(curve.GetCache()));
        CHECK_EQUAL(0, curve.GetClampCache().index);
        CHECK(IsCacheEmpty(curve.GetClampCache()));

        curve.AddKey(KeyframeTpl<float>(0.0F, 1.0F));
        curve.AddKey(KeyframeTpl<float>(1.0F, 2.0F));
        // In the default mode, times outside the keys take the value of the nearer end key.
        CHECK_EQUAL(1.0F, curve.Evaluate(-3.0F));
        CHECK_EQUAL(2.0F, curve.Evaluate(7.0F));
    }

    TEST(WrapCodes_SettersStoreInternalCodes_GettersReturnPublicCodes)
    {
        struct Case
        {
            int publicCode;
            int stored;
            int readBack;
        };
        // Public and internal codes overlap in number but not in meaning: 2 repeats as a public
        // code and clamps as an internal one, so passing one for the other goes unnoticed. Unknown
        // public codes such as 5 or 1 are stored as clamp and read back as 8, not as the number
        // that was set.
        const Case cases[] = {{8, 2, 8}, {5, 2, 8}, {-1, 2, 8}, {3, 2, 8}, {1, 2, 8}, {0, 3, 0}, {2, 1, 2}, {4, 0, 4}};
        for (const Case& c : cases)
        {
            FloatCurve curve;
            curve.SetPreInfinity(c.publicCode);
            curve.SetPostInfinity(c.publicCode);
            CHECK_EQUAL(c.stored, curve.GetInternalPreInfinity());
            CHECK_EQUAL(c.stored, curve.GetInternalPostInfinity());
            CHECK_EQUAL(c.readBack, curve.GetPreInfinity());
            CHECK_EQUAL(c.readBack, curve.GetPostInfinity());
        }
    }

    TEST(WrapCodes_RoundTripKeepsKnownCodes_AndTurnsOthersIntoClamp)
    {
        const int codes[] = {-1, 0, 1, 2, 3, 4, 7};
        for (int code : codes)
        {
            // The internal codes are 0 to 3. Code 4 is valid as a public code but unknown as an
            // internal one, so it ends up as clamp like -1 and 7.
            const int expected = code >= 0 && code <= 3 ? code : kInternalClamp;
            CHECK_EQUAL(expected, ToInternalInfinity(FromInternalInfinity(code)));
        }
        CHECK_EQUAL(8, FromInternalInfinity(7));
    }

    TEST(AddKey_InsertsInTimeOrder_AndRefusesATimeAlreadyPresent)
    {
        FloatCurve curve;
        // The returned index is the key's position at the time of the call. The next call also
        // returns 0, because its earlier time pushes this key up, so a stored index goes stale
        // with later insertions.
        CHECK_EQUAL(0, curve.AddKey(KeyframeTpl<float>(2.0F, 20.0F)));
        CHECK_EQUAL(0, curve.AddKey(KeyframeTpl<float>(0.0F, 0.0F)));
        CHECK_EQUAL(1, curve.AddKey(KeyframeTpl<float>(1.0F, 10.0F)));
        CHECK_EQUAL(3, curve.GetKeyCount());
        CHECK_EQUAL(0.0F, curve.GetKey(0).time);
        CHECK_EQUAL(1.0F, curve.GetKey(1).time);
        CHECK_EQUAL(2.0F, curve.GetKey(2).time);

        // Fills the cache, so that the check after the refused key has something to detect.
        curve.Evaluate(0.5F);
        CHECK(!IsCacheEmpty(curve.GetCache()));
        CHECK_EQUAL(-1, curve.AddKey(KeyframeTpl<float>(1.0F, 99.0F)));
        CHECK_EQUAL(3, curve.GetKeyCount());
        CHECK_EQUAL(10.0F, curve.GetKey(1).value);
        // A refused key still invalidates.
        CHECK(IsCacheEmpty(curve.GetCache()));
    }

    TEST(Assign_DropsKeysWithNonFiniteTimeOrValue_AndKeepsInfiniteSlopes)
    {
        const float nan = std::nanf("");
        // The keys at infinite time, with value minus infinity and with value NaN are dropped,
        // which leaves times 0, 1 and 3. Infinite slopes have to survive because they mark stepped
        // segments. After Assign, indices may therefore no longer match those of the input.
        FloatCurve curve = MakeFloatCurve({MakeKey(0.0F, 0.0F), MakeKey(kTestInfinity, 1.0F), MakeKey(1.0F, 1.0F, kTestInfinity, kTestInfinity),
                                           MakeKey(2.0F, -kTestInfinity), MakeKey(3.0F, 3.0F), MakeKey(4.0F, nan)});
        CHECK_EQUAL(3, curve.GetKeyCount());
        CHECK_EQUAL(0.0F, curve.GetKey(0).time);
        CHECK_EQUAL(1.0F, curve.GetKey(1).time);
        CHECK_EQUAL(kTestInfinity, curve.GetKey(1).inSlope);
        CHECK_EQUAL(kTestInfinity, curve.GetKey(1).outSlope);
        CHECK_EQUAL(3.0F, curve.GetKey(2).time);

        // Every component of a value counts.
        Vector3Curve vectors = MakeCurve<Vector3f>({KeyframeTpl<Vector3f>(0.0F, Vector3f(1.0F, nan, 1.0F)), KeyframeTpl<Vector3f>(1.0F, Vector3f::one)});
        CHECK_EQUAL(1, vectors.GetKeyCount());
        QuaternionCurve rotations = MakeCurve<Quaternionf>({KeyframeTpl<Quaternionf>(0.0F, Quaternionf(0.0F, 0.0F, 0.0F, kTestInfinity)),
                                                            KeyframeTpl<Quaternionf>(1.0F, Quaternionf::identity())});
        CHECK_EQUAL(1, rotations.GetKeyCount());
        CHECK_EQUAL(1.0F, rotations.GetKey(0).time);
    }

    TEST(Assign_KeepsTheGivenOrder)
    {
        // Nothing sorts or rejects these keys, so callers have to pass ascending times themselves
        // if they want to search or evaluate the curve.
        FloatCurve curve = MakeFloatCurve({MakeKey(2.0F, 0.0F), MakeKey(1.0F, 0.0F)});
        CHECK_EQUAL(2.0F, curve.GetKey(0).time);
        CHECK_EQUAL(1.0F, curve.GetKey(1).time);
    }

    TEST(GetRange_IsFirstAndLastTime_OrInvertedInfinitiesWithoutKeys)
    {
        FloatCurve empty;
        // Inverted infinities are neutral when ranges are merged by minimum and maximum: the other
        // range comes out unchanged. Code that computes a length from them has to check for keys
        // first.
        CHECK_EQUAL(kTestInfinity, empty.GetRange().first);
        CHECK_EQUAL(-kTestInfinity, empty.GetRange().second);
        FloatCurve curve = MakeRampCurve({1.0F, 2.0F, 3.0F});
        CHECK_EQUAL(1.0F, curve.GetRange().first);
        CHECK_EQUAL(3.0F, curve.GetRange().second);
    }

    TEST(FindIndex_GivesTheSegmentStrictlyInsideTheKeyRange)
    {
        const FloatCurve curve = MakeRampCurve({0.0F, 1.0F, 2.0F});
        // A time exactly on an inner key belongs to the segment that ends there: 1 gives segment
        // 0. The first and last key times count as outside and give -1, as do times beyond them.
        const float times[] = {-1.0F, 0.0F, 0.5F, 1.0F, 1.5F, 2.0F, 3.0F};
        const int expected[] = {-1, -1, 0, 0, 1, -1, -1};
        for (int i = 0; i < 7; ++i)
            CHECK_EQUAL(expected[i], curve.FindIndex(times[i]));

        // One key forms no segment, so even its own time is not found.
        CHECK_EQUAL(-1, MakeRampCurve({1.0F}).FindIndex(1.0F));
        CHECK_EQUAL(-1, FloatCurve().FindIndex(1.0F));
    }

    TEST(FindIndexWithCache_TriesTheKeysAroundTheHintFirst)
    {
        const FloatCurve curve = MakeRampCurve({0.0F, 1.0F, 2.0F, 3.0F, 4.0F, 5.0F, 6.0F});
        struct Case
        {
            int hint;
            float time;
            int expected;
        };
        // At an exact key time the answer depends on the hint: time 2 gives segment 2 with hint 1
        // but segment 1 with hint -1. Both touch that key, so callers must cope with either.
        // Searching down from hint 4, time 3 gives the segment that ends there, 2.
        const Case cases[] = {
            {1, 1.5F, 1},
            {1, 2.0F, 2}, // at a key the forward neighbourhood starts the segment there
            {1, 3.5F, 3},
            {1, 4.5F, 4}, // beyond the neighbourhood: plain search
            {4, 3.5F, 3},
            {4, 3.0F, 2},
            {4, 0.5F, 0},
            {5, 5.5F, 5}, // no key c + 3: plain search
            {-1, 2.0F, 1},
            {50, 2.5F, 2}, // a stale hint is ignored
        };
        for (const Case& c : cases)
        {
            FloatCurve::Cache cache;
            // The index is the one field set here; the rest of the cache stays as constructed.
            cache.index = c.hint;
            CHECK_EQUAL(c.expected, curve.FindIndex(cache, c.time));
        }
    }

    TEST(RemoveKeys_ErasesTheHalfOpenRange_AndInvalidates)
    {
        FloatCurve curve = MakeRampCurve({0.0F, 1.0F, 2.0F, 3.0F});
        curve.Evaluate(0.5F);
        // The end iterator is not included, so the keys at 1 and 2 go and the one at 3 stays.
        curve.RemoveKeys(curve.begin() + 1, curve.begin() + 3);
        CHECK_EQUAL(2, curve.GetKeyCount());
        CHECK_EQUAL(0.0F, curve.GetKey(0).time);
        CHECK_EQUAL(3.0F, curve.GetKey(1).time);
        CHECK(IsCacheEmpty(curve.GetCache()));
    }

    TEST(ScaleAndOffsetTools_ChangeEveryKey_AndInvalidate)
    {
        struct Case
        {
            void (*edit)(FloatCurve&);
            KeyframeTpl<float> first, second;
        };
        // Slopes are value per time, so stretching time by 2 halves them (4 becomes 2), and
        // scaling values by 3 triples them. Offsets leave slopes alone. An infinite slope stays
        // infinite throughout, so stepped segments stay stepped.
        const Case cases[] = {
            {[](FloatCurve& c) { ScaleCurveTime(c, 2.0F); }, MakeKey(0.0F, 1.0F, 1.0F, 2.0F), MakeKey(2.0F, 3.0F, kTestInfinity, -1.0F)},
            {[](FloatCurve& c) { ScaleCurveValue(c, 3.0F); }, MakeKey(0.0F, 3.0F, 6.0F, 12.0F), MakeKey(1.0F, 9.0F, kTestInfinity, -6.0F)},
            {[](FloatCurve& c) { OffsetCurveValue(c, 1.0F); }, MakeKey(0.0F, 2.0F, 2.0F, 4.0F), MakeKey(1.0F, 4.0F, kTestInfinity, -2.0F)},
            {[](FloatCurve& c) { OffsetCurveTime(c, 0.5F); }, MakeKey(0.5F, 1.0F, 2.0F, 4.0F), MakeKey(1.5F, 3.0F, kTestInfinity, -2.0F)},
        };
        for (const Case& c : cases)
        {
            FloatCurve curve = MakeFloatCurve({MakeKey(0.0F, 1.0F, 2.0F, 4.0F), MakeKey(1.0F, 3.0F, kTestInfinity, -2.0F)});
            // Without this call the cache would be empty from the start, and the check after the
            // edit would prove nothing.
            curve.Evaluate(0.5F);
            c.edit(curve);
            CHECK(IsCacheEmpty(curve.GetCache()));
            const KeyframeTpl<float>* expected[2] = {&c.first, &c.second};
            for (int i = 0; i < 2; ++i)
            {
                CHECK_EQUAL(expected[i]->time, curve.GetKey(i).time);
                CHECK_EQUAL(expected[i]->value, curve.GetKey(i).value);
                CHECK_EQUAL(expected[i]->inSlope, curve.GetKey(i).inSlope);
                CHECK_EQUAL(expected[i]->outSlope, curve.GetKey(i).outSlope);
            }
        }
    }

    TEST(CopiedCurve_IsAnIndependentValue)
    {
        FloatCurve original = MakeRampCurve({0.0F, 1.0F});
        original.SetPostInfinity(2);
        original.SetRotationOrder(math::kRotationOrderXYZ);
        original.Evaluate(0.5F);

        // The copy takes over the cached segment as well, which remains valid because its keys are
        // the same. From then on an edit to the copy must not reach the original.
        FloatCurve copy = original;
        CHECK_EQUAL(2, copy.GetPostInfinity());
        CHECK_EQUAL(0, (int)copy.GetRotationOrder());
        CHECK_EQUAL(original.GetCache().time, copy.GetCache().time);
        copy.AddKey(KeyframeTpl<float>(2.0F, 5.0F));
        CHECK_EQUAL(2, original.GetKeyCount());
    }
}

/*
 * Checks how LODGroupManager picks levels and fades for a view, and how it keeps that state per
 * camera. The fixture owns a separate manager and replaces the time source with gNow. Tests add
 * groups, then call Cull, which advances the clock so that masks and fades are computed anew;
 * those that want the kept result call CalculateLODDataArray directly after a smaller step. A
 * result holds one mask and one fade per record, indexed by what Add returned.
 */
#include <UnitTest++/UnitTest++.h>
#include "PlatformDependent/OSX/TimeSinceStartup.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <cmath>
#include <vector>

namespace
{
    double gNow = 100.0;
    double TestClock() { return gNow; }

    // Made-up addresses that only tell cameras apart; nothing may dereference them.
    const Camera* const kCameraA = reinterpret_cast<const Camera*>(0x1000);
    const Camera* const kCameraB = reinterpret_cast<const Camera*>(0x2000);

    // A manager of its own at a clock the test moves; groups are unattached
    // components, read by the manager only.
    struct SelectionFixture : TestFixtureBase
    {
        SelectionFixture() : manager(kMemTempAlloc) {}

        // Widths may be shorter than heights, and missing ones become 0: {0.5f} gives a fade zone
        // to level 0 alone.
        LODGroup* NewGroup(std::vector<float> heights, std::vector<float> widths = {},
                           LODGroup::LODFadeMode mode = LODGroup::kFadeModeNone, bool animate = false)
        {
            LODGroup* group = NewTestObject<LODGroup>(true);
            std::vector<LODGroup::LOD> levels(heights.size());
            for (size_t i = 0; i < heights.size(); ++i)
            {
                levels[i].screenRelativeHeight = heights[i];
                levels[i].fadeTransitionWidth = i < widths.size() ? widths[i] : 0.0f;
            }
            group->SetLODArray(levels);
            group->SetFadeMode(mode);
            group->SetAnimateCrossFading(animate);
            return group;
        }

        // Places the group at the origin. At size 1 and bias 1, a level of height h holds up to
        // relative distance 1 / h, so 0.6, 0.3 and 0.1 end at 1.67, 3.33 and 10.
        unsigned Add(LODGroup* group, float size = 1.0f)
        {
            return manager.AddLODGroup(group->GetLODGroupParameters(), Vector3f(0, 0, 0), size);
        }

        // A perspective camera of 60 degrees on the z axis at the distance.
        static LODViewParameters At(float distance)
        {
            LODViewParameters view;
            view.position = Vector3f(0, 0, distance);
            return view;
        }

        // An orthographic camera whose relative distance is d at bias 1.
        static LODViewParameters Relative(float d)
        {
            LODViewParameters view;
            view.isOrthographic = true;
            // The relative distance is twice the orthographic size, so d = 2 needs a size of 1.
            view.orthoSize = d * 0.5f;
            return view;
        }

        // A fresh computation: the clock moves past the millisecond.
        LODDataArray Cull(const LODViewParameters& view, float deltaTime = 0.0f, const Camera* camera = kCameraA)
        {
            gNow += 0.01;
            return manager.CalculateLODDataArray(view, camera, deltaTime);
        }

        LODGroupManager manager;
        ScopedHook<TimeSinceStartupSource> clock{gTimeSinceStartupSourceHook, &TestClock};
    };

    void CheckFade(const LODDataArray& data, unsigned record, int mask, float fade)
    {
        // The mask is a uint8_t, so the cast makes a failure print a number and not a character.
        CHECK_EQUAL(mask, int(data.lodMasks[record]));
        CHECK_CLOSE(fade, data.lodFades[record], 0.0001f);
    }
}

SUITE(LODSelectionTests)
{
    // 2 tan 30 degrees is about 1.155, so at bias 1 the limits are 1.443, 2.887 and 8.660, and
    // bias 2 doubles them. The cases sit just either side of each limit; past the last one the
    // mask is 0.
    TEST_FIXTURE(SelectionFixture, Perspective_LevelLimitsFollowFieldOfViewAndBias)
    {
        const unsigned record = Add(NewGroup({0.6f, 0.3f, 0.1f}));
        struct Case
        {
            float bias, distance;
            int mask;
        };
        // Level i holds while the distance is below 1 / (h_i x 2 tan 30 deg) x bias.
        const Case cases[] = {
            {1, 1.44f, 1}, {1, 1.45f, 2}, {1, 2.88f, 2}, {1, 2.89f, 4}, {1, 8.65f, 4}, {1, 8.67f, 0},
            {2, 2.88f, 1}, {2, 2.89f, 2}, {2, 5.77f, 2}, {2, 5.78f, 4}, {2, 17.3f, 4}, {2, 17.33f, 0},
        };
        for (const Case& c : cases)
        {
            manager.SetLODBias(c.bias);
            CHECK_EQUAL(c.mask, int(Cull(At(c.distance)).lodMasks[record]));
        }
    }

    // At distance 0.5 level 0 would be chosen, but a maximum level of 1 moves the first group on
    // to level 1, mask 2. The one-level group has nothing left to show and is culled.
    TEST_FIXTURE(SelectionFixture, MaximumLevel_SkipsDetailAndOutOfRangeValuesCullSafely)
    {
        const unsigned three = Add(NewGroup({0.6f, 0.3f, 0.1f}));
        const unsigned one = Add(NewGroup({0.5f}));
        manager.SetMaximumLODLevel(1);
        LODDataArray data = Cull(At(0.5f));
        CHECK_EQUAL(2, int(data.lodMasks[three]));
        CHECK_EQUAL(0, int(data.lodMasks[one]));
        // Quality data may hold anything: no level, and no undefined shift.
        for (int level : {-1, 8, 40})
        {
            manager.SetMaximumLODLevel(level);
            data = Cull(At(0.5f));
            CHECK_EQUAL(0, int(data.lodMasks[three]));
            CHECK_EQUAL(0, int(data.lodMasks[one]));
        }
    }

    // Moving the camera changes nothing: relative distance 1 stays below 1.67. Bias 0.5 halves the
    // limits to 0.83 and 1.67, which puts the same view in level 1.
    TEST_FIXTURE(SelectionFixture, Orthographic_DependsOnSizeAndBiasOnly)
    {
        const unsigned record = Add(NewGroup({0.6f, 0.3f, 0.1f}));
        LODViewParameters view = Relative(1.0f);
        for (float z : {0.0f, 50.0f, 5000.0f})
        {
            view.position = Vector3f(3, 0, z);
            CHECK_EQUAL(1, int(Cull(view).lodMasks[record]));
        }
        manager.SetLODBias(0.5f);
        CHECK_EQUAL(2, int(Cull(view).lodMasks[record]));
    }

    // Level 2 is forced at distances that would otherwise pick level 0, level 2 or nothing, and it
    // comes without a fade. Once the mask is cleared, distance 1000 culls again.
    TEST_FIXTURE(SelectionFixture, ForcedMask_OverridesDistanceAndMaximumLevel)
    {
        const unsigned record = Add(NewGroup({0.6f, 0.3f, 0.1f}));
        manager.SetForceLODMask(int(record), 1u << 2);
        manager.SetMaximumLODLevel(1);
        for (float distance : {0.1f, 5.0f, 1000.0f})
            CheckFade(Cull(At(distance)), record, 4, kLODFadeDisabled);
        manager.ClearAllForceLODMask();
        CHECK_EQUAL(0, int(Cull(At(1000.0f)).lodMasks[record]));
    }

    // The zone starts at 0.6 + 0.5 x (1 - 0.6) = 0.8. Inside it both levels are set, and the fade
    // runs linearly in distance, not height: height 0.7 gives (1.667 - 1.429) / (1.667 - 1.25),
    // about 0.57.
    TEST_FIXTURE(SelectionFixture, CrossFade_WidthHalfOfLevelZeroFadesBetweenHeightsPointEightAndPointSix)
    {
        const unsigned record = Add(NewGroup({0.6f, 0.3f, 0.1f}, {0.5f}, LODGroup::kFadeModeCrossFade));
        struct Case
        {
            float relativeHeight;
            int mask;
            float fade;
        };
        // Relative distance 1 / height; inside the zone the fade falls from
        // 1 at height 0.8 to 0 at 0.6.
        const Case cases[] = {
            {0.85f, 1, kLODFadeDisabled},
            {0.79f, 3, (1 / 0.6f - 1 / 0.79f) / (1 / 0.6f - 1 / 0.8f)},
            {0.7f, 3, (1 / 0.6f - 1 / 0.7f) / (1 / 0.6f - 1 / 0.8f)},
            {0.61f, 3, (1 / 0.6f - 1 / 0.61f) / (1 / 0.6f - 1 / 0.8f)},
            {0.5f, 2, kLODFadeDisabled},
        };
        for (const Case& c : cases)
            CheckFade(Cull(Relative(1.0f / c.relativeHeight)), record, c.mask, c.fade);
        // Makes sure the table really covers both ends of the zone.
        CHECK(cases[1].fade > 0.9f && cases[3].fade < 0.1f);
    }

    // Level 7 is bit 0x80, and a ninth bit would be 0x100, too wide for the mask. The fade still
    // runs, at about (5 - 4.545) / (5 - 4) = 0.45.
    TEST_FIXTURE(SelectionFixture, EightLevels_LastLevelZoneKeepsLevelSevenAlone)
    {
        std::vector<float> heights = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f};
        std::vector<float> widths(8, 0.0f);
        widths[7] = 0.5f;
        const unsigned record = Add(NewGroup(heights, widths, LODGroup::kFadeModeCrossFade));
        // Height 0.22 lies in level 7's zone (0.2 to 0.25): the culled bit does not fit.
        const LODDataArray data = Cull(Relative(1.0f / 0.22f));
        CHECK_EQUAL(0x80, int(data.lodMasks[record]));
        CHECK(data.lodFades[record] > 0.0f && data.lodFades[record] < 1.0f);
    }

    // The first computation has no earlier level to fade from, so it shows level 0 at once.
    // Relative distance 2 then picks level 1, and the pair is held for four steps. The fifth
    // reports level 1 alone with fade 0, not kLODFadeDisabled.
    TEST_FIXTURE(SelectionFixture, Animated_PairHoldsForTheDurationAndZeroDeltaSwitchesAtOnce)
    {
        const unsigned record = Add(NewGroup({0.6f, 0.3f, 0.1f}, {}, LODGroup::kFadeModeCrossFade, true));
        CheckFade(Cull(Relative(1.0f), 0.125f), record, 1, kLODFadeDisabled);
        // Step 0.125 / 0.5 per computation: 0.5 s of frame time with both levels.
        const float fades[] = {1.0f, 0.75f, 0.5f, 0.25f};
        for (float fade : fades)
            CheckFade(Cull(Relative(2.0f), 0.125f), record, 3, fade);
        CheckFade(Cull(Relative(2.0f), 0.125f), record, 2, 0.0f);

        CheckFade(Cull(Relative(1.0f), 0.0f), record, 1, kLODFadeDisabled);
    }

    // Relative distance 20 is past the last limit of 10, so bit 3, one above the last level,
    // stands for culled. Steps are 0.25 / 0.5 = 0.5. The fade is the weight of the lower bit,
    // level 2, so it falls on the way out and rises on the way back.
    TEST_FIXTURE(SelectionFixture, Animated_LeavingTheLastLevelFadesToCulledAndBack)
    {
        const unsigned record = Add(NewGroup({0.6f, 0.3f, 0.1f}, {}, LODGroup::kFadeModeCrossFade, true));
        CheckFade(Cull(Relative(5.0f), 0.25f), record, 4, kLODFadeDisabled);
        CheckFade(Cull(Relative(20.0f), 0.25f), record, 4 | 8, 1.0f);
        CheckFade(Cull(Relative(20.0f), 0.25f), record, 4 | 8, 0.5f);
        CheckFade(Cull(Relative(20.0f), 0.25f), record, 8, 0.0f);
        // Back: the last level fades in with a rising fade.
        CheckFade(Cull(Relative(5.0f), 0.25f), record, 4 | 8, 0.0f);
        CheckFade(Cull(Relative(5.0f), 0.25f), record, 4 | 8, 0.5f);
        CheckFade(Cull(Relative(5.0f), 0.25f), record, 4, 0.0f);
    }

    // Eight levels fill the mask, which leaves no bit for the culled state that an animated fade
    // needs.
    TEST_FIXTURE(SelectionFixture, Animated_EightLevelsAreRefusedWithAWarning)
    {
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Animated Cross-fading is disabled for LODGroups with 8 LODs.");
        const unsigned record =
            Add(NewGroup({0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f}, {}, LODGroup::kFadeModeCrossFade, true));
        for (unsigned i = 0; i < 8; ++i)
            CHECK(!IsLODFadeAnimated(manager.GetRecord(record).fadeData[i]));
    }

    // A and B each get their own data, so B's level 2 does not disturb A's level 0.
    TEST_FIXTURE(SelectionFixture, CameraData_IsKeptPerCameraRecomputedOncePerMillisecondAndCollectedWhenIdle)
    {
        const unsigned record = Add(NewGroup({0.6f, 0.3f, 0.1f}, {}, LODGroup::kFadeModeCrossFade, true));
        Cull(Relative(5.0f), 0.1f, kCameraB);
        Cull(Relative(1.0f), 0.1f, kCameraA);
        CHECK_EQUAL(2u, manager.GetCameraDataCount());

        // Within a millisecond: the same masks, no recomputation.
        gNow += 0.0005;
        LODDataArray again = manager.CalculateLODDataArray(Relative(5.0f), kCameraA, 0.1f);
        // The view asked for level 2, but only half a millisecond has passed, so A's mask 1 comes
        // back unchanged.
        CHECK_EQUAL(1, int(again.lodMasks[record]));

        // Camera B idles past the duration; A keeps culling.
        gNow += 0.3;
        // A computes in between, so its gaps stay near 0.3 s, below the 0.5 s duration, while B's
        // idle time grows to about 0.6 s.
        Cull(Relative(1.0f), 0.1f, kCameraA);
        gNow += 0.3;
        Cull(Relative(1.0f), 0.1f, kCameraA);
        manager.GarbageCollectCameraLODData();
        CHECK_EQUAL(1u, manager.GetCameraDataCount());

        // B starts over from mask 0: the change to level 2 is not animated.
        CheckFade(Cull(Relative(5.0f), 0.1f, kCameraB), record, 4, kLODFadeDisabled);
        manager.DestroyCameraLODData(kCameraB);
        // Destroying data that is already gone must do nothing.
        manager.DestroyCameraLODData(kCameraB);
        CHECK_EQUAL(1u, manager.GetCameraDataCount());
    }

    // The last group sits at z = 3, between the limits 2.89 and 8.66, so its mask is 4 while
    // groups at the origin get 1. That difference shows whether the masks moved along with the
    // record.
    TEST_FIXTURE(SelectionFixture, RemoveFromTheMiddle_MovesTheLastRecordAndItsMasks)
    {
        LODGroup* first = NewGroup({0.6f, 0.3f, 0.1f});
        LODGroup* last = NewGroup({0.6f, 0.3f, 0.1f});
        Add(first);
        const unsigned middle = Add(NewGroup({0.6f, 0.3f, 0.1f}));
        const unsigned lastIndex = manager.AddLODGroup(last->GetLODGroupParameters(), Vector3f(0, 0, 3), 1.0f);
        const LODDataArray before = Cull(At(0.0f));
        CHECK_EQUAL(4, int(before.lodMasks[lastIndex]));

        manager.RemoveLODGroup(int(middle));
        // The reserved record, First and Last remain.
        CHECK_EQUAL(3u, manager.GetRecordCount());
        CHECK_EQUAL(last, manager.GetRecord(middle).lodGroup);
        CHECK_EQUAL(int(middle), last->GetLODGroupManagerIndex());
        // The moved record keeps its masks until the next computation.
        gNow += 0.0001;
        const LODDataArray after = manager.CalculateLODDataArray(At(0.0f), kCameraA, 0.0f);
        CHECK_EQUAL(3u, after.count);
        CHECK_EQUAL(4, int(after.lodMasks[middle]));
        // The index came from this manager, not the global one.
        last->NotifyLODGroupManagerIndexChange(-1);
    }

    // Heights 0.5, 0.25 and 0.1 end at relative distances 2, 4 and 10. The first two levels carry
    // a marker compared by its bits, while the last holds an ordinary positive fade value. At 2.5
    // the progress is (2.5 - 2) / (4 - 2) = 0.25, with a single mask bit.
    TEST_FIXTURE(SelectionFixture, SpeedTree_MorphingLevelsReportTheirProgress)
    {
        const unsigned record = Add(NewGroup({0.5f, 0.25f, 0.1f}, {0, 0, 0.5f}, LODGroup::kFadeModeSpeedTree));
        const LODGroupManager::LODSelectionData& data = manager.GetRecord(record);
        CHECK_EQUAL(kLODFadeSpeedTreeBits, LODFadeBits(data.fadeData[0]));
        CHECK_EQUAL(kLODFadeSpeedTreeBits, LODFadeBits(data.fadeData[1]));
        CHECK(data.fadeData[2] > 0.0f);
        // Level 1 spans relative distances 2 to 4: a quarter of the way at 2.5.
        CheckFade(Cull(Relative(2.5f)), record, 2, 0.25f);
    }

    // The stored fade belongs to the lower bit of a pair, and the upper level gets the rest: 0.3
    // and 0.7. A renderer in both levels gets 0. The ends are held off 0 and 1, at 0.0001 and
    // 0.9999. Masks with no bit or three bits give 0.
    TEST(CalculateLODFade_GivesEachRendererOfAPairItsOwnWeight)
    {
        struct Case
        {
            uint8_t mask;
            float fade;
            unsigned rendererMask;
            float expected;
        };
        const Case cases[] = {
            {3, 0.3f, 1, 0.3f}, {3, 0.3f, 2, 0.7f}, {3, 0.3f, 3, 0.0f},
            {3, 1.0f, 1, 0.9999f}, {3, 1.0f, 2, 0.0001f},
            {3, 0.0f, 1, 0.0001f}, {3, 0.0f, 2, 0.9999f},
            {3, 0.5f, 1, 0.4999f}, {3, 0.5f, 2, 0.4999f},
            {12, 0.3f, 4, 0.3f}, {12, 0.3f, 8, 0.7f},
            // One level: a SpeedTree progress is handed on negated.
            {2, 0.25f, 2, -0.25f}, {2, -0.5f, 2, 0.0f}, {2, 0.0f, 2, 0.0f},
            {7, 0.3f, 1, 0.0f}, {0, 0.3f, 1, 0.0f}, {3, 0.3f, 0, 0.0f},
        };
        for (const Case& c : cases)
        {
            // Record 0 is filler, so the lookup has to use index 1.
            uint8_t masks[2] = {0, c.mask};
            float fades[2] = {0.0f, c.fade};
            const LODDataArray data = {masks, fades, 2};
            CHECK_CLOSE(c.expected, LODGroupManager::CalculateLODFade(1, c.rendererMask, data), 0.00001f);
        }
        uint8_t masks[1] = {3};
        float fades[1] = {0.3f};
        // With a count of 1, index 1 is outside the data and reads as no fade.
        const LODDataArray shortData = {masks, fades, 1};
        CHECK_EQUAL(kLODFadeDisabled, LODGroupManager::CalculateLODFade(1, 1, shortData));
    }
}

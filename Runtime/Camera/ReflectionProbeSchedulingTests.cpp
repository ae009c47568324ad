/*
 * Checks how probe renders are queued, run and presented, one frame at a time. ScheduleRender puts
 * a render's jobs into a queue that the probes share and returns an id; the tests expect a Step to
 * run one sliced job from it, and IsFinishedRendering to turn true for the id once a result is
 * presented. Full updates, asked for by SetProbeDirty or by some probes on joining the scene, are
 * a single job and can run in the same frame as a sliced one. The expected counts of jobs, frames
 * and faces follow from these rules.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/ReflectionProbeTestFixture.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Testing/NativeTestReporter.h"

using namespace probetest;

namespace
{
    struct SchedulingFixture : ProbeFixture
    {
        // Steps frames until the probe's render is presented; the frames
        // taken, or -1 after `limit`.
        int FramesUntilPresented(ReflectionProbe& probe, int renderId, int limit = 20)
        {
            // Steps before it asks, so an id that is already finished gives 1, not 0. The longest
            // render in these tests, one face per frame, takes 8 frames and fits the limit of 20.
            for (int frame = 1; frame <= limit; ++frame)
            {
                Step();
                if (probe.IsFinishedRendering(renderId))
                    return frame;
            }
            return -1;
        }

        RenderTexture* NewCubeTarget(int size)
        {
            RenderTexture* texture = NewRenderTexture(size, size);
            // Release comes before SetDimension, so the texture changes to a cube while it holds
            // no surfaces.
            texture->Release();
            texture->SetDimension(kTexDimCUBE);
            return texture;
        }
    };

    bool HasRealtimeTexture(const ReflectionProbe& probe)
    {
        // Having a texture is not enough; GetTexture must hand it out too. Until its first present
        // a realtime probe returns the black cube.
        return probe.GetRealtimeTexture() != nullptr &&
               probe.GetTexture() == PPtr<Texture>(probe.GetRealtimeTexture());
    }
}

SUITE(ReflectionProbeSchedulingTests)
{
    TEST_FIXTURE(SchedulingFixture, TimeSlicing_QueuesItsJobs_AndPresentsAfterThem)
    {
        struct Case
        {
            int slicing;
            size_t jobs;
            int frames;
            int facesAfterFirstFrame;
        };
        // Jobs and frames are equal in each row because one job runs per frame. Two jobs of a
        // sliced render draw no faces: all faces at once takes 1 + 2 jobs, a face per frame 6 + 2.
        const Case cases[] = {
            {ReflectionProbe::kSliceFacePerFrame, 8, 8, 1},
            {ReflectionProbe::kSliceAllFaces, 3, 3, 6},
            {ReflectionProbe::kSliceNone, 1, 1, 6},
        };
        for (const Case& c : cases)
        {
            ReflectionProbe* probe = NewRealtimeProbe("probe");
            ReflectionProbes& manager = GetReflectionProbes();
            CHECK_EQUAL(0u, manager.GetPendingJobCount());
            TheWorld().calls.clear();

            const int id = probe->ScheduleRender(c.slicing, PPtr<RenderTexture>(), false);
            // The id is the number of the frame in which the render was asked for, so a later
            // frame gives a higher id.
            CHECK_EQUAL(time->GetFrameCount(), id);
            CHECK_EQUAL(c.jobs, manager.GetPendingJobCount());
            CHECK(probe->IsRenderPending());
            CHECK(!probe->IsFinishedRendering(id));
            CHECK(probe->GetTexture() == PPtr<Texture>(builtintex::GetBlackCube()));

            Step();
            CHECK_EQUAL(c.facesAfterFirstFrame, FacesRendered());
            // One frame has already run, hence the added 1. A render that never finishes gives 1 +
            // -1 = 0, which no row expects.
            const int frames = probe->IsFinishedRendering(id) ? 1 : 1 + FramesUntilPresented(*probe, id);
            CHECK_EQUAL(c.frames, frames);
            CHECK_EQUAL(6, FacesRendered());
            CHECK(!probe->IsRenderPending());
            CHECK(HasRealtimeTexture(*probe));
            CHECK_EQUAL(0u, manager.GetPendingJobCount());
            DestroyObjectHighLevel(probe->GetGameObjectPtr());
        }
    }

    TEST_FIXTURE(SchedulingFixture, SchedulingTwiceInAFrame_ReturnsTheSameId_AndQueuesNothingMore)
    {
        ReflectionProbe* probe = NewRealtimeProbe("probe");
        Step();
        const int first = probe->ScheduleRender(ReflectionProbe::kSliceFacePerFrame, PPtr<RenderTexture>(), false);
        // The slicing asked for second is ignored while the first render is pending: the queue
        // holds the 8 jobs of a face per frame and not 3 more.
        const int second = probe->ScheduleRender(ReflectionProbe::kSliceAllFaces, PPtr<RenderTexture>(), false);
        CHECK_EQUAL(first, second);
        CHECK_EQUAL(8u, GetReflectionProbes().GetPendingJobCount());
        // A forced render starts over; the dropped one's jobs stay queued.
        Step();
        const int forced = probe->ScheduleRender(ReflectionProbe::kSliceAllFaces, PPtr<RenderTexture>(), true);
        // A frame has passed, so the new id is higher. The step ran one of the 8 old jobs; 7
        // remain and the forced render adds 3.
        CHECK(forced > first);
        CHECK_EQUAL(7u + 3u, GetReflectionProbes().GetPendingJobCount());
    }

    TEST_FIXTURE(SchedulingFixture, SecondProbesJobs_QueueBehindTheFirsts)
    {
        ReflectionProbe* first = NewRealtimeProbe("first");
        ReflectionProbe* second = NewRealtimeProbe("second");
        const int firstId = first->ScheduleRender(ReflectionProbe::kSliceAllFaces, PPtr<RenderTexture>(), false);
        const int secondId = second->ScheduleRender(ReflectionProbe::kSliceAllFaces, PPtr<RenderTexture>(), false);
        // The second render waits for the whole of the first, 3 frames, and then needs its own 3,
        // so it is presented in the sixth frame.
        CHECK_EQUAL(3, FramesUntilPresented(*first, firstId));
        CHECK(!second->IsFinishedRendering(secondId));
        CHECK_EQUAL(3, FramesUntilPresented(*second, secondId));
    }

    TEST_FIXTURE(SchedulingFixture, QualityFlagOff_RunsNothing_AndTheJobsWait)
    {
        ReflectionProbe* probe = NewRealtimeProbe("probe");
        GetQualitySettings().SetRealtimeReflectionProbes(false);
        const int id = probe->ScheduleRender(ReflectionProbe::kSliceAllFaces, PPtr<RenderTexture>(), false);
        probe->SetProbeDirty();
        CHECK_EQUAL(4u, GetReflectionProbes().GetPendingJobCount());
        for (int frame = 0; frame < 5; ++frame)
            Step();
        CHECK_EQUAL(0, FacesRendered());
        CHECK_EQUAL(4u, GetReflectionProbes().GetPendingJobCount());
        CHECK(!probe->IsFinishedRendering(id));

        GetQualitySettings().SetRealtimeReflectionProbes(true);
        Step();
        // The full update and the first sliced job.
        CHECK_EQUAL(12, FacesRendered());
        // The full update presents a result, and that already finishes the id, although two of its
        // sliced jobs are still queued: 4 less the 2 that ran.
        CHECK(probe->IsFinishedRendering(id));
        CHECK_EQUAL(2u, GetReflectionProbes().GetPendingJobCount());
    }

    TEST_FIXTURE(SchedulingFixture, RemovingAProbe_PurgesItsJobs_OthersKeepTheirOrder)
    {
        ReflectionProbe* first = NewRealtimeProbe("first");
        ReflectionProbe* removed = NewRealtimeProbe("removed");
        ReflectionProbe* last = NewRealtimeProbe("last");
        const int firstId = first->ScheduleRender(ReflectionProbe::kSliceAllFaces, PPtr<RenderTexture>(), false);
        removed->ScheduleRender(ReflectionProbe::kSliceFacePerFrame, PPtr<RenderTexture>(), false);
        // Gives the removed probe both kinds of job, 8 sliced and 1 full, so the purge has to
        // clear both.
        removed->SetProbeDirty();
        const int lastId = last->ScheduleRender(ReflectionProbe::kSliceAllFaces, PPtr<RenderTexture>(), false);
        CHECK_EQUAL(3u + 8u + 1u + 3u, GetReflectionProbes().GetPendingJobCount());

        removed->SetEnabled(false);
        CHECK(!GetReflectionProbes().IsActiveProbe(removed));
        CHECK_EQUAL(-1, removed->GetSampleSlot());
        // The removed probe's 9 jobs are gone from the 15, though they were queued between those
        // of the other two probes.
        CHECK_EQUAL(6u, GetReflectionProbes().GetPendingJobCount());
        CHECK_EQUAL(3, FramesUntilPresented(*first, firstId));
        CHECK(!last->IsFinishedRendering(lastId));
        CHECK_EQUAL(3, FramesUntilPresented(*last, lastId));
        CHECK_EQUAL(12, FacesRendered());
    }

    TEST_FIXTURE(SchedulingFixture, PerFrameProbes_RenderBackToBack)
    {
        ReflectionProbe* probe = NewRealtimeProbe("probe", ReflectionProbe::kRefreshPerFrame);
        // The full update of joining the scene comes first.
        Step();
        CHECK_EQUAL(6, FacesRendered());
        CHECK(HasRealtimeTexture(*probe));
        std::vector<int> facesPerFrame;
        std::vector<int> presentedFrames;
        for (int frame = 0; frame < 6; ++frame)
        {
            TheWorld().calls.clear();
            const int before = probe->GetLastFinishedFrame();
            Step();
            facesPerFrame.push_back(FacesRendered());
            if (probe->GetLastFinishedFrame() != before)
                presentedFrames.push_back(frame + 1);
        }
        // A render takes 3 frames, with all six faces in the first and the present in the third.
        // The next starts in the frame after, so faces come in frames 1 and 4 and presents in 3
        // and 6.
        const std::vector<int> expectedFaces = {6, 0, 0, 6, 0, 0};
        CHECK(expectedFaces == facesPerFrame);
        const std::vector<int> expectedPresents = {3, 6};
        CHECK(expectedPresents == presentedFrames);
    }

    TEST_FIXTURE(SchedulingFixture, LoadedProbes_RenderByRefreshMode_ByScriptOnlyWhenScheduled)
    {
        ReflectionProbe* whenLoaded = NewRealtimeProbe("loaded", ReflectionProbe::kRefreshWhenLoaded);
        ReflectionProbe* byScript = NewRealtimeProbe("script", ReflectionProbe::kRefreshByScript);
        // Joining the scene awakes the probe; a second awake asks for the
        // same full update.
        CHECK_EQUAL(1u, GetReflectionProbes().GetPendingJobCount());
        // The script probe adds nothing to the queue, neither on joining nor on this second awake;
        // the one job belongs to whenLoaded.
        whenLoaded->AwakeFromLoad(kAwakeLoadedFromFile);
        byScript->AwakeFromLoad(kAwakeLoadedFromFile);
        CHECK_EQUAL(1u, GetReflectionProbes().GetPendingJobCount());
        CHECK(whenLoaded->IsRenderPending());
        CHECK(!byScript->IsRenderPending());
        Step();
        CHECK(HasRealtimeTexture(*whenLoaded));
        CHECK(!HasRealtimeTexture(*byScript));
        CHECK(byScript->GetTexture() == PPtr<Texture>(builtintex::GetBlackCube()));
        // Three more frames must not draw again: the refresh on load happens once, so the total
        // stays at 6.
        for (int frame = 0; frame < 3; ++frame)
            Step();
        CHECK_EQUAL(6, FacesRendered());

        byScript->ScheduleRender(ReflectionProbe::kSliceNone, PPtr<RenderTexture>(), false);
        Step();
        CHECK(HasRealtimeTexture(*byScript));
    }

    TEST_FIXTURE(SchedulingFixture, SetBakedTexture_UpdatesTheSlotAtOnce)
    {
        ReflectionProbe* probe = NewProbe("baked", Vector3f(1, 0, 0));
        ReflectionProbes& manager = GetReflectionProbes();
        manager.UpdateSampleData();
        REQUIRE CHECK_EQUAL(0, probe->GetSampleSlot());
        CHECK_EQUAL(builtintex::GetBlackCubeTextureID().m_ID, manager.GetCubeData()[0].texture.m_ID);

        Cubemap* cube = NewTestObject<Cubemap>(true);
        cube->InitTexture(4, 4, kTexFormatRGBA32, 0, 6, -1, 0);
        cube->SetUsageMode(kTexUsageRGBMEncoded);
        // The intensity goes in before the texture, and the entry checked below must carry it in
        // its decode values.
        probe->SetIntensity(2.0F);
        probe->SetBakedTexture(PPtr<Texture>(cube));
        CHECK_EQUAL(cube->GetTextureID().m_ID, manager.GetCubeData()[0].texture.m_ID);
        CHECK(manager.GetCubeData()[0].hdrDecode ==
              GetTextureDecodeValuesWithIntensity(kTexUsageRGBMEncoded, kTexColorSpaceLinear, 2.0F));
        CHECK(manager.GetCubeData()[0].position == Vector3f(1, 0, 0));
        CHECK_EQUAL(0u, manager.GetPendingJobCount());
    }

    TEST_FIXTURE(SchedulingFixture, ForgottenRenderers_GoBackToThePool)
    {
        ReflectionProbe* probe = NewRealtimeProbe("probe");
        ReflectionProbes& manager = GetReflectionProbes();
        // Round 0 is dropped by the forced render of round 1, round 1 by the refresh and round 2
        // by leaving the manager; round 3 ends in the middle of its render.
        for (int round = 0; round < 4; ++round)
        {
            // One face is rendered, then the render is dropped: forced,
            // refreshed or by leaving the manager.
            probe->ScheduleRender(ReflectionProbe::kSliceFacePerFrame, PPtr<RenderTexture>(), true);
            Step();
            if (round == 1)
                manager.RefreshAllRealtimeProbes();
            if (round == 2)
            {
                probe->SetEnabled(false);
                probe->SetEnabled(true);
            }
        }
        // Four renders were started, so a single pooled renderer means that each drop made its
        // renderer available for the next start.
        CHECK_EQUAL(1u, manager.GetRendererPool().size());
    }

    TEST_FIXTURE(SchedulingFixture, PresentingIntoATarget_FinishesTheRender)
    {
        ReflectionProbe* probe = NewRealtimeProbe("probe");
        RenderTexture* target = NewCubeTarget(16);
        const int id = probe->ScheduleRender(ReflectionProbe::kSliceAllFaces, PPtr<RenderTexture>(target), false);
        CHECK_EQUAL(3, FramesUntilPresented(*probe, id));
        CHECK(!probe->IsRenderPending());
        CHECK(probe->GetRealtimeTexture() == nullptr);
        // The next render goes to the probe's own texture again.
        Step();
        const int next = probe->ScheduleRender(ReflectionProbe::kSliceNone, PPtr<RenderTexture>(), false);
        CHECK(next > id);
        CHECK_EQUAL(1, FramesUntilPresented(*probe, next));
        CHECK(HasRealtimeTexture(*probe));
    }

    TEST_FIXTURE(SchedulingFixture, ProbeTextures_FollowTheProbesSettings)
    {
        // The cap is far below the resolution asked for, 1 << 20 or 1048576, so the 32 checked
        // below can only come from clamping.
        GetGraphicsCaps().maxCubemapSize = 32;
        ReflectionProbe* probe = NewRealtimeProbe("probe");
        probe->SetResolution(1 << 20);
        probe->SetHDR(true);
        probe->ScheduleRender(ReflectionProbe::kSliceNone, PPtr<RenderTexture>(), false);
        Step();
        RenderTexture* texture = probe->GetRealtimeTexture();
        REQUIRE CHECK(texture != nullptr);
        CHECK_EQUAL(32, texture->GetWidth());
        CHECK_EQUAL(32, texture->GetHeight());
        CHECK_EQUAL(int(kTexDimCUBE), int(texture->GetDimension()));
        CHECK_EQUAL(int(device.GetDefaultHDRRTFormat()), int(texture->GetColorFormat()));
        CHECK(texture->GetMipMap());
        CHECK(!texture->GetGenerateMips());
        CHECK_EQUAL(61, texture->GetHideFlags());
        CHECK_EQUAL(std::string("probe"), std::string(texture->GetName()));
    }

    TEST_FIXTURE(SchedulingFixture, FullUpdates_RenderOncePerBounce_AndTheFirstBounceSeesNoProbeTextures)
    {
        Object* savedSettings = GetManagerPtrFromContext(ManagerContext::kRenderSettings);
        // A separate RenderSettings object takes the manager's place so that the bounce count can
        // be set; the old pointer goes back after the last case.
        RenderSettings* settings = NewTestObject<RenderSettings>(true);
        SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);

        ReflectionProbe* baked = NewProbe("baked", Vector3f(5, 0, 0));
        Cubemap* cube = NewTestObject<Cubemap>(true);
        cube->InitTexture(4, 4, kTexFormatRGBA32, 0, 6, -1, 0);
        baked->SetBakedTexture(PPtr<Texture>(cube));
        ReflectionProbe* probe = NewRealtimeProbe("probe");
        // Static, so the lambda can use it without a capture. It outlives the test, hence the
        // clear.
        static std::vector<int> seenTextures;
        seenTextures.clear();
        // Records the texture of slot 0 as it is during the render, which can no longer be seen
        // once Step returns.
        TheWorld().onRender = [](Camera&) {
            seenTextures.push_back(GetReflectionProbes().GetCubeData()[0].texture.m_ID);
        };

        struct Case
        {
            int bounces;
            int faces;
            bool blackDuringRender;
        };
        // Each bounce draws all six faces, so 5 bounces give 30. Only with a single bounce does
        // slot 0 show the black cube when drawing begins; with more, the baked cube is there from
        // the start.
        for (const Case& c : {Case{1, 6, true}, Case{2, 12, false}, Case{5, 30, false}})
        {
            settings->SetReflectionBounces(c.bounces);
            TheWorld().calls.clear();
            seenTextures.clear();
            probe->ScheduleRender(ReflectionProbe::kSliceNone, PPtr<RenderTexture>(), false);
            Step();
            CHECK_EQUAL(c.faces, FacesRendered());
            REQUIRE CHECK(!seenTextures.empty());
            const int expected = c.blackDuringRender ? builtintex::GetBlackCubeTextureID().m_ID : cube->GetTextureID().m_ID;
            CHECK_EQUAL(expected, seenTextures.front());
            // Black stands in the slot only during the render; afterwards the slot must hold the
            // baked cube again.
            CHECK_EQUAL(cube->GetTextureID().m_ID, GetReflectionProbes().GetCubeData()[0].texture.m_ID);
            CHECK(HasRealtimeTexture(*probe));
        }
        TheWorld().onRender = nullptr;
        SetManagerPtrInContext(ManagerContext::kRenderSettings, savedSettings);
    }
}

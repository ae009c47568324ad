/*
 * Checks how task names become profiler markers and that the world's step shows up in a recorded
 * frame. The first test compares marker text, group and pointer identity directly. The second runs
 * one FixedUpdate with the profiler on and looks for the task's sample inside the physics step's
 * sample.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsTaskMarkers.h"
#include "Runtime/Dynamics/PhysicsTestSupport.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerFrameData.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/Profiler/testing/RecordedFrames.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <string>

namespace PhysicsTaskMarkersTestsDetail
{
    struct ProfiledStepFixture : TestFixtureBase
    {
        ProfiledStepFixture() : profiler(NorvoProfiler::Get())
        {
            manager = NewTestObject<PhysicsManager>(true);
            profiler.ResetForTests();
        }
        ~ProfiledStepFixture() { profilertest::ResetProfiler(); }
        // Members are destroyed in reverse order, so the receiver hands the world's events back
        // while the services, and with them the world, still exist.
        physicstest::ScopedPhysicsServices services;
        physicstest::ScopedWorldReceiver receiver;
        PhysicsManager* manager;
        NorvoProfiler& profiler;
    };
}

using namespace PhysicsTaskMarkersTestsDetail;

SUITE(PhysicsTaskMarkersTests)
{
    TEST(TaskMarkers_ArePrefixedCutAt127CharactersAndSharedPerName)
    {
        const std::string longName(200, 'x');
        struct Case
        {
            std::string task;
            std::string marker;
        };
        const Case cases[] = {
            {"Scene.simulate", "PhysX.Scene.simulate"},
            {"", "PhysX."},
            {longName, "PhysX." + std::string(127, 'x')},
        };
        for (const Case& c : cases)
        {
            ProfilerInformation* marker = PhysicsTaskMarker(c.task.c_str());
            REQUIRE CHECK(marker != nullptr);
            CHECK_EQUAL(c.marker, std::string(marker->name));
            CHECK_EQUAL(int(kGroupPhysics), int(marker->group));
            CHECK(PhysicsTaskMarker(c.task.c_str()) == marker);
        }
        // Names that differ only past the cut share the marker.
        CHECK(PhysicsTaskMarker((longName + "y").c_str()) == PhysicsTaskMarker(longName.c_str()));
        // A name that is a prefix of another must still get a marker of its own.
        CHECK(PhysicsTaskMarker("Scene.simulat") != PhysicsTaskMarker("Scene.simulate"));
        CHECK(PhysicsTaskMarker(nullptr) == nullptr);
    }

    TEST_FIXTURE(ProfiledStepFixture, ARecordedFrame_ShowsTheStepTaskInsideThePhysicsStep)
    {
        profiler.SetEnabled(true);
        NorvoProfiler::StartNewFrame(kModePlaying);
        manager->FixedUpdate();
        NorvoProfiler::RecordPreviousFrame(kModePlaying);

        const ProfilerFrameData* frame = profiler.GetCurrentFrame();
        REQUIRE CHECK(frame != nullptr && !frame->m_Threads.empty());
        const ProfilerFrameData::ThreadData& thread = frame->m_Threads[0];
        const int step = profilertest::FindSample(thread.m_Samples, "Physics.Simulate");
        REQUIRE CHECK(step >= 0);
        // The search starts at the step. Both samples are on one thread because the world's
        // dispatcher runs tasks inline on the main thread.
        const int task = profilertest::FindSample(thread.m_Samples, "PhysX.Scene.simulate", uint32_t(step));
        REQUIRE CHECK(task > step);
        // This is the index just past the step and everything nested in it: a step at 3 with four
        // nested samples ends at 8, so the task must lie in 4 to 7.
        const uint32_t stepEnd = SkipSampleRecurse(thread.m_Samples.data(), uint32_t(thread.m_Samples.size()), uint32_t(step));
        CHECK(uint32_t(task) < stepEnd);
    }
}

#include "Runtime/Application/ProfilerStatsCollection.h"

#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerFrameData.h"

#include <UnitTest++/UnitTest++.h>

namespace
{
    struct Counting2DPhysics : IPhysics2D
    {
        bool Raycast(const Ray&, float, int, RaycastHit2D&) override { return false; }
        Norvo::GameObject* GetGameObjectForRaycastHit(const RaycastHit2D&) override { return nullptr; }
        void GetProfilerStats(Physics2DStats& stats) override
        {
            stats.totalBodyCount = 12;
            stats.staticShapeCount = 3;
        }
    };

    ProfilerInformation gCollectedFrame("Tests.CollectedFrame", kGroupOther);

    // The 2D module swapped for a counting one, 3D physics absent.
    struct ModuleStatsFixture
    {
        ModuleStatsFixture() : saved2D(GetIPhysics2D()), saved3D(GetIPhysics())
        {
            SetIPhysics2D(&physics2D);
            SetIPhysics(nullptr);
            NorvoProfiler::Get().ResetForTests();
            InstallProfilerStatsCollection();
        }
        ~ModuleStatsFixture()
        {
            NorvoProfiler::SetStatsCollector(nullptr);
            NorvoProfiler::Get().ResetForTests();
            SetIPhysics2D(saved2D);
            SetIPhysics(saved3D);
        }
        Counting2DPhysics physics2D;
        IPhysics2D* saved2D;
        IPhysics* saved3D;
    };
}

SUITE(ProfilerStatsCollectionTests)
{
    TEST_FIXTURE(ModuleStatsFixture, ARecord_CarriesThePresentModulesStats_AMissingModulesPartStaysZero)
    {
        NorvoProfiler::Get().SetEnabled(true);
        NorvoProfiler::StartNewFrame(kModePlaying);
        {
            PROFILER_AUTO(gCollectedFrame);
        }
        NorvoProfiler::RecordPreviousFrame(kModePlaying);
        const ProfilerFrameData* frame = NorvoProfiler::Get().GetCurrentFrame();
        REQUIRE CHECK(frame != nullptr);
        CHECK_EQUAL(12, frame->m_AllStats.physics2DStats.totalBodyCount);
        CHECK_EQUAL(3, frame->m_AllStats.physics2DStats.staticShapeCount);
        CHECK_EQUAL(0, frame->m_AllStats.physicsStats.activeRigidbodies);
    }
}

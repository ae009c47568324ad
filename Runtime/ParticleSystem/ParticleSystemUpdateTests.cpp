/*
 * Drives particle systems through whole frames and checks what each frame leaves behind.
 * BeginUpdateAll starts the update jobs, SyncJobs or EndUpdateAll completes them, and a system's
 * manager index tells whether it is still listed, with -1 meaning it is not. Other tests call the
 * parts directly: job sorting, the manager list, the renderer's bounds and the shared ownership of
 * a particle store. The order of calls between the two halves of a frame is what several tests are
 * about.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Interfaces/IParticleSystem.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Misc/BatchDeleteObjects.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Runtime/ParticleSystem/ParticleSystemTestValues.h"
#include <vector>

namespace
{
    // Runs as a job on the modules the test acquired. The test sizes the store to 2 particles
    // beforehand, so the condition reads both the store and the size module before the write. A
    // mismatch only skips the write and reports nothing.
    void ReleaseHeldParticleStore(void* data)
    {
        ParticleSystemRenderModules& held = *static_cast<ParticleSystemRenderModules*>(data);
        // The last holder reads, then frees store and modules.
        if (held.particles->array_size() == 2 && held.size->curve.scalar == 1.0F)
            held.particles->position[0] = Vector3f(1, 1, 1);
        held.Release();
    }
}


SUITE(ParticleSystemUpdateTests)
{
    TEST_FIXTURE(ParticleSystemFixture, TimeStopped_BeginDoesNothingButTheEndStillRemovesFinishedSystems)
    {
        ParticleSystem& running = MakeSystem("Running");
        ParticleSystem& finished = MakeSystem("Finished");
        running.Play();
        finished.Play();
        finished.Stop();
        RunFrame(0.1F);
        CHECK_EQUAL(-1, finished.GetManagerIndex());

        // This frame has to end with the finished system unlisted even though its delta is 0, so
        // removal must not depend on simulated time.
        finished.KeepUpdating();
        const float before = running.GetState().t;
        SetFrameDelta(0.0F);
        ParticleSystem::BeginUpdateAll();
        CHECK(!ParticleSystem::GetJobsInFlight());
        // Compared exactly, without a tolerance, because a stopped frame must not touch the time
        // at all.
        CHECK_EQUAL(before, running.GetState().t);
        ParticleSystem::EndUpdateAll();
        CHECK_EQUAL(-1, finished.GetManagerIndex());
        CHECK(running.GetManagerIndex() >= 0);
    }

    // A 0.1 second frame is cut into 4 steps of 0.025, while 0.02 fits in a single step. The step
    // count describes the last frame only and does not add up, so it goes from 4 to 1 and then to
    // 0.
    TEST_FIXTURE(ParticleSystemFixture, TenthOfASecond_RunsFourEqualSteps)
    {
        ParticleSystem& system = MakeSystem();
        system.Play();
        RunFrame(0.1F);
        CHECK_EQUAL(4, system.GetLastStepCount());
        // The time is a sum of float steps, hence the tolerance.
        CHECK_CLOSE(0.1F, system.GetState().t, 1e-5F);
        RunFrame(0.02F);
        CHECK_EQUAL(1, system.GetLastStepCount());
        // Speed 0: nothing is simulated.
        system.GetReadOnlyState().speed = 0.0F;
        RunFrame(0.1F);
        CHECK_EQUAL(0, system.GetLastStepCount());
    }

    TEST_FIXTURE(ParticleSystemFixture, ScriptAccessBetweenTheSlots_CompletesTheJobsAndRunsStageTwoOnce)
    {
        ParticleSystem& system = MakeSystem();
        system.Play();
        SetFrameDelta(0.05F);
        ParticleSystem::BeginUpdateAll();
        CHECK(ParticleSystem::GetJobsInFlight());
        const ParticleSystemParticle p = ParticleRecord(5.0F);
        // Added while the jobs are in flight. The particle waits in the staging buffer, so it
        // shows up in the particle count only once stage two has run.
        system.GetStagingBuffer().AddParticles(&p, 1, Vector3f(0, 0, 0));

        IParticleSystem* saved = GetIParticleSystem();
        // Clearing the global first lets the next check prove that module initialization installed
        // the interface. The previous pointer is put back after the cleanup, which leaves null
        // behind.
        SetIParticleSystem(nullptr);
        InitializeModule_ParticleSystem();
        REQUIRE CHECK(GetIParticleSystem() != nullptr);
        GetIParticleSystem()->SyncJobs();
        CleanupModule_ParticleSystem();
        CHECK(GetIParticleSystem() == nullptr);
        SetIParticleSystem(saved);
        CHECK(!ParticleSystem::GetJobsInFlight());
        // Stage 2 merged the staging buffer.
        CHECK_EQUAL(1u, system.GetParticleCount());
        CHECK_EQUAL(0u, system.GetStagingBuffer().array_size());

        // A second staged particle reveals a repeated stage two: if EndUpdateAll ran it again, the
        // counts would be 2 and 0 instead of 1 and 1.
        system.GetStagingBuffer().AddParticles(&p, 1, Vector3f(0, 0, 0));
        ParticleSystem::EndUpdateAll();
        CHECK_EQUAL(1u, system.GetParticleCount());
        CHECK_EQUAL(1u, system.GetStagingBuffer().array_size());
    }

    TEST_FIXTURE(ParticleSystemFixture, SystemDestroyedOrDeactivatedWhileListed_NeverReachesAJob)
    {
        ParticleSystem& doomed = MakeSystem("Doomed");
        ParticleSystem& asleep = MakeSystem("Asleep");
        ParticleSystem& kept = MakeSystem("Kept");
        doomed.Play();
        asleep.Play();
        kept.Play();
        CHECK_EQUAL(3, ListedByThisTest());

        SetFrameDelta(0.05F);
        ParticleSystem::BeginUpdateAll();
        // The jobs must be complete before the object is destroyed, since they work on the
        // system's data.
        ParticleSystem::SyncJobs();
        Norvo::GameObject* doomedObject = doomed.GetGameObjectPtr();
        // The fixture's list must not keep a pointer to an object the test destroys itself. The
        // doomed system was made first, so its entry is at the front.
        m_GameObjects.erase(m_GameObjects.begin());
        DestroyObjectHighLevel(doomedObject, true);
        ParticleSystem::EndUpdateAll();
        CHECK_EQUAL(2, ListedByThisTest());

        // Inactive at the start of a frame: unlisted before the jobs are built.
        asleep.GetGameObjectPtr()->Deactivate(Norvo::kDeactivateNormal);
        CHECK_EQUAL(-1, asleep.GetManagerIndex());
        // Deactivation already unlisted the system, so it is listed again by hand to give the
        // start of the frame an inactive entry to drop.
        asleep.AddToManager();
        RunFrame(0.05F);
        CHECK_EQUAL(-1, asleep.GetManagerIndex());
        CHECK_EQUAL(1, ListedByThisTest());
        CHECK(kept.GetManagerIndex() >= 0);
        // The expected index is known to be at least 0, so the fallback of -2 can never match and
        // the check fails if another system sits at that position.
        CHECK_EQUAL(kept.GetManagerIndex(), ParticleSystem::GetManagedSystem(kept.GetManagerIndex()) == &kept ? kept.GetManagerIndex() : -2);
    }

    TEST_FIXTURE(ParticleSystemFixture, Jobs_UpToSixtyFourGoLargestFirst_MoreKeepListOrder)
    {
        // The two counts lie on either side of the sorting limit.
        const int counts[] = {64, 65};
        std::vector<ParticleSystem*> systems;
        for (int i = 0; i < 65; ++i)
        {
            ParticleSystem& system = MakeSystem();
            // Sizes cycle through 0 to 6, so list order is not sorted and the two outcomes differ.
            // Equal sizes occur too, which is why the check below uses >= and not >.
            AddParticles(system, size_t(i % 7));
            systems.push_back(&system);
        }
        for (int count : counts)
        {
            std::vector<Job> jobs;
            // The jobs are only sorted here, never run; userData is what ties each one back to its
            // system.
            for (int i = 0; i < count; ++i)
                jobs.push_back({&ParticleSystem::UpdateFunction, systems[size_t(i)]});
            SortParticleSystemJobs(jobs.data(), count);
            for (int i = 0; i < count; ++i)
            {
                if (count <= 64 && i > 0)
                    CHECK(static_cast<ParticleSystem*>(jobs[size_t(i - 1)].userData)->GetParticleCount() >=
                          static_cast<ParticleSystem*>(jobs[size_t(i)].userData)->GetParticleCount());
                if (count > 64)
                    CHECK(jobs[size_t(i)].userData == systems[size_t(i)]);
            }
        }
    }

    // Adding a listed system or removing an unlisted one must change nothing, so the count stays
    // at 3 and later at 2. Removing the first of the three systems shows that the stored indices
    // of the others still lead back to them.
    TEST_FIXTURE(ParticleSystemFixture, ManagerList_KeepsEachIndexAtItsPosition)
    {
        ParticleSystem& a = MakeSystem("A");
        ParticleSystem& b = MakeSystem("B");
        ParticleSystem& c = MakeSystem("C");
        a.AddToManager();
        b.AddToManager();
        c.AddToManager();
        a.AddToManager();
        CHECK_EQUAL(3, ListedByThisTest());
        a.RemoveFromManager();
        CHECK_EQUAL(2, ListedByThisTest());
        CHECK(ParticleSystem::GetManagedSystem(c.GetManagerIndex()) == &c);
        CHECK(ParticleSystem::GetManagedSystem(b.GetManagerIndex()) == &b);
        a.RemoveFromManager();
        CHECK_EQUAL(2, ListedByThisTest());
    }

    // Lifetimes of 0.15 and 5 seconds: after 0.1 seconds all 5 particles live, after 0.2 the 3
    // short ones are gone and 2 remain.
    TEST_FIXTURE(ParticleSystemFixture, ParticlesAgeAndDieInTheJobs)
    {
        ParticleSystem& system = MakeSystem();
        system.Play();
        AddParticles(system, 3, 0.15F);
        AddParticles(system, 2, 5.0F);
        RunFrame(0.1F);
        CHECK_EQUAL(5u, system.GetParticleCount());
        RunFrame(0.1F);
        CHECK_EQUAL(2u, system.GetParticleCount());
    }

    TEST_FIXTURE(ParticleSystemFixture, Renderer_GetsTheCombinedBoundsAndItsRenderModeDecides)
    {
        ParticleSystem& system = MakeSystem();
        ParticleSystemRenderer* renderer = const_cast<ParticleSystemRenderer*>(GetParticleSystemRenderer(system));
        REQUIRE CHECK(renderer != nullptr);
        system.Play();
        AddParticles(system, 2, 5.0F);
        system.GetParticles().position[0] = Vector3f(-1, 0, 2);
        system.GetParticles().position[1] = Vector3f(3, 4, 6);
        RunFrame(0.05F);
        // The system sits at the origin unrotated: its box is the renderer's.
        const MinMaxAABB& box = system.GetState().minMaxAABB;
        AABB bounds;
        renderer->GetLocalAABB(bounds);
        CHECK(VectorsClose(bounds.GetCenter(), box.GetCenter()));
        CHECK(VectorsClose(bounds.GetExtent(), box.GetExtent()));
        // The particles span x from -1 to 3, a half size of 2, so an empty or default box would
        // not pass.
        CHECK(bounds.GetExtent().x > 1.9F);
        CHECK(!system.GetParticles().usesAxisOfRotation);

        renderer->SetRenderMode(4);
        RunFrame(0.05F);
        ParticleSystem::AllocateParticleArrays(system);
        CHECK(system.GetParticles().usesAxisOfRotation);

        // Both flags are set by hand so that the render mode alone decides the two results below.
        system.GetState().invalidateProcedural = false;
        system.GetState().supportsProcedural = true;
        renderer->SetRenderMode(0);
        CHECK(ParticleSystem::CheckSupportsProcedural(system));
        renderer->SetRenderMode(1);
        CHECK(!ParticleSystem::CheckSupportsProcedural(system));
    }

    TEST_FIXTURE(ParticleSystemFixture, JobHoldingTheStore_FreesItAfterTheComponentIsGone)
    {
        // Acquire comes before the destruction, so the held modules are a second owner of the
        // store.
        ParticleSystem& system = MakeSystem();
        ParticleSystemRenderModules held = ParticleSystemRenderModules::Acquire(system);
        Norvo::GameObject* gameObject = system.GetGameObjectPtr();
        m_GameObjects.clear();
        DestroyObjectHighLevel(gameObject, true);
        // Waits until batched deletions are done, so the component's own share is really gone
        // before the store is used. Without a worker there is nothing to wait for.
        if (BatchDeleteWorker* worker = GetBatchDeleteWorker())
            worker->WaitForCommittedBatches();
        held.particles->array_resize(2);
        JobFence fence;
        ScheduleJobInternal(fence, &ReleaseHeldParticleStore, &held);
        // held lives on this stack frame, so the test must not return before the job has finished
        // with it.
        SyncFence(fence);
    }

    // Uses no fixture, because the slots and the callback must already be filled by class set-up,
    // before any system is made.
    TEST(ClassSetUp_FillsThePlayerLoopSlotsAndTheCullingCallback)
    {
        CHECK(gPlayerLoopCallbacks.ParticleSystemBeginUpdateAll == &ParticleSystem::BeginUpdateAll);
        CHECK(gPlayerLoopCallbacks.ParticleSystemEndUpdateAll == &ParticleSystem::EndUpdateAll);
        CHECK(GlobalCallbacks::Get().rendererCullingOutputReady[kRendererParticleSystem].IsRegistered(
            &ParticleSystem::RendererCullingOutputReady));
    }
}

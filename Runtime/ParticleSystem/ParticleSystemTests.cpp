/*
 * Drives particle systems from single helpers up to whole frames and checks the state they end in.
 * Tests that need a system take it from ParticleSystemFixture, set its modules, then move it with
 * RunFrame or Simulate and read its cycle time, particle count and manager index, where -1 means
 * not listed for the frame loop. The culling tests also need the renderer put in the scene before
 * its visibility changes, because that change is what they examine. Clock, play state and fixed
 * step are global: the fixture restores the first two, and tests that alter the fixed step restore
 * it at their end.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Misc/BatchDeleteObjects.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <bit>
#include <cmath>
#include <limits>
#include <string>

SUITE(ParticleSystemTests)
{
    // Covers both ends of a cycle: a looping system carries the time past the end into the next
    // cycle, a non-looping one stays at its length and counts no loop.
    TEST(Tick_LoopsOnceAtMostAndHoldsTheEndOfANonLoopingCycle)
    {
        struct Case
        {
            bool looping;
            float t;
            float dt;
            float expectedT;
            int expectedLoops;
        };
        // With a length of 1, 0.9 + 0.3 = 1.2 wraps to 0.2. In the second row 0.9 + 2.5 = 3.4
        // becomes 2.4, because a tick takes the length off once however many cycles it spans, so t
        // may lie beyond the length afterwards.
        const Case cases[] = {
            {true, 0.9F, 0.3F, 0.2F, 1},
            {true, 0.9F, 2.5F, 2.4F, 1},
            {true, 0.2F, 0.3F, 0.5F, 0},
            {false, 0.9F, 2.5F, 1.0F, 0},
        };
        for (const Case& c : cases)
        {
            ParticleSystemReadOnlyState main;
            main.lengthInSec = 1.0F;
            main.looping = c.looping;
            ParticleSystemState state;
            state.t = c.t;
            state.Tick(main, c.dt);
            CHECK_CLOSE(c.expectedT, state.t, 1e-6F);
            CHECK_EQUAL(c.expectedLoops, state.numLoops);
        }
    }

    TEST(GetTransformationMatrix_ConvertsOnlyWhenTheSpacesDiffer)
    {
        // The two matrices are true inverses with different scales, 2 and 0.5, so one matrix
        // element is enough to tell which of them was handed back.
        Matrix4x4f localToWorld = Matrix4x4f::identity;
        localToWorld.SetScale(Vector3f(2, 2, 2));
        Matrix4x4f worldToLocal = Matrix4x4f::identity;
        worldToLocal.SetScale(Vector3f(0.5F, 0.5F, 0.5F));
        struct Case
        {
            bool a, b, converts;
            float scale;
        };
        // The flags name the space converted from and the space converted to, with true for local.
        // Local to world gives the scale 2, world to local gives 0.5, and equal flags give the
        // identity and a false result.
        const Case cases[] = {{true, true, false, 1.0F}, {false, false, false, 1.0F}, {true, false, true, 2.0F}, {false, true, true, 0.5F}};
        for (const Case& c : cases)
        {
            Matrix4x4f matrix;
            CHECK_EQUAL(c.converts, GetTransformationMatrix(matrix, c.a, c.b, localToWorld, worldToLocal));
            CHECK_EQUAL(c.scale, matrix.Get(0, 0));
            Matrix4x4f inverse;
            GetTransformationMatrices(matrix, inverse, c.a, c.b, localToWorld, worldToLocal);
            // The second matrix has to undo the first: 1 / 2 = 0.5 and 1 / 0.5 = 2. Without a
            // conversion both are the identity.
            CHECK_EQUAL(c.converts ? 1.0F / c.scale : 1.0F, inverse.Get(0, 0));
        }
    }

    TEST(SmallHelpers)
    {
        // The seed is global and earlier tests may have moved it, so it is reset before the check,
        // and again afterwards to leave it at its start value.
        ResetGlobalRandomSeed();
        CHECK_EQUAL(0x1338u, GetGlobalRandomSeed());
        ResetGlobalRandomSeed();
        // Maps the range 2 to 4 onto 0 to 1 as value * x + y: x is 1 / (4 - 2) = 0.5 and y is -2 *
        // 0.5 = -1, so 2 gives 0, 3 gives 0.5 and 4 gives 1.
        const Vector2f mapping = CalculateInverseLerpOffsetScale(Vector2f(2, 4));
        CHECK_EQUAL(0.5F, mapping.x);
        CHECK_EQUAL(-1.0F, mapping.y);
    }

    TEST_FIXTURE(ParticleSystemFixture, SmartReset_EnablesOnlyInitialShapeAndEmission)
    {
        // Settings are first moved away from what the reset should leave, such as shape off and a
        // length of 9, so that a reset that skipped them would show.
        ParticleSystem& system = MakeSystem();
        system.GetCollisionModule().enabled = true;
        system.GetCollisionModule().primitives[0] = PPtr<Transform>(system.GetGameObjectPtr()->GetTransformPtr());
        system.GetColorModule().enabled = true;
        system.GetShapeModule().enabled = false;
        system.GetReadOnlyState().lengthInSec = 9.0F;
        system.SmartReset();

        // Order matters here: the three modules expected to be on after a reset come first, and
        // the loop below tells them from the rest by index alone. A new module that starts
        // switched off belongs after them.
        const ParticleSystemModule* modules[] = {
            &system.GetInitialModule(),        &system.GetShapeModule(),           &system.GetEmissionModule(),
            &system.GetSizeModule(),           &system.GetRotationModule(),        &system.GetColorModule(),
            &system.GetUVModule(),             &system.GetVelocityModule(),        &system.GetInheritVelocityModule(),
            &system.GetForceModule(),          &system.GetExternalForcesModule(),  &system.GetClampVelocityModule(),
            &system.GetSizeBySpeedModule(),    &system.GetRotationBySpeedModule(), &system.GetColorBySpeedModule(),
            &system.GetCollisionModule(),      &system.GetSubModule()};
        for (size_t i = 0; i < sizeof(modules) / sizeof(modules[0]); ++i)
            CHECK_EQUAL(i < 3, modules[i]->enabled);
        // The slot was pointed at the system's own transform above, so a null here means that the
        // reset cleared the reference.
        CHECK(system.GetCollisionModule().primitives[0].IsNull());
        CHECK_EQUAL(5.0F, system.GetReadOnlyState().lengthInSec);
        // Scaling mode 1 is the one in which UpdateEmitterTransform takes the emitter scale from
        // the transform's local scale and leaves the shape scale at one.
        CHECK_EQUAL(1, system.GetReadOnlyState().scalingMode);
        CHECK_EQUAL(0.0F, system.GetReadOnlyState().startDelay.scalar);
        CHECK_EQUAL(1000, system.GetInitialModule().maxNumParticles);
        CHECK_EQUAL(4, system.GetShapeModule().type);
        CHECK_EQUAL(30, system.GetEmissionModule().GetEmissionData().burstParticleMaxCount[3]);
        CHECK_EQUAL(0xFFFFFFFFu, system.GetCollisionModule().collidesWith);
        CHECK_EQUAL(0.0F, system.GetCollisionModule().m_Dampen.scalar);
        CHECK_EQUAL(1.0F, system.GetCollisionModule().m_Bounce.scalar);
    }

    // A game object must end up with a single renderer, whichever way the call to add one is
    // reached.
    TEST_FIXTURE(ParticleSystemFixture, SmartReset_AddsOneRendererAndNeverASecond)
    {
        ParticleSystem& system = MakeSystem();
        Norvo::GameObject& gameObject = *system.GetGameObjectPtr();
        // Counts by class ID over the component list, so a second renderer shows up here even if a
        // lookup by type would stop at the first.
        auto countRenderers = [&gameObject]() {
            int count = 0;
            for (int i = 0; i < gameObject.GetComponentCount(); ++i)
                if (gameObject.GetComponentClassIDAtIndex(i) == ParticleSystem::kParticleSystemRendererClassID)
                    ++count;
            return count;
        };
        // Creating the system has already brought its renderer along, so the reset and the
        // explicit call below both meet an existing one.
        CHECK_EQUAL(1, countRenderers());
        system.SmartReset();
        system.AddParticleSystemRenderer();
        CHECK_EQUAL(1, countRenderers());
    }

    TEST_FIXTURE(ParticleSystemFixture, Play_OnAnInactiveObjectDoesNothing)
    {
        ParticleSystem& system = MakeSystem();
        // Deactivated before Play, so the refusal has to come from Play itself. BeginUpdateAll
        // would also drop such a system, but no frame is run here.
        system.GetGameObjectPtr()->Deactivate(Norvo::kDeactivateNormal);
        system.Play();
        CHECK(!system.IsPlaying());
        CHECK_EQUAL(-1, system.GetManagerIndex());
    }

    TEST_FIXTURE(ParticleSystemFixture, StopThenPlay_StartsANewCycle_PauseThenPlay_Continues)
    {
        // Pause and Stop differ in what the next Play does with the cycle: after a pause it keeps
        // the time, after a stop it starts from zero with the loop count and the end of emission
        // cleared.
        ParticleSystem& system = MakeSystem();
        system.Play();
        CHECK(system.IsPlaying());
        CHECK(system.GetManagerIndex() >= 0);
        RunFrame(0.5F);
        const float afterFrame = system.GetState().t;
        // Only a lower bound, to prove that the frame moved the cycle. The exact value is kept in
        // afterFrame, and the check after the pause compares against that.
        CHECK(afterFrame > 0.4F);

        system.Pause();
        CHECK(!system.IsPlaying());
        // A paused system leaves the manager's list, so frames pass it by and its time stands
        // still until Play lists it again.
        CHECK_EQUAL(-1, system.GetManagerIndex());
        system.Play();
        CHECK_EQUAL(afterFrame, system.GetState().t);

        system.Stop();
        CHECK(system.GetState().stopped);
        system.Play();
        CHECK_EQUAL(0.0F, system.GetState().t);
        CHECK_EQUAL(0, system.GetState().numLoops);
        CHECK(!system.GetState().stopEmitting);
    }

    // A script that plays its system every frame (as one held key does)
    // neither restarts its cycle nor loses its emission.
    TEST_FIXTURE(ParticleSystemFixture, PlayOfAPlayingSystem_GoesOnWithItsCycleAndItsEmission)
    {
        // The lifetime of 5 s is longer than the whole run, so no particle dies and the count at
        // the end equals the number emitted.
        ParticleSystem& system = MakeSystem();
        system.GetInitialModule().startLifetime.SetScalar(5.0F);
        system.GetEmissionModule().GetEmissionData().rate.SetScalar(20.0F);
        system.Play();
        for (int frame = 0; frame < 10; ++frame)
        {
            system.Play();
            RunFrame(0.1F);
        }
        // Ten frames of 0.1 s make 1 s, and 20 a second make 20 particles. Had each Play restarted
        // the cycle, t would stand near 0.1.
        CHECK_CLOSE(1.0, double(system.GetState().t), 0.001);
        CHECK_CLOSE(20.0, double(system.GetParticleCount()), 1.0);
    }

    TEST_FIXTURE(ParticleSystemFixture, NonLoopingSystemTickedPastItsLength_KeepsItsLengthAndFinishes)
    {
        // Five frames of 0.1 s run 0.5 s against a length of 0.2 s, so the cycle ends early in the
        // run and the later frames test that the time is held.
        ParticleSystem& system = MakeSystem();
        system.GetReadOnlyState().looping = false;
        system.GetReadOnlyState().lengthInSec = 0.2F;
        system.Play();
        for (int frame = 0; frame < 5; ++frame)
            RunFrame(0.1F);
        // Compared exactly, since the end of a cycle stores the length itself and not a sum of
        // steps that could be off by rounding.
        CHECK_EQUAL(0.2F, system.GetState().t);
        CHECK(system.GetState().stopEmitting);
        // No particles left: the end slot unlisted it.
        CHECK(!system.IsPlaying());
        CHECK_EQUAL(-1, system.GetManagerIndex());
    }

    TEST_FIXTURE(ParticleSystemFixture, Prewarm_OfAHugeTime_ReportsThePrecisionIssueAndLeavesTheSystemEmpty)
    {
        ParticleSystem& system = MakeSystem();
        // Particles are put in beforehand so that the empty store checked below shows that the
        // failed prewarm cleared them.
        AddParticles(system, 3);
        // Created after the set-up, so that it records what Simulate logs and nothing from making
        // the system.
        logtest::LogCapture log;
        system.Simulate(1.0e9F, true);
        CHECK(log.Text().find("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large value.") !=
              std::string::npos);
        CHECK_EQUAL(0u, system.GetParticleCount());
        CHECK(system.IsStopped());
        CHECK(!system.IsPlaying());
        CHECK_EQUAL(-1, system.GetManagerIndex());
    }

    TEST_FIXTURE(ParticleSystemFixture, SimulateWithRestart_TheDelayIsTakenOffTwiceAndTheSystemIsLeftPaused)
    {
        // Step counts are checked exactly below and depend on the global fixed step, so it is
        // pinned to 0.02 and given back at the end.
        TimeManager& time = GetTimeManager();
        const float savedFixedStep = time.GetFixedDeltaTime();
        time.SetFixedDeltaTime(0.02F);
        ParticleSystem& system = MakeSystem();
        system.GetReadOnlyState().startDelay.SetScalar(1.0F);
        system.GetInitialModule().startLifetime.SetScalar(5.0F);
        // Of the 3 s, Simulate takes off the 1 s delay and passes on 2 s. The first Update1 after
        // the restart sets the delay again, which uses up another second, so 1 s of cycle is left:
        // 50 steps of 0.02.
        system.Simulate(3.0F, true);
        // 2 s reach the stages; their first update waits out the delay again.
        CHECK_EQUAL(50, system.GetLastStepCount());
        CHECK_CLOSE(1.0F, system.GetState().t, 1e-3F);
        // Neither playing nor stopped is the paused state, so a later Play or Simulate carries on
        // from this time.
        CHECK(!system.IsPlaying());
        CHECK(!system.IsStopped());
        CHECK_EQUAL(-1, system.GetManagerIndex());

        // Without a restart the time simply runs on from where it was.
        system.Simulate(0.1F, false);
        // 0.1 / 0.02 gives 5 steps. There is no restart, so firstUpdate is not set again, no delay
        // is waited out, and the time goes from 1.0 to 1.1.
        CHECK_EQUAL(5, system.GetLastStepCount());
        CHECK_CLOSE(1.1F, system.GetState().t, 1e-3F);
        CHECK(!system.IsPlaying());
        time.SetFixedDeltaTime(savedFixedStep);
    }

    TEST_FIXTURE(ParticleSystemFixture, CalculateMaxActiveParticles_CountsTheRateAndTheBusiestBurstWindow)
    {
        // The estimate has two parts, rate times lifetime and the largest sum of bursts that can
        // be alive together. AddToManager sizes the particle store by it.
        ParticleSystem& system = MakeSystem();
        system.GetInitialModule().startLifetime.SetScalar(2.0F);
        ParticleSystemEmissionData& data = system.GetEmissionModule().GetEmissionData();
        data.rate.SetScalar(10.0F);
        data.burstCount = 3;
        const float times[] = {0.0F, 1.0F, 3.0F};
        const uint16_t maxima[] = {5, 7, 9};
        for (int i = 0; i < 3; ++i)
        {
            data.burstTime[i] = times[i];
            data.burstParticleMaxCount[i] = maxima[i];
        }
        // The rate gives 10 * 2 = 20. Within one lifetime of 2 s the bursts at 0 and 1 add up to
        // 12, those at 1 and 3 to 16, so the result is 20 + 16 = 36. Bursts exactly one lifetime
        // apart count as alive together.
        CHECK_EQUAL(36, system.CalculateMaxActiveParticles());
        data.burstCount = 0;
        CHECK_EQUAL(20, system.CalculateMaxActiveParticles());
    }

    // Stored settings can hold any float, and converting a NaN or an oversized one to int is
    // undefined in C++, so the estimate has to be bounded before the conversion.
    TEST_FIXTURE(ParticleSystemFixture, CalculateMaxActiveParticles_BoundsStoredRatesAndLifetimesOfAnySize)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        const int most = ParticleSystem::kMaxContinuousEstimate;
        struct Case
        {
            float rate;
            float lifetime;
            int expected;
        };
        // NaN in either factor, a negative lifetime, and infinity times zero, which is itself NaN,
        // count as nothing. Products too large for the limit, infinite ones included, are held at
        // kMaxContinuousEstimate.
        const Case cases[] = {
            {10.0F, 2.0F, 20}, {nan, 2.0F, 0}, {10.0F, nan, 0}, {inf, 2.0F, most},
            {1e20F, 1.0F, most}, {10.0F, 1e20F, most}, {10.0F, -1.0F, 0}, {inf, 0.0F, 0},
        };
        ParticleSystem& system = MakeSystem();
        ParticleSystemEmissionData& data = system.GetEmissionModule().GetEmissionData();
        data.burstCount = 1;
        data.burstTime[0] = 0.0F;
        data.burstParticleMaxCount[0] = 5;
        for (const Case& c : cases)
        {
            system.GetInitialModule().startLifetime.SetScalar(c.lifetime);
            data.rate.SetScalar(c.rate);
            // The burst of 5 is added after the bound, so the capped rows expect the limit plus 5,
            // and the rows with an unusable rate or lifetime still expect 5.
            CHECK_EQUAL(c.expected + 5, system.CalculateMaxActiveParticles());
        }
    }

    TEST_FIXTURE(ParticleSystemFixture, RenderJobHoldingTheStore_OutlivesTheComponent)
    {
        ParticleSystem& system = MakeSystem();
        AddParticles(system, 4);
        system.GetColorModule().enabled = true;
        ParticleSystemRenderModules held = ParticleSystemRenderModules::Acquire(system);
        // One reference belongs to the component and one to the held modules.
        CHECK_EQUAL(2, held.particles->refCount.load());
        Norvo::GameObject* gameObject = system.GetGameObjectPtr();
        // The object is destroyed by the test itself, so it must leave the fixture's list, or the
        // destructor would destroy it a second time.
        m_GameObjects.clear();
        DestroyObjectHighLevel(gameObject, true);
        // Part of the deletion may run on the batch delete worker. Without the wait, the reference
        // count below could be read before the component's share is given back.
        if (BatchDeleteWorker* worker = GetBatchDeleteWorker())
            worker->WaitForCommittedBatches();
        // Still readable: the job's reference keeps store and modules alive.
        CHECK_EQUAL(1, held.particles->refCount.load());
        // Destruction stopped and emptied the system first.
        CHECK_EQUAL(0u, held.particles->array_size());
        // Resizing uses the store's memory after the component is gone, which a count of
        // references alone would not put to the test.
        held.particles->array_resize(2);
        CHECK(held.color->enabled);
        CHECK_EQUAL(1000, held.initial->maxNumParticles);
        // Gives up the last reference, so nothing in held may be used after this.
        held.Release();
    }

    TEST_FIXTURE(ParticleSystemFixture, AllocateParticleArrays_SwitchesTheChannelsTheModulesNeed)
    {
        ParticleSystem& system = MakeSystem();
        AddParticles(system, 2);
        // The first call, with the modules as created, gives the baseline: without it, channels
        // that were on from the start would pass the checks below.
        ParticleSystem::AllocateParticleArrays(system);
        CHECK(!system.GetParticles().uses3DRotation);
        CHECK(!system.GetParticles().usesRotationalSpeed);
        system.GetRotationModule().enabled = true;
        system.GetRotationModule().separateAxes = true;
        system.GetInheritVelocityModule().enabled = true;
        system.GetInheritVelocityModule().m_Curve.minMaxState = kMMCCurve;
        ParticleSystem::AllocateParticleArrays(system);
        // The staging buffer has to carry the same channels as the live store, so both are
        // checked.
        for (ParticleSystemParticles* store : {&system.GetParticles(), &system.GetStagingBuffer()})
        {
            CHECK(store->uses3DRotation);
            CHECK(store->usesRotationalSpeed);
            CHECK(store->usesInitialVelocity);
        }
        // The two particles existed before the channel was switched on, so the new array has to be
        // brought up to their number.
        CHECK_EQUAL(2u, system.GetParticles().rotationalSpeed[0].size());
    }

    TEST_FIXTURE(ParticleSystemFixture, Culling_OnlyAnUnseenRendererInTheScenePauses_AnEndedSystemComesBackEmpty)
    {
        SetIsWorldPlaying(true);
        ParticleSystem& system = MakeSystem();
        ParticleSystemRenderer* renderer = const_cast<ParticleSystemRenderer*>(GetParticleSystemRenderer(system));
        // REQUIRE ends the test when its check fails. The steps below dereference the renderer and
        // build on each earlier state, so going on would only add misleading failures.
        REQUIRE CHECK(renderer != nullptr);
        system.GetReadOnlyState().moveWithTransform = true;
        system.GetReadOnlyState().looping = false;
        system.GetReadOnlyState().lengthInSec = 5.0F;
        system.GetShapeModule().enabled = false;
        system.GetInitialModule().startSpeed.SetScalar(0.0F);
        system.GetInitialModule().startLifetime.SetScalar(2.0F);
        system.GetEmissionModule().GetEmissionData().rate.SetScalar(20.0F);
        system.Play();
        for (int frame = 0; frame < 3; ++frame)
            RunFrame(0.1F);
        ParticleSystem::SyncJobs();
        // The frame's renderer update puts the renderer in the scene.
        Renderer::UpdateAllRenderersInternal(true);
        REQUIRE CHECK(renderer->IsInScene());
        REQUIRE CHECK(system.GetParticleCount() > 0);
        const size_t live = system.GetParticleCount();

        // Seen by a camera, then disabled: the particles are hidden and go on living.
        renderer->RendererBecameVisible();
        REQUIRE CHECK(renderer->IsVisibleInScene());
        // Disabling also makes the renderer invisible, and this must not be taken for culling:
        // nothing would be lost to view that the user did not hide, and the particle count stays
        // as it was.
        renderer->SetEnabled(false);
        REQUIRE CHECK(!renderer->IsVisibleInScene());
        CHECK(!system.GetState().culled);
        CHECK_EQUAL(live, system.GetParticleCount());
        // Enabled and updated again so that it is back in the scene, since the culling below
        // depends on that.
        renderer->SetEnabled(true);
        Renderer::UpdateAllRenderersInternal(true);
        REQUIRE CHECK(renderer->IsInScene());

        // Out of every camera's view: culled until seen again.
        renderer->RendererBecameInvisible();
        REQUIRE CHECK(system.GetState().culled);
        CHECK_EQUAL(0u, system.GetParticleCount());
        // Only the clock moves, as a culled system is not in the frame loop. 10 s is past the 5 s
        // cycle plus the 2 s lifetime of its last particle, so the system is over when it is seen
        // again.
        SetFrameDelta(10.0F);
        renderer->RendererBecameVisible();
        CHECK(!system.GetState().culled);
        CHECK(system.GetState().stopped);
        CHECK_EQUAL(0u, system.GetParticleCount());
        // Ended while unseen: the renderer gets the empty system's bounds.
        const float far = std::bit_cast<float>(0x7EFFFFFFu);
        CHECK(system.GetState().minMaxAABB.GetMin() == Vector3f(far, far, far));
    }

    // How a looping system of 2 s particles at 20 a second on a 5 s cycle
    // ran before its renderer culled it.
    enum class CulledLoopStart
    {
        kPlayed,
        kStoppedBeforeTheCull,
        kEmittedFromOutside
    };

    // One way for a culled system to come back. beforeSeen, when not null, runs after the cull and
    // before the unseen time passes; playsAgain tells whether the system must be running once the
    // renderer is seen.
    struct CulledLoopCase
    {
        const char* name;
        CulledLoopStart start;
        void (*beforeSeen)(ParticleSystem&);
        double unseenSeconds;
        bool playsAgain;
        // False for a system that no longer emits on its own: it plays its
        // particles out in the frame loop instead.
        bool culled;
    };

    // Makes a looping system, runs it for 0.3 s and takes its renderer out of view. The returned
    // system belongs to the fixture, which destroys it with its game object.
    ParticleSystem& CullALoop(ParticleSystemFixture & fixture, CulledLoopStart start)
    {
        ParticleSystem& system = fixture.MakeSystem();
        system.GetReadOnlyState().looping = true;
        system.GetReadOnlyState().lengthInSec = 5.0F;
        system.GetShapeModule().enabled = false;
        system.GetInitialModule().startSpeed.SetScalar(0.0F);
        system.GetInitialModule().startLifetime.SetScalar(2.0F);
        system.GetEmissionModule().GetEmissionData().rate.SetScalar(20.0F);
        if (start == CulledLoopStart::kEmittedFromOutside)
        {
            // KeepUpdating lists the system without starting its emission, so the three particles
            // added here are the only ones it has.
            system.KeepUpdating();
            ParticleSystemFixture::AddParticles(system, 3);
        }
        else
            system.Play();
        for (int frame = 0; frame < 3; ++frame)
            ParticleSystemFixture::RunFrame(0.1F);
        if (start == CulledLoopStart::kStoppedBeforeTheCull)
            system.Stop();
        ParticleSystem::SyncJobs();
        // Puts the renderer in the scene first. It is then made visible before it is made
        // invisible, so that a real change from seen to unseen takes place.
        Renderer::UpdateAllRenderersInternal(true);
        ParticleSystemRenderer* renderer = const_cast<ParticleSystemRenderer*>(GetParticleSystemRenderer(system));
        renderer->RendererBecameVisible();
        renderer->RendererBecameInvisible();
        return system;
    }

    // Seen again after any time unseen, a looping system shows the particles
    // of its last lifetime at once, the time of its cycle where it would be,
    // and nothing in the log: after an hour as after a minute, and after the
    // eighty hours at which the fixed step no longer moved its whole history.
    // One a script stopped, before or while it was culled, or one that only
    // showed particles emitted from outside, stays stopped and is not alive:
    // the first two are not culled but end in the frame loop unseen.
    TEST_FIXTURE(ParticleSystemFixture, CulledLoopSeenAgain_CatchesUpOneCycleOrStaysStopped)
    {
        SetIsWorldPlaying(true);
        TimeManager& time = GetTimeManager();
        const float savedFixedStep = time.GetFixedDeltaTime();
        time.SetFixedDeltaTime(0.02F);
        const CulledLoopCase cases[] = {
            {"a minute", CulledLoopStart::kPlayed, nullptr, 60.0, true, true},
            {"an hour", CulledLoopStart::kPlayed, nullptr, 3600.0, true, true},
            {"eighty hours", CulledLoopStart::kPlayed, nullptr, 80.0 * 3600.0, true, true},
            {"stopped while culled", CulledLoopStart::kPlayed, [](ParticleSystem& system) { system.Stop(); }, 60.0,
             false, true},
            {"stopped, then unseen", CulledLoopStart::kStoppedBeforeTheCull, nullptr, 60.0, false, false},
            {"emitted from outside", CulledLoopStart::kEmittedFromOutside, nullptr, 60.0, false, false},
        };
        // Systems of earlier cases live on until the fixture ends, so frames run for a later case
        // also update those that play again.
        for (const CulledLoopCase& c : cases)
        {
            const std::string name = c.name;
            ParticleSystem* system = &CullALoop(*this, c.start);
            // The case name is put into both strings, so a failure prints which case it was. The
            // system's state is read here before beforeSeen may change it.
            REQUIRE CHECK_EQUAL(name + (c.culled ? " culled" : " listed"),
                                name + (system->GetState().culled        ? " culled"
                                        : system->GetManagerIndex() >= 0 ? " listed"
                                                                         : " unlisted"));
            if (c.beforeSeen != nullptr)
                c.beforeSeen(*system);
            // Kept in double: near 288000 s, the eighty hours, neighbouring floats lie 0.03125
            // apart, which is wider than the fixed step of 0.02.
            const double sinceFirstCycle = system->GetState().numLoops * 5.0 + system->GetState().t + c.unseenSeconds;
            // A culled system needs only the clock to move, since it catches up when seen. One
            // still listed has to be run through a frame for its particles to die out.
            if (c.culled)
                SetFrameDelta(float(c.unseenSeconds));
            else
                RunFrame(float(c.unseenSeconds));
            logtest::LogCapture log;
            const_cast<ParticleSystemRenderer*>(GetParticleSystemRenderer(*system))->RendererBecameVisible();
            CHECK_EQUAL(name + ": ", name + ": " + log.Text());
            CHECK_EQUAL(name + (c.playsAgain ? " playing" : " not playing"),
                        name + (system->IsPlaying() ? " playing" : " not playing"));
            CHECK_EQUAL(name + (c.playsAgain ? " alive" : " done"), name + (system->IsAlive() ? " alive" : " done"));
            if (c.playsAgain)
            {
                // Two seconds of particles at twenty a second.
                CHECK_CLOSE(40.0, double(system->GetParticleCount()), 2.0);
                // For a minute this is fmod(0.3 + 60, 5) = 0.3. An hour and eighty hours are whole
                // numbers of 5 s cycles too, so the time within the cycle must not drift with the
                // time unseen.
                CHECK_CLOSE(std::fmod(sinceFirstCycle, 5.0), double(system->GetState().t), 0.05);
            }
            else
                CHECK_EQUAL(name + " 0", name + " " + std::to_string(system->GetParticleCount()));
        }
        time.SetFixedDeltaTime(savedFixedStep);
    }

    // A culled loop a script asks about gets the particles and the time of
    // now, once a frame, and stays out of the frame loop with them; what
    // comes after goes on from there: a second unseen second (its clock kept
    // through Plays of the running system), back into the loop, or a stop
    // that ends it at once.
    TEST_FIXTURE(ParticleSystemFixture, CulledLoopAskedAbout_IsBroughtToNowOnceAFrameAndGoesOnFromThere)
    {
        SetIsWorldPlaying(true);
        TimeManager& time = GetTimeManager();
        const float savedFixedStep = time.GetFixedDeltaTime();
        time.SetFixedDeltaTime(0.02F);
        // What happens to the system after its first catch-up; each value gets a fresh system.
        enum Then
        {
            kAnotherSecond,
            kBackIntoTheLoop,
            kStopped
        };
        for (Then then : {kAnotherSecond, kBackIntoTheLoop, kStopped})
        {
            const std::string name = then == kAnotherSecond     ? "another second"
                                     : then == kBackIntoTheLoop ? "loop"
                                                                : "stopped";
            ParticleSystem& system = CullALoop(*this, CulledLoopStart::kPlayed);
            const double culledAt = system.GetState().t;
            // Play on a system that is running but culled must leave the moment of the cull alone,
            // or the second that follows would be measured from the wrong time.
            if (then == kAnotherSecond)
                system.Play();
            SetFrameDelta(1.0F);
            system.CatchUpWhileCulled();
            CHECK_EQUAL(name + " culled, unlisted", name + (system.GetState().culled ? " culled" : " seen") +
                                                        (system.GetManagerIndex() < 0 ? ", unlisted" : ", listed"));
            // 1.3 s of emission at twenty a second.
            CHECK_CLOSE(26.0, double(system.GetParticleCount()), 2.0);
            CHECK_CLOSE(culledAt + 1.0, double(system.GetState().t), 0.03);
            const size_t count = system.GetParticleCount();
            const float t = system.GetState().t;
            // The clock has not moved since the last call, so this one must change nothing. The
            // count and the time are therefore compared exactly.
            system.CatchUpWhileCulled();
            CHECK_EQUAL(count, system.GetParticleCount());
            CHECK_EQUAL(t, system.GetState().t);
            if (then == kAnotherSecond)
            {
                system.Play();
                SetFrameDelta(1.0F);
                system.CatchUpWhileCulled();
                // By now 2.3 s have been emitted, but particles live 2 s, so the count levels off
                // at 2 * 20 = 40 while the time goes on to culledAt + 2.
                CHECK_CLOSE(40.0, double(system.GetParticleCount()), 2.0);
                CHECK_CLOSE(culledAt + 2.0, double(system.GetState().t), 0.03);
            }
            else if (then == kBackIntoTheLoop)
            {
                // Back in the frame loop with the particles it was just given: the count must
                // neither drop to zero nor be simulated a second time.
                system.LeaveCulling();
                CHECK(!system.GetState().culled);
                CHECK(system.GetManagerIndex() >= 0);
                CHECK_EQUAL(count, system.GetParticleCount());
            }
            else
            {
                // A culled system is not in the frame loop, which would otherwise let its
                // particles die out after a stop. They therefore have to go at once.
                system.Stop();
                CHECK_EQUAL(name + " done, 0", name + (system.IsAlive() ? " alive, " : " done, ") +
                                                   std::to_string(system.GetParticleCount()));
            }
        }
        time.SetFixedDeltaTime(savedFixedStep);
    }
}

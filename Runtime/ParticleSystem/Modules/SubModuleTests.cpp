/*
 * Checks that parent particles make other systems emit at birth and death, and that target lists,
 * chain lifetimes and emit estimates match values worked out by hand. The emission tests build a
 * parent with one burst and a target that cannot emit by itself, link them through the parent's
 * SubModule, play only the parent, and step frames with RunFor before counting. The remaining
 * tests link or fill systems and call the query functions directly, without running a frame.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Runtime/ParticleSystem/ParticleSystemTestValues.h"
#include <vector>

namespace
{
    // A playing parent whose one burst of count particles at time 0 lives
    // lifetime seconds, standing still.
    ParticleSystem& Parent(ParticleSystemFixture& fixture, int count, float lifetime)
    {
        ParticleSystem& system = fixture.MakeSystem("Parent");
        ParticleSystemEmissionData& data = system.GetEmissionModule().GetEmissionData();
        data.rate.SetScalar(0.0F);
        data.burstCount = 1;
        data.burstTime[0] = 0.0F;
        // The count and its maximum are equal, which leaves no room for a random burst size, so
        // tests can compare exact numbers.
        data.burstParticleCount[0] = uint16_t(count);
        data.burstParticleMaxCount[0] = uint16_t(count);
        system.GetShapeModule().enabled = false;
        system.GetInitialModule().startLifetime.SetScalar(lifetime);
        system.GetInitialModule().startSpeed.SetScalar(0.0F);
        // SubModule is constructed disabled, so targets assigned later depend on this switch.
        system.GetSubModule().enabled = true;
        return system;
    }

    // A target with its own emission switched off: only parents make it emit.
    ParticleSystem& Target(ParticleSystemFixture& fixture, float rate, int burst)
    {
        ParticleSystem& system = fixture.MakeSystem("Target");
        system.GetEmissionModule().enabled = false;
        ParticleSystemEmissionData& data = system.GetEmissionModule().GetEmissionData();
        // Rate and burst are filled in although the module is off, because emission driven by a
        // parent still reads them.
        data.rate.SetScalar(rate);
        data.burstCount = burst > 0 ? 1 : 0;
        data.burstTime[0] = 0.0F;
        data.burstParticleCount[0] = uint16_t(burst);
        data.burstParticleMaxCount[0] = uint16_t(burst);
        system.GetShapeModule().enabled = false;
        // Far longer than any run here, so no target particle expires and the particle count
        // equals the total emitted so far.
        system.GetInitialModule().startLifetime.SetScalar(100.0F);
        return system;
    }

    // Runs whole frames of dt until about the given number of seconds has passed; RunFor(0.5)
    // makes ten frames of 0.05 s.
    void RunFor(float seconds, float dt = 0.05F)
    {
        // Repeated float addition can leave t just below seconds; the 0.001 slack keeps that
        // rounding from adding one more frame.
        for (float t = 0.0F; t < seconds - 0.001F; t += dt)
            ParticleSystemFixture::RunFrame(dt);
    }
}

SUITE(SubModuleTests)
{
    TEST_FIXTURE(ParticleSystemFixture, DeathTarget_FiveToFiveBurstAndRate_GivesExactlyFivePerDeath)
    {
        ParticleSystem& parent = Parent(*this, 4, 0.1F);
        ParticleSystem& target = Target(*this, 100.0F, 5);
        parent.GetSubModule().subEmitterDeath = PPtr<ParticleSystem>(&target);
        parent.Play();
        RunFor(0.5F);
        CHECK_EQUAL(0u, parent.GetParticleCount());
        // Four deaths times a burst of 5 give 20. The rate of 100 per second adds nothing, since a
        // death is an instant with no duration to emit over.
        CHECK_EQUAL(20u, target.GetParticleCount());
        CHECK(target.GetState().isSubEmitter);
    }

    TEST_FIXTURE(ParticleSystemFixture, BirthTarget_HalfAParticlePerSecond_OneEachAfterTwoSeconds)
    {
        struct Case
        {
            // With both slots naming the same target, each slot emits separately, so the target
            // receives twice as many particles.
            bool bothSlots;
            size_t perParent;
        };
        const Case cases[] = {{false, 1}, {true, 2}};
        for (const Case& c : cases)
        {
            // A fresh fixture for each case keeps the systems of the previous case out of the
            // counts.
            ParticleSystemFixture fixture;
            ParticleSystem& parent = Parent(fixture, 3, 3.0F);
            ParticleSystem& target = Target(fixture, 0.5F, 0);
            parent.GetSubModule().subEmitterBirth = PPtr<ParticleSystem>(&target);
            if (c.bothSlots)
                parent.GetSubModule().subEmitterBirth1 = PPtr<ParticleSystem>(&target);
            parent.Play();
            RunFor(1.9F);
            // After 1.9 s at 0.5 per second each parent has gathered 0.95 of a particle, still
            // short of a whole one.
            CHECK_EQUAL(0u, target.GetParticleCount());
            // The parent particles hold one accumulator array per birth slot in use, even when two
            // slots share a target.
            CHECK_EQUAL(c.bothSlots ? 2 : 1, parent.GetParticles().numEmitAccumulators);
            RunFor(0.25F);
            // At 2.15 s the fraction has reached 1.075, so each of the three parents has emitted
            // once per slot: 3 in the first case, 6 in the second.
            CHECK_EQUAL(3 * c.perParent, target.GetParticleCount());
            // The parents die at 3 s having carried their fraction no further.
            RunFor(1.5F);
            CHECK_EQUAL(0u, parent.GetParticleCount());
            // By 3 s each parent has earned 1.5 particles per slot; the remaining half is dropped
            // at death, not rounded up.
            CHECK_EQUAL(3 * c.perParent, target.GetParticleCount());
        }
    }

    TEST_FIXTURE(ParticleSystemFixture, TargetLists_AreCompactedPerEvent)
    {
        ParticleSystem& parent = MakeSystem("Parent");
        ParticleSystem& a = MakeSystem("A");
        ParticleSystem& b = MakeSystem("B");
        SubModule& sub = parent.GetSubModule();
        // The first birth slot stays empty on purpose, so the target in the second slot has to
        // move up to index 0.
        sub.subEmitterBirth1 = PPtr<ParticleSystem>(&a);
        sub.subEmitterDeath = PPtr<ParticleSystem>(&b);
        sub.subEmitterDeath1 = PPtr<ParticleSystem>(&a);
        ParticleSystem* targets[2];
        CHECK_EQUAL(1, sub.GetSubEmitterPtrsBirth(targets));
        CHECK(targets[0] == &a);
        CHECK_EQUAL(0, sub.GetSubEmitterPtrsCollision(targets));
        CHECK_EQUAL(2, sub.GetSubEmitterPtrsDeath(targets));
        CHECK(targets[0] == &b && targets[1] == &a);
        ParticleSystem* all[6];
        CHECK_EQUAL(3, sub.GetSubEmitterPtrs(all));
        // The same system appears twice because duplicates are kept; the entry after the third is
        // null because this overload clears its array first.
        CHECK(all[0] == &a && all[1] == &b && all[2] == &a && all[3] == nullptr);
        const int counts[] = {1, 0, 2, 0, 0};
        // Types 0, 1 and 2 are birth, collision and death; 3 and -1 lie outside the known events
        // on either side and must count 0.
        const int types[] = {0, 1, 2, 3, -1};
        for (int i = 0; i < 5; ++i)
            CHECK_EQUAL(counts[i], sub.GetSubEmitterTypeCount(types[i]));
    }

    TEST_FIXTURE(ParticleSystemFixture, ChainLifetime_AddsDownTheChainAndStopsAtSystemsOnThePath)
    {
        ParticleSystem& parent = MakeSystem("Parent");
        ParticleSystem& child = MakeSystem("Child");
        ParticleSystem& grandChild = MakeSystem("GrandChild");
        SetCurveToTwoConstants(child.GetInitialModule().startLifetime, 2.0F, 5.0F);
        grandChild.GetInitialModule().startLifetime.SetScalar(3.0F);
        parent.GetSubModule().subEmitterDeath = PPtr<ParticleSystem>(&child);
        child.GetSubModule().subEmitterBirth = PPtr<ParticleSystem>(&grandChild);
        // The longest lifetime of each link counts: 5 for the child's 2 to 5 range plus 3 for the
        // grandchild. The parent's own lifetime is not included.
        CHECK_CLOSE(8.0F, parent.CalculateSubEmitterMaximumLifeTime(0.0F), 1e-4F);
        // A system without targets yields 0, even when the argument passed in is 1.
        CHECK_EQUAL(0.0F, grandChild.CalculateSubEmitterMaximumLifeTime(1.0F));

        // A names B and B names A, and a system names itself: both end.
        grandChild.GetSubModule().subEmitterCollision = PPtr<ParticleSystem>(&child);
        child.GetSubModule().subEmitterCollision = PPtr<ParticleSystem>(&child);
        CHECK_CLOSE(8.0F, parent.CalculateSubEmitterMaximumLifeTime(0.0F), 1e-4F);
        // Starting from the grandchild, the child adds 5; its links back to the grandchild and to
        // itself add nothing, as both are already on the path.
        CHECK_CLOSE(5.0F, grandChild.CalculateSubEmitterMaximumLifeTime(0.0F), 1e-4F);
    }

    TEST_FIXTURE(ParticleSystemFixture, ChainLifetime_WebOfTargetsEndsAndKeepsTheLongestChain)
    {
        // Each system names the next one three times: 3^29 paths in all.
        const int kCount = 30;
        std::vector<ParticleSystem*> systems;
        for (int i = 0; i < kCount; ++i)
        {
            systems.push_back(&MakeSystem("Link"));
            systems.back()->GetInitialModule().startLifetime.SetScalar(1.0F);
        }
        // The last system gets no target, so the chain has an end.
        for (int i = 0; i + 1 < kCount; ++i)
        {
            SubModule& sub = systems[i]->GetSubModule();
            sub.subEmitterBirth = PPtr<ParticleSystem>(systems[i + 1]);
            sub.subEmitterCollision = PPtr<ParticleSystem>(systems[i + 1]);
            sub.subEmitterDeath = PPtr<ParticleSystem>(systems[i + 1]);
        }
        // 29 links of 1 s each, as the first system's own lifetime is left out. A search that
        // walked each path separately would not finish in reasonable time.
        CHECK_CLOSE(float(kCount - 1), systems[0]->CalculateSubEmitterMaximumLifeTime(0.0F), 1e-4F);
    }

    TEST_FIXTURE(ParticleSystemFixture, CommandEstimate_CountsTheStepsOfTheFrame)
    {
        ParticleSystem& system = MakeSystem("Parent");
        // With its own emission off, only the ten particles added by hand enter the estimate.
        system.GetEmissionModule().enabled = false;
        AddParticles(system, 10);
        // A 0.1 s frame runs four steps of 0.025 s: 10 + 4 × 10 + 5.
        CHECK_EQUAL(55, ParticleSystem::CalculateMaximumSubEmitterEmitCount(system, system.GetState(), 0.1F, false));
        // A frame this short runs no step, and then the whole estimate is 0, including the parts
        // that do not depend on the step count.
        CHECK_EQUAL(0, ParticleSystem::CalculateMaximumSubEmitterEmitCount(system, system.GetState(), 0.00005F, false));
    }
}

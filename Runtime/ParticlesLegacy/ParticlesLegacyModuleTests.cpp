/*
 * Checks that both hooks of the module advance emitters, and that one pass visits emitters in the
 * order they were linked. The first test counts particles after an after-load call and again after
 * a slot call. The second predicts each emitter's rate by repeating the random draws from a
 * generator seeded alike.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/ParticlesLegacy/LegacyParticleTestFixture.h"
#include "Runtime/Math/Random/Random.h"
#include "Runtime/ParticlesLegacy/ParticlesLegacyModule.h"

SUITE(ParticlesLegacyModuleTests)
{
    TEST_FIXTURE(LegacyParticleFixture, SceneLoad_UpdatesActiveEmittersInItsCleanUp_AndTheSlotAgainNextFrame)
    {
        ParticlesLegacy::InitializeParticlesLegacyModule();
        // Starting twice registers the clean-up once.
        ParticlesLegacy::InitializeParticlesLegacyModule();
        REQUIRE CHECK(gPlayerLoopCallbacks.ParticlesLegacyUpdateAllParticleSystems != nullptr);
        EllipsoidParticleEmitter& emitter = MakeEmitter();
        StillSettings(emitter, 10.0F, 10.0F, 3.0F);
        SetFrameDelta(0.5F);
        GlobalCallbacks::Get().cleanupAfterLoad.Invoke();
        // A rate of 10 over 0.5 seconds gives 5. Had the second start registered the callback
        // again, the count would already be 10 here.
        CHECK_EQUAL(5, emitter.GetParticleCount());
        gPlayerLoopCallbacks.ParticlesLegacyUpdateAllParticleSystems();
        CHECK_EQUAL(10, emitter.GetParticleCount());
    }

    TEST_FIXTURE(LegacyParticleFixture, EveryListedEmitter_IsUpdated_EarliestLinkedFirst)
    {
        EllipsoidParticleEmitter& first = MakeEmitter();
        EllipsoidParticleEmitter& second = MakeEmitter();
        StillSettings(first, 3.0F, 40.0F, 3.0F);
        StillSettings(second, 3.0F, 40.0F, 3.0F);
        SetFrameDelta(0.5F);
        ParticleEmitter::UpdateAllParticleSystems();
        // The shared rate generator gave the earlier emitter the first draw.
        RestartGenerators();
        Rand rates(5);
        const float firstRate = RangedRandom(rates, 3.0F, 40.0F);
        const float secondRate = RangedRandom(rates, 3.0F, 40.0F);
        // Both emitters have the same range, so only the order of the draws tells their counts
        // apart. The cast drops the fraction: a rate of 21 gives 10.
        CHECK_EQUAL(int(firstRate * 0.5F), first.GetParticleCount());
        CHECK_EQUAL(int(secondRate * 0.5F), second.GetParticleCount());
    }
}

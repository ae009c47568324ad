#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <vector>

// Emitter state and particles for running one module by hand, in world
// space, plus the game objects a test makes, destroyed at the end (after
// the deriving fixture has freed its caches).
struct ModuleTestFixture : TestFixtureBase
{
    ParticleSystemReadOnlyState readOnlyState;
    ParticleSystemState state;
    ParticleSystemParticles particles;
    std::vector<Norvo::GameObject*> objects;

    ModuleTestFixture() { readOnlyState.moveWithTransform = false; }
    ~ModuleTestFixture() override
    {
        for (Norvo::GameObject* object : objects)
            DestroyObjectHighLevel(object, true);
    }

    void DestroyLastObject()
    {
        DestroyObjectHighLevel(objects.back(), true);
        objects.pop_back();
    }
};

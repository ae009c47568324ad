#pragma once
// Test support for the legacy particles: emitters on game objects of their
// own with the companions a test asks for, frames of a chosen delta time,
// every shared generator restarted, and the clock and play state put back.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/ParticlesLegacy/EllipsoidParticleEmitter.h"
#include "Runtime/ParticlesLegacy/MeshParticleEmitter.h"
#include "Runtime/ParticlesLegacy/ParticleAnimator.h"
#include "Runtime/ParticlesLegacy/ParticleEmitter.h"
#include "Runtime/ParticlesLegacy/ParticleRenderer.h"
#include "Runtime/ParticlesLegacy/WorldParticleCollider.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <vector>

class LegacyParticleFixture : public TestFixtureBase
{
public:
    LegacyParticleFixture() : m_SavedTime(GetTimeManager().GetCurTime()), m_SavedPlaying(IsWorldPlaying())
    {
        RestartGenerators();
    }

    ~LegacyParticleFixture() override
    {
        // A test may have destroyed some already.
        for (int instanceID : m_GameObjectIDs)
        {
            if (Object* gameObject = Object::IDToPointer(instanceID))
                DestroyObjectHighLevel(gameObject, true);
        }
        SetIsWorldPlaying(m_SavedPlaying);
        GetTimeManager().SetTime(m_SavedTime);
        GetTimeManager().SetTime(m_SavedTime);
    }

    static void RestartGenerators()
    {
        ParticleEmitter::ResetRandSeedForEmitter();
        EllipsoidParticleEmitter::ResetEllipsoidEmitterRand();
        MeshParticleEmitter::ResetRandSeedForMeshParticleEmitter();
        ParticleAnimator::ResetRandSeed();
    }

    // An emitter class and its companions, by class name, on an active game object.
    template<class Emitter = EllipsoidParticleEmitter>
    Emitter& MakeEmitter(const char* first = nullptr, const char* second = nullptr, const char* third = nullptr)
    {
        Norvo::GameObject& gameObject =
            CreateGameObject("Emitter", "Transform", Emitter::GetClassStringStatic(), first, second, third, nullptr);
        Keep(gameObject);
        return *static_cast<Emitter*>(gameObject.QueryComponentExactTypeImplementation(Emitter::kClassID));
    }

    // Emission with no movement of its own: every position comes from the shape.
    template<class Emitter>
    static void StillSettings(Emitter& emitter, float minEmission, float maxEmission, float energy)
    {
        ParticleEmitterSettings& settings = emitter.GetSettings();
        settings.minEmission = minEmission;
        settings.maxEmission = maxEmission;
        settings.minEnergy = settings.maxEnergy = energy;
        settings.emitterVelocityScale = 0.0F;
    }

    template<class T>
    static T* Companion(ParticleEmitter& emitter)
    {
        return static_cast<T*>(emitter.GetGameObjectPtr()->QueryComponentExactTypeImplementation(T::kClassID));
    }

    // The next frame lasts dt.
    static void SetFrameDelta(float dt)
    {
        TimeManager& time = GetTimeManager();
        time.SetTime(time.GetCurTime() + dt);
    }

    static Particle MakeParticle(const Vector3f& position, float energy, float startEnergy, float size = 1.0F)
    {
        Particle p = {};
        p.position = position;
        p.energy = energy;
        p.startEnergy = startEnergy;
        p.size = size;
        p.color = ColorRGBA32(255, 255, 255, 255);
        return p;
    }

    // Destroyed with the fixture.
    void Keep(Norvo::GameObject& gameObject) { m_GameObjectIDs.push_back(gameObject.GetInstanceID()); }

    std::vector<int> m_GameObjectIDs;

private:
    double m_SavedTime;
    bool m_SavedPlaying;
};

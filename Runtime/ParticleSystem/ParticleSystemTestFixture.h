#pragma once
// Test support for the particle system: systems on game objects of their
// own, frames of a chosen delta time, and the clock and play state put back
// after the test.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <vector>

class ParticleSystemFixture : public TestFixtureBase
{
public:
    ParticleSystemFixture() : m_SavedTime(GetTimeManager().GetCurTime()), m_SavedPlaying(IsWorldPlaying())
    {
        // Whatever an earlier suite left listed is not this test's.
        ParticleSystem::SyncJobs();
        m_ListedBefore = ParticleSystem::GetManagedSystemCount();
    }

    ~ParticleSystemFixture() override
    {
        ParticleSystem::SyncJobs();
        for (Norvo::GameObject* gameObject : m_GameObjects)
            DestroyObjectHighLevel(gameObject, true);
        SetIsWorldPlaying(m_SavedPlaying);
        GetTimeManager().SetTime(m_SavedTime);
        GetTimeManager().SetTime(m_SavedTime);
    }

    ParticleSystem& MakeSystem(const char* name = "Particles")
    {
        Norvo::GameObject& gameObject = CreateGameObject(name, "Transform", "ParticleSystem", nullptr);
        m_GameObjects.push_back(&gameObject);
        return *static_cast<ParticleSystem*>(gameObject.QueryComponentExactTypeImplementation(ParticleSystem::kClassID));
    }

    // The next frame lasts dt (0 gives a frame with time stopped).
    static void SetFrameDelta(float dt)
    {
        TimeManager& time = GetTimeManager();
        time.SetTime(time.GetCurTime() + dt);
    }

    static void RunFrame(float dt)
    {
        SetFrameDelta(dt);
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
    }

    static ParticleSystemParticle ParticleRecord(float lifetime)
    {
        ParticleSystemParticle p = {};
        p.startLifetime = lifetime;
        p.lifetime = lifetime;
        p.size = 1.0F;
        return p;
    }

    static void AddParticles(ParticleSystem& system, size_t n, float lifetime = 5.0F)
    {
        for (size_t i = 0; i < n; ++i)
        {
            const ParticleSystemParticle p = ParticleRecord(lifetime);
            system.GetParticles().AddParticles(&p, 1, Vector3f(0, 0, 0));
        }
    }

    int ListedByThisTest() const { return ParticleSystem::GetManagedSystemCount() - m_ListedBefore; }

    std::vector<Norvo::GameObject*> m_GameObjects;

private:
    double m_SavedTime;
    bool m_SavedPlaying;
    int m_ListedBefore;
};

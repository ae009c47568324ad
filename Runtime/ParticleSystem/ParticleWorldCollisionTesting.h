#pragma once
// Test support for particles colliding with a physics world: systems in
// world space whose particles fall onto the ground plane y = 0, frames of
// the particle update, and a snapshot of where every particle is.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include <vector>

namespace particletest
{
    // count particles in a row at height y above x0, falling at 10 per
    // second; the caller destroys the game object.
    inline ParticleSystem& FallingParticles(int collisionMode, int quality, float x0, float y, size_t count, float size = 0.2F)
    {
        Norvo::GameObject& gameObject = CreateGameObject("Falling", "Transform", "ParticleSystem", nullptr);
        ParticleSystem& system =
            *static_cast<ParticleSystem*>(gameObject.QueryComponentExactTypeImplementation(ParticleSystem::kClassID));
        system.GetReadOnlyState().moveWithTransform = false;
        system.GetEmissionModule().GetEmissionData().rate.SetScalar(0.0F);
        system.GetShapeModule().enabled = false;
        CollisionModule& collision = system.GetCollisionModule();
        collision.enabled = true;
        collision.type = CollisionModule::kTypeWorld;
        collision.collisionMode = collisionMode;
        collision.quality = quality;
        collision.collisionMessages = true;
        for (size_t i = 0; i < count; ++i)
        {
            ParticleSystemParticle p = {};
            p.position = Vector3f(x0 + 0.05F * float(i), y + 0.01F * float(i % 7), 0.0F);
            p.velocity = Vector3f(0.0F, -10.0F, 0.0F);
            p.size = size;
            p.startLifetime = p.lifetime = 10.0F;
            p.randomSeed = uint32_t(i + 1);
            system.GetParticles().AddParticles(&p, 1, Vector3f(0, 0, 0));
        }
        system.Play();
        return system;
    }

    inline void ParticleFrame(float dt)
    {
        TimeManager& time = GetTimeManager();
        time.SetTime(time.GetCurTime() + dt);
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
    }

    inline std::vector<Vector3f> Snapshot(const std::vector<ParticleSystem*>& systems)
    {
        std::vector<Vector3f> values;
        for (const ParticleSystem* system : systems)
        {
            const ParticleSystemParticles& particles = system->GetParticles();
            for (size_t i = 0; i < particles.array_size(); ++i)
            {
                values.push_back(particles.position[i]);
                values.push_back(particles.velocity[i]);
            }
        }
        return values;
    }

    // How many particles move upwards: those that bounced.
    inline int Bounced(const ParticleSystem& system)
    {
        int n = 0;
        const ParticleSystemParticles& particles = system.GetParticles();
        for (size_t i = 0; i < particles.array_size(); ++i)
            n += particles.velocity[i].y > 0.0F;
        return n;
    }

    // Restores the clock the frames moved.
    class ScopedParticleClock
    {
    public:
        ScopedParticleClock() : m_Saved(GetTimeManager().GetCurTime()) { ParticleSystem::SyncJobs(); }
        ~ScopedParticleClock()
        {
            ParticleSystem::SyncJobs();
            GetTimeManager().SetTime(m_Saved);
            GetTimeManager().SetTime(m_Saved);
        }
        ScopedParticleClock(const ScopedParticleClock&) = delete;
        ScopedParticleClock& operator=(const ScopedParticleClock&) = delete;

    private:
        double m_Saved;
    };
}

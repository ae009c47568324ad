// Two measures of the particle update:
//   particle-frame: 64 systems of 5,000 particles each (velocity, force,
//     colour and size on) for 300 frames through the two player-loop slots
//     on our job system, against the same frame with its per-system update
//     fanned out by tbb::parallel_for (both sides run the serial stages
//     before and after it, so only the fan-out differs);
//   particle-integrate: one ageing and integration step over 1,000,000
//     particles against memcpy of the channels that step reads: the copy
//     floor, since the step streams memory.
//   particles-update: one such system of 1,000, 10,000 and 100,000
//     particles through the two slots, its cost per particle at each size.
// Prints:
//   bench particle-frame: <tbb / ours> (±<spread>; ours <ms> ms, tbb <ms> ms)
//   bench particle-integrate: <copy / ours> (±<spread>; ours <ms> ms, memcpy <ms> ms)
//   figure particles-update-<n>: <ns per particle> ns
//   bench particles-update-growth: <cost at 1,000 / cost at 100,000>
//       (±<spread>; ours <ns at 100,000> ns/particle, linear <ns at 1,000> ns/particle)
#include "Benchmarks/BenchGrowth.h"
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/RoundComparison.h"
#include "Benchmarks/SceneBenchStartup.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemSimulation.h"
#include <tbb/parallel_for.h>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
    const int kSystems = 64;
    const int kParticlesPerSystem = 5000;
    const int kFrames = 300;
    const float kFrameDelta = 1.0F / 60.0F;
    const size_t kIntegrateParticles = 1000000;
    const int kGrowthFillFrames = 90;
    const int kGrowthFramesPerRound = 20;
    const int kGrowthRounds = 2;
    const int kGrowthPasses = kMinBenchRounds;

    void AdvanceClock()
    {
        TimeManager& time = GetTimeManager();
        time.SetTime(time.GetCurTime() + kFrameDelta);
    }

    ParticleSystem& MakeBusySystem(int maxParticles, float emittedPerSecond)
    {
        Norvo::GameObject& gameObject = CreateGameObject("Particles", "Transform", "ParticleSystem", nullptr);
        ParticleSystem& system =
            *static_cast<ParticleSystem*>(gameObject.QueryComponentExactTypeImplementation(ParticleSystem::kClassID));
        InitialModule& initial = system.GetInitialModule();
        initial.maxNumParticles = maxParticles;
        initial.startLifetime.SetScalar(5.0F);
        initial.gravityModifier = 0.0F;
        system.GetEmissionModule().GetEmissionData().rate.SetScalar(emittedPerSecond);
        system.GetShapeModule().type = ShapeModule::kSphere;
        system.GetVelocityModule().enabled = true;
        system.GetForceModule().enabled = true;
        system.GetForceModule().y.SetScalar(-2.0F);
        system.GetColorModule().enabled = true;
        system.GetSizeModule().enabled = true;
        system.Play();
        return system;
    }

    void SlotFrames(int frames = kFrames)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            AdvanceClock();
            ParticleSystem::BeginUpdateAll();
            ParticleSystem::EndUpdateAll();
        }
    }

    void TbbFrames(const std::vector<ParticleSystem*>& systems)
    {
        for (int frame = 0; frame < kFrames; ++frame)
        {
            AdvanceClock();
            const float dt = GetTimeManager().GetDeltaTime();
            for (ParticleSystem* system : systems)
                ParticleSystem::Update0(*system, system->GetReadOnlyState(), system->GetState(), dt, false);
            tbb::parallel_for(size_t(0), systems.size(), [&systems](size_t i) { ParticleSystem::UpdateFunction(systems[i]); });
            for (ParticleSystem* system : systems)
                ParticleSystem::Update2(*system, nullptr, system->GetState(), false);
        }
    }

    bool BenchFrame()
    {
        std::vector<ParticleSystem*> systems;
        for (int i = 0; i < kSystems; ++i)
            systems.push_back(&MakeBusySystem(kParticlesPerSystem, float(kParticlesPerSystem) / 4.0F));
        // Fill every system to its limit before timing.
        SlotFrames();
        size_t total = 0;
        for (ParticleSystem* system : systems)
            total += system->GetParticleCount();
        if (total < size_t(kSystems) * kParticlesPerSystem * 9 / 10)
        {
            PrintBenchFailure("particle-frame", "%zu particles, the systems did not fill", total);
            return false;
        }
        BenchCandidate ours{[] { SlotFrames(); }};
        BenchCandidate peer{[&systems] { TbbFrames(systems); }};
        MeasureRounds(3, ours, peer);
        ReportRounds("particle-frame", ours, "tbb", peer);
        return true;
    }

    // Best time per particle and frame of one full system, in nanoseconds;
    // 0 when the system did not fill.
    double MeasureOneSystem(int count)
    {
        // A second's emission fills it: afterwards as many are born as die.
        ParticleSystem& system = MakeBusySystem(count, float(count));
        SlotFrames(kGrowthFillFrames);
        const bool filled = system.GetParticleCount() >= size_t(count) * 9 / 10;
        BenchCandidate ours{[] { SlotFrames(kGrowthFramesPerRound); }};
        if (filled)
            MeasureRounds(kGrowthRounds, {&ours});
        DestroyGameObjectHierarchy(*system.GetGameObjectPtr());
        return filled ? ours.bestMs * 1e6 / kGrowthFramesPerRound / count : 0.0;
    }

    bool BenchUpdateGrowth()
    {
        const std::vector<int> sizes = {1000, 10000, 100000};
        const BenchPerItem best = MeasurePerItemBySize(sizes, kGrowthPasses, MeasureOneSystem);
        if (!EveryBenchGrowthSizeMeasured("particles-update", sizes, best, "the system did not fill"))
            return false;
        PrintBenchGrowth("particles-update", sizes, best, "ns", "particle");
        return true;
    }

    bool BenchIntegrate()
    {
        ParticleSystemParticles particles;
        particles.array_resize(kIntegrateParticles);
        for (size_t i = 0; i < kIntegrateParticles; ++i)
        {
            particles.position[i] = Vector3f(float(i % 101), 0.0F, 0.0F);
            particles.velocity[i] = Vector3f(0.0F, 1.0F, 0.0F);
            particles.animatedVelocity[i] = Vector3f(0.5F, 0.0F, 0.0F);
            particles.agePercent[i] = 0.0F;
            // Long lives: nothing dies while the step is timed.
            particles.invStartLifetime[i] = 1e-6F;
        }
        ParticleSystemReadOnlyState readOnlyState;
        ParticleSystemState state;
        std::vector<unsigned char> copy((sizeof(float) * 2 + sizeof(Vector3f) * 3) * kIntegrateParticles);
        BenchCandidate ours{[&] { SimulateParticles(readOnlyState, state, particles, 0, 0.001F); }};
        BenchCandidate floor{[&] {
            unsigned char* out = copy.data();
            const auto copyChannel = [&out](const void* data, size_t bytes) {
                std::memcpy(out, data, bytes);
                out += bytes;
            };
            copyChannel(particles.agePercent.data(), sizeof(float) * kIntegrateParticles);
            copyChannel(particles.invStartLifetime.data(), sizeof(float) * kIntegrateParticles);
            copyChannel(particles.position.data(), sizeof(Vector3f) * kIntegrateParticles);
            copyChannel(particles.velocity.data(), sizeof(Vector3f) * kIntegrateParticles);
            copyChannel(particles.animatedVelocity.data(), sizeof(Vector3f) * kIntegrateParticles);
        }};
        MeasureRounds(15, ours, floor);
        if (particles.array_size() != kIntegrateParticles || !(particles.position[0].y > 0.0F))
        {
            PrintBenchFailure("particle-integrate", "the step did not move the particles");
            return false;
        }
        ReportRounds("particle-integrate", ours, "memcpy", floor);
        return true;
    }
}

int main()
{
    StartScenesForBench();
    CreateGameManagerInContext(ManagerContext::kTimeManager);
    if (ParticleSystem::GetManagedSystemCount() != 0)
        return 1;
    // Alone first: the slots update every system there is.
    bool ok = BenchUpdateGrowth();
    ok = BenchFrame() && ok;
    ok = BenchIntegrate() && ok;
    return ok ? 0 : 1;
}

// 8 hanging cloths of 32 x 32 particles stepped as the cloth slot steps them:
// one job per cloth on our job system, the main thread helping under the
// wait's marker; against the same cloths stepped one by one on the calling
// thread. Both scenes start alike and must stay alike. Prints:
//   bench cloth-step-8: <one by one / jobs> (±<spread>; ours <ms> ms, calling-thread <ms> ms)
//   figure cloth-step-8-workers: <job workers> workers
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/RoundComparison.h"
#include "Platform/PhysicsSdk/Cloth.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/PhysicsServices.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Testing/StateHash.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <cstdint>
#include <vector>

namespace
{
    const int kCloths = 8;
    const int kSide = 32;
    const int kStepsPerRound = 20;
    const int kRounds = 9;
    const float kStep = 1.0F / 60.0F;

    // A flat grid 0.05 apart, its first row fixed, held at 120 iterations a second.
    physicssdk::ClothScene* MakeScene(std::vector<physicssdk::ClothParticle>& particles, std::vector<uint16_t>& triangles)
    {
        physicssdk::ClothScene* scene = physicssdk::ClothScene::create(physicssdk::Vec3(0, -9.81f, 0));
        physicssdk::ClothDesc desc;
        desc.particles = particles.data();
        desc.particleCount = uint32_t(particles.size());
        desc.triangles = triangles.data();
        desc.triangleCount = uint32_t(triangles.size() / 3);
        for (int c = 0; c < kCloths; ++c)
        {
            desc.pose = physicssdk::Pose(physicssdk::Vec3(float(c) * 3.0f, 0, 0), physicssdk::Quat());
            physicssdk::Cloth* cloth = physicssdk::Cloth::create(*scene, desc);
            cloth->setSolverFrequency(120.0f);
            cloth->setBendStiffness(0.5f);
        }
        return scene;
    }

    uint64_t HashScene(const physicssdk::ClothScene& scene)
    {
        StateHash hash;
        std::vector<physicssdk::ClothParticle> out(kSide * kSide);
        for (uint32_t c = 0; c < scene.getNbCloths(); ++c)
        {
            scene.getCloth(c)->getParticles(out.data());
            hash.AddBytes(out.data(), out.size() * sizeof(physicssdk::ClothParticle));
        }
        return hash.Value();
    }
}

int main()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    CreateJobSystem();
    SetIsWorldPlaying(true);

    std::vector<physicssdk::ClothParticle> particles;
    std::vector<uint16_t> triangles;
    for (int row = 0; row < kSide; ++row)
        for (int column = 0; column < kSide; ++column)
        {
            physicssdk::ClothParticle p;
            p.pos = physicssdk::Vec3(float(column) * 0.05f, 0, float(row) * 0.05f);
            p.invWeight = row == 0 ? 0.0f : 1.0f;
            particles.push_back(p);
        }
    for (int row = 0; row + 1 < kSide; ++row)
        for (int column = 0; column + 1 < kSide; ++column)
        {
            const uint16_t a = uint16_t(row * kSide + column), b = uint16_t(a + 1), c = uint16_t(a + kSide), d = uint16_t(c + 1);
            const uint16_t quad[6] = {a, c, b, b, c, d};
            triangles.insert(triangles.end(), quad, quad + 6);
        }

    physicssdk::ClothScene* onJobs = MakeScene(particles, triangles);
    onJobs->setCpuDispatcher(&GetClothJobDispatcher());
    physicssdk::ClothScene* oneByOne = MakeScene(particles, triangles);

    BenchCandidate ours{[&] {
        for (int step = 0; step < kStepsPerRound; ++step)
            SimulateClothingScene(*onJobs, kStep);
    }};
    BenchCandidate serial{[&] {
        for (int step = 0; step < kStepsPerRound; ++step)
        {
            oneByOne->simulate(kStep);
            oneByOne->fetchResults(true);
        }
    }};
    MeasureRounds(kRounds, ours, serial);
    if (HashScene(*onJobs) != HashScene(*oneByOne))
        PrintBenchFailure("cloth-step-8", "the cloths on jobs and on the calling thread came apart");
    ReportRounds("cloth-step-8", ours, "calling-thread", serial);
    PrintBenchFigure("cloth-step-8-workers", GetJobQueueThreadCount(), "workers");

    onJobs->release();
    oneByOne->release();
    DestroyJobSystem();
    return 0;
}

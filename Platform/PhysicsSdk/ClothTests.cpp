#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Platform/PhysicsSdk/Cloth.h"

using namespace physicssdk;

namespace
{
    // A flat 10 x 10 grid, 0.1 apart in x and z, the first row fixed: it swings down.
    struct ClothGrid
    {
        std::vector<ClothParticle> particles;
        std::vector<uint16_t> triangles;

        ClothGrid()
        {
            for (int row = 0; row < 10; ++row)
            {
                for (int column = 0; column < 10; ++column)
                {
                    ClothParticle p;
                    p.pos = Vec3(column * 0.1f, 0.0f, row * 0.1f);
                    p.invWeight = row == 0 ? 0.0f : 1.0f;
                    particles.push_back(p);
                }
            }
            for (int row = 0; row < 9; ++row)
            {
                for (int column = 0; column < 9; ++column)
                {
                    const uint16_t a = uint16_t(row * 10 + column), b = uint16_t(a + 1), c = uint16_t(a + 10), d = uint16_t(a + 11);
                    const uint16_t quad[6] = {a, c, b, b, c, d};
                    triangles.insert(triangles.end(), quad, quad + 6);
                }
            }
        }
        ClothDesc Desc() const
        {
            ClothDesc desc;
            desc.particles = particles.data();
            desc.particleCount = uint32_t(particles.size());
            desc.triangles = triangles.data();
            desc.triangleCount = uint32_t(triangles.size() / 3);
            return desc;
        }
    };

    uint64_t HashParticles(const std::vector<ClothParticle>& particles)
    {
        uint64_t hash = 1469598103934665603ull;
        for (const ClothParticle& p : particles)
        {
            const float values[3] = {p.pos.x, p.pos.y, p.pos.z};
            unsigned char bytes[sizeof(values)];
            std::memcpy(bytes, values, sizeof(values));
            for (unsigned char b : bytes)
                hash = (hash ^ b) * 1099511628211ull;
        }
        return hash;
    }

    // 120 steps at 1/60 with the top row held by motion constraints.
    std::vector<ClothParticle> HangGrid(const ClothGrid& grid, const ClothSphere* collider = nullptr)
    {
        ClothScene* scene = ClothScene::create(Vec3(0.0f, -9.81f, 0.0f));
        Cloth* cloth = Cloth::create(*scene, grid.Desc());
        std::vector<ClothSphere> motion(grid.particles.size());
        for (size_t i = 0; i < motion.size(); ++i)
        {
            motion[i].pos = grid.particles[i].pos;
            motion[i].radius = grid.particles[i].invWeight == 0.0f ? 0.0f : 3.4028235e38f;
        }
        cloth->setMotionConstraints(motion.data());
        cloth->setSolverFrequency(120.0f);
        if (collider != nullptr)
            cloth->setCollisionSpheres(collider, 1);
        for (int step = 0; step < 120; ++step)
            scene->simulate(1.0f / 60.0f);
        std::vector<ClothParticle> out(cloth->getNbParticles());
        cloth->getParticles(out.data());
        scene->release();
        return out;
    }
}

SUITE(PhysicsCloth)
{
    TEST(HangingGrid_KeepsItsFixedRowAndRunsTheSameEveryTime)
    {
        ClothGrid grid;
        std::vector<ClothParticle> first = HangGrid(grid);
        REQUIRE CHECK_EQUAL(100u, first.size());
        for (int column = 0; column < 10; ++column)
        {
            CHECK_CLOSE(column * 0.1f, first[size_t(column)].pos.x, 1e-5f);
            CHECK_CLOSE(0.0f, first[size_t(column)].pos.y, 1e-5f);
        }
        // The far row swings down below the fixed one, and no particle is lost.
        CHECK(first[95].pos.y < -0.5f);
        for (const ClothParticle& p : first)
            CHECK(std::isfinite(p.pos.x) && std::isfinite(p.pos.y) && std::isfinite(p.pos.z));
        CHECK_EQUAL(HashParticles(first), HashParticles(HangGrid(grid)));
    }

    TEST(CollisionSphere_KeepsEveryParticleOutside)
    {
        ClothGrid grid;
        ClothSphere sphere;
        sphere.pos = Vec3(0.45f, -0.4f, 0.1f);
        sphere.radius = 0.2f;
        std::vector<ClothParticle> hung = HangGrid(grid, &sphere);
        for (size_t i = 10; i < hung.size(); ++i)
        {
            const float dx = hung[i].pos.x - sphere.pos.x, dy = hung[i].pos.y - sphere.pos.y, dz = hung[i].pos.z - sphere.pos.z;
            CHECK(std::sqrt(dx * dx + dy * dy + dz * dz) >= sphere.radius - 1e-4f);
        }
    }

    TEST(Settings_IterationsSleepAndBadInput)
    {
        const struct
        {
            float frequency, dt;
            uint32_t iterations;
        } kRows[] = {{120.0f, 1.0f / 60.0f, 2}, {0.0f, 1.0f / 60.0f, 1}, {100.0f, 0.025f, 3}, {1e9f, 1.0f, 1024}};
        ClothGrid grid;
        ClothScene* scene = ClothScene::create(Vec3(0.0f, -9.81f, 0.0f));
        Cloth* cloth = Cloth::create(*scene, grid.Desc());
        REQUIRE CHECK(cloth != nullptr);
        for (const auto& row : kRows)
        {
            cloth->setSolverFrequency(row.frequency);
            CHECK_EQUAL(row.iterations, cloth->getIterationsForStep(row.dt));
        }
        // A sleeping cloth does not move; waking lets it fall.
        std::vector<ClothParticle> before(100), after(100);
        cloth->getParticles(before.data());
        cloth->putToSleep();
        scene->simulate(1.0f / 60.0f);
        cloth->getParticles(after.data());
        CHECK_EQUAL(HashParticles(before), HashParticles(after));
        cloth->wakeUp();
        scene->simulate(1.0f / 60.0f);
        cloth->getParticles(after.data());
        CHECK(after[99].pos.y < before[99].pos.y);
        CHECK_EQUAL(1u, scene->getNbCloths());
        cloth->release();
        CHECK_EQUAL(0u, scene->getNbCloths());

        ClothDesc bad = grid.Desc();
        std::vector<uint16_t> triangles = grid.triangles;
        triangles[4] = 100;
        bad.triangles = triangles.data();
        CHECK(Cloth::create(*scene, bad) == nullptr);
        bad.particleCount = 0;
        CHECK(Cloth::create(*scene, bad) == nullptr);
        scene->release();
    }
}

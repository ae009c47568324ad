/*
 * These tests drive cloths through their scene, step by step, and judge the particles read back:
 * against fixed bounds, or by a hash where two runs must agree exactly. They share one grid of 100
 * particles, and a helper that starts a step and waits for it, so that a cloth is read or changed
 * only between steps. A second dispatcher gives each task a thread, which lets the same cloths be
 * solved in parallel and compared with those solved on the calling thread. Scenes are released
 * after the particles are copied out, because the cloths go with them.
 */
#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "Platform/PhysicsSdk/Cloth.h"
#include "Runtime/Testing/StateHash.h"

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
                    // The corners of one cell: a and b in this row, c and d below them in the
                    // next. Cell (0, 0) gives 0, 1, 10, 11 and the triangles 0-10-1 and 1-10-11,
                    // which share the diagonal 1-10. The last cell starts at 88, so d reaches 99,
                    // the last particle.
                    const uint16_t a = uint16_t(row * 10 + column), b = uint16_t(a + 1), c = uint16_t(a + 10), d = uint16_t(a + 11);
                    const uint16_t quad[6] = {a, c, b, b, c, d};
                    triangles.insert(triangles.end(), quad, quad + 6);
                }
            }
        }
        // The description only points into the two vectors, so the grid must outlive its use and
        // must not grow meanwhile. The pose keeps its default.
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

    // Positions go in by particle order and inverse weights are left out, so equal motion gives
    // equal hashes whatever the weights read back as.
    uint64_t HashParticles(const std::vector<ClothParticle>& particles)
    {
        StateHash hash;
        for (const ClothParticle& p : particles)
            hash.Add(p.pos.x).Add(p.pos.y).Add(p.pos.z);
        return hash.Value();
    }

    void StepCloths(ClothScene& scene, float dt)
    {
        // The result is dropped here; a test that cares whether the step started calls simulate
        // itself.
        scene.simulate(dt);
        scene.fetchResults(true);
    }

    // Runs every task on a thread of its own, as job workers would.
    struct ThreadPerTaskDispatcher : CpuDispatcher
    {
        std::vector<std::thread> workers;
        void submitTask(Task& task) override
        {
            // The thread holds a reference to the task, not a copy, so the task has to live until
            // its release, which must come after run.
            workers.emplace_back([&task] {
                task.run();
                task.release();
            });
        }
        // A fixed figure for the caller: it does not limit the threads, as each submitted task
        // starts another.
        uint32_t getWorkerCount() const override { return 8; }
        void JoinAll()
        {
            for (std::thread& worker : workers)
                worker.join();
            // A thread can be joined only once, so the list is emptied; a later call, such as the
            // destructor's, then finds nothing left to join.
            workers.clear();
        }
        ~ThreadPerTaskDispatcher() override { JoinAll(); }
    };

    // 120 steps at 1/60 with the top row held by motion constraints.
    std::vector<ClothParticle> HangGrid(const ClothGrid& grid, const ClothSphere* collider = nullptr, float collisionMassScale = 0.0f)
    {
        ClothScene* scene = ClothScene::create(Vec3(0.0f, -9.81f, 0.0f));
        Cloth* cloth = Cloth::create(*scene, grid.Desc());
        std::vector<ClothSphere> motion(grid.particles.size());
        for (size_t i = 0; i < motion.size(); ++i)
        {
            motion[i].pos = grid.particles[i].pos;
            // Radius 0 pins a particle of the first row to its start, while the largest float
            // leaves the others free to move.
            motion[i].radius = grid.particles[i].invWeight == 0.0f ? 0.0f : 3.4028235e38f;
        }
        cloth->setMotionConstraints(motion.data());
        // At 1/60 a step this makes two solver iterations.
        cloth->setSolverFrequency(120.0f);
        if (collider != nullptr)
            cloth->setCollisionSpheres(collider, 1);
        cloth->setCollisionMassScale(collisionMassScale);
        for (int step = 0; step < 120; ++step)
            StepCloths(*scene, 1.0f / 60.0f);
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
        // The sphere's top is at y = -0.2, so the flat sheet starts clear of it and swings down
        // onto it. Its x lies midway between columns 4 and 5.
        sphere.pos = Vec3(0.45f, -0.4f, 0.1f);
        sphere.radius = 0.2f;
        std::vector<ClothParticle> hung = HangGrid(grid, &sphere);
        // The first ten particles are the pinned row, which a collision is not meant to move, so
        // only the free ones are checked.
        for (size_t i = 10; i < hung.size(); ++i)
        {
            const float dx = hung[i].pos.x - sphere.pos.x, dy = hung[i].pos.y - sphere.pos.y, dz = hung[i].pos.z - sphere.pos.z;
            CHECK(std::sqrt(dx * dx + dy * dy + dz * dz) >= sphere.radius - 1e-4f);
        }
    }

    TEST(Settings_IterationsSleepAndBadInput)
    {
        // 100 x 0.025 is 2.5 and rounds up to 3, frequency 0 still gets one iteration, and the
        // huge product stops at 1024. The first row must give 2, not 3, although 1/60 has no exact
        // float.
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
        StepCloths(*scene, 1.0f / 60.0f);
        cloth->getParticles(after.data());
        CHECK_EQUAL(HashParticles(before), HashParticles(after));
        cloth->wakeUp();
        StepCloths(*scene, 1.0f / 60.0f);
        cloth->getParticles(after.data());
        // Particle 99 is the far corner, free to fall, so a single step is enough to show
        // movement.
        CHECK(after[99].pos.y < before[99].pos.y);
        CHECK_EQUAL(1u, scene->getNbCloths());
        cloth->release();
        CHECK_EQUAL(0u, scene->getNbCloths());

        ClothDesc bad = grid.Desc();
        std::vector<uint16_t> triangles = grid.triangles;
        // Indices run from 0 to 99, so 100 is the first one out of range. It is written into a
        // copy, which leaves the grid's own triangles intact.
        triangles[4] = 100;
        bad.triangles = triangles.data();
        CHECK(Cloth::create(*scene, bad) == nullptr);
        bad.particleCount = 0;
        CHECK(Cloth::create(*scene, bad) == nullptr);
        scene->release();
    }

    TEST(EightClothsSolvedAsTasks_MatchTheSameClothsSolvedOnTheCallingThread)
    {
        ClothGrid grid;
        ClothSphere sphere;
        sphere.pos = Vec3(0.45f, -0.4f, 0.1f);
        sphere.radius = 0.2f;
        ThreadPerTaskDispatcher dispatcher;
        ClothScene* scenes[2] = {ClothScene::create(Vec3(0.0f, -9.81f, 0.0f)), ClothScene::create(Vec3(0.0f, -9.81f, 0.0f))};
        scenes[1]->setCpuDispatcher(&dispatcher);
        std::vector<Cloth*> cloths[2];
        for (int s = 0; s < 2; ++s)
            for (int c = 0; c < 8; ++c)
            {
                ClothDesc desc = grid.Desc();
                // The cloths stand 3 apart in the world, yet one sphere serves them all because
                // collision spheres are given in each cloth's frame.
                desc.pose = Pose(Vec3(float(c) * 3.0f, 0, 0), Quat());
                Cloth* cloth = Cloth::create(*scenes[s], desc);
                // Frequencies from 60 to 200 give one to four iterations a step, so the tasks
                // differ in length. Cloths 0, 3 and 6 get the sphere and the odd ones the mass
                // scale, so only cloth 3 has both.
                cloth->setSolverFrequency(60.0f + 20.0f * float(c));
                cloth->setCollisionMassScale(c % 2 ? 5.0f : 0.0f);
                if (c % 3 == 0)
                    cloth->setCollisionSpheres(&sphere, 1);
                cloths[s].push_back(cloth);
            }
        int completions = 0;
        // A plain int is enough: only one step is out at a time, and the count is read after the
        // workers are joined.
        auto countCompletion = [](void* user) { ++*static_cast<int*>(user); };
        for (int step = 0; step < 40; ++step)
        {
            StepCloths(*scenes[0], 1.0f / 60.0f);
            REQUIRE CHECK(scenes[1]->simulate(1.0f / 60.0f, countCompletion, &completions));
            // Nothing starts while the step is out, and nothing is lost by asking.
            CHECK(!scenes[1]->simulate(1.0f / 60.0f));
            // The first fetch ends the step and the second has none to collect, while the done
            // flag stays set in between.
            CHECK(scenes[1]->fetchResults(true));
            CHECK(scenes[1]->isSimulationDone());
            CHECK(!scenes[1]->fetchResults(true));
            dispatcher.JoinAll();
        }
        CHECK_EQUAL(40, completions);
        for (int c = 0; c < 8; ++c)
        {
            std::vector<ClothParticle> serial(100), tasks(100);
            cloths[0][size_t(c)]->getParticles(serial.data());
            cloths[1][size_t(c)]->getParticles(tasks.data());
            CHECK_EQUAL(HashParticles(serial), HashParticles(tasks));
        }
        CHECK(!scenes[0]->simulate(0.0f) && !scenes[0]->simulate(NAN));
        scenes[0]->release();
        scenes[1]->release();
    }

    TEST(CollisionMassScale_MakesAPushedParticleHeavierInTheNextSolve)
    {
        // One weightless triangle; a sphere pushes particle 0 towards particle
        // 1 along +x, and the link between them pushes back.
        const ClothParticle particles[3] = {{Vec3(0, 0, 0), 1.0f}, {Vec3(0.5f, 0, 0), 1.0f}, {Vec3(0.25f, 0, 0.4f), 1.0f}};
        const uint16_t triangle[3] = {0, 1, 2};
        ClothSphere sphere;
        // The sphere reaches x = 0.05, so particle 0 starts 0.05 inside it. Pushed out in one step
        // of 1/60 it moves at 3 a second, and a scale of 10 then divides its inverse weight by 1 +
        // 10 x 3 = 31.
        sphere.pos = Vec3(-0.05f, 0, 0);
        sphere.radius = 0.1f;
        auto pushedAlong = [&](float scale) {
            ClothScene* scene = ClothScene::create(Vec3(0.0f, -9.81f, 0.0f));
            ClothDesc desc;
            desc.particles = particles;
            desc.particleCount = 3;
            desc.triangles = triangle;
            desc.triangleCount = 1;
            Cloth* cloth = Cloth::create(*scene, desc);
            // With the scene's gravity off for this cloth, the push is what sets it moving.
            cloth->setUseGravity(false);
            cloth->setCollisionSpheres(&sphere, 1);
            cloth->setCollisionMassScale(scale);
            // The mass scale acts in the solve after a push, so one step alone would not show it.
            for (int step = 0; step < 3; ++step)
                StepCloths(*scene, 1.0f / 60.0f);
            ClothParticle out[3];
            cloth->getParticles(out);
            scene->release();
            return out[1].pos.x;
        };
        const float plain = pushedAlong(0.0f), heavy = pushedAlong(10.0f);
        // A heavier particle 0 gives way less: particle 1 is pushed further.
        CHECK(plain > 0.5f);
        CHECK(heavy > plain + 0.005f);
        // The setter turns a negative scale into 0, so the result must equal the plain one
        // exactly, without a tolerance.
        CHECK_EQUAL(plain, pushedAlong(-1.0f));
    }
}

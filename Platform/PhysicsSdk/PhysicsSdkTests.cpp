/*
 * Tests the physics layer through its public interface: stepping, memory, materials, reports,
 * refused input, kinematic bodies and mass. SdkFixture starts an Sdk with a counting allocator and
 * a recording error callback, and at the end releases the actors on its list, then its scene,
 * material and Sdk. A test that releases a listed actor itself therefore has to take it off the
 * list too. Report tests make a scene of their own with ReportingShader and RecordingEvents, step
 * it, read the stored events and release the scene before they end.
 */
#include <UnitTest++/UnitTest++.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Platform/PhysicsSdk/PhysicsSdk.h"
#include "Platform/PhysicsSdk/TestSimulationEvents.h"
#include "Runtime/Testing/StateHash.h"

using namespace physicssdk;

namespace
{
    // Copies each message into a string, so tests can read it after the callback has returned.
    struct RecordingErrors : ErrorCallback
    {
        std::vector<std::pair<ErrorCode, std::string>> seen;
        void reportError(ErrorCode code, const char* message, const char*, int) override { seen.emplace_back(code, message); }
        int count(ErrorCode code) const
        {
            int n = 0;
            for (auto& e : seen)
                n += e.first == code;
            return n;
        }
    };

    // Counts blocks, not bytes. The counters are atomic because a step run by ThreadDispatcher may
    // allocate on another thread than the test's.
    struct CountingAllocator : AllocatorCallback
    {
        std::atomic<long> live{0}, total{0};
        std::atomic<bool> misaligned{false};
        void* allocate(size_t size) override
        {
            // The size is rounded up to a multiple of the alignment, as aligned_alloc was first
            // specified to need: 20 becomes 32, and 32 stays.
            void* block = std::aligned_alloc(16, (size + 15) & ~size_t(15));
            // Once set, the flag stays set, so a single bad block anywhere in the run is still
            // seen at the end.
            if ((uintptr_t)block & 15)
                misaligned = true;
            ++live;
            ++total;
            return block;
        }
        void deallocate(void* block) override
        {
            --live;
            std::free(block);
        }
    };

    // Runs each step on a thread of its own, as a job worker would.
    struct ThreadDispatcher : CpuDispatcher
    {
        std::thread worker;
        void submitTask(Task& task) override
        {
            // Assigning to a std::thread that is still joinable ends the program, so the thread of
            // the step before is joined first.
            if (worker.joinable())
                worker.join();
            // The task is captured by reference and must live until its release, which comes after
            // run and is the thread's last use of it.
            worker = std::thread([&task] {
                task.run();
                task.release();
            });
        }
        uint32_t getWorkerCount() const override { return 1; }
        ~ThreadDispatcher() override
        {
            // Destroying a joinable std::thread ends the program as well, so the last step's
            // thread is waited for.
            if (worker.joinable())
                worker.join();
        }
    };

    // Asks for found, persisting and lost touches along with the contact points, so the tests can
    // count each kind and read a normal.
    constexpr uint32_t kReportAll = kPairContactDefault | kPairNotifyTouchFound | kPairNotifyTouchPersists | kPairNotifyTouchLost | kPairNotifyContactPoints;
    constexpr uint32_t kIgnoreBit = 0x80000000u;

    // Reports everything; word0 bit 31 on either side keeps the pair apart.
    uint32_t ReportingShader(uint32_t a0, FilterData d0, uint32_t a1, FilterData d1, uint32_t& pairFlags, const void*, uint32_t)
    {
        if ((d0.word0 | d1.word0) & kIgnoreBit)
            return kFilterSuppress;
        // One trigger is enough to make the whole pair a trigger pair, which then gets none of the
        // extra flags in kReportAll.
        pairFlags = ((a0 | a1) & kFilterObjectTrigger) ? (uint32_t)kPairTriggerDefault : kReportAll;
        return kFilterDefault;
    }

    // One record for contacts and triggers alike, copied out of the callback's arrays so that it
    // can be read after the step.
    struct Event
    {
        bool trigger;
        uint32_t what;  // events or status
        // For a trigger, ids[0] is the trigger's shape and ids[1] the other one. For a contact
        // they stand in the pair's own order, so tests compare both.
        uint64_t ids[2];
        uint32_t flags;
        uint32_t points;
        Vec3 normal;
    };

    struct RecordingEvents : physicssdk::testing::SimulationEventsIgnored
    {
        std::vector<Event> events;
        // Runs inside the report callback, after the event was stored, which lets a test change
        // the scene in the middle of a report.
        std::function<void(const Event&)> onEach;
        void onContact(const ContactPairHeader&, const ContactPair* pairs, uint32_t count) override
        {
            for (uint32_t i = 0; i < count; ++i)
            {
                // The normal comes from the first contact point; contacts[0] is read only if the
                // pair brings a point.
                Event e{false, pairs[i].events, {pairs[i].shapeIds[0], pairs[i].shapeIds[1]}, pairs[i].flags, pairs[i].contactCount,
                        pairs[i].contactCount ? pairs[i].contacts[0].normal : Vec3()};
                events.push_back(e);
                // The handler gets the local copy, not the element in the vector, so it may change
                // the vector itself.
                if (onEach)
                    onEach(e);
            }
        }
        void onTrigger(TriggerPair* pairs, uint32_t count) override
        {
            for (uint32_t i = 0; i < count; ++i)
            {
                Event e{true, pairs[i].status, {pairs[i].triggerShapeId, pairs[i].otherShapeId}, pairs[i].flags, 0, Vec3()};
                events.push_back(e);
                if (onEach)
                    onEach(e);
            }
        }
        // Compares the whole value of what, not single bits: an event carrying two event bits at
        // once would count for neither.
        int count(bool trigger, uint32_t what) const
        {
            int n = 0;
            for (auto& e : events)
                n += e.trigger == trigger && e.what == what;
            return n;
        }
    };

    // Allocator and error recorder are members, and members are destroyed after the destructor's
    // body has run, so both outlive the Sdk that points to them.
    struct SdkFixture
    {
        CountingAllocator allocator;
        RecordingErrors errors;
        Sdk* sdk = nullptr;
        Material* material = nullptr;
        Scene* scene = nullptr;
        std::vector<Actor*> actors;

        SdkFixture()
        {
            SdkDesc desc;
            desc.allocator = &allocator;
            desc.errorCallback = &errors;
            sdk = Sdk::create(desc);
            // One set of services per process: a host that started its own fails the test, not the run.
            if (!sdk)
                throw std::runtime_error("the physics services are started already");
            // The restitution of 0 keeps bodies made with this material from bouncing, which the
            // resting checks rely on.
            material = sdk->createMaterial(0.6f, 0.6f, 0.0f);
            scene = MakeScene(nullptr);
        }

        // Actors go before the scene they are in, and the Sdk goes last. The scene may be null if
        // a test released it early; the listed actors, the material and the Sdk must still be
        // there.
        ~SdkFixture()
        {
            for (Actor* a : actors)
                a->release();
            if (scene)
                scene->release();
            material->release();
            sdk->release();
        }

        // The caller has to release the new scene: the destructor knows only the one kept in the
        // scene member.
        Scene* MakeScene(CpuDispatcher* dispatcher, FilterShader shader = nullptr, SimulationEventCallback* events = nullptr)
        {
            SceneDesc desc;
            desc.gravity = Vec3(0, -9.81f, 0);
            desc.cpuDispatcher = dispatcher;
            desc.filterShader = shader;
            desc.simulationEventCallback = events;
            return sdk->createScene(desc);
        }

        // The shape is added before the mass is set, because the inertia is worked out from the
        // shapes. With a null scene the body stays outside any scene. Either way the fixture's
        // list takes over its release.
        RigidDynamic* Dynamic(Scene* into, const Geometry& geometry, const Vec3& at, float mass = 1.0f)
        {
            RigidDynamic* body = sdk->createRigidDynamic(Pose(at, Quat()));
            body->createShape(geometry, *material);
            setMassAndUpdateInertia(*body, mass);
            if (into)
                into->addActor(*body);
            actors.push_back(body);
            return body;
        }

        RigidStatic* Ground(Scene* into, Material* surface = nullptr)
        {
            // Centre at y = -0.5 with a half height of 0.5 puts the top face at y = 0, so a sphere
            // of radius 0.5 rests with its centre at 0.5.
            RigidStatic* ground = sdk->createRigidStatic(Pose(Vec3(0, -0.5f, 0), Quat()));
            ground->createShape(BoxGeometry(50, 0.5f, 50), surface ? *surface : *material);
            into->addActor(*ground);
            actors.push_back(ground);
            return ground;
        }

        // Each simulate is followed by its fetchResults before the next one starts. At the default
        // dt, 50 steps make one simulated second.
        void Step(Scene* s, int steps, float dt = 0.02f)
        {
            for (int i = 0; i < steps; ++i)
            {
                s->simulate(dt);
                s->fetchResults(true);
            }
        }

        Shape* FirstShape(RigidActor* actor)
        {
            Shape* shape = nullptr;
            actor->getShapes(&shape, 1);
            return shape;
        }

        // A 20-layer pyramid of unit boxes on the ground; returns a hash of every pose.
        uint64_t PyramidHash(CpuDispatcher* dispatcher, int steps, float* topHeight = nullptr)
        {
            Scene* s = MakeScene(dispatcher);
            // Marks where this run's actors begin, so the cleanup below leaves alone those the
            // test made before.
            size_t first = actors.size();
            Ground(s);
            std::vector<RigidDynamic*> boxes;
            // Layer n has 20 - n boxes, 210 in all. The lowest spans x = -9.5 to 9.5 and each one
            // above starts half a box further in, ending in a single box at x = 0, y = 19.5.
            for (int layer = 0; layer < 20; ++layer)
                for (int i = 0; i < 20 - layer; ++i)
                    boxes.push_back(Dynamic(s, BoxGeometry(0.5f, 0.5f, 0.5f),
                                            Vec3((float)i - (19 - layer) * 0.5f, 0.5f + (float)layer, 0.0f)));
            Step(s, steps);
            // Boxes are added in the order they were made, so a hash can be compared with that of
            // another run.
            StateHash hash;
            for (RigidDynamic* box : boxes)
                hash.Add(box->getGlobalPose());
            // The last box made is the single one of the top layer.
            if (topHeight)
                *topHeight = boxes.back()->getGlobalPose().p.y;
            for (size_t i = first; i < actors.size(); ++i)
                actors[i]->release();
            // Cuts the released actors off the list, or the fixture would release them a second
            // time.
            actors.resize(first);
            s->release();
            return hash.Value();
        }
    };
}

SUITE(PhysicsSdkTests)
{
    TEST_FIXTURE(SdkFixture, DroppedSphere_FallsBySemiImplicitEuler)
    {
        // v += g dt, then x += v dt: after n steps y = 10 - g dt^2 n (n + 1) / 2.
        RigidDynamic* sphere = Dynamic(scene, SphereGeometry(0.5f), Vec3(0, 10, 0));
        sphere->setAngularDamping(0.05f);
        Step(scene, 50);
        // g dt^2 is 0.003924; times 50 * 51 / 2 = 1275 that is a fall of 5.0031. The exact
        // parabola would give 5.095, far outside the tolerance, so the check pins down the
        // integration scheme.
        CHECK_CLOSE(4.9969f, sphere->getGlobalPose().p.y, 1e-4f);
        // One second of gravity in full: linear damping would leave the speed visibly smaller.
        CHECK_CLOSE(-9.81f * 0.02f * 50, sphere->getLinearVelocity().y, 1e-3f);
    }

    TEST_FIXTURE(SdkFixture, Pyramid_GivesOnePoseHash_AcrossRunsAndStepThreads)
    {
        float top = 0;
        // The first run sets the hash that the other two must meet exactly, with no tolerance for
        // rounding.
        uint64_t first = PyramidHash(nullptr, 300, &top);
        ThreadDispatcher worker;
        CHECK_EQUAL(first, PyramidHash(nullptr, 300));
        // Here each step runs on a new thread, so a result that depended on the calling thread's
        // state would show.
        CHECK_EQUAL(first, PyramidHash(&worker, 300));
        // And it still stands: the top box rests near where it was built.
        CHECK_CLOSE(19.5f, top, 0.2f);
    }

    TEST_FIXTURE(SdkFixture, RemovedActor_WakesTheBodiesItTouched_AndNoOthers)
    {
        Ground(scene);
        RigidDynamic* stacks[2][2];
        // The stacks stand 4 apart, so the unit boxes touch only within their own stack.
        for (int stack = 0; stack < 2; ++stack)
            for (int level = 0; level < 2; ++level)
                stacks[stack][level] = Dynamic(scene, BoxGeometry(0.5f, 0.5f, 0.5f),
                                               Vec3(4.0f * (float)stack, 0.5f + (float)level, 0));
        // A few steps let the scene find the contacts; the removal needs them to know whom to
        // wake.
        Step(scene, 5);
        // Put to sleep by hand, so the test does not hang on when the scene would let a resting
        // box fall asleep.
        for (auto& stack : stacks)
            for (RigidDynamic* box : stack)
                box->putToSleep();
        // The lower box of the first stack: the one above touches it and loses its support.
        RigidDynamic* removed = stacks[0][0];
        // Taken off the fixture's list before the release, which would otherwise come a second
        // time.
        actors.erase(std::find(actors.begin(), actors.end(), removed));
        removed->release();
        CHECK(!stacks[0][1]->isSleeping());
        CHECK(stacks[1][0]->isSleeping());
        CHECK(stacks[1][1]->isSleeping());
        // The box left in the air falls; the other stack stays as it was.
        const float before = stacks[0][1]->getGlobalPose().p.y;
        Step(scene, 10);
        // Ten steps of free fall make 0.003924 * 55, about 0.22, so 0.05 is a loose bound that a
        // box still asleep cannot meet.
        CHECK(stacks[0][1]->getGlobalPose().p.y < before - 0.05f);
        CHECK(stacks[1][1]->isSleeping());
    }

    TEST_FIXTURE(SdkFixture, ActorsLeavingInAnyOrder_LeaveEveryOtherBodyMoving)
    {
        // Spheres far apart, so each falls as if alone: one the world lost
        // track of would hang where it was, one it kept after leaving would
        // be stepped after its release.
        std::vector<RigidDynamic*> spheres;
        for (int i = 0; i < 40; ++i)
        {
            spheres.push_back(Dynamic(scene, SphereGeometry(0.5f), Vec3(3.0f * (float)i, 10, 0)));
            spheres.back()->setAngularDamping(0.05f);
        }
        // A kinematic switch takes a body out of the world and back in.
        for (int i : {3, 20, 39})
        {
            spheres[(size_t)i]->setRigidBodyFlag(kRigidBodyKinematic, true);
            spheres[(size_t)i]->setRigidBodyFlag(kRigidBodyKinematic, false);
        }
        // The first and last, neighbours such as 20 and 21, and some between, in no sorted order.
        // Eight of 40 leave, so 32 must fall.
        for (int i : {0, 39, 17, 5, 38, 1, 20, 21})
        {
            actors.erase(std::find(actors.begin(), actors.end(), spheres[(size_t)i]));
            spheres[(size_t)i]->release();
            spheres[(size_t)i] = nullptr;
        }
        Step(scene, 50);
        int falling = 0;
        // The same height as for a single dropped sphere after 50 steps; each sphere within the
        // tolerance adds 1.
        for (RigidDynamic* sphere : spheres)
            if (sphere != nullptr)
                falling += std::fabs(sphere->getGlobalPose().p.y - 4.9969f) < 1e-4f;
        CHECK_EQUAL(32, falling);
    }

    TEST_FIXTURE(SdkFixture, ActorsLeavingInAnyOrder_LeaveEachOtherBodyItsOwnVelocityChange_AndTheCounts)
    {
        // The scene's step reads each actor by its place in the scene's
        // list, which a removal fills with the last actor.
        const std::vector<std::vector<int>> removals = {{0}, {9}, {4}, {0, 9, 5, 1}, {8, 7, 6}};
        // In {0, 9, 5, 1} the last sphere fills the place of 0 and is then removed itself, so its
        // removal has to find it at its new place.
        for (const std::vector<int>& removed : removals)
        {
            Scene* s = MakeScene(nullptr);
            const size_t first = actors.size();
            Ground(s);
            std::vector<RigidDynamic*> spheres;
            for (int i = 0; i < 10; ++i)
                spheres.push_back(Dynamic(s, SphereGeometry(0.5f), Vec3(3.0f * (float)i, 10, 0)));
            for (int i : removed)
            {
                actors.erase(std::find(actors.begin(), actors.end(), spheres[(size_t)i]));
                spheres[(size_t)i]->release();
                spheres[(size_t)i] = nullptr;
            }
            // Sphere i gets the speed 1 + i along Z, a value no other has, so a velocity change
            // given to the wrong body shows in the position.
            for (size_t i = 0; i < spheres.size(); ++i)
                if (spheres[i] != nullptr)
                    spheres[i]->addForce(Vec3(0, 0, 1.0f + (float)i), ForceMode::VelocityChange);
            Step(s, 1);
            for (size_t i = 0; i < spheres.size(); ++i)
                if (spheres[i] != nullptr)
                    CHECK_CLOSE((1.0f + (float)i) * 0.02f, spheres[i]->getGlobalPose().p.z, 1e-5f);
            SimulationStatistics stats;
            s->getSimulationStatistics(stats);
            // With {0, 9, 5, 1} removed 6 spheres are left; the shapes are then 7, as the ground
            // brings one.
            const uint32_t left = (uint32_t)(spheres.size() - removed.size());
            CHECK_EQUAL(left, stats.nbDynamicBodies);
            CHECK_EQUAL(left, stats.nbActiveDynamicBodies);
            CHECK_EQUAL(1u, stats.nbStaticBodies);
            CHECK_EQUAL(left + 1, stats.nbShapes);
            for (size_t i = first; i < actors.size(); ++i)
                actors[i]->release();
            actors.resize(first);
            s->release();
        }
    }

    TEST_FIXTURE(SdkFixture, Memory_GoesThroughTheAllocator_SixteenAligned_AndAllComesBack)
    {
        // Ten steps with 210 boxes and the ground make plenty of allocations, and the helper
        // releases its own scene and actors again.
        PyramidHash(nullptr, 10);
        CHECK(allocator.total > 100);
        CHECK(!allocator.misaligned);
        scene->release();
        // The null keeps the fixture's destructor from releasing the scene again.
        scene = nullptr;
        material->release();
        sdk->release();
        // Has to be read before the next Sdk is made, because that one takes its blocks from the
        // same allocator.
        CHECK_EQUAL(0, allocator.live.load());
        // Leave the fixture something to release.
        SdkDesc desc;
        desc.allocator = &allocator;
        sdk = Sdk::create(desc);
        material = sdk->createMaterial(0, 0, 0);
    }

    // More bodies than any other test makes, so that the blocks every body
    // brings come from this allocator whatever ran before: some leave their
    // shape, some the scene, and all of it must come back at the release.
    TEST_FIXTURE(SdkFixture, Memory_OfThousandsOfBodies_AllComesBackOnRelease)
    {
        Ground(scene);
        std::vector<RigidDynamic*> boxes;
        // A grid 64 wide with a spacing of 2: the unit boxes leave a gap of 1 and do not touch
        // each other.
        for (int i = 0; i < 4000; ++i)
            boxes.push_back(Dynamic(scene, BoxGeometry(0.5f, 0.5f, 0.5f), Vec3(2.0f * (float)(i % 64), 0.5f, 2.0f * (float)(i / 64))));
        Step(scene, 2);
        // Every third box from index 0 loses its shape, every third from index 1 leaves the scene
        // with its shape, and the rest stay whole: 1334, 1333 and 1333 boxes.
        for (size_t i = 0; i < boxes.size(); i += 3)
            boxes[i]->detachShape(*FirstShape(boxes[i]));
        for (size_t i = 1; i < boxes.size(); i += 3)
            scene->removeActor(*boxes[i]);
        Step(scene, 2);
        // Taken while the bodies exist: it shows that blocks did come from this allocator, so the
        // 0 afterwards means they were given back.
        const long liveWithBodies = allocator.live.load();
        // The list still holds the bodies removed from the scene, so they are released here with
        // the others.
        for (Actor* a : actors)
            a->release();
        actors.clear();
        scene->release();
        scene = nullptr;
        material->release();
        sdk->release();
        CHECK(liveWithBodies > 0);
        CHECK_EQUAL(0, allocator.live.load());
        SdkDesc desc;
        desc.allocator = &allocator;
        sdk = Sdk::create(desc);
        material = sdk->createMaterial(0, 0, 0);
    }

    // Uses no fixture, because the fixture's own Sdk would make each create below fail.
    TEST(Creation_FailsOnRequest_AndForASecondSdk)
    {
        RecordingErrors errors;
        SdkDesc desc;
        desc.errorCallback = &errors;
        Sdk::setCreationFailsForTests(true);
        CHECK(Sdk::create(desc) == nullptr);
        // The switch is static and outlives the failed call, so it has to be turned off before the
        // create that should succeed.
        Sdk::setCreationFailsForTests(false);
        Sdk* sdk = Sdk::create(desc);
        REQUIRE CHECK(sdk != nullptr);
        CHECK(Sdk::create(desc) == nullptr);
        // One error from the requested failure and one from the second create while an Sdk was
        // running.
        CHECK_EQUAL(2, errors.count(kErrorInvalidOperation));
        CHECK_EQUAL(1, errors.count(kErrorDebugInfo));  // the banner of the one that started
        sdk->release();
    }

    TEST_FIXTURE(SdkFixture, Materials_ReuseFreedSlots_AndTheFirstLiveSlotIsTheDefault)
    {
        Material* b = sdk->createMaterial(1, 1, 0);
        Material* c = sdk->createMaterial(1, 1, 0);
        // The fixture's material holds slot 0, so the first one made here gets slot 1.
        CHECK_EQUAL(1u, b->getIndex());
        CHECK_EQUAL(2u, c->getIndex());
        b->release();
        Material* d = sdk->createMaterial(0.5f, 0.5f, 0);
        // The slot b gave back is taken before slot 3, which has not been used yet.
        CHECK_EQUAL(1u, d->getIndex());
        CHECK_EQUAL(3u, sdk->getNbMaterials());

        Material* first = nullptr;
        // Asks for one material from position 0 on, and gets the fixture's, which sits in the
        // lowest slot.
        CHECK_EQUAL(1u, sdk->getMaterials(&first, 1, 0));
        CHECK(first == material);
        Material* second = nullptr;
        sdk->getMaterials(&second, 1, 1);
        // d was made after c but comes before it: the list runs by slot, not by age.
        CHECK(second == d);
        c->release();
        d->release();
    }

    TEST_FIXTURE(SdkFixture, Materials_TableHoldsExactly65535)
    {
        std::vector<Material*> made;
        // Ends at the first null, and that refused call is the single error counted below. The
        // fixture's own material takes a slot too, so made holds one less than the table.
        while (Material* m = sdk->createMaterial(0, 0, 0))
            made.push_back(m);
        CHECK_EQUAL(kMaxMaterials, sdk->getNbMaterials());
        CHECK_EQUAL(1, errors.count(kErrorInvalidOperation));
        // A full table must take a material again once one slot is free: the refusal before leaves
        // no lasting mark.
        made.back()->release();
        made.back() = sdk->createMaterial(0, 0, 0);
        CHECK(made.back() != nullptr);
        for (Material* m : made)
            m->release();
    }

    TEST_FIXTURE(SdkFixture, Materials_ReleasedWhileAShapeUsesThem_LiveUntilTheShapeGoes)
    {
        Material* ice = sdk->createMaterial(0, 0, 0);
        uint32_t slot = ice->getIndex();
        RigidDynamic* body = sdk->createRigidDynamic(Pose());
        actors.push_back(body);
        Shape* shape = body->createShape(SphereGeometry(1), *ice);
        // One reference for the creator and one for the shape.
        CHECK_EQUAL(2u, ice->getReferenceCount());
        // The pointer stays valid after this call because the shape still holds its reference.
        ice->release();
        Material* held = nullptr;
        REQUIRE CHECK_EQUAL(1u, shape->getMaterials(&held, 1));
        CHECK(held == ice);
        CHECK_EQUAL(1u, ice->getReferenceCount());
        CHECK_EQUAL(2u, sdk->getNbMaterials());
        // With the shape goes the last reference, so the material leaves the table and its slot is
        // free again.
        body->detachShape(*shape);
        CHECK_EQUAL(1u, sdk->getNbMaterials());
        // Nobody keeps the pointer made here, so it is fetched back through getMaterials, past the
        // fixture's material, to be released.
        CHECK_EQUAL(slot, sdk->createMaterial(0, 0, 0)->getIndex());
        Material* again = nullptr;
        sdk->getMaterials(&again, 1, 1);
        again->release();
    }

    TEST(CombineModes_TheHigherModeOfThePairWins)
    {
        struct Case
        {
            CombineMode a, b;
            float expected;
        } cases[] = {
            {CombineMode::Average, CombineMode::Average, 0.5f},  {CombineMode::Average, CombineMode::Minimum, 0.2f},
            {CombineMode::Minimum, CombineMode::Multiply, 0.16f}, {CombineMode::Multiply, CombineMode::Average, 0.16f},
            {CombineMode::Maximum, CombineMode::Minimum, 0.8f},  {CombineMode::Average, CombineMode::Maximum, 0.8f},
        };
        for (const Case& c : cases)
        {
            CHECK_CLOSE(c.expected, combineMaterialValues(0.2f, c.a, 0.8f, c.b), 1e-6f);
            // Sides and modes swapped together: the order of the pair must not matter.
            CHECK_CLOSE(c.expected, combineMaterialValues(0.8f, c.b, 0.2f, c.a), 1e-6f);
        }
    }

    TEST_FIXTURE(SdkFixture, Contacts_UseTheCombinedDynamicFriction)
    {
        // A box sliding at 4 m/s over ground of friction 1 with its own friction 0.
        struct Case
        {
            CombineMode boxMode;
            bool disableFriction;
            bool slides;
        } cases[] = {
            {CombineMode::Minimum, false, true},   // min(0, 1) = 0
            {CombineMode::Multiply, false, true},  // 0 * 1
            {CombineMode::Average, false, false},  // 0.5
            {CombineMode::Maximum, false, false},  // 1
            {CombineMode::Maximum, true, true},    // friction disabled on either side: none
        };
        for (const Case& c : cases)
        {
            Material* rough = sdk->createMaterial(0, 1, 0);
            Material* smooth = sdk->createMaterial(5, 0, 0);  // static friction is kept, not used
            smooth->setFrictionCombineMode(c.boxMode);
            smooth->setFlag(kMaterialDisableFriction, c.disableFriction);
            // With a friction of its own and Maximum mode the box would be stopped, so its sliding
            // on can only come from the flag.
            if (c.disableFriction)
                smooth->setDynamicFriction(1);
            Scene* s = MakeScene(nullptr);
            Ground(s, rough);
            // The centre at 0.1 and a half height of 0.1 set the box right on the ground, so
            // friction acts from the start.
            RigidDynamic* box = sdk->createRigidDynamic(Pose(Vec3(0, 0.1f, 0), Quat()));
            actors.push_back(box);
            // Flat, so that friction stops it without tipping it over.
            box->createShape(BoxGeometry(0.5f, 0.1f, 0.5f), *smooth);
            setMassAndUpdateInertia(*box, 1);
            s->addActor(*box);
            box->setLinearVelocity(Vec3(4, 0, 0));
            Step(s, 25);
            // 25 steps are half a second. Friction 0.5 takes about 2.45 off the 4 m/s and friction
            // 1 would take all of it, while without friction the speed stays at 4, so 3.5 parts
            // the cases clearly.
            CHECK_EQUAL(c.slides, box->getLinearVelocity().x > 3.5f);
            // Friction may stop the box but must not drive it backwards.
            CHECK(box->getLinearVelocity().x >= -0.01f);
            // The box is the last on the list and the ground is just before it. Each is popped
            // once released, so the fixture does not release it again.
            box->release();
            actors.pop_back();
            actors.back()->release();
            actors.pop_back();
            s->release();
            rough->release();
            smooth->release();
        }
    }

    TEST_FIXTURE(SdkFixture, Reports_DiffTouchingPairsIntoFoundPersistsLost)
    {
        RecordingEvents events;
        Scene* s = MakeScene(nullptr, ReportingShader, &events);
        RigidStatic* ground = Ground(s);
        // Two shapes on one body: only the lower one touches the ground.
        RigidDynamic* body = sdk->createRigidDynamic(Pose(Vec3(0, 0.6f, 0), Quat()));
        actors.push_back(body);
        Shape* low = body->createShape(SphereGeometry(0.5f), *material);
        Shape* high = body->createShape(SphereGeometry(0.5f), *material);
        // The upper sphere's lowest point starts at 0.6 + 2 - 0.5 = 2.1, out of the ground's reach
        // for the whole test.
        high->setLocalPose(Pose(Vec3(0, 2, 0), Quat()));
        setMassAndUpdateInertia(*body, 1);
        s->addActor(*body);
        uint64_t groundId = FirstShape(ground)->getId();

        // The lower sphere starts 0.1 above the ground and falls that far in about 7 steps, which
        // leaves enough of the 20 for the persisting reports.
        Step(s, 20);
        REQUIRE CHECK(!events.events.empty());
        // Refers into the vector, so it must not be used after the clear further down.
        const Event& found = events.events[0];
        CHECK_EQUAL((uint32_t)kEventTouchFound, found.what);
        // Which shape comes first in a pair is not fixed, so either place will do.
        CHECK(found.ids[0] == low->getId() || found.ids[1] == low->getId());
        CHECK(found.ids[0] == groundId || found.ids[1] == groundId);
        CHECK(found.points >= 1 && found.points <= kMaxContactPointsPerPair);
        CHECK_EQUAL(1, events.count(false, kEventTouchFound));
        int persists = events.count(false, kEventTouchPersists);
        CHECK(persists >= 5);
        for (const Event& e : events.events)
            CHECK(e.ids[0] != high->getId() && e.ids[1] != high->getId());

        // The normal points from shape 1 to shape 0.
        bool groundFirst = found.ids[0] == groundId;
        // With the ground as shape 0 the normal points down to it, otherwise up to the sphere.
        CHECK_CLOSE(groundFirst ? -1.0f : 1.0f, found.normal.y, 1e-3f);

        // Released between steps: lost at the next fetch, marked removed.
        events.events.clear();
        body->detachShape(*low);
        Step(s, 1);
        REQUIRE CHECK_EQUAL(1u, events.events.size());
        CHECK_EQUAL((uint32_t)kEventTouchLost, events.events[0].what);
        // Which of the two flags is set depends on the side the detached shape had in the pair.
        CHECK(events.events[0].flags & (kContactPairRemovedShape0 | kContactPairRemovedShape1));
        body->release();
        actors.pop_back();
        s->release();
    }

    TEST_FIXTURE(SdkFixture, Reports_TriggersGiveEnterAndExitOnly_AndRefilteringTakesEffectNextStep)
    {
        RecordingEvents events;
        Scene* s = MakeScene(nullptr, ReportingShader, &events);
        // With a half height of 1 the zone reaches from y = 4 to y = 6, between the ball's start
        // at 8 and the ground.
        RigidStatic* zone = sdk->createRigidStatic(Pose(Vec3(0, 5, 0), Quat()));
        actors.push_back(zone);
        Shape* trigger = zone->createShape(BoxGeometry(2, 1, 2), *material, kShapeTrigger | kShapeSceneQuery);
        s->addActor(*zone);
        Ground(s);
        RigidDynamic* ball = Dynamic(s, SphereGeometry(0.25f), Vec3(0, 8, 0));
        // Two seconds, while the fall from 8 to the ground takes about 1.3, so the ball has come
        // to rest.
        Step(s, 100);
        CHECK_EQUAL(1, events.count(true, kEventTouchFound));
        CHECK_EQUAL(1, events.count(true, kEventTouchLost));
        CHECK_EQUAL(0, events.count(true, kEventTouchPersists));
        REQUIRE CHECK(events.count(true, kEventTouchFound) == 1);
        for (const Event& e : events.events)
            if (e.trigger)
                CHECK_EQUAL(trigger->getId(), e.ids[0]);
        // Its radius is 0.25, so a resting ball has its centre near that height; one held up by
        // the trigger would stay above 4.
        CHECK(ball->getGlobalPose().p.y < 0.3f);  // passed through, resting on the ground

        // Ignored: the ball sinks through the ground from the next step on.
        Shape* ballShape = FirstShape(ball);
        ballShape->setSimulationFilterData(FilterData(kIgnoreBit, 0, 0, 0));
        // A ball that fell asleep on the ground would not sink, whatever its new filter data says.
        ball->wakeUp();
        Step(s, 30);
        // 30 steps of free fall from 0.25 lead to about -1.6, so -0.5 leaves a wide margin.
        CHECK(ball->getGlobalPose().p.y < -0.5f);
        // The scene is released before its actors here, so they are taken out first; they stay on
        // the fixture's list, which releases them later.
        for (Actor* a : actors)
            if (a->getScene() == s)
                s->removeActor(*a);
        s->release();
    }

    // A kinematic body (a character controller's) crossing a static trigger,
    // a kinematic trigger crossing a static shape, and one crossing a static
    // trigger, each report their entry and exit as a dynamic body does; a
    // kinematic solid resting on static ground reports no contact at all.
    TEST_FIXTURE(SdkFixture, Reports_KinematicBodiesMeetStaticTriggersButNoStaticSolids)
    {
        const struct
        {
            bool movingTrigger;
            bool zoneTrigger;
            int crossings;
        } cases[] = {{false, true, 1}, {true, false, 1}, {true, true, 1}, {false, false, 0}};
        for (const auto& c : cases)
        {
            // Events and scene are new for each case, so the counts start from zero.
            RecordingEvents events;
            Scene* s = MakeScene(nullptr, ReportingShader, &events);
            RigidStatic* zone = sdk->createRigidStatic(Pose(Vec3(0, 1, 0), Quat()));
            actors.push_back(zone);
            zone->createShape(BoxGeometry(1, 1, 1), *material, c.zoneTrigger ? kShapeTrigger : kShapeSimulation);
            s->addActor(*zone);
            Ground(s);
            RigidDynamic* mover = sdk->createRigidDynamic(Pose(Vec3(-4, 1, 0), Quat()));
            actors.push_back(mover);
            mover->createShape(BoxGeometry(0.4f, 0.5f, 0.4f), *material,
                               c.movingTrigger ? kShapeTrigger : kShapeSimulation);
            mover->setRigidBodyFlag(kRigidBodyKinematic, true);
            s->addActor(*mover);
            // Moves from x = -4 to 4 in steps of 0.1. Half widths of 0.4 and 1 overlap while x
            // lies within 1.4 of the zone's centre, so the mover enters once and leaves once.
            for (int step = 1; step <= 80; ++step)
            {
                mover->setKinematicTarget(Pose(Vec3(-4.0f + 0.1f * step, 1, 0), Quat()));
                Step(s, 1);
            }
            CHECK_EQUAL(c.crossings, events.count(true, kEventTouchFound));
            CHECK_EQUAL(c.crossings, events.count(true, kEventTouchLost));
            // Neither the static block nor the ground touches the kinematic solid.
            CHECK_EQUAL(0, events.count(false, kEventTouchFound));
            for (Actor* a : actors)
                if (a->getScene() == s)
                    s->removeActor(*a);
            s->release();
        }
    }

    TEST_FIXTURE(SdkFixture, Reports_AShapeReleasedInAHandler_DropsItsPendingPairs)
    {
        RecordingEvents events;
        Scene* s = MakeScene(nullptr, ReportingShader, &events);
        Ground(s);
        // Both spheres hang 0.01 above the ground, close enough for the first step to report their
        // touches together.
        RigidDynamic* a = Dynamic(s, SphereGeometry(0.5f), Vec3(-2, 0.51f, 0));
        RigidDynamic* b = Dynamic(s, SphereGeometry(0.5f), Vec3(2, 0.51f, 0));
        Shape* shapes[2] = {FirstShape(a), FirstShape(b)};
        RigidDynamic* bodies[2] = {a, b};
        bool released = false;
        events.onEach = [&](const Event& e) {
            // Acts on the first found report alone; later events pass through and are merely
            // recorded.
            if (released || e.what != kEventTouchFound)
                return;
            // Whichever landed report comes first, release the other sphere's shape.
            int other = (e.ids[0] == shapes[0]->getId() || e.ids[1] == shapes[0]->getId()) ? 1 : 0;
            // Called in the middle of the reports, while the other sphere's pair is still waiting
            // for its turn.
            bodies[other]->detachShape(*shapes[other]);
            released = true;
        };
        Step(s, 1);
        CHECK(released);
        // Two spheres landed but one report came through: the pair of the detached shape was
        // dropped, not delivered with a shape that is gone.
        CHECK_EQUAL(1, events.count(false, kEventTouchFound));
        // Its lost report comes with the next fetch.
        events.events.clear();
        events.onEach = nullptr;
        Step(s, 1);
        // The loss is reported even though the found report of that pair did not reach the
        // handler.
        CHECK_EQUAL(1, events.count(false, kEventTouchLost));
        for (Actor* actor : actors)
            if (actor->getScene() == s)
                s->removeActor(*actor);
        s->release();
    }

    TEST_FIXTURE(SdkFixture, NonFiniteValues_AreRefused_AndLeaveTheActorAsItWas)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        RigidDynamic* body = Dynamic(scene, BoxGeometry(0.5f, 0.5f, 0.5f), Vec3(1, 2, 3), 2.0f);
        body->setLinearVelocity(Vec3(1, 0, 0));
        // Made kinematic because the target case needs a body that takes targets.
        RigidDynamic* mover = Dynamic(scene, SphereGeometry(0.5f), Vec3(5, 0, 0));
        mover->setRigidBodyFlag(kRigidBodyKinematic, true);

        struct Case
        {
            const char* what;
            std::function<void()> call;
        } cases[] = {
            {"pose", [&] { body->setGlobalPose(Pose(Vec3(nan, 0, 0), Quat())); }},
            {"rotation", [&] { body->setGlobalPose(Pose(Vec3(), Quat(0, inf, 0, 1))); }},
            {"velocity", [&] { body->setLinearVelocity(Vec3(0, inf, 0)); }},
            {"angular velocity", [&] { body->setAngularVelocity(Vec3(nan, 0, 0)); }},
            {"force", [&] { body->addForce(Vec3(0, 0, nan)); }},
            {"torque", [&] { body->addTorque(Vec3(inf, 0, 0), ForceMode::Impulse); }},
            {"mass", [&] { body->setMass(inf); }},
            {"inertia", [&] { body->setMassSpaceInertiaTensor(Vec3(1, nan, 1)); }},
            {"centre of mass", [&] { body->setCMassLocalPose(Pose(Vec3(nan, 0, 0), Quat())); }},
            {"target", [&] { mover->setKinematicTarget(Pose(Vec3(inf, 0, 0), Quat())); }},
        };
        for (const Case& c : cases)
        {
            size_t before = errors.seen.size();
            c.call();
            // Each refused call must report exactly once, neither silently nor twice over.
            CHECK_EQUAL(before + 1, errors.seen.size());
            if (errors.seen.size() == before + 1 && errors.seen.back().first != kErrorInvalidParameter)
                CHECK_EQUAL(c.what, errors.seen.back().second);
        }
        // Position, velocity and mass must still be those set at the top, which shows that no
        // refused call wrote part of its value.
        CHECK_CLOSE(1.0f, body->getGlobalPose().p.x, 1e-6f);
        CHECK_CLOSE(1.0f, body->getLinearVelocity().x, 1e-6f);
        CHECK_EQUAL(0.0f, body->getAngularVelocity().x);
        CHECK_EQUAL(2.0f, body->getMass());
        Pose target;
        // The refused target must not be left pending, or the next step would move the body there.
        CHECK(!mover->getKinematicTarget(target));
        // A NaN or infinity kept in the stored force or torque would reach the pose only now, when
        // the step uses it.
        Step(scene, 1);
        CHECK(std::isfinite(body->getGlobalPose().p.y));
        CHECK_CLOSE(0.0f, body->getLinearVelocity().z, 1e-6f);
    }

    TEST_FIXTURE(SdkFixture, ThinAndInvalidGeometry_AreToldApart)
    {
        RigidDynamic* body = sdk->createRigidDynamic(Pose());
        actors.push_back(body);
        // A box flattened to nothing still builds, with a debug warning; a negative one does not.
        CHECK(body->createShape(BoxGeometry(1, 1, 1.1920929e-7f), *material) != nullptr);
        CHECK_EQUAL(1, errors.count(kErrorDebugWarning));
        CHECK(body->createShape(BoxGeometry(1, -1, 1), *material) == nullptr);
        CHECK(body->createShape(CapsuleGeometry(0.5f, std::numeric_limits<float>::quiet_NaN()), *material) == nullptr);
        // The negative box and the NaN capsule give one error each; the flat box gave just the
        // warning, so one shape is left on the body.
        CHECK_EQUAL(2, errors.count(kErrorInvalidParameter));
        CHECK_EQUAL(1u, body->getNbShapes());
    }

    TEST(SameGeometry_IsTheSameKindWithEqualValues_NeverAHeightField)
    {
        // Only the pointers of meshes and fields are compared: none is read.
        auto* convex = reinterpret_cast<ConvexMesh*>(uintptr_t(0x1000));
        auto* otherConvex = reinterpret_cast<ConvexMesh*>(uintptr_t(0x2000));
        auto* triangles = reinterpret_cast<TriangleMesh*>(uintptr_t(0x3000));
        auto* field = reinterpret_cast<HeightField*>(uintptr_t(0x4000));
        ConvexMeshGeometry scaledConvex(convex);
        // Same mesh pointer, but stretched along Y: the scale has to count in the comparison.
        scaledConvex.scale.scale = Vec3(1, 2, 1);
        TriangleMeshGeometry turnedTriangles(triangles);
        // A quarter turn about Y, again on the same mesh pointer.
        turnedTriangles.scale.rotation = Quat(0, 0.70710677f, 0, 0.70710677f);
        // held stores a geometry of its own, while given refers to one of the locals below, which
        // must therefore outlive the rows.
        struct Row
        {
            const char* name;
            GeometryHolder held;
            const Geometry& given;
            bool same;
        };
        // The last extents differ by 0.0001: a comparison with a coarser tolerance would call the
        // boxes the same.
        const BoxGeometry box(0.5f, 1, 2), otherBox(0.5f, 1, 2.0001f);
        const SphereGeometry sphere(0.5f), otherSphere(0.25f);
        const CapsuleGeometry capsule(0.5f, 1), taller(0.5f, 1.5f), wider(0.6f, 1);
        const ConvexMeshGeometry convexGeometry(convex), otherConvexGeometry(otherConvex);
        const TriangleMeshGeometry triangleGeometry(triangles);
        const HeightFieldGeometry fieldGeometry(field);
        const PlaneGeometry plane;
        const Row rows[] = {
            {"box", GeometryHolder(box), box, true},
            {"box one extent apart", GeometryHolder(box), otherBox, false},
            {"sphere", GeometryHolder(sphere), sphere, true},
            {"smaller sphere", GeometryHolder(sphere), otherSphere, false},
            {"capsule", GeometryHolder(capsule), capsule, true},
            {"taller capsule", GeometryHolder(capsule), taller, false},
            {"wider capsule", GeometryHolder(capsule), wider, false},
            {"plane", GeometryHolder(plane), plane, true},
            {"convex mesh", GeometryHolder(convexGeometry), convexGeometry, true},
            {"another convex mesh", GeometryHolder(convexGeometry), otherConvexGeometry, false},
            {"convex mesh scaled", GeometryHolder(convexGeometry), scaledConvex, false},
            {"triangle mesh", GeometryHolder(triangleGeometry), triangleGeometry, true},
            {"triangle mesh turned", GeometryHolder(triangleGeometry), turnedTriangles, false},
            {"height field", GeometryHolder(fieldGeometry), fieldGeometry, false},
            {"box for a sphere", GeometryHolder(sphere), box, false},
        };
        for (const Row& row : rows)
            CHECK_EQUAL(std::string(row.name) + (row.same ? ": same" : ": changed"),
                        std::string(row.name) + (isSameGeometry(row.given, row.held) ? ": same" : ": changed"));
    }

    TEST_FIXTURE(SdkFixture, KinematicTarget_IsTheStepsVelocityAndEndPose)
    {
        RigidDynamic* mover = Dynamic(scene, BoxGeometry(0.5f, 0.5f, 0.5f), Vec3(0, 5, 0));
        mover->setRigidBodyFlag(kRigidBodyKinematic, true);
        mover->setKinematicTarget(Pose(Vec3(0.1f, 5, 0), Quat()));
        Step(scene, 1);
        CHECK_CLOSE(0.1f, mover->getGlobalPose().p.x, 1e-6f);
        // Gravity must not pull on a kinematic body: its height is the target's.
        CHECK_CLOSE(5.0f, mover->getGlobalPose().p.y, 1e-6f);
        // The way to the target over the step's time: 0.1 / 0.02 = 5.
        CHECK_CLOSE(5.0f, mover->getLinearVelocity().x, 1e-3f);
        Pose target;
        // The step uses the target up, so none is left for the next one.
        CHECK(!mover->getKinematicTarget(target));
        // Without a new target it stays, and a teleport gives it no speed.
        mover->setGlobalPose(Pose(Vec3(3, 5, 0), Quat()));
        Step(scene, 1);
        CHECK_CLOSE(3.0f, mover->getGlobalPose().p.x, 1e-6f);
        CHECK_CLOSE(0.0f, mover->getLinearVelocity().x, 1e-6f);
    }

    TEST_FIXTURE(SdkFixture, MassFromShapes_CentreAndPrincipalInertia)
    {
        RigidDynamic* body = sdk->createRigidDynamic(Pose());
        actors.push_back(body);
        Shape* a = body->createShape(BoxGeometry(0.5f, 0.5f, 0.5f), *material);
        Shape* b = body->createShape(BoxGeometry(0.5f, 0.5f, 0.5f), *material);
        a->setLocalPose(Pose(Vec3(-1, 0, 0), Quat()));
        b->setLocalPose(Pose(Vec3(1, 0, 0), Quat()));
        // A big trigger high above the cubes: if it counted, it would pull the centre far up the Y
        // axis, which the check of centre.p.y would show.
        Shape* sensor = body->createShape(SphereGeometry(5), *material, kShapeTrigger);
        sensor->setLocalPose(Pose(Vec3(0, 10, 0), Quat()));
        CHECK(setMassAndUpdateInertia(*body, 2));
        CHECK_EQUAL(2.0f, body->getMass());
        Pose centre = body->getCMassLocalPose();
        CHECK_CLOSE(0.0f, centre.p.x, 1e-5f);
        CHECK_CLOSE(0.0f, centre.p.y, 1e-5f);
        // Each unit cube: m/6 about its own axes; the pair adds m d^2 across X.
        Vec3 tensor = body->getMassSpaceInertiaTensor();
        float values[3] = {tensor.x, tensor.y, tensor.z};
        // Sorted, because the order in which the principal axes come out is not part of what is
        // tested.
        std::sort(values, values + 3);
        CHECK_CLOSE(1.0f / 3.0f, values[0], 1e-4f);
        // Each cube weighs 1 and sits 1 from the centre: twice 1/6 of their own plus twice 1 * 1^2
        // for the offset. Along X the offset adds nothing, which leaves 1/3.
        CHECK_CLOSE(1.0f / 3.0f + 2.0f, values[1], 1e-4f);
        CHECK_CLOSE(1.0f / 3.0f + 2.0f, values[2], 1e-4f);
        // A given centre stays; only triggers left: the neutral distribution.
        Vec3 at(0.5f, 0, 0);
        setMassAndUpdateInertia(*body, 2, &at);
        CHECK_CLOSE(0.5f, body->getCMassLocalPose().p.x, 1e-5f);
        body->detachShape(*a);
        body->detachShape(*b);
        // With the cubes gone only the trigger is left, which does not count: the given mass of 3
        // is kept, the centre returns to the origin and the inertia becomes 1 on each axis.
        setMassAndUpdateInertia(*body, 3);
        CHECK_CLOSE(0.0f, body->getCMassLocalPose().p.x, 1e-6f);
        CHECK_EQUAL(1.0f, body->getMassSpaceInertiaTensor().y);
        CHECK_EQUAL(3.0f, body->getMass());
    }
}

/*
 * Runs vehicles in a small physics scene and checks suspension, driving, wheel rays and the
 * bookkeeping of the vehicle list. The fixture owns the scene, a ground box, the bodies and the
 * vehicles, and hands the list one result array per vehicle, which the tests read after an update.
 * In each step the list is updated before the scene is simulated. A tyre function with a simple
 * capped curve stands in for a tyre model.
 */
#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "Platform/PhysicsSdk/PhysicsSdk.h"

using namespace physicssdk;

namespace
{
    // Forward and sideways tyre: force per unit load grows linearly with slip
    // up to 1 at slip 0.5, then stays; enough to drive and hold a body.
    TireForceOutput LinearTestTyre(const void*, float longitudinalSlip, float lateralSlip, float radius, float load)
    {
        // Slip 0.25 gives 0.5 and slip 2 gives 1, so the force never exceeds the wheel load.
        auto curve = [](float s) { return s > 0.5f ? 1.0f : (s < -0.5f ? -1.0f : s * 2.0f); };
        TireForceOutput out;
        out.longitudinalForce = curve(longitudinalSlip) * load;
        // Negated so that the sideways force opposes the slip, while the forward force takes the
        // sign of its slip.
        out.lateralForce = -curve(lateralSlip) * load;
        // The reaction on the wheel: a forward push on the body slows the wheel's spin.
        out.wheelTorque = -radius * out.longitudinalForce;
        return out;
    }

    // Drops one chosen shape before the hit is considered and lets every other one block. With
    // `rejected` left null, no real shape is dropped.
    struct RejectShapeFilter : QueryFilterCallback
    {
        const Shape* rejected = nullptr;
        QueryHitType preFilter(const FilterData&, const Shape* shape, const RigidActor*, uint32_t&) override
        {
            return shape == rejected ? QueryHitType::None : QueryHitType::Block;
        }
        QueryHitType postFilter(const FilterData&, const QueryHit&) override { return QueryHitType::Block; }
    };

    // Owns everything a vehicle test needs. The helpers record what they create in `actors` and
    // `vehicles`, and the destructor releases it, so a test never releases a body or vehicle
    // itself, not even one it removed from the list.
    struct VehicleSceneFixture
    {
        Sdk* sdk = nullptr;
        Material* material = nullptr;
        Scene* scene = nullptr;
        Shape* ground = nullptr;
        VehicleList* list = nullptr;
        std::vector<Actor*> actors;
        std::vector<VehicleNoDrive*> vehicles;
        std::vector<std::vector<WheelQueryResult>> results;

        VehicleSceneFixture()
        {
            // A null result throws, since every later line of the fixture needs the SDK.
            sdk = Sdk::create(SdkDesc());
            if (!sdk)
                throw std::runtime_error("the physics services are started already");
            material = sdk->createMaterial(0.5f, 0.5f, 0.0f);
            scene = sdk->createScene(SceneDesc());
            scene->setGravity(Vec3(0, -9.81f, 0));
            list = new VehicleList(*scene);
            // Centre at -1 with half height 1 puts the top of the ground at y = 0, the level the
            // other heights in these tests are counted from.
            ground = StaticBox(Vec3(0, -1, 0), Vec3(100, 1, 100));
            // The list keeps writing into the inner arrays, so they must stay in place while
            // vehicles are added. Up to 64 vehicles fit without the outer vector reallocating.
            results.reserve(64);
        }
        ~VehicleSceneFixture()
        {
            // Torn down from user to used: the list that refers to vehicles and scene first, then
            // the vehicles, their actors, the scene, the material and finally the SDK.
            delete list;
            for (VehicleNoDrive* v : vehicles)
                v->free();
            for (Actor* a : actors)
                a->release();
            scene->release();
            material->release();
            sdk->release();
        }

        // Returns the shape and not the actor, because tests compare contact shapes and edit the
        // shape's filter data.
        Shape* StaticBox(const Vec3& at, const Vec3& half, uint32_t flags = kShapeSimulation | kShapeSceneQuery)
        {
            RigidStatic* actor = sdk->createRigidStatic(Pose(at, Quat()));
            Shape* shape = actor->createShape(BoxGeometry(half), *material, flags);
            scene->addActor(*actor);
            actors.push_back(actor);
            return shape;
        }

        RigidDynamic* Body(const Vec3& at, const Vec3& half, float mass)
        {
            RigidDynamic* body = sdk->createRigidDynamic(Pose(at, Quat()));
            body->createShape(BoxGeometry(half), *material);
            // Set once the box is attached, so that the inertia update has a shape to work from.
            setMassAndUpdateInertia(*body, mass);
            scene->addActor(*body);
            actors.push_back(body);
            return body;
        }

        // Wheels at `offsets` from the centre of mass (the rest centres), each
        // with travel 0.3 split evenly about the rest position.
        VehicleNoDrive* Vehicle(RigidDynamic& body, const std::vector<Vec3>& offsets, bool sprungMasses = true)
        {
            const uint32_t n = uint32_t(offsets.size());
            VehicleNoDrive* v = VehicleNoDrive::allocate(n);
            // Even shares are the starting point and stay in use when the caller turns the
            // computed sprung masses off.
            std::vector<float> masses(n, body.getMass() / float(n));
            // The offsets are already relative to the centre of mass, so the centre passed in is
            // the default vector. Gravity axis 1 is Y, as in the scene.
            if (sprungMasses)
                computeSprungMasses(n, offsets.data(), Vec3(), body.getMass(), 1, masses.data());
            for (uint32_t i = 0; i < n; ++i)
            {
                VehicleWheelData& d = v->wheelData(i);
                d.wheelCentreOffset = offsets[i];
                // Both force points lie one wheel radius, 0.4, below the wheel centre, which is
                // where the tyre meets the ground at rest.
                d.suspForceAppPointOffset = d.tireForceAppPointOffset = Vec3(offsets[i].x, offsets[i].y - 0.4f, offsets[i].z);
                d.maxCompression = 0.15f;
                d.maxDroop = 0.15f;
                d.radius = 0.4f;
                d.sprungMass = masses[i];
                // The second word is 1 + i, so even slot 0 differs from the default filter data,
                // which another test uses to switch a slot off.
                v->setSceneQueryFilterData(i, FilterData(0, 1 + i, 0, 0));
            }
            // Comes after the loop, so that setup sees the finished data of all wheels.
            v->setup(body);
            v->setTireForceFunction(&LinearTestTyre);
            vehicles.push_back(v);
            // The result array has to exist before the vehicle joins the list, which is given its
            // address.
            results.emplace_back(n);
            list->addVehicle(*v, results.back().data());
            return v;
        }

        void Step(int count, float dt = 1.0f / 50.0f)
        {
            for (int i = 0; i < count; ++i)
            {
                // Updating first lets the suspension and tyre forces act in the step that follows.
                // Reading the results at the end completes one step before the next begins.
                list->update(dt);
                scene->simulate(dt);
                scene->fetchResults(true);
            }
        }
    };

    // With these offsets and radius 0.4 a body rests at y = 0.7, where the wheel centres are at
    // 0.4. Bodies started at 0.9 therefore drop by 0.2.
    const std::vector<Vec3> kFourCorners = {Vec3(-0.8f, -0.3f, 1.5f), Vec3(0.8f, -0.3f, 1.5f), Vec3(-0.8f, -0.3f, -1.5f),
                                            Vec3(0.8f, -0.3f, -1.5f)};
}

SUITE(PhysicsVehicleTests)
{
    TEST(SlotCountsAndSubStepsAreBounded)
    {
        CHECK(VehicleNoDrive::allocate(0) == nullptr);
        CHECK(VehicleNoDrive::allocate(kMaxVehicleWheels + 1) == nullptr);
        VehicleNoDrive* v = VehicleNoDrive::allocate(kMaxVehicleWheels);
        REQUIRE CHECK(v != nullptr);
        // The default is five sub-steps at low speed and one at high speed. A speed of -6 gives
        // one, so the magnitude counts and not the sign.
        CHECK_EQUAL(5u, v->getSubStepCount(1.0f));
        CHECK_EQUAL(1u, v->getSubStepCount(-6.0f));
        // A zero threshold and a zero count on either side are each refused; the defaults read
        // back afterwards show that a refusal changes nothing.
        CHECK(!v->setSubStepCount(0.0f, 1, 1));
        CHECK(!v->setSubStepCount(1.0f, 0, 1));
        CHECK(!v->setSubStepCount(1.0f, 1, 0));
        CHECK_EQUAL(5u, v->getSubStepCount(1.0f));
        CHECK(v->setSubStepCount(2.0f, 3, 2));
        // With the threshold at 2, speed 1 takes the first count, 3, and speed 2.5 the second, 2.
        CHECK_EQUAL(3u, v->getSubStepCount(1.0f));
        CHECK_EQUAL(2u, v->getSubStepCount(2.5f));
        // A torque that is not a number is not stored, so the slot still reads zero.
        v->setDriveTorque(3, NAN);
        CHECK_EQUAL(0.0f, v->getDriveTorque(3));
        v->free();
    }

    TEST_FIXTURE(VehicleSceneFixture, LightAndHeavyBoxesRestWithEveryWheelAtItsRestPosition)
    {
        const float masses[] = {500.0f, 1500.0f};
        for (float mass : masses)
        {
            // The mass also sets the position: 500 lands at x = 5 and 1500 at x = 15, far enough
            // apart for boxes two wide.
            RigidDynamic* body = Body(Vec3(mass / 100.0f, 0.9f, 0), Vec3(1.0f, 0.25f, 2.0f), mass);
            Vehicle(*body, kFourCorners);
        }
        // 150 steps of 1/50 are three seconds, time for the springs to come to rest.
        Step(150);
        for (uint32_t v = 0; v < 2; ++v)
        {
            CHECK_CLOSE(masses[v] / 4.0f, vehicles[v]->wheelData(0).sprungMass, 0.5f);
            float carried = 0.0f;
            for (uint32_t i = 0; i < 4; ++i)
            {
                const WheelQueryResult& r = results[v][i];
                CHECK(!r.isInAir);
                // Zero jounce for both masses shows that the spring's rest load follows the sprung
                // mass. The heavier body does not sink deeper.
                CHECK_CLOSE(0.0f, r.suspJounce, 0.005f);
                carried += r.suspSpringForce;
            }
            // At rest the four springs together carry the weight: 14715 for the heavy box, with
            // one percent allowed.
            CHECK_CLOSE(masses[v] * 9.81f, carried, masses[v] * 9.81f * 0.01f);
            CHECK(std::fabs(vehicles[v]->getRigidDynamicActor()->getLinearVelocity().y) < 0.01f);
        }
    }

    TEST_FIXTURE(VehicleSceneFixture, HeavyBoxSettlesOnItsSpringsThenDrivesAndBrakes)
    {
        // The wheel rays start inside the box: only the vehicle tag keeps them off it.
        RigidDynamic* body = Body(Vec3(0, 0.9f, 0), Vec3(1.0f, 0.25f, 2.0f), 1500.0f);
        VehicleNoDrive* v = Vehicle(*body, kFourCorners);
        Step(150);
        for (uint32_t i = 0; i < 4; ++i)
        {
            const WheelQueryResult& r = results[0][i];
            CHECK(!r.isInAir);
            CHECK(r.tireContactShape == ground);
        }
        CHECK(std::fabs(body->getLinearVelocity().y) < 0.01f);

        // Four torques of 400 at radius 0.4 push with about 4000, some 2.7 per second squared for
        // 1500. Two seconds then cover about five units, so the limits below leave a wide margin.
        for (uint32_t i = 0; i < 4; ++i)
            v->setDriveTorque(i, 400.0f);
        Step(100);
        const float driven = body->getGlobalPose().p.z;
        CHECK(driven > 1.0f);
        CHECK(body->getLinearVelocity().z > 1.0f);
        CHECK(v->getWheelRotationSpeed(0) > 0.0f);

        for (uint32_t i = 0; i < 4; ++i)
        {
            // The drive torque is cleared along with braking; otherwise the two would work against
            // each other.
            v->setDriveTorque(i, 0.0f);
            v->setBrakeTorque(i, 1500.0f);
        }
        Step(200);
        CHECK(std::fabs(body->getLinearVelocity().z) < 0.05f);
        // Compared exactly: a braked wheel has to stop dead, while the body may still creep a
        // little.
        CHECK_EQUAL(0.0f, v->getWheelRotationSpeed(0));
    }

    // One row per reason a wheel ray may or may not stop at the slab, with the shape it should
    // report instead.
    struct RayCase
    {
        const char* what;
        uint32_t obstacleFlags;
        uint32_t obstacleWord2;
        bool wheelEnabled;
        bool extraRejects;
        int expected;  // 0 nothing, 1 the obstacle, 2 the ground
    };

    TEST_FIXTURE(VehicleSceneFixture, WheelRaysSkipTriggersExcludedPairsAndDisabledSlots)
    {
        const RayCase cases[] = {
            {"plain obstacle", kShapeSimulation | kShapeSceneQuery, 0, true, false, 1},
            {"trigger", kShapeTrigger | kShapeSceneQuery, 0, true, false, 2},
            {"marked not to be stood on", kShapeSimulation | kShapeSceneQuery, 16, true, false, 2},
            {"rejected by the engine's filter", kShapeSimulation | kShapeSceneQuery, 0, true, true, 2},
            {"disabled slot", kShapeSimulation | kShapeSceneQuery, 0, false, false, 0},
        };
        RejectShapeFilter extra;
        // Set once for all cases; the loop only changes which shape it rejects.
        list->setWheelRayFilter(&extra);
        float x = 0.0f;
        for (const RayCase& c : cases)
        {
            x += 10.0f;
            // Ground top at 0, a slab at 0.2 right under the wheel's rest.
            Shape* obstacle = StaticBox(Vec3(x, 0.2f, 0), Vec3(0.5f, 0.05f, 0.5f), c.obstacleFlags);
            // Only the third word is replaced, so the other words keep what the shape was created
            // with.
            FilterData data = obstacle->getQueryFilterData();
            data.word2 = c.obstacleWord2;
            obstacle->setQueryFilterData(data);
            extra.rejected = c.extraRejects ? obstacle : nullptr;
            // The wheel centre is at 0.5. At full droop the wheel reaches 0.5 - 0.15 - 0.4 =
            // -0.05, just below the ground top, so the ray finds the ground once the slab is
            // skipped.
            RigidDynamic* body = Body(Vec3(x, 0.8f, 0), Vec3(0.3f, 0.1f, 0.3f), 100.0f);
            body->setActorFlag(kActorDisableGravity, true);
            VehicleNoDrive* v = Vehicle(*body, {Vec3(0, -0.3f, 0)});
            // Has to follow `Vehicle`, which fills in the slot's filter data, and precede the
            // update that casts the ray.
            if (!c.wheelEnabled)
                v->setSceneQueryFilterData(0, FilterData());
            list->update(1.0f / 50.0f);
            const WheelQueryResult& r = results.back()[0];
            const Shape* want = c.expected == 1 ? obstacle : (c.expected == 2 ? ground : nullptr);
            CHECK(r.tireContactShape == want);
            // A failed check does not say which row it belongs to, so the name is printed.
            if (r.tireContactShape != want)
                printf("case: %s\n", c.what);
        }
    }

    TEST_FIXTURE(VehicleSceneFixture, RemovingAVehicleMovesTheLastIntoTheGapWithItsTag)
    {
        RigidDynamic* a = Body(Vec3(0, 1, 0), Vec3(0.5f, 0.1f, 0.5f), 10.0f);
        RigidDynamic* b = Body(Vec3(5, 1, 0), Vec3(0.5f, 0.1f, 0.5f), 10.0f);
        RigidDynamic* c = Body(Vec3(10, 1, 0), Vec3(0.5f, 0.1f, 0.5f), 10.0f);
        Vehicle(*a, {Vec3()});
        Vehicle(*b, {Vec3()});
        VehicleNoDrive* third = Vehicle(*c, {Vec3()});
        list->update(1.0f / 50.0f);
        Shape* shape = nullptr;
        c->getShapes(&shape, 1);
        // The upper half of the third word holds the list index plus one: the third vehicle has
        // index 2 and so tag 3. The lower half is masked off, as shapes carry other marks there.
        CHECK_EQUAL(3u << 16, shape->getQueryFilterData().word2 & 0xFFFF0000u);
        CHECK_EQUAL(3u << 16, third->getSceneQueryFilterData(0).word2);

        // Removal fills the gap with the last vehicle and returns it, so a caller that stores
        // indices knows whose index changed.
        CHECK(list->removeVehicle(0) == third);
        CHECK_EQUAL(2u, list->size());
        CHECK(list->vehicle(0) == third);
        CHECK(list->removeVehicle(1) == nullptr);  // the last one: nothing moves
        list->update(1.0f / 50.0f);
        // Now at index 0, the vehicle has tag 1 on both its shape and its wheel. If they differed,
        // its rays could hit its own body.
        CHECK_EQUAL(1u << 16, shape->getQueryFilterData().word2 & 0xFFFF0000u);
        CHECK_EQUAL(1u << 16, third->getSceneQueryFilterData(0).word2);
        // An index past the end is refused with null, the same answer as when nothing moves.
        CHECK(list->removeVehicle(7) == nullptr);
    }

    TEST_FIXTURE(VehicleSceneFixture, RayBufferGrowsOnlyPastItsCapacity)
    {
        CHECK_EQUAL(128u, list->rayCapacity());
        // Each one-wheel vehicle counts as four rays, so 32 of them fill the 128 places exactly
        // and the buffer must not grow yet.
        for (int i = 0; i < 32; ++i)
            Vehicle(*Body(Vec3(float(i) * 3.0f, 1, 0), Vec3(0.5f, 0.1f, 0.5f), 10.0f), {Vec3()});
        list->update(1.0f / 50.0f);
        CHECK_EQUAL(128u, list->wheelCountForRays());
        CHECK_EQUAL(128u, list->rayCapacity());
        Vehicle(*Body(Vec3(0, 1, 10), Vec3(0.5f, 0.1f, 0.5f), 10.0f), {Vec3()});
        // The count rises when the vehicle is added, the capacity only with the next update: 132
        // rays are needed and 164 places are there afterwards, 32 to spare.
        CHECK_EQUAL(132u, list->wheelCountForRays());
        list->update(1.0f / 50.0f);
        CHECK_EQUAL(164u, list->rayCapacity());
    }

    TEST_FIXTURE(VehicleSceneFixture, AGoneShapeLeavesItsWheelsInTheAir)
    {
        RigidDynamic* body = Body(Vec3(0, 0.8f, 0), Vec3(0.5f, 0.1f, 0.5f), 10.0f);
        Vehicle(*body, {Vec3(0, -0.3f, 0)});
        list->update(1.0f / 50.0f);
        // A reference into the array the list writes to, so the reset shows through it without
        // another update.
        WheelQueryResult& r = results[0][0];
        REQUIRE CHECK(r.tireContactShape == ground);
        list->resetQueriesTouchingShape(*ground);
        CHECK(r.tireContactShape == nullptr);
        CHECK(r.tireContactActor == nullptr);
        CHECK(r.isInAir);
    }
}

#include <UnitTest++/UnitTest++.h>
#include "Platform/PhysicsSdk/Vehicle.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/ColliderTestFixture.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/Vehicles.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cmath>
#include <string>
#include <vector>

namespace
{
    const Vector3f kCorners[4] = {Vector3f(-0.8F, -0.3F, 1.5F), Vector3f(0.8F, -0.3F, 1.5F), Vector3f(-0.8F, -0.3F, -1.5F),
                                  Vector3f(0.8F, -0.3F, -1.5F)};

    // A box body over a ground plane whose top is at y = 0.
    struct WheelFixture : ColliderTestFixture
    {
        WheelFixture()
        {
            ground = &NewObject("Ground", Vector3f(0, -1, 0), nullptr, "BoxCollider", nullptr);
            ground->GetTransformPtr()->SetLocalScale(Vector3f(100, 2, 100));
        }

        Norvo::GameObject& NewCar(const Vector3f& at = Vector3f(0, 1, 0), float boxHeight = 0.5F)
        {
            Norvo::GameObject& car = NewObject("Car", at, nullptr, "Rigidbody", "BoxCollider", nullptr);
            Get<BoxCollider>(car).SetSize(Vector3f(2, boxHeight, 4));
            return car;
        }
        WheelCollider& NewWheel(Norvo::GameObject& car, const Vector3f& local)
        {
            Vector3f at = car.GetTransformPtr()->TransformPoint(local);
            Norvo::GameObject& wheel = NewObject("Wheel", at, &car, "WheelCollider", nullptr);
            WheelCollider& collider = Get<WheelCollider>(wheel);
            collider.SetRadius(0.4F);
            return collider;
        }
        std::vector<WheelCollider*> FourWheels(Norvo::GameObject& car)
        {
            std::vector<WheelCollider*> wheels;
            for (const Vector3f& corner : kCorners)
                wheels.push_back(&NewWheel(car, corner));
            return wheels;
        }
        static bool LogHas(logtest::LogCapture& capture, const char* text)
        {
            return capture.Text().find(text) != std::string::npos;
        }
        static int LinesWith(logtest::LogCapture& capture, const char* text)
        {
            int count = 0;
            for (const logtest::CapturedLine& line : capture.Lines())
                count += line.text.find(text) != std::string::npos ? 1 : 0;
            return count;
        }

        Norvo::GameObject* ground = nullptr;
    };
}

SUITE(WheelColliderTests)
{
    TEST_FIXTURE(WheelFixture, FourWheels_FormOneVehicleAndAFreedSlotIsReused)
    {
        Norvo::GameObject& car = NewCar();
        Rigidbody& body = Get<Rigidbody>(car);
        std::vector<WheelCollider*> wheels = FourWheels(car);
        REQUIRE CHECK(body.GetVehicle() != nullptr);
        CHECK_EQUAL(4u, body.GetVehicle()->getNbWheels());
        CHECK_EQUAL(1u, GetVehicleCount());
        for (int i = 0; i < 4; ++i)
        {
            CHECK_EQUAL(i, wheels[i]->GetWheelIndex());
            CHECK(wheels[i]->GetRigidbody() == &body);
        }

        physicssdk::VehicleNoDrive* vehicle = body.GetVehicle();
        wheels[1]->SetEnabled(false);
        CHECK_EQUAL(-1, wheels[1]->GetWheelIndex());
        CHECK(wheels[1]->GetRigidbody() == nullptr);
        CHECK(vehicle->isWheelDisabled(1));
        wheels[1]->SetEnabled(true);
        CHECK_EQUAL(1, wheels[1]->GetWheelIndex());
        CHECK(body.GetVehicle() == vehicle);

        // A fifth wheel rebuilds the vehicle; the others keep slot and spin.
        body.GetVehicle()->setWheelRotationSpeed(2, 3.0F);
        WheelCollider& fifth = NewWheel(car, Vector3f(0, -0.3F, 0));
        CHECK_EQUAL(4, fifth.GetWheelIndex());
        CHECK_EQUAL(5u, body.GetVehicle()->getNbWheels());
        CHECK_EQUAL(2, wheels[2]->GetWheelIndex());
        CHECK_CLOSE(3.0F, body.GetVehicle()->getWheelRotationSpeed(2), 1e-6F);
        CHECK_EQUAL(1u, GetVehicleCount());

        // The last wheel to leave frees the vehicle.
        for (WheelCollider* wheel : wheels)
            wheel->SetEnabled(false);
        fifth.SetEnabled(false);
        CHECK(body.GetVehicle() == nullptr);
        CHECK_EQUAL(-1, body.GetVehicleIndex());
        CHECK_EQUAL(0u, GetVehicleCount());
    }

    TEST_FIXTURE(WheelFixture, CreationFailures_LogAndLeaveTheWheelOut)
    {
        {
            logtest::LogCapture capture;
            Norvo::GameObject& loose = NewObject("Loose", Vector3f(5, 1, 0), nullptr, "WheelCollider", nullptr);
            CHECK(LogHas(capture, "WheelCollider requires an attached Rigidbody to function."));
            CHECK_EQUAL(-1, Get<WheelCollider>(loose).GetWheelIndex());
            CHECK(!Get<WheelCollider>(loose).IsInitialized());
        }
        Norvo::GameObject& car = NewCar();
        std::vector<WheelCollider*> wheels;
        for (int i = 0; i < 20; ++i)
            wheels.push_back(&NewWheel(car, Vector3f(float(i) * 0.1F - 1.0F, -0.3F, 0)));
        logtest::LogCapture capture;
        WheelCollider& extra = NewWheel(car, Vector3f(0, -0.3F, 1));
        // One add, one error.
        const char* kFull = "Could not create wheel collider.  Maximum number of wheels per actor is 20.";
        CHECK_EQUAL(1, LinesWith(capture, kFull));
        CHECK_EQUAL(-1, extra.GetWheelIndex());
        CHECK_EQUAL(19, wheels[19]->GetWheelIndex());
        // Enabling it again is a new attempt, refused and logged once more.
        extra.SetEnabled(false);
        extra.SetEnabled(true);
        CHECK_EQUAL(2, LinesWith(capture, kFull));
        CHECK_EQUAL(-1, extra.GetWheelIndex());
        // Not initialised: drive calls do nothing, getters answer 0.
        extra.SetMotorTorque(100.0F);
        extra.SetSteerAngle(30.0F);
        CHECK_EQUAL(0.0F, extra.GetMotorTorque());
        CHECK_EQUAL(0.0F, extra.GetSteerAngle());
        CHECK_EQUAL(0.0F, extra.GetSprungMass());
    }

    TEST_FIXTURE(WheelFixture, SteerRpmAndSubsteps_FollowTheirRules)
    {
        Norvo::GameObject& car = NewCar();
        WheelCollider& wheel = NewWheel(car, kCorners[0]);
        const struct
        {
            float set, expected;
        } kSteer[] = {{400.0F, 360.0F}, {-400.0F, -360.0F}, {0.000001F, 0.0F}, {NAN, 0.0F}, {30.0F, 30.0F}};
        for (const auto& row : kSteer)
        {
            wheel.SetSteerAngle(row.set);
            CHECK_CLOSE(row.expected, wheel.GetSteerAngle(), 1e-3F);
        }
        Get<Rigidbody>(car).GetVehicle()->setWheelRotationSpeed(0, 2.0F * 3.14159265F);
        CHECK_CLOSE(60.0F, wheel.GetRpm(), 1e-3F);

        logtest::LogCapture capture;
        wheel.ConfigureVehicleSubsteps(0.0F, 1, 1);
        CHECK(LogHas(capture, "Invalid configuration of vehicle substeps."));
        wheel.ConfigureVehicleSubsteps(5.0F, 10, 3);
        CHECK_EQUAL(10u, Get<Rigidbody>(car).GetVehicle()->getSubStepCount(0.0F));
    }

    TEST_FIXTURE(WheelFixture, LightAndHeavyCars_RestWithEveryWheelAtItsSpringTarget)
    {
        const float masses[] = {500.0F, 1500.0F};
        Norvo::GameObject* cars[2] = {};
        std::vector<WheelCollider*> wheels[2];
        for (int c = 0; c < 2; ++c)
        {
            cars[c] = &NewCar(Vector3f(float(c) * 10.0F, 1, 0));
            wheels[c] = FourWheels(*cars[c]);
            Get<Rigidbody>(*cars[c]).SetMass(masses[c]);
        }
        Step(150);
        for (int c = 0; c < 2; ++c)
        {
            Rigidbody& body = Get<Rigidbody>(*cars[c]);
            physicssdk::WheelQueryResult* results = body.GetVehicleData();
            for (int i = 0; i < 4; ++i)
            {
                WheelCollider& wheel = *wheels[c][i];
                CHECK_CLOSE(masses[c] / 4.0F, wheel.GetSprungMass(), 0.5F);
                CHECK(wheel.IsGrounded());
                CHECK_CLOSE(0.0F, results[i].suspJounce, 0.005F);
                // At rest the wheel hangs (1 - target) of its travel below its centre.
                Vector3f position;
                Quaternionf rotation;
                wheel.GetWorldPose(position, rotation);
                const Vector3f centre = cars[c]->GetTransformPtr()->TransformPoint(kCorners[i]);
                const float restDrop = (1.0F - wheel.GetSuspensionSpring().targetPosition) * wheel.GetSuspensionDistance();
                CHECK_CLOSE(centre.y - restDrop, position.y, 0.005F);
            }
            CHECK(std::fabs(body.GetVelocity().y) < 0.01F);
        }
    }

    // Reset takes the body back to a mass of 1, its hand-set inertia or not: the wheels carry that mass.
    TEST_FIXTURE(WheelFixture, ResetBody_WheelsCarryItsNewMass)
    {
        const bool handSetInertia[] = {false, true};
        for (bool handSet : handSetInertia)
        {
            Norvo::GameObject& car = NewCar(Vector3f(handSet ? 10.0F : -10.0F, 1, 0));
            Rigidbody& body = Get<Rigidbody>(car);
            std::vector<WheelCollider*> wheels = FourWheels(car);
            body.SetMass(1500.0F);
            if (handSet)
                body.SetInertiaTensor(Vector3f(900, 1000, 300));
            body.Reset();
            float carried = 0.0F;
            for (WheelCollider* wheel : wheels)
                carried += wheel->GetSprungMass();
            CHECK_CLOSE(1.0F, carried, 1e-3F);
        }
    }

    TEST_FIXTURE(WheelFixture, HeavyBox_SettlesOnItsWheelsThenDrivesAndBrakes)
    {
        Norvo::GameObject& car = NewCar();
        Rigidbody& body = Get<Rigidbody>(car);
        std::vector<WheelCollider*> wheels = FourWheels(car);
        body.SetMass(1500.0F);

        Step(150);
        for (int i = 0; i < 4; ++i)
        {
            CHECK(wheels[i]->IsGrounded());
            WheelHit hit;
            REQUIRE CHECK(wheels[i]->GetGroundHit(hit));
            CHECK(hit.collider == &Get<BoxCollider>(*ground));
            CHECK_CLOSE(1.0F, hit.normal.y, 1e-3F);
        }
        CHECK(std::fabs(body.GetVelocity().y) < 0.01F);

        for (WheelCollider* wheel : wheels)
            wheel->SetMotorTorque(600.0F);
        Step(100);
        const float driven = body.GetVelocity().z;
        CHECK(driven > 1.0F);
        CHECK(wheels[0]->GetRpm() > 0.0F);

        for (WheelCollider* wheel : wheels)
        {
            wheel->SetMotorTorque(0.0F);
            wheel->SetBrakeTorque(1500.0F);
        }
        Step(250);
        CHECK(std::fabs(body.GetVelocity().z) < 0.05F);

        // The pose follows the body: a wheel sits below its own corner.
        Vector3f position(9, 9, 9);
        Quaternionf rotation;
        wheels[0]->GetWorldPose(position, rotation);
        Vector3f corner = car.GetTransformPtr()->TransformPoint(kCorners[0]);
        CHECK_CLOSE(corner.x, position.x, 1e-3F);
        CHECK(position.y < corner.y);
    }

    TEST_FIXTURE(WheelFixture, WheelRays_SkipTheirOwnBodyTriggersAndExcludedLayers)
    {
        // A tall body box encloses the rays: they must still find the ground.
        Norvo::GameObject& car = NewCar(Vector3f(0, 1, 0), 3.0F);
        WheelCollider& wheel = NewWheel(car, kCorners[0]);
        Get<Rigidbody>(car).SetIsKinematic(true);
        Step(1);
        WheelHit hit;
        REQUIRE CHECK(wheel.GetGroundHit(hit));
        CHECK(hit.collider == &Get<BoxCollider>(*ground));

        Get<BoxCollider>(*ground).SetIsTrigger(true);
        Step(1);
        CHECK(!wheel.IsGrounded());
        CHECK(!wheel.GetGroundHit(hit));

        Get<BoxCollider>(*ground).SetIsTrigger(false);
        Step(1);
        CHECK(wheel.IsGrounded());
        ground->SetLayer(9);
        wheel.GetGameObjectPtr()->SetLayer(10);
        GetPhysicsManager().IgnoreCollision(9, 10, true);
        Step(1);
        CHECK(!wheel.IsGrounded());
        GetPhysicsManager().IgnoreCollision(9, 10, false);
    }

    TEST_FIXTURE(WheelFixture, DestroyedGround_LeavesTheWheelInTheAir)
    {
        Norvo::GameObject& car = NewCar();
        WheelCollider& wheel = NewWheel(car, kCorners[0]);
        Get<Rigidbody>(car).SetIsKinematic(true);
        Step(1);
        REQUIRE CHECK(wheel.IsGrounded());
        Get<BoxCollider>(*ground).SetEnabled(false);
        CHECK(!wheel.IsGrounded());
        WheelHit hit;
        CHECK(!wheel.GetGroundHit(hit));
    }

    TEST_FIXTURE(WheelFixture, Setters_ClampStoreAndReachTheVehicle)
    {
        Norvo::GameObject& car = NewCar();
        WheelCollider& wheel = NewWheel(car, kCorners[0]);
        const physicssdk::VehicleWheelData& data = Get<Rigidbody>(car).GetVehicle()->wheelData(0);
        wheel.SetMass(0.0F);
        CHECK_EQUAL(1e-5F, wheel.GetMass());
        wheel.SetWheelDampingRate(0.0F);
        CHECK_EQUAL(0.001F, wheel.GetWheelDampingRate());
        CHECK_EQUAL(0.001F, data.dampingRate);
        wheel.SetMass(20.0F);
        CHECK_CLOSE(0.5F * 20.0F * 0.16F, data.moi, 1e-4F);
        JointSpring spring;
        spring.spring = 1000.0F;
        spring.damper = 10.0F;
        spring.targetPosition = 0.25F;
        wheel.SetSuspensionSpring(spring);
        CHECK_EQUAL(1000.0F, data.springStrength);
        CHECK_CLOSE(0.75F * 0.3F, data.maxCompression, 1e-6F);
        CHECK_CLOSE(0.25F * 0.3F, data.maxDroop, 1e-6F);
        // Scaling the wheel's object scales radius and travel.
        wheel.GetComponentTransform().SetLocalScale(Vector3f(1, 2, 1));
        CHECK_CLOSE(0.8F, data.radius, 1e-5F);
        CHECK_CLOSE(0.75F * 0.6F, data.maxCompression, 1e-5F);
    }
}

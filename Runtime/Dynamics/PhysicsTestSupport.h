#pragma once
// Test support for the physics manager: bodies that stand in for rigid
// bodies, and the engine's manager kept as the world's event receiver.
#include "Platform/PhysicsSdk/PhysicsSdk.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsServices.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <string>

namespace physicstest
{
    // A body with a settable simulated state that records what is done to it.
    struct FakeBody : SimulatedBody
    {
        bool IsBodySleeping() const override { return sleeping || !dynamic; }
        bool HasDynamicActor() const override { return dynamic; }
        RigidbodyInterpolation GetBodyInterpolation() const override { return mode; }
        Vector3f GetBodyPosition() const override { return position; }
        Quaternionf GetBodyRotation() const override { return rotation; }
        void GetBodyPose(Vector3f& p, Quaternionf& q) const override
        {
            p = position;
            q = rotation;
        }
        Vector3f GetBodyVelocity() const override { return velocity; }
        Vector3f GetBodyAngularVelocity() const override { return angularVelocity; }
        void SetTransformPose(const Vector3f& p, const Quaternionf& q) override
        {
            shownPosition = p;
            shownRotation = q;
            notified = true;
        }
        void SetTransformPoseWithoutNotification(const Vector3f& p, const Quaternionf& q) override
        {
            shownPosition = p;
            shownRotation = q;
            notified = false;
        }
        void FetchPoseFromSimulation() override
        {
            if (journal != nullptr)
                *journal += name;
        }
        void WakeUpBody() override { ++wakes; }
        void SetBodyState(const Vector3f& p, const Quaternionf& q, const Vector3f& v, const Vector3f& w) override
        {
            position = p;
            rotation = q;
            velocity = v;
            angularVelocity = w;
        }

        bool sleeping = false;
        bool dynamic = true;
        RigidbodyInterpolation mode = kNoInterpolation;
        Vector3f position = Vector3f(0, 0, 0);
        Quaternionf rotation = Quaternionf::identity();
        Vector3f velocity = Vector3f(0, 0, 0);
        Vector3f angularVelocity = Vector3f(0, 0, 0);
        Vector3f shownPosition = Vector3f(0, 0, 0);
        Quaternionf shownRotation = Quaternionf::identity();
        bool notified = false;
        int wakes = 0;
        char name = '?';
        std::string* journal = nullptr;
    };

    // The physics services for a test's lifetime (the test host starts
    // none); their start-up line is kept out of the test's log.
    struct ScopedPhysicsServices
    {
        ScopedPhysicsServices() : created(PhysicsSdkIfStarted() == nullptr)
        {
            logtest::LogCapture quiet;
            CreatePhysicsServices();
        }
        ~ScopedPhysicsServices()
        {
            if (created)
                DestroyPhysicsServices();
        }
        ScopedPhysicsServices(const ScopedPhysicsServices&) = delete;
        ScopedPhysicsServices& operator=(const ScopedPhysicsServices&) = delete;
        bool created;
    };

    // A manager made by a test takes the world's events while it lives; the
    // engine's gets them back afterwards.
    struct ScopedWorldReceiver
    {
        ~ScopedWorldReceiver()
        {
            if (physicssdk::Scene* scene = GetDynamicsScene())
                scene->setSimulationEventCallback(GetPhysicsManagerPtr());
        }
    };
}

#pragma once
// Reports of one step, delivered during `Scene::fetchResults` on the
// fetching thread. Pair records live only for the call. A shape released by
// a handler drops its pairs still waiting in this delivery.
#include "Platform/PhysicsSdk/PhysicsSdkTypes.h"

namespace physicssdk
{
    class RigidActor;
    class Shape;
    class Actor;
    class Constraint;

    // Touch events of a pair (the matching `PairFlag` bits).
    enum PairEvent : uint32_t
    {
        kEventTouchFound = 4,
        kEventTouchPersists = 8,
        kEventTouchLost = 16
    };

    enum ContactPairFlag : uint32_t
    {
        kContactPairRemovedShape0 = 1,
        kContactPairRemovedShape1 = 2,
        kContactPairHasImpulses = 8
    };

    enum ContactPairHeaderFlag : uint32_t
    {
        kContactHeaderRemovedActor0 = 1,
        kContactHeaderRemovedActor1 = 2
    };

    enum TriggerPairFlag : uint32_t
    {
        kTriggerPairRemovedTrigger = 1,
        kTriggerPairRemovedOther = 2
    };

    // One contact point. The normal points from shape 1 towards shape 0;
    // separation is negative when the shapes overlap.
    struct ContactPairPoint
    {
        Vec3 position;
        float separation = 0.0f;
        Vec3 normal;
        Vec3 impulse;
    };

    // A pair gives at most this many points per step.
    inline constexpr uint32_t kMaxContactPointsPerPair = 4;

    struct ContactPair
    {
        // Removed shapes are named only by their IDs; their pointers must not be followed.
        Shape* shapes[2] = {nullptr, nullptr};
        uint64_t shapeIds[2] = {0, 0};
        uint32_t flags = 0;   // `ContactPairFlag` bits
        uint32_t events = 0;  // `PairEvent` bits
        uint32_t contactCount = 0;
        ContactPairPoint contacts[kMaxContactPointsPerPair];

        uint32_t extractContacts(ContactPairPoint* out, uint32_t capacity) const
        {
            uint32_t n = contactCount < capacity ? contactCount : capacity;
            for (uint32_t i = 0; i < n; ++i)
                out[i] = contacts[i];
            return n;
        }
    };

    struct ContactPairHeader
    {
        RigidActor* actors[2] = {nullptr, nullptr};
        uint32_t flags = 0;  // `ContactPairHeaderFlag` bits
        // Each actor's linear velocity as the step began, before its solver
        // pulled the pair apart (zero for a static actor).
        Vec3 preSolverVelocities[2];
    };

    struct TriggerPair
    {
        Shape* triggerShape = nullptr;
        RigidActor* triggerActor = nullptr;
        Shape* otherShape = nullptr;
        RigidActor* otherActor = nullptr;
        uint64_t triggerShapeId = 0;
        uint64_t otherShapeId = 0;
        uint32_t status = 0;  // kEventTouchFound or kEventTouchLost
        uint32_t flags = 0;   // `TriggerPairFlag` bits
    };

    // A joint broken by the step: `constraint` is its solver side,
    // `externalReference` its user data, `type` its `JointType`. The joint
    // stays alive (and disabled) until its owner releases it.
    struct ConstraintInfo
    {
        Constraint* constraint = nullptr;
        void* externalReference = nullptr;
        uint32_t type = 0;
    };

    class SimulationEventCallback
    {
    public:
        virtual void onConstraintBreak(ConstraintInfo* constraints, uint32_t count) = 0;
        virtual void onWake(Actor** actors, uint32_t count) = 0;
        virtual void onSleep(Actor** actors, uint32_t count) = 0;
        virtual void onContact(const ContactPairHeader& header, const ContactPair* pairs, uint32_t count) = 0;
        virtual void onTrigger(TriggerPair* pairs, uint32_t count) = 0;

    protected:
        virtual ~SimulationEventCallback() = default;
    };
}

#pragma once
// Actors: static ones, and dynamic bodies framed at their centre of mass.
// Setters refuse non-finite values (an invalid-parameter error; the actor
// stays as it was).
#include "Platform/PhysicsSdk/Geometry.h"
#include "Platform/PhysicsSdk/PhysicsSdkTypes.h"

namespace physicssdk
{
    class Material;
    class Scene;
    class Shape;

    class Actor
    {
    public:
        // Removes the actor from its scene and releases it with its shapes.
        virtual void release() = 0;
        virtual ActorType getType() const = 0;
        // Null while outside a scene.
        virtual Scene* getScene() const = 0;
        virtual void setActorFlag(ActorFlag flag, bool value) = 0;
        virtual uint32_t getActorFlags() const = 0;

        void* userData = nullptr;

    protected:
        virtual ~Actor() = default;
    };

    class RigidActor : public Actor
    {
    public:
        virtual Pose getGlobalPose() const = 0;
        virtual void setGlobalPose(const Pose& pose, bool autowake = true) = 0;

        // A shape with shape flags `flags` (`ShapeFlag` bits), owned by this actor.
        // Null, with an error reported, for an invalid geometry or no material.
        virtual Shape* createShape(const Geometry& geometry, Material& material, uint32_t flags = kShapeSimulation | kShapeSceneQuery | kShapeVisualization) = 0;
        // Removes and releases the shape; its touching pairs end with lost reports.
        virtual void detachShape(Shape& shape, bool wakeOnLostTouch = true) = 0;
        virtual uint32_t getNbShapes() const = 0;
        virtual uint32_t getShapes(Shape** out, uint32_t capacity, uint32_t startIndex = 0) const = 0;

    protected:
        ~RigidActor() override = default;
    };

    class RigidStatic : public RigidActor
    {
    protected:
        ~RigidStatic() override = default;
    };

    class RigidBody : public RigidActor
    {
    public:
        // Centre of mass and principal axes relative to the actor's frame.
        virtual void setCMassLocalPose(const Pose& pose) = 0;
        virtual Pose getCMassLocalPose() const = 0;
        virtual void setMass(float mass) = 0;
        virtual float getMass() const = 0;
        virtual float getInvMass() const = 0;
        // A zero component is an infinite inertia: no turning about that axis.
        virtual void setMassSpaceInertiaTensor(const Vec3& tensor) = 0;
        virtual Vec3 getMassSpaceInertiaTensor() const = 0;

        virtual void setLinearVelocity(const Vec3& velocity, bool autowake = true) = 0;
        virtual Vec3 getLinearVelocity() const = 0;
        virtual void setAngularVelocity(const Vec3& velocity, bool autowake = true) = 0;
        virtual Vec3 getAngularVelocity() const = 0;
        virtual void setLinearDamping(float damping) = 0;
        virtual float getLinearDamping() const = 0;
        virtual void setAngularDamping(float damping) = 0;
        virtual float getAngularDamping() const = 0;
        virtual void setMaxAngularVelocity(float velocity) = 0;
        virtual float getMaxAngularVelocity() const = 0;

        virtual void addForce(const Vec3& force, ForceMode mode = ForceMode::Force, bool autowake = true) = 0;
        virtual void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force, bool autowake = true) = 0;
        virtual void clearForce(ForceMode mode = ForceMode::Force) = 0;
        virtual void clearTorque(ForceMode mode = ForceMode::Force) = 0;

        // Continuous detection is kept as asked; Bullet steps every pair discretely.
        virtual void setRigidBodyFlag(RigidBodyFlag flag, bool value) = 0;
        virtual uint32_t getRigidBodyFlags() const = 0;

    protected:
        ~RigidBody() override = default;
    };

    class RigidDynamic : public RigidBody
    {
    public:
        // Taken by the next step as its velocity and end pose; then cleared.
        virtual void setKinematicTarget(const Pose& destination) = 0;
        virtual bool getKinematicTarget(Pose& target) const = 0;

        virtual bool isSleeping() const = 0;
        virtual void wakeUp() = 0;
        virtual void putToSleep() = 0;
        // Mass-normalised kinetic energy below which the body may sleep.
        virtual void setSleepThreshold(float threshold) = 0;
        virtual float getSleepThreshold() const = 0;
        virtual void setWakeCounter(float seconds) = 0;
        virtual float getWakeCounter() const = 0;

        // A step solves with the largest position count of its awake bodies.
        virtual void setSolverIterationCounts(uint32_t positionIterations, uint32_t velocityIterations = 1) = 0;
        virtual void getSolverIterationCounts(uint32_t& positionIterations, uint32_t& velocityIterations) const = 0;
        // Bounds how fast the solve pushes the body out of what it is sunk in.
        virtual void setMaxDepenetrationVelocity(float velocity) = 0;
        virtual float getMaxDepenetrationVelocity() const = 0;
        // `RigidDynamicLockFlag` bits.
        virtual void setRigidDynamicLockFlags(uint32_t flags) = 0;
        virtual uint32_t getRigidDynamicLockFlags() const = 0;

    protected:
        ~RigidDynamic() override = default;
    };

    // Mass helpers over a body's shapes (uniform density; planes and meshes
    // add no mass). Shapes without the simulation flag count only when
    // `includeNonSimulationShapes` is set. Without a solid shape the body gets
    // its mass, centre (0, 0, 0) and inertia (1, 1, 1).
    //  - setMassAndUpdateInertia: the given total mass; the centre of mass at
    //    `massLocalPosition` when given, else computed from the shapes.
    //  - updateMassAndInertia: mass from the density.
    bool setMassAndUpdateInertia(RigidBody& body, float mass, const Vec3* massLocalPosition = nullptr, bool includeNonSimulationShapes = false);
    bool updateMassAndInertia(RigidBody& body, float density, const Vec3* massLocalPosition = nullptr, bool includeNonSimulationShapes = false);
}

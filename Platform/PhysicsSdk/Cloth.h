#pragma once
// Cloth on soft bodies: a cloth scene of its own holds only cloths, each a
// mesh of particles whose edges are stretch links and whose neighbours are
// bending links. Particles live in the cloth's frame (its global pose);
// after every step the layer projects the motion and separation
// constraints, the tethers and the collisions with spheres and tapered
// capsules given in that frame, for particles and for virtual particles.
// Sleep is the layer's own. Cloths never touch each other, so a scene's step
// solves each awake cloth as a task of its own on the scene's dispatcher.
// The solver is Bullet's soft body, used outside any soft-body world.
#include <atomic>
#include <cstdint>

#include "Platform/PhysicsSdk/PhysicsSdkTypes.h"
#include "Platform/PhysicsSdk/TaskDispatch.h"

namespace physicssdk
{
    class ClothScene;

    // A particle: position in the cloth's frame and inverse weight (0: fixed).
    struct ClothParticle
    {
        Vec3 pos;
        float invWeight = 1.0f;
    };

    // A motion, separation or collision sphere in the cloth's frame.
    struct ClothSphere
    {
        Vec3 pos;
        float radius = 0.0f;
    };
    static_assert(sizeof(ClothParticle) == 16 && sizeof(ClothSphere) == 16, "cloth records are four floats");

    struct ClothDesc
    {
        const ClothParticle* particles = nullptr;
        uint32_t particleCount = 0;
        const uint16_t* triangles = nullptr;  // three indices each
        uint32_t triangleCount = 0;
        Pose pose;
    };

    class Cloth
    {
    public:
        // Null for no particles or an index beyond the particles.
        static Cloth* create(ClothScene& scene, const ClothDesc& desc);
        // Leaves the scene.
        void release();

        void* userData = nullptr;

        // The frame moves to the target during the next step; the particles
        // feel the move by the inertia scale. A global pose moves them along.
        void setTargetPose(const Pose& pose);
        void setGlobalPose(const Pose& pose);
        Pose getGlobalPose() const { return m_Pose; }
        void clearInterpolation();

        uint32_t getNbParticles() const { return m_Count; }
        void getParticles(ClothParticle* out) const;
        // Previous particles set the velocity over the last step (none when equal).
        void setParticles(const ClothParticle* current, const ClothParticle* previous);

        // One record per particle, or null to remove them.
        void setMotionConstraints(const ClothSphere* constraints);
        uint32_t getNbMotionConstraints() const { return m_Motion ? m_Count : 0u; }
        bool getMotionConstraints(ClothSphere* out) const;
        void setSeparationConstraints(const ClothSphere* constraints);
        uint32_t getNbSeparationConstraints() const { return m_Separation ? m_Count : 0u; }

        void setCollisionSpheres(const ClothSphere* spheres, uint32_t count);
        uint32_t getNbCollisionSpheres() const { return m_SphereCount; }
        // getNbCollisionSpheres() records; false when there are none.
        bool getCollisionSpheres(ClothSphere* out) const;
        // Between two spheres by index; tapered when their radii differ.
        void addCollisionCapsule(uint32_t first, uint32_t second);
        uint32_t getNbCollisionCapsules() const { return m_CapsuleCount; }
        // Two sphere indices per capsule; false when there are none.
        bool getCollisionCapsules(uint32_t* out) const;
        void removeCollisionCapsules() { m_CapsuleCount = 0; }
        // Per virtual particle four indices: three particles and a weight set.
        void setVirtualParticles(uint32_t count, const uint32_t* indices, uint32_t weightCount, const Vec3* weights);
        uint32_t getNbVirtualParticles() const { return m_VirtualCount; }

        void setStretchStiffness(float stiffness);
        float getStretchStiffness() const { return m_Stretch; }
        void setBendStiffness(float stiffness);
        float getBendStiffness() const { return m_Bend; }
        // Stiffness 0 turns tethers off; the limit scales their rest length.
        void setTetherConfig(float stiffness, float stretchLimit);
        float getTetherStiffness() const { return m_TetherStiffness; }
        void setDamping(float damping);
        float getDamping() const { return m_Damping; }
        void setFriction(float friction);
        float getFriction() const { return m_Friction; }
        // Iterations per second; a step of dt runs max(1, ceil(f dt)).
        void setSolverFrequency(float frequency);
        float getSolverFrequency() const { return m_Frequency; }
        uint32_t getIterationsForStep(float dt) const;
        void setInertiaScale(float scale) { m_InertiaScale = scale; }
        float getInertiaScale() const { return m_InertiaScale; }
        // A particle pushed out of a collision shape is heavier in the next
        // step's solve: its inverse weight is divided by 1 + scale times the
        // speed of the push, so its links pull it back less. 0 turns it off.
        void setCollisionMassScale(float scale) { m_CollisionMassScale = scale > 0.0f ? scale : 0.0f; }
        float getCollisionMassScale() const { return m_CollisionMassScale; }
        void setUseGravity(bool use) { m_UseGravity = use; }
        bool getUseGravity() const { return m_UseGravity; }
        void setContinuousCollision(bool on) { m_Continuous = on; }
        bool getContinuousCollision() const { return m_Continuous; }
        void setExternalAcceleration(const Vec3& acceleration) { m_ExternalAcceleration = acceleration; }
        Vec3 getExternalAcceleration() const { return m_ExternalAcceleration; }

        // Below this speed (every particle) for a while the cloth sleeps.
        void setSleepLinearVelocity(float speed) { m_SleepVelocity = speed; }
        float getSleepLinearVelocity() const { return m_SleepVelocity; }
        void putToSleep();
        void wakeUp();
        bool isSleeping() const { return m_Sleeping; }

        // World bounds of the particles, grown by `inflation` times nothing
        // else than the particles' spread (1 keeps them).
        Bounds3 getWorldBounds(float inflation) const;

        // One step of the cloth alone: its part of the scene's step, safe
        // beside the steps of the scene's other cloths.
        void step(float dt, const Vec3& gravity);

    private:
        struct Impl;
        Cloth() = default;
        ~Cloth();
        void beforeStep(float dt, const Vec3& gravity);
        void afterStep(float dt);
        void applyCollisionMassScale(float dt);
        void projectConstraints(float dt);

        Impl* m_Impl = nullptr;
        ClothScene* m_Scene = nullptr;
        Pose m_Pose;
        Pose m_Target;
        bool m_HasTarget = false;
        uint32_t m_Count = 0;
        ClothSphere* m_Motion = nullptr;
        ClothSphere* m_Separation = nullptr;
        ClothSphere* m_Spheres = nullptr;
        uint32_t m_SphereCount = 0;
        uint32_t* m_Capsules = nullptr;  // pairs
        uint32_t m_CapsuleCount = 0;
        uint32_t m_CapsuleCapacity = 0;
        uint32_t* m_Virtual = nullptr;  // quadruples
        uint32_t m_VirtualCount = 0;
        Vec3* m_VirtualWeights = nullptr;
        uint32_t m_VirtualWeightCount = 0;
        float m_Stretch = 1.0f, m_Bend = 0.0f, m_TetherStiffness = 0.0f, m_TetherLimit = 1.0f;
        float m_Damping = 0.0f, m_Friction = 0.0f, m_Frequency = 60.0f;
        float m_InertiaScale = 1.0f, m_CollisionMassScale = 0.0f, m_SleepVelocity = 0.0f;
        bool m_UseGravity = true, m_Continuous = false, m_Sleeping = false;
        uint32_t m_SlowSteps = 0;
        Vec3 m_ExternalAcceleration;
    };

    class ClothScene
    {
    public:
        static ClothScene* create(const Vec3& gravity);
        // Cloths still in it are released with it.
        void release();

        void setGravity(const Vec3& gravity);
        Vec3 getGravity() const { return m_Gravity; }
        uint32_t getNbCloths() const { return m_Count; }
        Cloth* getCloth(uint32_t index) const { return index < m_Count ? m_Cloths[index] : nullptr; }
        // Null: `simulate` steps every cloth on the calling thread.
        void setCpuDispatcher(CpuDispatcher* dispatcher) { m_Dispatcher = dispatcher; }
        CpuDispatcher* getCpuDispatcher() const { return m_Dispatcher; }

        // Starts one step of dt for every awake cloth, each cloth a task on
        // the dispatcher; `onDone` runs once the last is solved. False, and
        // nothing started, for a dt that is not finite and positive or while
        // the previous step is not fetched. Cloths are neither added,
        // released nor changed until `fetchResults`.
        bool simulate(float dt, CompletionCallback onDone = nullptr, void* user = nullptr);
        // Whether the running step's cloths are all solved (acquire; any thread).
        bool isSimulationDone() const { return m_Done.load(std::memory_order_acquire); }
        // Waits (when `block`) for the step. False when no step finished.
        bool fetchResults(bool block = true);
        bool isSimulating() const { return m_Simulating; }

    private:
        friend class Cloth;
        struct Impl;
        class StepTask;
        ClothScene() = default;
        ~ClothScene();
        void add(Cloth& cloth);
        void remove(Cloth& cloth);
        void taskFinished();

        Impl* m_Impl = nullptr;
        Vec3 m_Gravity;
        Cloth** m_Cloths = nullptr;
        uint32_t m_Count = 0, m_Capacity = 0;
        CpuDispatcher* m_Dispatcher = nullptr;
        StepTask* m_Tasks = nullptr;  // one per cloth stepped, for the running step
        uint32_t m_TaskCount = 0;
        std::atomic<uint32_t> m_Pending{0};
        std::atomic<bool> m_Done{false};
        bool m_Simulating = false;
        float m_StepDt = 0.0f;
        CompletionCallback m_OnDone = nullptr;
        void* m_OnDoneUser = nullptr;
    };
}

#pragma once
// Cloth on soft bodies: a cloth scene of its own holds only cloths, each a
// mesh of particles whose edges are stretch links and whose neighbours are
// bending links. Particles live in the cloth's frame (its global pose);
// after every step the layer projects the motion and separation
// constraints, the tethers and the collisions with spheres and tapered
// capsules given in that frame, for particles and for virtual particles.
// Sleep is the layer's own.
#include <cstdint>

#include "Platform/PhysicsSdk/PhysicsSdkTypes.h"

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
        // Between two spheres by index; tapered when their radii differ.
        void addCollisionCapsule(uint32_t first, uint32_t second);
        uint32_t getNbCollisionCapsules() const { return m_CapsuleCount; }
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
        void setCollisionMassScale(float scale) { m_CollisionMassScale = scale; }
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

        // The scene's step, before and after the soft-body solver.
        void beforeStep(float dt, const Vec3& gravity);
        void afterStep(float dt);

    private:
        struct Impl;
        Cloth() = default;
        ~Cloth();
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
        // One step of dt for every awake cloth (dt of 0 or less: none).
        void simulate(float dt);

    private:
        friend class Cloth;
        struct Impl;
        ClothScene() = default;
        ~ClothScene();
        void add(Cloth& cloth);
        void remove(Cloth& cloth);

        Impl* m_Impl = nullptr;
        Vec3 m_Gravity;
        Cloth** m_Cloths = nullptr;
        uint32_t m_Count = 0, m_Capacity = 0;
    };
}

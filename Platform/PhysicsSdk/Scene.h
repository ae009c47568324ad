#pragma once
// One simulated world. Not thread-safe: every call but `isSimulationDone`
// comes from one thread at a time, and none while a step runs.
#include "Platform/PhysicsSdk/PhysicsSdkTypes.h"
#include "Platform/PhysicsSdk/Query.h"
#include "Platform/PhysicsSdk/TaskDispatch.h"

namespace physicssdk
{
    class Actor;
    class CpuDispatcher;
    class SimulationEventCallback;

    enum SceneFlag : uint32_t
    {
        kSceneEnableActiveTransforms = 2,
        kSceneEnableCcd = 4,
        kSceneAdaptiveForce = 16
    };

    // Largest constant block a filter shader gets; a larger one is refused.
    inline constexpr uint32_t kMaxFilterShaderData = 65536;

    struct SceneDesc
    {
        Vec3 gravity{0.0f, 0.0f, 0.0f};
        FilterShader filterShader = nullptr;  // null: every pair collides with the default flags
        const void* filterShaderData = nullptr;
        uint32_t filterShaderDataSize = 0;
        SimulationEventCallback* simulationEventCallback = nullptr;
        CpuDispatcher* cpuDispatcher = nullptr;  // null: `simulate` steps on the calling thread
        uint32_t flags = 0;                      // `SceneFlag` bits, kept
        float bounceThresholdVelocity = 2.0f;
        float frictionOffsetThreshold = 0.04f;
        // Seconds a body rests below its sleep threshold before it sleeps.
        float wakeCounterResetValue = 0.4f;
    };

    struct SimulationStatistics
    {
        uint32_t nbActiveDynamicBodies = 0;
        uint32_t nbActiveKinematicBodies = 0;
        uint32_t nbStaticBodies = 0;
        uint32_t nbDynamicBodies = 0;
        uint32_t nbShapes = 0;
        // Touching shape pairs after the latest step, solid and trigger.
        uint32_t nbContactPairs = 0;
        uint32_t nbTriggerPairs = 0;
    };

    class Scene
    {
    public:
        virtual void release() = 0;

        virtual void addActor(Actor& actor) = 0;
        // Ends the actor's touching pairs with lost reports at the next fetch.
        virtual void removeActor(Actor& actor, bool wakeOnLostTouch = true) = 0;
        // `ActorTypeSelection` bits.
        virtual uint32_t getNbActors(uint32_t types) const = 0;
        virtual uint32_t getActors(uint32_t types, Actor** out, uint32_t capacity, uint32_t startIndex = 0) const = 0;

        virtual void setGravity(const Vec3& gravity) = 0;
        virtual Vec3 getGravity() const = 0;
        virtual void setBounceThresholdVelocity(float velocity) = 0;
        virtual float getBounceThresholdVelocity() const = 0;
        virtual void setFlag(SceneFlag flag, bool value) = 0;
        virtual uint32_t getFlags() const = 0;

        virtual void setFilterShader(FilterShader shader, const void* data = nullptr, uint32_t dataSize = 0) = 0;
        virtual void setSimulationEventCallback(SimulationEventCallback* callback) = 0;
        virtual SimulationEventCallback* getSimulationEventCallback() const = 0;
        virtual void setCpuDispatcher(CpuDispatcher* dispatcher) = 0;
        virtual CpuDispatcher* getCpuDispatcher() const = 0;
        // Asks the filter shader again for every pair of the actor's shapes.
        virtual void resetFiltering(Actor& actor) = 0;

        // Starts one step of dt seconds as a task on the dispatcher. `onDone`
        // runs on the stepping thread after the step, before the done flag is set.
        virtual bool simulate(float dt, CompletionCallback onDone = nullptr, void* user = nullptr) = 0;
        // Whether the running step has finished (acquire; any thread).
        virtual bool isSimulationDone() const = 0;
        // Waits (when `block`) for the step, then delivers its reports. False when
        // no step finished.
        virtual bool fetchResults(bool block = true) = 0;
        virtual bool isSimulating() const = 0;
        // The dynamic actors (kinematic ones too) awake after the latest
        // fetched step, in no set order, with the number of dynamic actors in
        // the scene. An actor removed since leaves the list; one added or
        // woken since joins it after the next step.
        virtual uint32_t getAwakeActors(Actor* const*& actors, uint32_t& dynamicCount) const = 0;
        // Their number alone, which reads no actor.
        virtual uint32_t getNbAwakeActors(uint32_t& dynamicCount) const = 0;

        virtual void getSimulationStatistics(SimulationStatistics& out) const = 0;
        virtual float getTimestamp() const = 0;

        // Scene queries (Query.h). True when any hit was reported. `unitDir` must be of unit length.
        virtual bool raycast(const Vec3& origin, const Vec3& unitDir, float distance, RaycastCallback& hits,
                             uint32_t hitFlags = kHitDefault, const QueryFilterData& filterData = QueryFilterData(),
                             QueryFilterCallback* filterCallback = nullptr) const = 0;
        // A sphere, box or capsule at `pose` moved along `unitDir`.
        virtual bool sweep(const Geometry& geometry, const Pose& pose, const Vec3& unitDir, float distance, SweepCallback& hits,
                           uint32_t hitFlags = kHitDefault, const QueryFilterData& filterData = QueryFilterData(),
                           QueryFilterCallback* filterCallback = nullptr) const = 0;
        // Shapes touching or inside a sphere, box or capsule at `pose`. A blocking hit ends the query.
        virtual bool overlap(const Geometry& geometry, const Pose& pose, OverlapCallback& hits,
                             const QueryFilterData& filterData = QueryFilterData(), QueryFilterCallback* filterCallback = nullptr) const = 0;
        // The closest blocking hit of a ray. Unlike the queries above, safe from
        // several threads at once while the scene is neither changed nor stepped
        // (the filter callback then runs on each of them).
        virtual bool raycastClosestConcurrent(const Vec3& origin, const Vec3& unitDir, float distance, RaycastHit& hit,
                                              uint32_t hitFlags = kHitDefault, const QueryFilterData& filterData = QueryFilterData(),
                                              QueryFilterCallback* filterCallback = nullptr) const = 0;
        // Every scene-query shape of the static and/or dynamic actors
        // (`kQueryStatic`, `kQueryDynamic`) whose actor's broad-phase box meets
        // `bounds`, until the visitor says stop; the cost follows what is near,
        // not the scene's size. Safe from several threads like the ray above.
        virtual void shapesInBoundsConcurrent(const Bounds3& bounds, uint32_t queryFlags, ShapeVisitor& visitor) const = 0;
        // The closest blocking hit of a ray among `shapes` (of this scene)
        // alone, past no broad phase: for a caller that has gathered what is
        // near already. Safe from several threads like the ray above.
        virtual bool raycastShapesConcurrent(Shape* const* shapes, uint32_t count, const Vec3& origin, const Vec3& unitDir,
                                             float distance, RaycastHit& hit, uint32_t hitFlags = kHitDefault,
                                             const QueryFilterData& filterData = QueryFilterData(),
                                             QueryFilterCallback* filterCallback = nullptr) const = 0;

        void* userData = nullptr;

    protected:
        virtual ~Scene() = default;
    };
}

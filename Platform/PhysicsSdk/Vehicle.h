#pragma once
// Wheeled vehicles without a drive train: wheels on a dynamic actor, each with
// a suspension ray, a spring and damper, a tyre and a spin. Bullet's raycast
// vehicle has fixed tyre friction, no sub-steps, no sprung masses and no
// per-wheel queries, so the layer keeps its own. Every vehicle of a scene sits
// in one `VehicleList`, which casts the rays and applies the forces once per
// fixed step, before the scene is simulated.
#include "Platform/PhysicsSdk/Query.h"

namespace physicssdk
{
    class RigidDynamic;
    class Scene;
    class Shape;

    inline constexpr uint32_t kMaxVehicleWheels = 20;

    // All offsets in the actor's frame; the wheel centre is relative to the
    // actor's centre of mass.
    struct VehicleWheelData
    {
        Vec3 wheelCentreOffset;
        Vec3 suspForceAppPointOffset;
        Vec3 tireForceAppPointOffset;
        Vec3 suspTravelDirection = Vec3(0.0f, -1.0f, 0.0f);  // unit, actor frame
        float springStrength = 35000.0f;
        float springDamperRate = 4500.0f;
        float maxCompression = 0.3f;  // above the rest position
        float maxDroop = 0.1f;        // below it
        float sprungMass = 1.0f;
        float radius = 0.5f;
        float width = 0.1f;
        float mass = 20.0f;
        float moi = 2.5f;
        float dampingRate = 0.25f;
        float maxBrakeTorque = 1500.0f;
    };

    // Written by the vehicle update for every wheel slot.
    struct WheelQueryResult
    {
        bool isInAir = true;
        RigidActor* tireContactActor = nullptr;
        Shape* tireContactShape = nullptr;
        Vec3 tireContactPoint;
        Vec3 tireContactNormal;
        Vec3 tireLongitudinalDir;
        Vec3 tireLateralDir;
        float suspJounce = 0.0f;  // positive: compressed beyond the rest position
        float suspSpringForce = 0.0f;
        float longitudinalSlip = 0.0f;
        float lateralSlip = 0.0f;
        float steerAngle = 0.0f;  // radians
    };

    struct TireForceOutput
    {
        float wheelTorque = 0.0f;
        float longitudinalForce = 0.0f;
        float lateralForce = 0.0f;
    };

    // The tyre: forces from the slips, the wheel radius and the tyre load.
    // `shaderData` is what the slot was given.
    using TireForceFunction = TireForceOutput (*)(const void* shaderData, float longitudinalSlip, float lateralSlip, float wheelRadius,
                                                  float tireLoad);

    class VehicleNoDrive
    {
    public:
        // Null for no wheels or more than kMaxVehicleWheels. Every slot starts enabled.
        static VehicleNoDrive* allocate(uint32_t wheelCount);
        void free();

        // The actor it drives; wheel data stays as set.
        void setup(RigidDynamic& actor) { m_Actor = &actor; }
        RigidDynamic* getRigidDynamicActor() const { return m_Actor; }
        uint32_t getNbWheels() const { return m_WheelCount; }

        void enableWheel(uint32_t wheel);
        // Also clears the wheel's torques and its spin.
        void disableWheel(uint32_t wheel);
        bool isWheelDisabled(uint32_t wheel) const;

        VehicleWheelData& wheelData(uint32_t wheel) { return m_Wheels[clampWheel(wheel)].data; }
        const VehicleWheelData& wheelData(uint32_t wheel) const { return m_Wheels[clampWheel(wheel)].data; }
        void setSceneQueryFilterData(uint32_t wheel, const FilterData& data) { m_Wheels[clampWheel(wheel)].filter = data; }
        FilterData getSceneQueryFilterData(uint32_t wheel) const { return m_Wheels[clampWheel(wheel)].filter; }
        void setUserData(uint32_t wheel, void* data) { m_Wheels[clampWheel(wheel)].userData = data; }
        void* getUserData(uint32_t wheel) const { return m_Wheels[clampWheel(wheel)].userData; }
        void setTireForceShaderData(uint32_t wheel, const void* data) { m_Wheels[clampWheel(wheel)].shaderData = data; }
        const void* getTireForceShaderData(uint32_t wheel) const { return m_Wheels[clampWheel(wheel)].shaderData; }
        void setTireForceFunction(TireForceFunction function) { m_TireForce = function; }

        // Non-finite values count as zero.
        void setDriveTorque(uint32_t wheel, float torque);
        float getDriveTorque(uint32_t wheel) const { return m_Wheels[clampWheel(wheel)].driveTorque; }
        void setBrakeTorque(uint32_t wheel, float torque);
        float getBrakeTorque(uint32_t wheel) const { return m_Wheels[clampWheel(wheel)].brakeTorque; }
        void setSteerAngle(uint32_t wheel, float radians);
        float getSteerAngle(uint32_t wheel) const { return m_Wheels[clampWheel(wheel)].steer; }
        void setWheelRotationSpeed(uint32_t wheel, float radiansPerSecond);
        float getWheelRotationSpeed(uint32_t wheel) const { return m_Wheels[clampWheel(wheel)].rotationSpeed; }
        void setWheelRotationAngle(uint32_t wheel, float radians);
        float getWheelRotationAngle(uint32_t wheel) const { return m_Wheels[clampWheel(wheel)].rotationAngle; }

        // Below `thresholdSpeed` (forward, m/s) a step is cut in `stepsBelow`
        // sub-steps, else in `stepsAbove`. False, nothing changed, for a value of 0 or less.
        bool setSubStepCount(float thresholdSpeed, uint32_t stepsBelow, uint32_t stepsAbove);
        uint32_t getSubStepCount(float forwardSpeed) const;
        void setMinLongSlipDenominator(float speed);

        // Spin and torques back to zero.
        void setToRestState();

        // The suspension ray of a slot in world space: from the wheel centre at
        // full compression down the travel by the travel plus the radius.
        // False without an actor or for a disabled slot.
        bool getSuspensionRay(uint32_t wheel, Vec3& origin, Vec3& unitDir, float& length) const;

        // One step of the wheels against the rays' hits (one per slot, null
        // for none) under the scene's gravity. Forces go to the actor; results
        // to `results`.
        void simulate(float dt, const Vec3& gravity, const RaycastHit* const* hits, WheelQueryResult* results);

    private:
        struct Slot
        {
            VehicleWheelData data;
            FilterData filter;
            void* userData = nullptr;
            const void* shaderData = nullptr;
            float driveTorque = 0.0f, brakeTorque = 0.0f, steer = 0.0f;
            float rotationSpeed = 0.0f, rotationAngle = 0.0f;
            bool enabled = true;
        };

        VehicleNoDrive() = default;
        ~VehicleNoDrive() = default;
        uint32_t clampWheel(uint32_t wheel) const { return wheel < m_WheelCount ? wheel : 0; }

        Slot m_Wheels[kMaxVehicleWheels];
        uint32_t m_WheelCount = 0;
        RigidDynamic* m_Actor = nullptr;
        TireForceFunction m_TireForce = nullptr;
        float m_SubStepThreshold = 5.0f;
        uint32_t m_StepsBelow = 5, m_StepsAbove = 1;
        float m_MinLongSlipDenominator = 4.0f;
    };

    // The scene's vehicles, dense by index. A vehicle's tag (index + 1 in the
    // high half of word2) goes onto its actor's shapes and its wheels' rays,
    // so a wheel never stands on its own vehicle.
    class VehicleList
    {
    public:
        explicit VehicleList(Scene& scene);
        ~VehicleList();
        VehicleList(const VehicleList&) = delete;
        VehicleList& operator=(const VehicleList&) = delete;

        // `results` has one record per slot and outlives the entry.
        uint32_t addVehicle(VehicleNoDrive& vehicle, WheelQueryResult* results);
        // The last vehicle moves into the gap: returned (null when none moved).
        VehicleNoDrive* removeVehicle(uint32_t index);
        // Its tags are rewritten at the next update.
        void invalidateVehicle(uint32_t index);
        // Wheels standing on `shape` lose their contact (the shape is going away).
        void resetQueriesTouchingShape(const Shape& shape);

        uint32_t size() const { return m_Count; }
        VehicleNoDrive* vehicle(uint32_t index) const { return index < m_Count ? m_Entries[index].vehicle : nullptr; }
        uint32_t rayCapacity() const { return m_RayCapacity; }
        uint32_t wheelCountForRays() const { return m_WheelCount; }

        // Extra say over what a wheel's ray may hit (layers, ignored pairs),
        // asked after the built-in checks; null allows everything left.
        void setWheelRayFilter(QueryFilterCallback* filter) { m_ExtraFilter = filter; }

        // Tags, rays, then every vehicle's step.
        void update(float dt);

    private:
        struct Entry
        {
            VehicleNoDrive* vehicle = nullptr;
            WheelQueryResult* results = nullptr;
            bool dirty = false;
        };
        class WheelRayFilter;

        void growEntries();

        Scene& m_Scene;
        Entry* m_Entries = nullptr;
        uint32_t m_Count = 0, m_Capacity = 0;
        uint32_t* m_Dirty = nullptr;  // dirty indices, each at most once
        uint32_t m_DirtyCount = 0;
        uint32_t m_WheelCount = 0;
        uint32_t m_RayCapacity = 128;
        RaycastHit* m_Hits = nullptr;
        const RaycastHit** m_HitPointers = nullptr;
        QueryFilterCallback* m_ExtraFilter = nullptr;
    };
}

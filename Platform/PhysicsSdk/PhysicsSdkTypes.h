#pragma once
// Value records and flag sets of the physics layer. Plain data only: the
// engine converts its math types at the boundary, and nothing here names the
// simulation library underneath.
#include <cstdint>

namespace physicssdk
{
    struct Vec3
    {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        constexpr Vec3() = default;
        constexpr Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
        // Exact, component by component; a NaN equals nothing.
        friend constexpr bool operator==(const Vec3& a, const Vec3& b)
        {
            return a.x == b.x && a.y == b.y && a.z == b.z;
        }
    };

    struct Quat
    {
        float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
        constexpr Quat() = default;
        constexpr Quat(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
        friend constexpr bool operator==(const Quat& a, const Quat& b)
        {
            return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
        }
    };

    // A rigid pose: rotation q, then translation p (world = q * local + p).
    struct Pose
    {
        Quat q;
        Vec3 p;
        constexpr Pose() = default;
        constexpr Pose(const Vec3& position, const Quat& rotation) : q(rotation), p(position) {}
        friend constexpr bool operator==(const Pose& a, const Pose& b) { return a.q == b.q && a.p == b.p; }
    };

    struct Bounds3
    {
        Vec3 minimum, maximum;
    };

    // Codes of the error callback.
    enum ErrorCode : uint32_t
    {
        kErrorNone = 0,
        kErrorDebugInfo = 1,
        kErrorDebugWarning = 2,
        kErrorInvalidParameter = 4,
        kErrorInvalidOperation = 8,
        kErrorOutOfMemory = 16,
        kErrorInternal = 32,
        kErrorAbort = 64,
        kErrorPerfWarning = 128,
        kErrorMaskAll = 0xFFFFFFFFu
    };

    // Four words per shape, read by the filter shader and the reports. On a
    // 64-bit host the engine keeps its collider's address in words 1 (low) and 3 (high).
    struct FilterData
    {
        uint32_t word0 = 0, word1 = 0, word2 = 0, word3 = 0;
        constexpr FilterData() = default;
        constexpr FilterData(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) : word0(w0), word1(w1), word2(w2), word3(w3) {}
        friend constexpr bool operator==(const FilterData& a, const FilterData& b)
        {
            return a.word0 == b.word0 && a.word1 == b.word1 && a.word2 == b.word2 && a.word3 == b.word3;
        }
    };

    enum class ActorType : uint32_t
    {
        RigidStatic = 0,
        RigidDynamic = 1
    };

    enum ActorTypeSelection : uint32_t
    {
        kSelectRigidStatic = 1,
        kSelectRigidDynamic = 2
    };

    enum ActorFlag : uint32_t
    {
        kActorVisualization = 1,
        kActorDisableGravity = 2,
        kActorSendSleepNotifies = 4,
        kActorDisableSimulation = 8
    };

    enum RigidBodyFlag : uint32_t
    {
        kRigidBodyKinematic = 1,
        kRigidBodyUseKinematicTargetForSceneQueries = 2,
        kRigidBodyEnableCcd = 4,
        kRigidBodyEnableCcdFriction = 8
    };

    // Axes a dynamic body may not move or turn along (world axes).
    enum RigidDynamicLockFlag : uint32_t
    {
        kLockLinearX = 1,
        kLockLinearY = 2,
        kLockLinearZ = 4,
        kLockAngularX = 8,
        kLockAngularY = 16,
        kLockAngularZ = 32
    };

    enum ShapeFlag : uint32_t
    {
        kShapeSimulation = 1,
        kShapeSceneQuery = 2,
        kShapeTrigger = 4,
        kShapeVisualization = 8
    };

    enum class CombineMode : uint32_t
    {
        Average = 0,
        Minimum = 1,
        Multiply = 2,
        Maximum = 3
    };

    enum MaterialFlag : uint32_t
    {
        kMaterialDisableFriction = 1,
        kMaterialDisableStrongFriction = 2
    };

    enum class ForceMode : uint32_t
    {
        Force = 0,
        Impulse = 1,
        VelocityChange = 2,
        Acceleration = 3
    };

    // Pair flags the filter shader asks for.
    enum PairFlag : uint32_t
    {
        kPairResolveContacts = 1,
        kPairModifyContacts = 2,
        kPairNotifyTouchFound = 4,
        kPairNotifyTouchPersists = 8,
        kPairNotifyTouchLost = 16,
        kPairNotifyThresholdForceFound = 64,
        kPairNotifyThresholdForcePersists = 128,
        kPairNotifyThresholdForceLost = 256,
        kPairNotifyContactPoints = 512,
        kPairDetectDiscreteContact = 1024,
        kPairDetectCcdContact = 2048,
        kPairContactDefault = kPairResolveContacts | kPairDetectDiscreteContact,
        kPairTriggerDefault = kPairNotifyTouchFound | kPairNotifyTouchLost | kPairDetectDiscreteContact
    };

    // Result of the filter shader.
    enum FilterFlag : uint32_t
    {
        kFilterDefault = 0,
        kFilterKill = 1,
        kFilterSuppress = 2,
        kFilterCallback = 4
    };

    // What the filter shader is told about each side.
    enum FilterObjectAttribute : uint32_t
    {
        kFilterObjectRigidStatic = 0,
        kFilterObjectRigidDynamic = 1,
        kFilterObjectKinematic = 0x10,
        kFilterObjectTrigger = 0x20
    };

    using FilterShader = uint32_t (*)(uint32_t attributes0, FilterData filterData0, uint32_t attributes1,
                                      FilterData filterData1, uint32_t& pairFlags, const void* constantBlock,
                                      uint32_t constantBlockSize);
}

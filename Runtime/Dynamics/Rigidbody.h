#pragma once
// The component that makes a game object a simulated body. It owns one
// dynamic actor from its awake to its clean-up, keeps the serialized body
// settings, decides when the actor is in the scene, owns the mass
// distribution and the freeze constraints, and keeps the actor and the
// Transform in step when either side moves.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class Collider;
class Transform;
struct RaycastHit;
namespace physicssdk
{
    struct Pose;
    struct Quat;
    struct Vec3;
}

// Force modes of the force operations (`BodyForceMode`); other values act as 0.
enum BodyForceMode
{
    kBodyForce = 0,
    kBodyImpulse = 1,
    kBodyVelocityChange = 2,
    kBodyAcceleration = 5
};

// What the animator hands to "OnAnimatorMoveBuiltin": the handler that applies
// the motion sets `didApply`, and later handlers skip it.
struct RootMotionData
{
    Vector3f deltaPosition = Vector3f(0.0F, 0.0F, 0.0F);
    Quaternionf targetRotation = Quaternionf::identity();
    float gravityWeight = 0.0F;
    bool didApply = false;
};

namespace physicssdk
{
    class RigidActor;
    class RigidDynamic;
    class VehicleNoDrive;
    struct WheelQueryResult;
}

// Freeze bits of m_Constraints.
enum RigidbodyConstraints
{
    kFreezePositionX = 2,
    kFreezePositionY = 4,
    kFreezePositionZ = 8,
    kFreezeRotationX = 16,
    kFreezeRotationY = 32,
    kFreezeRotationZ = 64,
    kFreezeRotation = 112
};

enum CollisionDetectionMode
{
    kCollisionDetectionDiscrete = 0,
    kCollisionDetectionContinuous = 1,
    kCollisionDetectionContinuousDynamic = 2
};

class Rigidbody : public Norvo::Component, public SimulatedBody
{
    DECLARE_OBJECT_CLASS(Rigidbody, Norvo::Component, 54)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr float kMinMass = 1e-7F;
    static constexpr float kMaxMass = 1e9F;
    // Smallest component of a hand-set inertia tensor (2^-23).
    static constexpr float kMinInertia = 1.1920929e-7F;

    Rigidbody(MemLabelId label, ObjectCreationMode mode);
    ~Rigidbody() override;
    static void InitializeClass();
    static void CleanupClass() {}

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void SupportedMessagesDidChange(int mask) override;
    void Deactivate(Norvo::DeactivateOperation operation) override;

    // Lifecycle and synchronisation.
    void Create(bool addToScene);
    void CleanupInternal(bool recreateColliders);
    void TransformChanged(int changeMask);
    // With an actor: true while the manager writes this awake dynamic body's pose
    // to its transform: the body's own handler has nothing to do then.
    bool IsOwnPoseBeingWritten() const;
    void FetchPoseFromTransform();
    void UpdateInterpolationNode();
    void UpdateSortedBody();
    // Its vehicle's shape tags are rewritten at the next step (a shape joined).
    void InvalidateAssociatedVehicle();
    static void WakeupPxActorIfPossible(physicssdk::RigidActor* actor);
    void WakeUp();

    physicssdk::RigidDynamic* GetActor() const { return m_Actor; }
    bool IsActorInScene() const { return m_ActorInScene; }
    Transform& GetComponentTransform() const;

    // Settings.
    void SetDrag(float drag);
    float GetDrag() const;
    void SetAngularDrag(float drag);
    float GetAngularDrag() const;
    void SetUseGravity(bool useGravity);
    bool GetUseGravity() const;
    void SetIsKinematic(bool kinematic);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetCollisionDetectionMode(int mode);
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetDetectCollisions(bool detect);
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void SetInterpolation(RigidbodyInterpolation interpolation);
    RigidbodyInterpolation GetInterpolation() const { return RigidbodyInterpolation(m_Interpolate); }
    void SetSolverIterationCount(int count);
    int GetSolverIterationCount() const;
    void SetSleepThreshold(float threshold);
    float GetSleepThreshold() const;
    void SetMaxAngularVelocity(float velocity);
    float GetMaxAngularVelocity() const;
    void SetMaxDepenetrationVelocity(float velocity);
    float GetMaxDepenetrationVelocity() const;
    void SetSleepVelocity(float) {}
    float GetSleepVelocity() const { return 0.0F; }
    void SetSleepAngularVelocity(float) {}
    float GetSleepAngularVelocity() const { return 0.0F; }
    void SetUseConeFriction(bool) {}
    bool GetUseConeFriction() const { return false; }

    // State the physics interface reads and writes.
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    bool IsSleeping() const;

    // Motion. Forces and torques are dropped outside the scene, on kinematic
    // bodies and when all components are exactly zero (so they wake nothing).
    void AddForce(const Vector3f& force, int mode);
    void AddRelativeForce(const Vector3f& force, int mode);
    void AddTorque(const Vector3f& torque, int mode);
    void AddRelativeTorque(const Vector3f& torque, int mode);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode);
    void AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int mode);
    // The closest point of the shapes' world boxes (triggers included); the
    // world centre of mass without shapes.
    void ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& sqrDistance) const;
    Vector3f GetPointVelocity(const Vector3f& worldPoint) const;
    // The offset is in world axes, from the body's position.
    Vector3f GetRelativePointVelocity(const Vector3f& offset) const;
    // Kinematic bodies get a target that the next step moves them to; dynamic
    // ones are placed at once.
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& rotation);
    void UpdateKinematicTarget(const physicssdk::Pose& target);
    void UpdateKinematicTarget(const physicssdk::Quat& rotation);
    void UpdateKinematicTarget(const physicssdk::Vec3& position);
    void Sleep();
    void ApplyRootMotionBuiltin(RootMotionData& motion);
    // Sweeps of the body's shapes against what its layer collides with; the
    // direction must be of unit length.
    bool SweepTest(const Vector3f& direction, float maxDistance, QueryTriggerInteraction triggers, RaycastHit& outHit);
    const dynamic_array<RaycastHit>& SweepTestAll(const Vector3f& direction, float maxDistance,
                                                  QueryTriggerInteraction triggers);

    // Mass distribution and freeze constraints.
    void SetMass(float mass);
    float GetMass() const;
    // The stored mass, which the force modes use.
    float GetStoredMass() const { return m_Mass; }
    void SetCenterOfMass(const Vector3f& center);
    Vector3f GetCenterOfMass() const;
    void ResetCenterOfMass();
    void SetInertiaTensor(const Vector3f& tensor);
    Vector3f GetInertiaTensor() const;
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    Quaternionf GetInertiaTensorRotation() const;
    void ResetInertiaTensor();
    Vector3f GetWorldCenterOfMass() const;
    void SetDensity(float density);
    void UpdateMassDistribution();
    void SetConstraints(int constraints);
    int GetConstraints() const { return m_Constraints; }
    void SetFreezeRotation(bool freeze);
    bool GetFreezeRotation() const { return (m_Constraints & kFreezeRotation) == kFreezeRotation; }
    void ApplyConstraints();
    bool GetAutoInertiaTensor() const { return m_AutoInertiaTensor; }
    bool GetAutoCenterOfMass() const { return m_AutoCenterOfMass; }

    // What the fixed step and the interpolation ask of the body.
    bool IsBodySleeping() const override;
    bool HasDynamicActor() const override { return m_Actor != nullptr; }
    RigidbodyInterpolation GetBodyInterpolation() const override { return GetInterpolation(); }
    Vector3f GetBodyPosition() const override { return GetPosition(); }
    Quaternionf GetBodyRotation() const override { return GetRotation(); }
    void GetBodyPose(Vector3f& position, Quaternionf& rotation) const override;
    Vector3f GetBodyVelocity() const override { return GetVelocity(); }
    Vector3f GetBodyAngularVelocity() const override { return GetAngularVelocity(); }
    void SetTransformPose(const Vector3f& position, const Quaternionf& rotation) override;
    void SetTransformPoseWithoutNotification(const Vector3f& position, const Quaternionf& rotation) override;
    void FetchPoseFromSimulation() override;
    void FetchPoseFromSimulationIfAwake() override;
    void WakeUpBody() override { WakeUp(); }
    void SetBodyState(const Vector3f& position, const Quaternionf& rotation, const Vector3f& velocity,
                      const Vector3f& angularVelocity) override;

    // The vehicle its wheel colliders make, with one query record per slot;
    // the wheels own their slots, the body owns both blocks.
    physicssdk::VehicleNoDrive* GetVehicle() const { return m_Vehicle; }
    physicssdk::WheelQueryResult* GetVehicleData() const { return m_VehicleData; }
    int GetVehicleIndex() const { return m_VehicleIndex; }
    void SetVehicle(physicssdk::VehicleNoDrive* vehicle, physicssdk::WheelQueryResult* data, int index);
    void SetVehicleIndex(int index) { m_VehicleIndex = index; }
    // Out of the list and freed; the query records go with it.
    void ReleaseVehicle();

    bool GetKinematicFollowsTransform() const { return m_KinematicFollowsTransform; }
    RigidbodyInterpolationInfo* GetInterpolationRecord() const { return m_InterpolationNode; }
    SimulatedBodyNode& GetSortedBodyNode() { return m_SortedBodyNode; }

private:
    bool AcceptsForce(const Vector3f& vector) const;
    int SweepLayerMask() const;
    // False (logged) for a rotation that is not a finite unit quaternion.
    bool CheckUnitRotation(const Quaternionf& rotation) const;
    void ApplyPropertiesToActor();
    void ApplyMassToActor();
    void UpdateVehicleSprungMasses();
    void SetConstraintsInternal(int constraints);
    void KeepInertiaAsHandSet();
    // Collects the colliders of the actor's shapes, in shape order.
    int CollectColliders(dynamic_array<Collider*>& out) const;
    void BroadcastForceRecreateCollider();
    // The wheel colliders of the vehicle's enabled slots.
    void CollectWheels(dynamic_array<class WheelCollider*>& out) const;
    void DeleteInterpolationRecord();

    // What the write-back after each step reads of every body comes first,
    // beside the interface's table pointer and the game object: one or two
    // cache lines instead of three.
    SimulatedBodyNode m_SortedBodyNode;
    physicssdk::RigidDynamic* m_Actor;
    int m_Constraints;
    bool m_IsKinematic;
    bool m_KinematicFollowsTransform;
    uint8_t m_Interpolate;
    bool m_ActorInScene;
    RigidbodyInterpolationInfo* m_InterpolationNode;

    float m_Mass;
    float m_Drag;
    float m_AngularDrag;
    bool m_UseGravity;
    int m_CollisionDetection;
    bool m_AutoInertiaTensor;
    bool m_AutoCenterOfMass;
    // Hand-set mass distribution, applied whenever the automatic flags are off.
    Vector3f m_HandSetCenterOfMass;
    Vector3f m_HandSetInertiaTensor;
    Quaternionf m_HandSetInertiaRotation;
    int m_AppliedCollisionDetection;
    bool m_DetectCollisions;
    bool m_AppliedDetectCollisions;
    physicssdk::VehicleNoDrive* m_Vehicle;
    physicssdk::WheelQueryResult* m_VehicleData;
    int m_VehicleIndex;
};

void RegisterClass_Rigidbody();

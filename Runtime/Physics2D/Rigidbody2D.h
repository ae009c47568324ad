#pragma once
// A moving body of the 2D world. While its game object is active it owns one
// solver body, keeps it in step with its settings and its Transform, realises
// the freeze constraints with wheel joints on the ground body, and holds the
// pose record the manager interpolates and writes back from.
#include "External/Box2D/Box2D/Dynamics/b2BodyMassSource.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class b2Body;
class b2Joint;
class Collider2D;
class Rigidbody2D;
class Transform;

enum RigidbodyInterpolation2D
{
    kInterpolation2DNone = 0,
    kInterpolation2DInterpolate = 1,
    kInterpolation2DExtrapolate = 2
};

enum RigidbodySleepMode2D
{
    kSleepMode2DNeverSleep = 0,
    kSleepMode2DStartAwake = 1,
    kSleepMode2DStartAsleep = 2
};

enum CollisionDetectionMode2D
{
    kCollisionDetection2DDiscrete = 0,
    kCollisionDetection2DContinuous = 1
};

enum ForceMode2D
{
    kForceMode2DForce = 0,
    kForceMode2DImpulse = 1
};

// What an animator hands to the components of its game object for root motion.
struct RootMotionData2D
{
    Vector3f deltaPosition = Vector3f(0.0F, 0.0F, 0.0F);
    Quaternionf targetRotation = Quaternionf::identity();
    float gravityWeight = 0.0F;
    bool didApply = false;
};

// The poses around one fixed step, for interpolation and write-back.
struct RigidbodyMovementState2D
{
    explicit RigidbodyMovementState2D(Rigidbody2D* owner) : m_InterpolationNode(this), m_Owner(owner) {}

    // previous := current, and the poses may be interpolated.
    void SetInterpolationState();
    void ResetInterpolationState(bool resetPoses);

    ListNode<RigidbodyMovementState2D> m_InterpolationNode;
    Rigidbody2D* m_Owner;
    Vector3f m_PreviousPosition = Vector3f(0.0F, 0.0F, 0.0F);
    Quaternionf m_PreviousRotation = Quaternionf::identity();
    Vector3f m_TransformPosition = Vector3f(0.0F, 0.0F, 0.0F);
    Quaternionf m_TransformRotation = Quaternionf::identity();
    Vector3f m_CurrentPosition = Vector3f(0.0F, 0.0F, 0.0F);
    Quaternionf m_CurrentRotation = Quaternionf::identity();
    Vector2f m_SavedLinearVelocity = Vector2f(0.0F, 0.0F);
    // Radians per second.
    float m_SavedAngularVelocity = 0.0F;
    bool m_WritingTransform = false;
    bool m_InterpolationValid = false;
    bool m_LinearMovePending = false;
    bool m_AngularMovePending = false;
};

class Rigidbody2D : public Norvo::Component, public b2BodyMassSource
{
    DECLARE_OBJECT_CLASS(Rigidbody2D, Norvo::Component, 50)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum RigidbodyConstraints
    {
        kFreezeNone = 0,
        kFreezePositionX = 1,
        kFreezePositionY = 2,
        kFreezeRotation = 4,
        kFreezePosition = kFreezePositionX | kFreezePositionY,
        kFreezeAll = kFreezePosition | kFreezeRotation
    };

    Rigidbody2D(MemLabelId label, ObjectCreationMode mode);
    ~Rigidbody2D() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(Norvo::DeactivateOperation operation) override;
    void ThreadedCleanup() {}

    // Makes the solver body unless one exists; joints may ask while inactive.
    void Create();
    b2Body* GetBody() const { return m_Body; }

    // b2BodyMassSource
    bool UsesAutoMass() const override { return m_UseAutoMass; }
    float GetMass() const override { return m_Mass; }
    void SetAutoMass(float mass) override;
    bool HasCustomInertia() const override { return m_HasCustomInertia; }
    float GetCustomInertia() const override { return m_CustomInertia; }
    bool HasCustomCenterOfMass() const override { return m_HasCustomCenterOfMass; }
    b2Vec2 GetCustomCenterOfMass() const override;
    void UpdateConstraints(bool destroyOnly) override;

    // Mass, inertia and centre of mass.
    void SetMass(float mass);
    bool GetUseAutoMass() const { return m_UseAutoMass; }
    void SetUseAutoMass(bool useAutoMass);
    float GetInertia() const;
    void SetInertia(float inertia);
    Vector2f GetCenterOfMass() const;
    void SetCenterOfMass(const Vector2f& center);
    Vector2f GetWorldCenterOfMass() const;

    // Settings that reach a live body.
    float GetDrag() const { return m_LinearDrag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    float GetGravityScale() const { return m_GravityScale; }
    void SetGravityScale(float scale);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool kinematic);
    RigidbodyInterpolation2D GetInterpolation() const { return RigidbodyInterpolation2D(m_Interpolate); }
    void SetInterpolation(RigidbodyInterpolation2D mode);
    RigidbodySleepMode2D GetSleepMode() const { return RigidbodySleepMode2D(m_SleepingMode); }
    void SetSleepMode(RigidbodySleepMode2D mode);
    CollisionDetectionMode2D GetCollisionDetectionMode() const { return CollisionDetectionMode2D(m_CollisionDetection); }
    void SetCollisionDetectionMode(CollisionDetectionMode2D mode);
    bool GetFreezeRotation() const { return (m_Constraints & kFreezeRotation) != 0; }
    void SetFreezeRotation(bool freeze);
    int GetConstraints() const { return m_Constraints; }
    void SetConstraints(int constraints);
    bool GetSimulated() const;
    void SetSimulated(bool simulated);

    // Pose and velocity; angles in degrees.
    Vector2f GetPosition() const;
    void SetPosition(const Vector2f& position);
    float GetRotation() const;
    void SetRotation(float degrees);
    void MovePosition(const Vector2f& target);
    void MoveRotation(float degrees);
    Vector2f GetVelocity() const;
    void SetVelocity(const Vector2f& velocity);
    float GetAngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    bool IsSleeping() const;
    void SetSleeping(bool sleeping);

    // Forces and impulses; act on a dynamic body only.
    void AddForce(const Vector2f& force, ForceMode2D mode);
    void AddRelativeForce(const Vector2f& force, ForceMode2D mode);
    void AddForceAtPosition(const Vector2f& force, const Vector2f& position, ForceMode2D mode);
    void AddTorque(float torque, ForceMode2D mode);

    // Conversions relative to the body's origin and rotation.
    Vector2f GetPoint(const Vector2f& point) const;
    Vector2f GetRelativePoint(const Vector2f& point) const;
    Vector2f GetVector(const Vector2f& vector) const;
    Vector2f GetRelativeVector(const Vector2f& vector) const;
    Vector2f GetPointVelocity(const Vector2f& point) const;
    Vector2f GetRelativePointVelocity(const Vector2f& point) const;

    // Colliders with a fixture on the body, each once, in address order;
    // returns how many were appended.
    int GetAttachedColliders(dynamic_array<Collider2D*>& out) const;
    bool IsTouching(Collider2D* collider) const;
    bool IsTouchingLayers(int layerMask) const;
    void RecalculateContacts();
    void InformCollidersOfNewBody();
    // The body a collider on gameObject attaches to: its own, else an
    // ancestor's; ignore is skipped.
    static Rigidbody2D* FindRigidbody(const Norvo::GameObject* gameObject, const Rigidbody2D* ignore);

    // Puts a body that left the finite numbers back at the origin at rest.
    void CorrectBodyState();

    // The moves of the fixed step: the manager ends both after each step.
    void SetLinearMoveState(const Vector2f& target);
    void SetAngularMoveState(float radians);
    void ResetLinearMoveState();
    void ResetAngularMoveState();

    void TransformChanged(int mask);
    void LayerChanged();
    void ApplyRootMotionBuiltin(RootMotionData2D& data);

    RigidbodyMovementState2D& GetMovementState() { return m_MovementState; }
    const RigidbodyMovementState2D& GetMovementState() const { return m_MovementState; }
    ListNode<Rigidbody2D>& GetUpdateNode() { return m_UpdateNode; }
    b2Joint* GetFreezePositionXJoint() const { return m_FreezePositionXJoint; }
    b2Joint* GetFreezePositionYJoint() const { return m_FreezePositionYJoint; }

    // The 2D angle of a rotation, radians.
    static float RotationToAngle2D(const Quaternionf& rotation);

private:
    void Cleanup(Norvo::DeactivateOperation operation);
    Transform* GetTransformPtr() const;
    void ReCreateBodyJoints();
    // The stored settings onto the live body.
    void ApplySettingsToBody();

    bool m_UseAutoMass = false;
    float m_Mass = 1.0F;
    float m_LinearDrag = 0.0F;
    float m_AngularDrag = 0.05F;
    float m_GravityScale = 1.0F;
    bool m_IsKinematic = false;
    uint8_t m_Interpolate = kInterpolation2DNone;
    uint8_t m_SleepingMode = kSleepMode2DStartAwake;
    uint8_t m_CollisionDetection = kCollisionDetection2DDiscrete;
    int m_Constraints = kFreezeNone;

    b2Body* m_Body = nullptr;
    b2Joint* m_FreezePositionXJoint = nullptr;
    b2Joint* m_FreezePositionYJoint = nullptr;
    Vector2f m_CustomCenterOfMass = Vector2f(0.0F, 0.0F);
    bool m_HasCustomCenterOfMass = false;
    float m_CustomInertia = 1.0F;
    bool m_HasCustomInertia = false;
    ListNode<Rigidbody2D> m_UpdateNode;
    RigidbodyMovementState2D m_MovementState;
};

void RegisterClass_Rigidbody2D();

#pragma once
// A wheel of the vehicle its rigid body becomes. The wheel has no shape of
// its own: every wheel collider under one body owns one slot of that body's
// vehicle, casts one suspension ray per fixed step and takes its tyre forces
// from its two friction curves. Scripts drive it with torques and a steer
// angle and read back contact, pose, sprung mass and spin.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/JointValueTypes.h"
#include "Runtime/Dynamics/WheelTireModel.h"
#include "Runtime/Math/Quaternion.h"

namespace physicssdk
{
    class VehicleNoDrive;
    struct WheelQueryResult;
}

// What a wheel stands on.
struct WheelHit
{
    Vector3f point = Vector3f::zero;
    Vector3f normal = Vector3f::zero;
    Vector3f forwardDir = Vector3f::zero;
    Vector3f sidewaysDir = Vector3f::zero;
    float force = 0.0F;
    float forwardSlip = 0.0F;
    float sidewaysSlip = 0.0F;
    Collider* collider = nullptr;
};

class WheelCollider : public Collider
{
    DECLARE_OBJECT_CLASS(WheelCollider, Collider, 146)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kMaxWheelsPerVehicle = 20;

    WheelCollider(MemLabelId label, ObjectCreationMode mode);
    ~WheelCollider() override;
    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void SmartReset() override;
    bool SupportsMaterial() const override { return false; }
    bool SupportsTrigger() const override { return false; }
    Rigidbody* GetRigidbody() const override;

    void Create(const Rigidbody* ignoreRigidbody) override;
    // Scale reaches the wheel through TransformChanged.
    void ScaleChanged() override {}
    void Cleanup() override;
    void CreatePhysXObjIfNeeded() override;
    void TransformChanged(int changeMask) override;
    void SetupWheelLayer();

    // A slot of a live vehicle on a body with an actor.
    bool IsInitialized() const;
    int GetWheelIndex() const { return m_WheelIndex; }
    physicssdk::VehicleNoDrive* GetVehicleNoDrive() const;

    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetSuspensionSpring(const JointSpring& spring);
    const JointSpring& GetSuspensionSpring() const { return m_SuspensionSpring; }
    void SetSuspensionDistance(float distance);
    float GetSuspensionDistance() const { return m_SuspensionDistance; }
    void SetForceAppPointDistance(float distance);
    float GetForceAppPointDistance() const { return m_ForceAppPointDistance; }
    void SetMass(float mass);
    float GetMass() const { return m_Mass; }
    void SetWheelDampingRate(float rate);
    float GetWheelDampingRate() const { return m_WheelDampingRate; }
    void SetForwardFriction(const WheelFrictionCurve& curve);
    const WheelFrictionCurve& GetForwardFriction() const { return m_Curves.forward; }
    void SetSidewaysFriction(const WheelFrictionCurve& curve);
    const WheelFrictionCurve& GetSidewaysFriction() const { return m_Curves.sideways; }

    // Torques and steer live in the vehicle: 0 without a slot.
    void SetMotorTorque(float torque);
    float GetMotorTorque() const;
    void SetBrakeTorque(float torque);
    float GetBrakeTorque() const;
    // Degrees, within [-360, 360].
    void SetSteerAngle(float degrees);
    float GetSteerAngle() const;

    bool IsGrounded() const;
    bool GetGroundHit(WheelHit& hit) const;
    // In the body's frame; outputs untouched without a slot.
    void GetLocalPose(Vector3f& position, Quaternionf& rotation) const;
    void GetWorldPose(Vector3f& position, Quaternionf& rotation) const;
    float GetSprungMass() const;
    float GetRpm() const;
    void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold, int stepsAboveThreshold);

    // Scaled by the world scale's y.
    float GetGlobalRadius() const;
    float GetGlobalSuspensionDistance() const;
    float GetGlobalForceAppPointDistance() const;
    Vector3f GetGlobalCenter() const;

    // Places the wheel relative to the body's centre of mass.
    void ComputeWheelCentreOfMassOffset();
    // The weight share of every enabled slot; called whenever the body's
    // mass or its distribution changes.
    static void UpdateVehicleSpringCMOffsetsAndMasses(Rigidbody& body, physicssdk::VehicleNoDrive& vehicle, float totalMass);

private:
    Rigidbody* FindWheelRigidbody(const Rigidbody* ignoreRigidbody) const;
    void AddWheelToRecreatedVehicle(Rigidbody& body);
    void AddWheelToExistingVehicle(Rigidbody& body, physicssdk::VehicleNoDrive& vehicle, int slot);
    const physicssdk::WheelQueryResult* QueryResult() const;
    void ApplyForceAppPoints();
    void ApplySuspensionTravel();
    void ApplyRadiusAndInertia();
    void WakeVehicle() const;
    // Every stored value again, as the setters push them.
    void ApplyStoredProperties();

    Vector3f m_Center;
    float m_Radius;
    JointSpring m_SuspensionSpring;
    float m_SuspensionDistance;
    float m_ForceAppPointDistance;
    float m_Mass;
    float m_WheelDampingRate;
    // Forward then sideways: the tyre model gets the address of both.
    WheelFrictionCurves m_Curves;

    PPtr<Rigidbody> m_AttachedBody;
    int m_WheelIndex;
    // The full vehicle that refused this wheel: adding a component wakes it
    // twice, and a retry on the same vehicle must not log the refusal again.
    const physicssdk::VehicleNoDrive* m_RefusingVehicle = nullptr;
};

void RegisterClass_WheelCollider();

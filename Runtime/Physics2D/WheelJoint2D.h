#pragma once
// A wheel on a suspension: the connected body turns freely about its anchor
// and moves along an axis fixed in the own body's frame against a damped
// spring; a motor may drive the rotation. Needs a connected body.
#include "Runtime/Physics2D/AnchoredJoint2D.h"
#include "Runtime/Physics2D/JointValues2D.h"

class b2WheelJoint;

struct JointSuspension2D
{
    float m_DampingRatio = 0.7F;
    float m_Frequency = 2.0F;
    // Degrees: the axis direction in the own body's frame.
    float m_Angle = 90.0F;

    // Version 2 holds the angle; older data held a local axis vector.
    DECLARE_SERIALIZE_NO_PPTR(JointSuspension2D)
};

class WheelJoint2D : public AnchoredJoint2D
{
    DECLARE_OBJECT_CLASS(WheelJoint2D, AnchoredJoint2D, 235)
    DECLARE_OBJECT_SERIALIZE()
public:
    WheelJoint2D(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Create() override;

    const JointSuspension2D& GetSuspension() const { return m_Suspension; }
    void SetSuspension(const JointSuspension2D& suspension);
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool enable);
    const JointMotor2D& GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor2D& motor);

    // 0 without a solver joint.
    float GetJointTranslation() const;
    float GetJointSpeed() const;
    float GetMotorTorque(float timeStep) const;

private:
    b2WheelJoint* GetWheelJoint() const;
    void ApplyMotor();

    JointSuspension2D m_Suspension;
    bool m_UseMotor = false;
    JointMotor2D m_Motor;
};

void RegisterClass_WheelJoint2D();

// The suspension as stored: clamped, or false when a value is not finite.
bool ClampJointSuspension2D(JointSuspension2D& suspension);

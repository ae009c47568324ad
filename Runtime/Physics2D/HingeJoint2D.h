#pragma once
// Pins the two anchors together; the bodies turn about them, optionally
// driven by a motor and held between two angles (degrees here, radians in
// the solver). The solver joint's reference angle survives re-creation.
#include "Runtime/Physics2D/AnchoredJoint2D.h"
#include "Runtime/Physics2D/JointValues2D.h"

class b2RevoluteJoint;

class HingeJoint2D : public AnchoredJoint2D
{
    DECLARE_OBJECT_CLASS(HingeJoint2D, AnchoredJoint2D, 233)
    DECLARE_OBJECT_SERIALIZE()
public:
    HingeJoint2D(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Create() override;
    void Cleanup(bool connectedBodyChanged) override;

    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool enable);
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool enable);
    const JointMotor2D& GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor2D& motor);
    const JointAngleLimits2D& GetLimits() const { return m_AngleLimits; }
    void SetLimits(const JointAngleLimits2D& limits);

    // 0 without a solver joint.
    int GetLimitState() const;
    float GetReferenceAngle() const;
    float GetJointAngle() const;
    float GetJointSpeed() const;
    float GetMotorTorque(float timeStep) const;

private:
    b2RevoluteJoint* GetRevoluteJoint() const;

    bool m_UseMotor = false;
    JointMotor2D m_Motor;
    bool m_UseLimits = false;
    JointAngleLimits2D m_AngleLimits;
    bool m_HasStoredReferenceAngle = false;
    float m_StoredReferenceAngle = 0.0F;
};

void RegisterClass_HingeJoint2D();

// The motor of hinges, wheels and sliders as stored: clamped, or false
// when a value is not finite.
bool ClampJointMotor2D(JointMotor2D& motor);

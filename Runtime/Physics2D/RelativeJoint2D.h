#pragma once
// Keeps the connected body (or the ground body) at a linear and angular
// offset from the own body, pulling with limited force and torque. Offsets
// are stored in degrees and in the own body's frame.
#include "Runtime/Physics2D/Joint2D.h"

class b2MotorJoint;

class RelativeJoint2D : public Joint2D
{
    DECLARE_OBJECT_CLASS(RelativeJoint2D, Joint2D, 254)
    DECLARE_OBJECT_SERIALIZE()
public:
    RelativeJoint2D(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Create() override;

    float GetMaxForce() const { return m_MaxForce; }
    void SetMaxForce(float force);
    float GetMaxTorque() const { return m_MaxTorque; }
    void SetMaxTorque(float torque);
    float GetCorrectionScale() const { return m_CorrectionScale; }
    void SetCorrectionScale(float scale);
    bool GetAutoConfigureOffset() const { return m_AutoConfigureOffset; }
    void SetAutoConfigureOffset(bool enable) { m_AutoConfigureOffset = enable; }
    // The live joint's values, else the stored ones.
    Vector2f GetLinearOffset() const;
    void SetLinearOffset(const Vector2f& offset);
    float GetAngularOffset() const;
    void SetAngularOffset(float degrees);
    // Where the joint holds the own body given the connected body's pose;
    // (0, 0) without a solver joint.
    Vector2f GetTarget() const;

private:
    b2MotorJoint* GetMotorJoint() const;
    // Forces, torque and the correction scale into their ranges, non-finite
    // values to their defaults.
    void LimitStoredValues();

    float m_MaxForce = 10000.0F;
    float m_MaxTorque = 10000.0F;
    float m_CorrectionScale = 0.3F;
    bool m_AutoConfigureOffset = true;
    Vector2f m_LinearOffset;
    float m_AngularOffset = 0.0F;
};

void RegisterClass_RelativeJoint2D();

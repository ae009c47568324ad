#pragma once
// Lets the body slide along one axis relative to the connected body (or the
// world) without turning, optionally driven by a linear motor and held
// between two translations. The axis is an angle in degrees.
#include "Runtime/Physics2D/AnchoredJoint2D.h"
#include "Runtime/Physics2D/JointValues2D.h"

class b2PrismaticJoint;

class SliderJoint2D : public AnchoredJoint2D
{
    DECLARE_OBJECT_CLASS(SliderJoint2D, AnchoredJoint2D, 234)
    DECLARE_OBJECT_SERIALIZE()
public:
    SliderJoint2D(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Create() override;
    void Cleanup(bool connectedBodyChanged) override;

    bool GetAutoConfigureAngle() const { return m_AutoConfigureAngle; }
    void SetAutoConfigureAngle(bool enable) { m_AutoConfigureAngle = enable; }
    float GetAngle() const { return m_Angle; }
    void SetAngle(float angle);
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool enable);
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool enable);
    const JointMotor2D& GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor2D& motor);
    const JointTranslationLimits2D& GetLimits() const { return m_TranslationLimits; }
    void SetLimits(const JointTranslationLimits2D& limits);

    // 0 without a solver joint.
    int GetLimitState() const;
    float GetReferenceAngle() const;
    float GetJointTranslation() const;
    float GetJointSpeed() const;
    float GetMotorForce(float timeStep) const;

private:
    b2PrismaticJoint* GetPrismaticJoint() const;

    bool m_AutoConfigureAngle = true;
    float m_Angle = 0.0F;
    bool m_UseMotor = false;
    JointMotor2D m_Motor;
    bool m_UseLimits = false;
    JointTranslationLimits2D m_TranslationLimits;
    bool m_HasStoredReferenceAngle = false;
    float m_StoredReferenceAngle = 0.0F;
};

void RegisterClass_SliderJoint2D();

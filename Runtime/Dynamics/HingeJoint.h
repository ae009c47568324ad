#pragma once
// A joint that lets its body turn about one axis through the anchor, with
// optional limits, motor and spring. The layer joint is a revolute one, or a
// six-axis one with only the twist free while the spring acts without the
// motor (the spring works through the twist drive).
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Math/Quaternion.h"

namespace physicssdk
{
    struct Pose;
}

class HingeJoint : public Joint
{
    DECLARE_OBJECT_CLASS(HingeJoint, Joint, 59)
    DECLARE_OBJECT_SERIALIZE()
public:
    HingeJoint(MemLabelId label, ObjectCreationMode mode);
    ~HingeJoint() override;

    void CheckConsistency() override;
    void Create() override;
    void ApplySetupAxesToDesc(int flags) override;

    JointMotor GetMotor() const { return m_Motor; }
    JointLimits GetLimits() const { return m_Limits; }
    JointSpring GetSpring() const { return m_Spring; }
    bool GetUseMotor() const { return m_UseMotor; }
    bool GetUseLimits() const { return m_UseLimits; }
    bool GetUseSpring() const { return m_UseSpring; }
    void SetMotor(const JointMotor& motor);
    void SetLimits(const JointLimits& limits);
    void SetSpring(const JointSpring& spring);
    void SetUseMotor(bool value);
    void SetUseSpring(bool value);
    void SetUseLimits(bool value);

    // Degrees in (-180, 180]; 0 without a layer joint.
    float GetAngle() const;
    // Degrees per second about the axis; 0 without a layer joint.
    float GetVelocity() const;

    // Whether the layer joint is the six-axis kind.
    bool IsSpringKind() const;

private:
    void GetLocalFrames(physicssdk::Pose& frame0, physicssdk::Pose& frame1) const;
    void ReleaseAndCreateJoint();
    void WriteStateOnNewJoint(const physicssdk::Pose& frame0, const physicssdk::Pose& frame1);
    void WriteJointLimits();
    void WriteUseLimits();
    void WriteJointSpring();
    void WriteMotor();
    void SwitchKindIfNeeded(bool motorSwitch, bool value);
    void GetActorRotations(Quaternionf& own, Quaternionf& connected) const;

    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor m_Motor;
    Quaternionf m_RestRotation;
    bool m_UseLimits;
    bool m_UseMotor;
    bool m_UseSpring;
    bool m_UseSpringInternal;
};

void RegisterClass_HingeJoint();

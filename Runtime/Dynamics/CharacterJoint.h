/*
 * Declares a joint that keeps its settings in its own members, so the getters answer without a
 * layer joint and the values outlast it. The public setters change a member and then the live
 * joint, if there is one; the two private writers carry a limit from its member to the layer.
 * CheckConsistency brings the members into range in one go.
 */
#pragma once
// A ball-and-socket joint for limbs: the anchor is held, the turn is limited
// by a twist range about the axis and by two swing limits, with springs that
// soften the limits. Its setters change only their own part of a live joint.
#include "Runtime/Dynamics/Joint.h"

class CharacterJoint : public Joint
{
    DECLARE_OBJECT_CLASS(CharacterJoint, Joint, 144)
    DECLARE_OBJECT_SERIALIZE()
public:
    CharacterJoint(MemLabelId label, ObjectCreationMode mode);
    ~CharacterJoint() override;

    void CheckConsistency() override;
    void Reset() override;
    void CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const override;
    void Create() override;
    void ApplySetupAxesToDesc(int flags) override;
    virtual void SetSwingAxis(const Vector3f& axis);

    Vector3f GetSwingAxis() const { return m_SwingAxis; }
    SoftJointLimitSpring GetTwistLimitSpring() const { return m_TwistLimitSpring; }
    SoftJointLimitSpring GetSwingLimitSpring() const { return m_SwingLimitSpring; }
    SoftJointLimit GetLowTwistLimit() const { return m_LowTwistLimit; }
    SoftJointLimit GetHighTwistLimit() const { return m_HighTwistLimit; }
    SoftJointLimit GetSwing1Limit() const { return m_Swing1Limit; }
    SoftJointLimit GetSwing2Limit() const { return m_Swing2Limit; }
    bool GetEnableProjection() const { return m_EnableProjection; }
    float GetProjectionDistance() const { return m_ProjectionDistance; }
    float GetProjectionAngle() const { return m_ProjectionAngle; }

    void SetTwistLimitSpring(const SoftJointLimitSpring& spring);
    void SetSwingLimitSpring(const SoftJointLimitSpring& spring);
    void SetLowTwistLimit(const SoftJointLimit& limit);
    void SetHighTwistLimit(const SoftJointLimit& limit);
    void SetSwing1Limit(const SoftJointLimit& limit);
    void SetSwing2Limit(const SoftJointLimit& limit);
    void SetEnableProjection(bool value);
    void SetProjectionDistance(float distance);
    void SetProjectionAngle(float degrees);

private:
    // Both writers read the members, so a setter has to store and clamp its value before it calls
    // them.
    void WriteTwistEnd(bool low);
    void WriteSwing(bool first);

    Vector3f m_SwingAxis;
    // One spring serves both twist ends, and another serves both swings.
    SoftJointLimitSpring m_TwistLimitSpring;
    // Limit angles are in degrees, and the low end is clamped together with the high one.
    SoftJointLimit m_LowTwistLimit;
    SoftJointLimit m_HighTwistLimit;
    SoftJointLimitSpring m_SwingLimitSpring;
    SoftJointLimit m_Swing1Limit;
    SoftJointLimit m_Swing2Limit;
    bool m_EnableProjection;
    float m_ProjectionDistance;
    // Degrees, from 0 to 180.
    float m_ProjectionAngle;
};

void RegisterClass_CharacterJoint();

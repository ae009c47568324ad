/*
 * Holds the whole configuration of a six-axis joint as plain members, with getters that return the
 * stored value and setters that are defined out of line. The layer joint can differ from what the
 * getters report: a limited axis with a limit of zero is locked there, and a drive that the
 * rotation mode does not choose waits in its member. Motions, limits, drives and targets are
 * stored apart, so the effect of a setter can depend on another setting made earlier or later.
 */
#pragma once
// The general joint: per degree of freedom locked, limited or free, soft
// limits with springs, drives towards targets, and projection. Every
// setting goes to the layer through one routine, SetupD6.
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Math/Quaternion.h"

class ConfigurableJoint : public Joint
{
    DECLARE_OBJECT_CLASS(ConfigurableJoint, Joint, 153)
    DECLARE_OBJECT_SERIALIZE()
public:
    ConfigurableJoint(MemLabelId label, ObjectCreationMode mode);
    ~ConfigurableJoint() override;
    static void InitializeClass() {}
    static void CleanupClass() {}

    void CheckConsistency() override;
    void Reset() override;
    void CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const override;
    void Create() override;
    void ApplySetupAxesToDesc(int flags) override;
    virtual void SetSecondaryAxis(const Vector3f& axis);

    // The six motions, by axis: X, Y, Z, angular X (twist), Y, Z (swings).
    int GetXMotion() const { return m_XMotion; }
    int GetYMotion() const { return m_YMotion; }
    int GetZMotion() const { return m_ZMotion; }
    int GetAngularXMotion() const { return m_AngularXMotion; }
    int GetAngularYMotion() const { return m_AngularYMotion; }
    int GetAngularZMotion() const { return m_AngularZMotion; }
    // A motion of 1 limits the axis, but while the linear limit is 0 the layer axis is locked.
    // Raising the limit to 0.5 later turns it to limited without a second call here. Unknown
    // values, such as 7 for Z, are stored and handed on.
    void SetXMotion(int motion);
    void SetYMotion(int motion);
    void SetZMotion(int motion);
    void SetAngularXMotion(int motion);
    void SetAngularYMotion(int motion);
    void SetAngularZMotion(int motion);

    SoftJointLimitSpring GetLinearLimitSpring() const { return m_LinearLimitSpring; }
    SoftJointLimitSpring GetAngularXLimitSpring() const { return m_AngularXLimitSpring; }
    SoftJointLimitSpring GetAngularYZLimitSpring() const { return m_AngularYZLimitSpring; }
    SoftJointLimit GetLinearLimit() const { return m_LinearLimit; }
    SoftJointLimit GetLowAngularXLimit() const { return m_LowAngularXLimit; }
    SoftJointLimit GetHighAngularXLimit() const { return m_HighAngularXLimit; }
    SoftJointLimit GetAngularYLimit() const { return m_AngularYLimit; }
    SoftJointLimit GetAngularZLimit() const { return m_AngularZLimit; }
    void SetLinearLimitSpring(const SoftJointLimitSpring& spring);
    void SetAngularXLimitSpring(const SoftJointLimitSpring& spring);
    void SetAngularYZLimitSpring(const SoftJointLimitSpring& spring);
    void SetLinearLimit(const SoftJointLimit& limit);
    // The twist ends are ordered against each other as they are set. With the high end still at 0,
    // a low end of 30 is held at 0, so raise the high end first.
    void SetLowAngularXLimit(const SoftJointLimit& limit);
    void SetHighAngularXLimit(const SoftJointLimit& limit);
    void SetAngularYLimit(const SoftJointLimit& limit);
    void SetAngularZLimit(const SoftJointLimit& limit);

    JointDrive GetXDrive() const { return m_XDrive; }
    JointDrive GetYDrive() const { return m_YDrive; }
    JointDrive GetZDrive() const { return m_ZDrive; }
    JointDrive GetAngularXDrive() const { return m_AngularXDrive; }
    JointDrive GetAngularYZDrive() const { return m_AngularYZDrive; }
    JointDrive GetSlerpDrive() const { return m_SlerpDrive; }
    void SetXDrive(const JointDrive& drive);
    void SetYDrive(const JointDrive& drive);
    void SetZDrive(const JointDrive& drive);
    // While the rotation drive mode is 1 this is stored without reaching the layer's twist drive;
    // going back to mode 0 hands it on.
    void SetAngularXDrive(const JointDrive& drive);
    void SetAngularYZDrive(const JointDrive& drive);
    void SetSlerpDrive(const JointDrive& drive);

    Vector3f GetTargetPosition() const { return m_TargetPosition; }
    Quaternionf GetTargetRotation() const { return m_TargetRotation; }
    Vector3f GetTargetVelocity() const { return m_TargetVelocity; }
    Vector3f GetTargetAngularVelocity() const { return m_TargetAngularVelocity; }
    void SetTargetPosition(const Vector3f& position);
    void SetTargetRotation(const Quaternionf& rotation);
    void SetTargetVelocity(const Vector3f& velocity);
    void SetTargetAngularVelocity(const Vector3f& velocity);

    int GetRotationDriveMode() const { return m_RotationDriveMode; }
    int GetProjectionMode() const { return m_ProjectionMode; }
    float GetProjectionDistance() const { return m_ProjectionDistance; }
    float GetProjectionAngle() const { return m_ProjectionAngle; }
    bool GetConfiguredInWorldSpace() const { return m_ConfiguredInWorldSpace; }
    bool GetSwapBodies() const { return m_SwapBodies; }
    Vector3f GetSecondaryAxis() const { return m_SecondaryAxis; }
    void SetRotationDriveMode(int mode);
    // Mode 1 turns projection on in the layer; 0, 2 and -1 leave it off.
    void SetProjectionMode(int mode);
    void SetProjectionDistance(float distance);
    void SetProjectionAngle(float degrees);
    // Changes the space of the axes, not of the anchor: with the body turned a quarter about Z,
    // the X axis stays world X when this is set, while the anchor still turns with the body.
    void SetConfiguredInWorldSpace(bool value);
    // When set, the connected body becomes the layer's first actor and this body the second, so
    // each local frame has to go to the opposite actor index.
    void SetSwapBodies(bool value);

private:
    void SetupD6();
    void ApplyKeepConfigurationSpace();
    void ApplyRebuildConfigurationSpace();
    void SetDefaults();

    int m_XMotion;
    int m_YMotion;
    int m_ZMotion;
    int m_AngularXMotion;
    int m_AngularYMotion;
    int m_AngularZMotion;
    SoftJointLimitSpring m_LinearLimitSpring;
    // One limit and one spring are shared by the three linear axes.
    SoftJointLimit m_LinearLimit;
    SoftJointLimitSpring m_AngularXLimitSpring;
    SoftJointLimit m_LowAngularXLimit;
    SoftJointLimit m_HighAngularXLimit;
    SoftJointLimitSpring m_AngularYZLimitSpring;
    SoftJointLimit m_AngularYLimit;
    SoftJointLimit m_AngularZLimit;
    JointDrive m_XDrive;
    JointDrive m_YDrive;
    JointDrive m_ZDrive;
    JointDrive m_AngularYZDrive;
    JointDrive m_AngularXDrive;
    JointDrive m_SlerpDrive;
    int m_ProjectionMode;
    float m_ProjectionDistance;
    float m_ProjectionAngle;
    int m_RotationDriveMode;
    bool m_ConfiguredInWorldSpace;
    bool m_SwapBodies;
    Vector3f m_TargetPosition;
    Quaternionf m_TargetRotation;
    Vector3f m_TargetVelocity;
    Vector3f m_TargetAngularVelocity;
    Vector3f m_SecondaryAxis;
};

void RegisterClass_ConfigurableJoint();

#pragma once
// A joint that keeps the two anchor points within a distance range and pulls
// them together with a spring.
#include "Runtime/Dynamics/Joint.h"

class SpringJoint : public Joint
{
    DECLARE_OBJECT_CLASS(SpringJoint, Joint, 145)
    DECLARE_OBJECT_SERIALIZE()
public:
    SpringJoint(MemLabelId label, ObjectCreationMode mode);
    ~SpringJoint() override;

    void CheckConsistency() override;
    void Reset() override;
    void Create() override;
    void ApplySetupAxesToDesc(int flags) override;

    float GetSpring() const { return m_Spring; }
    float GetDamper() const { return m_Damper; }
    float GetMinDistance() const { return m_MinDistance; }
    float GetMaxDistance() const { return m_MaxDistance; }
    float GetTolerance() const { return m_Tolerance; }
    void SetSpring(float spring);
    void SetDamper(float damper);
    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);
    void SetTolerance(float tolerance);

private:
    // A maximum at or below the layer's current minimum goes in as the
    // minimum, the stored minimum as the maximum.
    void WriteDistances();
    void SetDefaults();

    float m_MinDistance;
    float m_MaxDistance;
    float m_Spring;
    float m_Damper;
    float m_Tolerance;
};

void RegisterClass_SpringJoint();

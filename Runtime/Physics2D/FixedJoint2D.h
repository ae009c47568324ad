#pragma once
// Welds two bodies at their anchors and at a fixed relative angle, rigid or
// softened by a spring. The angle survives re-creation within play.
#include "Runtime/Physics2D/AnchoredJoint2D.h"

class b2WeldJoint;

class FixedJoint2D : public AnchoredJoint2D
{
    DECLARE_OBJECT_CLASS(FixedJoint2D, AnchoredJoint2D, 255)
    DECLARE_OBJECT_SERIALIZE()
public:
    FixedJoint2D(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Create() override;
    void Cleanup(bool connectedBodyChanged) override;

    float GetDampingRatio() const { return m_DampingRatio; }
    void SetDampingRatio(float ratio);
    float GetFrequency() const { return m_Frequency; }
    void SetFrequency(float frequency);
    // Degrees; 0 without a solver joint.
    float GetReferenceAngle() const;

private:
    b2WeldJoint* GetWeldJoint() const;

    float m_DampingRatio = 0.0F;
    float m_Frequency = 0.0F;
    bool m_HasStoredReferenceAngle = false;
    float m_StoredReferenceAngle = 0.0F;
};

void RegisterClass_FixedJoint2D();

#pragma once
// Holds the two anchors at a fixed distance, or with "max distance only"
// keeps them from moving farther apart (a rope).
#include "Runtime/Physics2D/AnchoredJoint2D.h"

class DistanceJoint2D : public AnchoredJoint2D
{
    DECLARE_OBJECT_CLASS(DistanceJoint2D, AnchoredJoint2D, 232)
    DECLARE_OBJECT_SERIALIZE()
public:
    DistanceJoint2D(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Create() override;

    float GetDistance() const { return m_Distance; }
    void SetDistance(float distance);
    bool GetAutoConfigureDistance() const { return m_AutoConfigureDistance; }
    void SetAutoConfigureDistance(bool enable) { m_AutoConfigureDistance = enable; }
    bool GetMaxDistanceOnly() const { return m_MaxDistanceOnly; }
    void SetMaxDistanceOnly(bool enable);

private:
    void ApplyDistance();

    bool m_AutoConfigureDistance = true;
    float m_Distance = 1.0F;
    bool m_MaxDistanceOnly = false;
};

void RegisterClass_DistanceJoint2D();

// The stored distance of distance and spring joints.
float ClampJointDistance2D(float distance);

/*
 * Declares the spring's settings and the overrides that build, check and refresh the joint; the
 * getters read the stored fields, not the solver, so they answer without a live joint.
 */
#pragma once
// Joins the two anchors with a damped spring of a rest distance.
#include "Runtime/Physics2D/AnchoredJoint2D.h"

class SpringJoint2D : public AnchoredJoint2D
{
    DECLARE_OBJECT_CLASS(SpringJoint2D, AnchoredJoint2D, 231)
    DECLARE_OBJECT_SERIALIZE()
public:
    SpringJoint2D(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Create() override;

    float GetDistance() const { return m_Distance; }
    void SetDistance(float distance);
    float GetDampingRatio() const { return m_DampingRatio; }
    void SetDampingRatio(float ratio);
    float GetFrequency() const { return m_Frequency; }
    void SetFrequency(float frequency);
    bool GetAutoConfigureDistance() const { return m_AutoConfigureDistance; }
    // Only stored: a live joint keeps its length, and Create reads the flag when it next builds
    // one.
    void SetAutoConfigureDistance(bool enable) { m_AutoConfigureDistance = enable; }

private:
    bool m_AutoConfigureDistance = true;
    // Create replaces this when it measures the distance itself.
    float m_Distance = 1.0F;
    float m_DampingRatio = 0.0F;
    float m_Frequency = 1.0F;
};

void RegisterClass_SpringJoint2D();

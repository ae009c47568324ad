#pragma once
// Pulls one point of its body (the anchor) toward a world-space target with
// a soft spring limited by a maximum force, as when dragging with a pointer.
// Joins the ground body; it has no connected body.
#include "Runtime/Physics2D/Joint2D.h"

class b2MouseJoint;

class TargetJoint2D : public Joint2D
{
    DECLARE_OBJECT_CLASS(TargetJoint2D, Joint2D, 257)
    DECLARE_OBJECT_SERIALIZE()
public:
    TargetJoint2D(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    void SmartReset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Create() override;
    bool SwapBodies() const override { return true; }
    bool UseConnectedBody() const override { return false; }

    const Vector2f& GetAnchor() const { return m_Anchor; }
    void SetAnchor(const Vector2f& anchor);
    const Vector2f& GetTarget() const { return m_Target; }
    void SetTarget(const Vector2f& target);
    bool GetAutoConfigureTarget() const { return m_AutoConfigureTarget; }
    void SetAutoConfigureTarget(bool enable) { m_AutoConfigureTarget = enable; }
    float GetMaxForce() const { return m_MaxForce; }
    void SetMaxForce(float force);
    float GetDampingRatio() const { return m_DampingRatio; }
    void SetDampingRatio(float ratio);
    float GetFrequency() const { return m_Frequency; }
    void SetFrequency(float frequency);

private:
    b2MouseJoint* GetMouseJoint() const;

    Vector2f m_Anchor;
    Vector2f m_Target;
    bool m_AutoConfigureTarget = true;
    float m_MaxForce = 10000.0F;
    float m_DampingRatio = 1.0F;
    float m_Frequency = 5.0F;
};

void RegisterClass_TargetJoint2D();

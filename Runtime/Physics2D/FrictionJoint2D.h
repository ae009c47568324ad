/*
 * Declares a joint whose two limits live in the component, so the getters answer from the fields
 * even while no solver joint exists.
 */
#pragma once
// Top-down friction: resists relative motion of the two bodies with a
// bounded force and a bounded torque.
#include "Runtime/Physics2D/AnchoredJoint2D.h"

class b2FrictionJoint;

class FrictionJoint2D : public AnchoredJoint2D
{
    DECLARE_OBJECT_CLASS(FrictionJoint2D, AnchoredJoint2D, 256)
    DECLARE_OBJECT_SERIALIZE()
public:
    FrictionJoint2D(MemLabelId label, ObjectCreationMode mode);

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

private:
    // May return null, so callers must test the result.
    b2FrictionJoint* GetFrictionJoint() const;

    // In newtons of the solver's scale; 1 is also the value a NaN falls back to.
    float m_MaxForce = 1.0F;
    float m_MaxTorque = 1.0F;
};

void RegisterClass_FrictionJoint2D();

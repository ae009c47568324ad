#pragma once
// Turns the ordinary colliders of its game object into moving surfaces such
// as conveyor belts: each step drives the velocity of every dynamic body on
// them towards a speed along the contact's tangent. It can also take friction
// and bounce out of its contacts.
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/EffectorValues2D.h"

class SurfaceEffector2D : public Effector2D
{
    DECLARE_OBJECT_CLASS(SurfaceEffector2D, Effector2D, 252)
    DECLARE_OBJECT_SERIALIZE()
public:
    SurfaceEffector2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;

    void BeginContactCallback(EffectorContact& contact) override;
    void PreSolveContactCallback(EffectorContact&) override {}
    void ContactUpdateCallback(float fixedTimeStep) override;
    bool UseContactUpdate() const override { return true; }
    bool DesignedForTrigger() const override { return false; }
    bool DesignedForNonTrigger() const override { return true; }

    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed);
    float GetSpeedVariation() const { return m_SpeedVariation; }
    void SetSpeedVariation(float variation);
    float GetForceScale() const { return m_ForceScale; }
    void SetForceScale(float scale);
    bool GetUseContactForce() const { return m_UseContactForce; }
    void SetUseContactForce(bool use) { m_UseContactForce = use; }
    bool GetUseFriction() const { return m_UseFriction; }
    void SetUseFriction(bool use);
    bool GetUseBounce() const { return m_UseBounce; }
    void SetUseBounce(bool use);

    // The recorded contacts' friction and restitution, mixed again or zero.
    void UpdateFrictionBounceContacts();

private:
    Rand m_Random;
    float m_Speed = 1.0F;
    float m_SpeedVariation = 0.0F;
    float m_ForceScale = 0.1F;
    bool m_UseContactForce = false;
    bool m_UseFriction = true;
    bool m_UseBounce = true;
};

void RegisterClass_SurfaceEffector2D();

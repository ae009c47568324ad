/*
 * Declares an effector that works wholly in the per-step update: the begin and pre-solve callbacks
 * are empty, and UseContactUpdate asks for ContactUpdateCallback instead. The setters only store
 * values, which the next update picks up.
 */
#pragma once
// Pushes every body touching its colliders (normally triggers over an area)
// with one force of a set direction and magnitude, and slows it with linear
// and angular drag.
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/EffectorValues2D.h"

class AreaEffector2D : public Effector2D
{
    DECLARE_OBJECT_CLASS(AreaEffector2D, Effector2D, 249)
    DECLARE_OBJECT_SERIALIZE()
public:
    AreaEffector2D(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void CheckConsistency() override;

    void BeginContactCallback(EffectorContact&) override {}
    void PreSolveContactCallback(EffectorContact&) override {}
    void ContactUpdateCallback(float fixedTimeStep) override;
    bool UseContactUpdate() const override { return true; }
    // The force needs lasting overlap rather than a collision response, hence triggers and not
    // solid colliders.
    bool DesignedForTrigger() const override { return true; }
    bool DesignedForNonTrigger() const override { return false; }

    float GetForceAngle() const { return m_ForceAngle; }
    void SetForceAngle(float angle);
    float GetForceMagnitude() const { return m_ForceMagnitude; }
    void SetForceMagnitude(float magnitude);
    float GetForceVariation() const { return m_ForceVariation; }
    void SetForceVariation(float variation);
    float GetDrag() const { return m_Drag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    EffectorSelection2D GetForceTarget() const { return EffectorSelection2D(m_ForceTarget); }
    // Stored without a range check; CheckConsistency is what mends an unknown value.
    void SetForceTarget(EffectorSelection2D target) { m_ForceTarget = uint8_t(target); }
    bool GetUseGlobalAngle() const { return m_UseGlobalAngle; }
    void SetUseGlobalAngle(bool global) { m_UseGlobalAngle = global; }

private:
    // The force angle in radians, in world space.
    float WorldForceAngle() const;

    // Seeded with 0 by the constructor, so two new effectors draw the same sequence.
    Rand m_Random;
    // In degrees, between -359.9999 and 359.9999; converted to radians on use.
    float m_ForceAngle = 0.0F;
    float m_ForceMagnitude = 10.0F;
    // Multiplied by the step's random draw and added to the magnitude; it may be negative.
    float m_ForceVariation = 0.0F;
    float m_Drag = 0.0F;
    float m_AngularDrag = 0.0F;
    uint8_t m_ForceTarget = kEffectorSelectionRigidbody;
    // When false, the angle turns with the game object.
    bool m_UseGlobalAngle = false;
};

void RegisterClass_AreaEffector2D();

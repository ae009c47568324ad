#pragma once
// Attracts or repels the bodies touching its colliders along the line from a
// source point on the effector to a target point on the body, constant or
// falling off with the scaled distance, with linear and angular drag.
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/EffectorValues2D.h"

class PointEffector2D : public Effector2D
{
    DECLARE_OBJECT_CLASS(PointEffector2D, Effector2D, 250)
    DECLARE_OBJECT_SERIALIZE()
public:
    PointEffector2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;

    void BeginContactCallback(EffectorContact&) override {}
    void PreSolveContactCallback(EffectorContact&) override {}
    void ContactUpdateCallback(float fixedTimeStep) override;
    bool UseContactUpdate() const override { return true; }
    bool DesignedForTrigger() const override { return true; }
    bool DesignedForNonTrigger() const override { return false; }

    float GetForceMagnitude() const { return m_ForceMagnitude; }
    void SetForceMagnitude(float magnitude);
    float GetForceVariation() const { return m_ForceVariation; }
    void SetForceVariation(float variation);
    float GetDistanceScale() const { return m_DistanceScale; }
    void SetDistanceScale(float scale);
    float GetDrag() const { return m_Drag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    // The three selections are stored as given; the consistency check mends them.
    EffectorSelection2D GetForceSource() const { return EffectorSelection2D(m_ForceSource); }
    void SetForceSource(EffectorSelection2D source) { m_ForceSource = uint8_t(source); }
    EffectorSelection2D GetForceTarget() const { return EffectorSelection2D(m_ForceTarget); }
    void SetForceTarget(EffectorSelection2D target) { m_ForceTarget = uint8_t(target); }
    EffectorForceMode2D GetForceMode() const { return EffectorForceMode2D(m_ForceMode); }
    void SetForceMode(EffectorForceMode2D mode) { m_ForceMode = uint8_t(mode); }

private:
    b2Vec2 SourcePoint(const EffectorContact& record) const;

    Rand m_Random;
    float m_ForceMagnitude = -10.0F;
    float m_ForceVariation = 0.0F;
    float m_DistanceScale = 1.0F;
    float m_Drag = 0.0F;
    float m_AngularDrag = 0.0F;
    uint8_t m_ForceSource = kEffectorSelectionRigidbody;
    uint8_t m_ForceTarget = kEffectorSelectionRigidbody;
    uint8_t m_ForceMode = kEffectorForceModeConstant;
};

void RegisterClass_PointEffector2D();

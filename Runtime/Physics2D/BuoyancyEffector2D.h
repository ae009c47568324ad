#pragma once
// Turns the area of its colliders below a horizontal surface line into a
// fluid: each dynamic fixture touching it gets buoyancy in proportion to its
// submerged area, a flow force and drag, at the submerged part's centroid.
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/EffectorValues2D.h"

struct b2Transform;

class BuoyancyEffector2D : public Effector2D
{
    DECLARE_OBJECT_CLASS(BuoyancyEffector2D, Effector2D, 253)
    DECLARE_OBJECT_SERIALIZE()
public:
    BuoyancyEffector2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;

    void BeginContactCallback(EffectorContact&) override {}
    void PreSolveContactCallback(EffectorContact&) override {}
    void ContactUpdateCallback(float fixedTimeStep) override;
    bool UseContactUpdate() const override { return true; }
    bool DesignedForTrigger() const override { return true; }
    bool DesignedForNonTrigger() const override { return false; }

    float GetSurfaceLevel() const { return m_SurfaceLevel; }
    void SetSurfaceLevel(float level);
    float GetDensity() const { return m_Density; }
    // Wakes every touching body.
    void SetDensity(float density);
    float GetLinearDrag() const { return m_LinearDrag; }
    void SetLinearDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    float GetFlowAngle() const { return m_FlowAngle; }
    void SetFlowAngle(float angle);
    float GetFlowMagnitude() const { return m_FlowMagnitude; }
    void SetFlowMagnitude(float magnitude);
    float GetFlowVariation() const { return m_FlowVariation; }
    void SetFlowVariation(float variation);

    // The world height of the surface: the effector's position plus its
    // world y scale times the level.
    float GetSurfaceHeight() const;

private:
    Rand m_Random;
    float m_SurfaceLevel = 0.0F;
    float m_Density = 2.0F;
    float m_LinearDrag = 5.0F;
    float m_AngularDrag = 5.0F;
    float m_FlowAngle = 0.0F;
    float m_FlowMagnitude = 0.0F;
    float m_FlowVariation = 0.0F;
};

// The area of a polygon fixture below the world height surfaceY under the
// transform, and the world centroid of that part (left as it was when the
// fixture is dry).
float CalculatePolygonSubmergedArea(const b2Transform& xf, const b2Fixture* fixture, float surfaceY, b2Vec2& centroid);
// The same for a circle fixture; 0 when it is dry.
float CalculateCircleSubmergedArea(const b2Transform& xf, const b2Fixture* fixture, float surfaceY, b2Vec2& centroid);

void RegisterClass_BuoyancyEffector2D();

/*
 * Makes bodies float: for each touching fixture it finds the area below a horizontal surface and
 * the centre of that area, then applies lift, flow and drag there. The two area functions work on
 * a polygon or a circle and return the centre in world space through their last parameter.
 * ContactUpdateCallback computes surface and flow once per step and then handles the contact
 * records one by one, so a body with several fixtures gets a share from each.
 */
#include "Runtime/Physics2D/BuoyancyEffector2D.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2CircleShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2PolygonShape.h"
#include "External/Box2D/Box2D/Common/b2Settings.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include <algorithm>
#include <cmath>

namespace
{
    // A vertex must lie below the surface by more than this to count as wet; one exactly on the
    // surface is dry.
    const float kBuoyancy2DWetDepth = -1.1920929e-07F;
    const float kBuoyancy2DMinArea = 1.1920929e-07F;
    const float kBuoyancy2DPi = 3.14159274F;

    // The velocity of a body's material at a world point.
    b2Vec2 PointVelocity(const b2Body& body, const b2Vec2& point)
    {
        // Linear velocity plus the part due to spin: at rest but turning at 2 radians per second,
        // a point 1 to the right of the centre of mass moves at (0, 2).
        const b2Vec2 arm = point - body.GetWorldCenter();
        const b2Vec2& v = body.GetLinearVelocity();
        const float w = body.GetAngularVelocity();
        return b2Vec2(v.x - w * arm.y, v.y + w * arm.x);
    }
}

// Finds the two edges where the outline crosses the surface, cuts them there and sums the wet part
// as triangles. It returns 0 and leaves the centroid untouched when no vertex is wet.
float CalculatePolygonSubmergedArea(const b2Transform& xf, const b2Fixture* fixture, float surfaceY, b2Vec2& centroid)
{
    const b2PolygonShape& polygon = *static_cast<const b2PolygonShape*>(fixture->GetShape());
    const int count = std::min(polygon.m_count, int(b2_maxPolygonVertices));
    if (count < 1)
        return 0.0F;
    // World up and the surface, in the body's frame.
    const b2Vec2 normal(xf.q.s, xf.q.c);
    // Subtracting this from a vertex's projection on the normal gives its height above the
    // surface, so negative depths are under water.
    const float offset = surfaceY - xf.p.y;

    float depths[b2_maxPolygonVertices];
    // Each holds the first vertex of a crossing edge: into is the dry one before the outline
    // enters the water, outof the wet one before it leaves.
    int into = -1;
    int outof = -1;
    bool lastUnder = false;
    int crossings = 0;
    for (int i = 0; i < count; ++i)
    {
        depths[i] = b2Dot(normal, polygon.m_vertices[i]) - offset;
        const bool under = depths[i] < kBuoyancy2DWetDepth;
        // Vertex 0 has no predecessor yet, so the closing edge from the last vertex back to it is
        // not tested here.
        if (i >= 1)
        {
            if (under && !lastUnder)
            {
                into = i - 1;
                ++crossings;
            }
            else if (!under && lastUnder)
            {
                outof = i - 1;
                ++crossings;
            }
        }
        lastUnder = under;
    }

    // No change between neighbours means that all vertices share one state, and the last one tells
    // which. A fully wet polygon takes its area and centre from the fixture's mass data.
    if (crossings == 0)
    {
        if (!lastUnder)
            return 0.0F;
        centroid = b2Mul(xf, fixture->GetMassData().center);
        return fixture->GetMassData().area;
    }
    // A single crossing means that the other one lies on the closing edge. If the entry is
    // missing, the last vertex is dry and vertex 0 is wet; otherwise it is the exit that happens
    // there.
    if (crossings == 1)
    {
        if (into == -1)
            into = count - 1;
        else
            outof = count - 1;
    }

    const int into2 = (into + 1) % count;
    const int outof2 = (outof + 1) % count;
    // The fraction along the edge at which the depth is zero: from depth 1 to depth -3 it is 0.25.
    // The ends lie on different sides of the wet limit, so the divisor is not zero.
    const float intoLambda = -depths[into] / (depths[into2] - depths[into]);
    const float outofLambda = -depths[outof] / (depths[outof2] - depths[outof]);
    const b2Vec2 intoPoint = (1.0F - intoLambda) * polygon.m_vertices[into] + intoLambda * polygon.m_vertices[into2];
    const b2Vec2 outofPoint = (1.0F - outofLambda) * polygon.m_vertices[outof] + outofLambda * polygon.m_vertices[outof2];

    // A fan from the entry point over the wet vertices to the exit point.
    float area = 0.0F;
    b2Vec2 centre(0.0F, 0.0F);
    b2Vec2 p2 = polygon.m_vertices[into2];
    // For a unit square centred on the surface, entry is at (-0.5, 0) and exit at (0.5, 0). The
    // fan then has two triangles of 0.25 each, which make 0.5.
    for (int i = into2; i != outof2;)
    {
        i = (i + 1) % count;
        const b2Vec2 p3 = i == outof2 ? outofPoint : polygon.m_vertices[i];
        const float triangle = 0.5F * b2Cross(p2 - intoPoint, p3 - intoPoint);
        area += triangle;
        // A triangle's centre is the mean of its corners; weighting it by area and dividing by the
        // total below gives the centre of the whole wet part.
        centre += (triangle * 0.333333343F) * (intoPoint + p2 + p3);
        p2 = p3;
    }
    // When entry and exit share an edge nothing was added: the caller skips
    // an area this small before the centroid matters.
    if (area != 0.0F)
        centre *= 1.0F / area;
    centroid = b2Mul(xf, centre);
    return area;
}

float CalculateCircleSubmergedArea(const b2Transform& xf, const b2Fixture* fixture, float surfaceY, b2Vec2& centroid)
{
    const b2CircleShape& circle = *static_cast<const b2CircleShape*>(fixture->GetShape());
    const float r = circle.m_radius;
    const b2Vec2 centre = b2Mul(xf, circle.m_p);
    // Positive when the circle's centre is under water. At -r and below the circle is dry, above r
    // it is fully wet.
    const float depth = surfaceY - centre.y;
    if (depth < 1.17549435e-38F - r)
        return 0.0F;
    if (depth > r)
    {
        centroid = centre;
        return r * kBuoyancy2DPi * r;
    }
    const float r2 = r * r;
    // The square of half the chord that the surface cuts. It cannot be negative, because depth
    // lies between -r and r here.
    const float chord = r2 - depth * depth;
    // Area of the circular segment below the surface. With r = 1 and depth 0 it is half the disc,
    // 1.5708, and the centroid comes out 0.4244 below the circle's centre.
    const float area = float(double(r2) * (std::asin(double(depth / r)) + 1.5707963705062866) + double(depth * std::sqrt(chord)));
    centroid = centre + b2Vec2(0.0F, -0.6666667F * std::pow(chord, 1.5F) / area);
    return area;
}

template<class TransferFunction>
void BuoyancyEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SurfaceLevel, "m_SurfaceLevel");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_FlowAngle, "m_FlowAngle");
    transfer.Transfer(m_FlowMagnitude, "m_FlowMagnitude");
    transfer.Transfer(m_FlowVariation, "m_FlowVariation");
}

IMPLEMENT_OBJECT_SERIALIZE(BuoyancyEffector2D)

BuoyancyEffector2D::BuoyancyEffector2D(MemLabelId label, ObjectCreationMode mode) : Effector2D(label, mode), m_Random(0) {}

void BuoyancyEffector2D::RegisterClass() { RegisterObjectClass<BuoyancyEffector2D>(kClassSealed); }

void BuoyancyEffector2D::Reset()
{
    Super::Reset();
    m_SurfaceLevel = 0.0F;
    m_Density = 2.0F;
    m_LinearDrag = 5.0F;
    m_AngularDrag = 5.0F;
    m_FlowAngle = 0.0F;
    m_FlowMagnitude = 0.0F;
    m_FlowVariation = 0.0F;
}

void BuoyancyEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_SurfaceLevel = CheckedEffectorValue2D(m_SurfaceLevel, -kEffector2DMaxValue, kEffector2DMaxValue, 0.0F);
    m_Density = CheckedEffectorValue2D(m_Density, 0.0F, kEffector2DMaxValue, 2.0F);
    m_LinearDrag = CheckedEffectorValue2D(m_LinearDrag, 0.0F, kEffector2DMaxValue, 5.0F);
    m_AngularDrag = CheckedEffectorValue2D(m_AngularDrag, 0.0F, kEffector2DMaxValue, 5.0F);
    m_FlowAngle = CheckedEffectorValue2D(m_FlowAngle, -kEffector2DMaxAngle, kEffector2DMaxAngle, 0.0F);
    m_FlowMagnitude = CheckedEffectorValue2D(m_FlowMagnitude, -kEffector2DMaxValue, kEffector2DMaxValue, 0.0F);
    m_FlowVariation = CheckedEffectorValue2D(m_FlowVariation, -kEffector2DMaxValue, kEffector2DMaxValue, 0.0F);
}

void BuoyancyEffector2D::SetSurfaceLevel(float level)
{
    StoreEffectorValue2D(m_SurfaceLevel, level, -kEffector2DMaxValue, kEffector2DMaxValue);
}

void BuoyancyEffector2D::SetDensity(float density)
{
    if (StoreEffectorValue2D(m_Density, density, 0.0F, kEffector2DMaxValue))
        WakeAllContacts();
}

void BuoyancyEffector2D::SetLinearDrag(float drag)
{
    StoreEffectorValue2D(m_LinearDrag, drag, 0.0F, kEffector2DMaxValue);
}

void BuoyancyEffector2D::SetAngularDrag(float drag)
{
    StoreEffectorValue2D(m_AngularDrag, drag, 0.0F, kEffector2DMaxValue);
}

void BuoyancyEffector2D::SetFlowAngle(float angle)
{
    StoreEffectorValue2D(m_FlowAngle, angle, -kEffector2DMaxAngle, kEffector2DMaxAngle);
}

void BuoyancyEffector2D::SetFlowMagnitude(float magnitude)
{
    StoreEffectorValue2D(m_FlowMagnitude, magnitude, -kEffector2DMaxValue, kEffector2DMaxValue);
}

void BuoyancyEffector2D::SetFlowVariation(float variation)
{
    StoreEffectorValue2D(m_FlowVariation, variation, -kEffector2DMaxValue, kEffector2DMaxValue);
}

float BuoyancyEffector2D::GetSurfaceHeight() const
{
    // The level is in the object's local units, while its rotation is ignored and the surface
    // stays horizontal. At height 3 with vertical scale 2, a level of 0.5 gives 4.
    const Norvo::GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryComponentTransform()) : nullptr;
    if (transform == nullptr)
        return m_SurfaceLevel;
    return transform->GetPosition().y + transform->GetWorldScaleLossy().y * m_SurfaceLevel;
}

void BuoyancyEffector2D::ContactUpdateCallback(float fixedTimeStep)
{
    // Drawn once before the loop, so all bodies feel the same flow in a step.
    const float flowMagnitude = m_FlowMagnitude + m_FlowVariation * m_Random.GetFloat();
    const float flowAngle = m_FlowAngle * kEffector2DDegreesToRadians;
    const b2Vec2 flow(std::cos(flowAngle) * flowMagnitude, std::sin(flowAngle) * flowMagnitude);
    const float surfaceY = GetSurfaceHeight();
    // Used below to cap the drag; the time step must be greater than zero.
    const float rate = 1.0F / fixedTimeStep;
    const Vector2f& gravity = GetPhysics2DSettings().GetGravity();

    for (EffectorContact& record : m_Contacts)
    {
        b2Body& body = *record.targetBody;
        const b2Fixture& fixture = *record.targetFixture;
        // Only solid fixtures with an area on dynamic bodies can float.
        if (body.GetType() != b2_dynamicBody || fixture.IsSensor() || fixture.GetMassData().area == 0.0F)
            continue;
        const Rigidbody2D* rigidbody = static_cast<const Rigidbody2D*>(body.GetUserData());
        // With automatic mass, a fixture of zero density adds no mass to its body, so it gets no
        // lift either.
        if (rigidbody != nullptr && rigidbody->GetUseAutoMass() && fixture.GetDensity() == 0.0F)
            continue;

        b2Vec2 centroid(0.0F, 0.0F);
        float area = 0.0F;
        if (fixture.GetType() == b2Shape::e_polygon)
            area = CalculatePolygonSubmergedArea(body.GetTransform(), &fixture, surfaceY, centroid);
        else if (fixture.GetType() == b2Shape::e_circle)
            area = CalculateCircleSubmergedArea(body.GetTransform(), &fixture, surfaceY, centroid);
        // Shapes other than polygons and circles also end here, as their area stays 0. The
        // centroid must not be used for such small areas.
        if (area < kBuoyancy2DMinArea)
            continue;

        const float gravityScale = rigidbody != nullptr ? rigidbody->GetGravityScale() : 1.0F;
        // The minus sign turns gravity into lift: density 2, area 1 and gravity (0, -9.81) give an
        // upward force of 19.62. Scaling by the body's own gravity scale keeps lift and weight in
        // proportion.
        const float displaced = -(m_Density * area);
        // Drag acts against movement relative to the effector's body, so a body carried along with
        // a moving effector is not held back.
        const b2Vec2 relative = PointVelocity(body, centroid) - PointVelocity(*record.effectorBody, centroid);
        // The cap is the force that would cancel the relative speed of the body's mass within one
        // step. For mass 1 and a step of 0.02 that is 50; a greater value could reverse the motion
        // and make it grow.
        const float linearDrag = std::min(m_LinearDrag * area, body.GetMass() * rate);
        const b2Vec2 force = b2Vec2(displaced * gravity.x * gravityScale, displaced * gravity.y * gravityScale) + area * flow - linearDrag * relative;
        // Applying a force wakes the body, so tiny ones are skipped to let a floating body fall
        // asleep.
        if (b2Dot(force, force) > b2_linearSleepTolerance * b2_linearSleepTolerance)
            body.ApplyForce(force, centroid, true);

        // The same cap for spin, with inertia in place of mass. Here the body's own angular
        // velocity counts, not the one relative to the effector.
        const float angularDrag = std::min(m_AngularDrag * area, body.GetInertia() * rate) * body.GetAngularVelocity();
        if (angularDrag * angularDrag > b2_angularSleepTolerance * b2_angularSleepTolerance)
            body.ApplyTorque(-angularDrag, true);
    }
}

NORVO_DEFINE_CLASS_REGISTRATION(BuoyancyEffector2D)

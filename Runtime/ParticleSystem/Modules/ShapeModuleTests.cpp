/*
 * Runs ShapeModule::Start on fresh particles and checks where each shape puts them, how it aims
 * them, and that their speed stays the same. Each particle test fills in a module's fields and
 * passes it to one helper, which resets the particles, seeds the module and starts it. The last
 * test needs no particles: it compares computed bounds with extents worked out by hand.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/ParticleSystem/ParticleSystemTestValues.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include <cmath>
#include <cstdio>

namespace
{
    const size_t kShapedCount = 300;

    // Particles as the initial module leaves them: at the origin, moving
    // along z at speed 3.
    void ShapeFreshParticles(ShapeModule& shape, ParticleSystemParticles& particles, const Matrix4x4f& matrix,
                             const Vector3f& shapeScale = Vector3f(1, 1, 1))
    {
        particles.array_resize(kShapedCount);
        for (size_t i = 0; i < kShapedCount; ++i)
        {
            particles.position[i] = Vector3f(0, 0, 0);
            particles.velocity[i] = Vector3f(0, 0, 3);
        }
        ParticleSystemReadOnlyState readOnlyState;
        // A fixed seed makes the draws repeat, so checks on random placement give the same result
        // each run. ResetSeed must come before Start, which consumes the draws.
        readOnlyState.randomSeed = 17;
        shape.ResetSeed(readOnlyState);
        ParticleSystemState state;
        state.shapeScale = shapeScale;
        shape.Start(readOnlyState, state, particles, matrix, 0, true);
    }
}

SUITE(ShapeModuleTests)
{
    TEST(Shapes_PlaceAndAimParticlesOnTheirSurfaces)
    {
        // Names the rule a case is checked with; shapes that share a rule, such as the two
        // hemispheres, are held to the looser one.
        enum Check
        {
            kOnSphereOfRadius2,
            kNoNegativeZ,
            kBoxDirection,
            kStraightAlongZ,
            kEdgeOnXAxis,
            kQuarterCircle,
            kUntouched
        };
        struct Case
        {
            int type;
            float angle;
            float arc;
            Check check;
        };
        // The cones use angle 0 so their direction is exactly +z, and the circle an arc of 90 so
        // it fills one quadrant. The last three rows must leave particles alone: a mesh shape with
        // no mesh set, and two type values outside the known shapes.
        const Case cases[] = {
            {ShapeModule::kSphereShell, 25.0F, 360.0F, kOnSphereOfRadius2},
            {ShapeModule::kHemiSphere, 25.0F, 360.0F, kNoNegativeZ},
            {ShapeModule::kHemiSphereShell, 25.0F, 360.0F, kNoNegativeZ},
            {ShapeModule::kBox, 25.0F, 360.0F, kBoxDirection},
            {ShapeModule::kCone, 0.0F, 360.0F, kStraightAlongZ},
            {ShapeModule::kConeShell, 0.0F, 360.0F, kStraightAlongZ},
            {ShapeModule::kSingleSidedEdge, 25.0F, 360.0F, kEdgeOnXAxis},
            {ShapeModule::kCircle, 25.0F, 90.0F, kQuarterCircle},
            {ShapeModule::kMesh, 25.0F, 360.0F, kUntouched},
            {20, 25.0F, 360.0F, kUntouched},
            {-3, 25.0F, 360.0F, kUntouched},
        };
        for (const Case& c : cases)
        {
            ShapeModule shape;
            // Script setters store any value; the shape is used as stored.
            shape.type = c.type;
            shape.radius = 2.0F;
            shape.angle = c.angle;
            shape.arc = c.arc;
            // Three different sides give half extents of 0.5, 1 and 1.5, so swapped axes would go
            // out of range and fail.
            shape.boxX = 1.0F;
            shape.boxY = 2.0F;
            shape.boxZ = 3.0F;
            ParticleSystemParticles particles;
            ShapeFreshParticles(shape, particles, Matrix4x4f::identity);
            bool ok = true;
            for (size_t i = 0; i < kShapedCount; ++i)
            {
                const Vector3f& p = particles.position[i];
                const Vector3f& v = particles.velocity[i];
                // The speed the initial module gave is kept.
                ok &= std::fabs(Magnitude(v) - 3.0F) < 1e-4F;
                switch (c.check)
                {
                    case kOnSphereOfRadius2:
                        // The direction must point straight out: a particle at (2, 0, 0) has to
                        // move at (3, 0, 0).
                        ok &= std::fabs(Magnitude(p) - 2.0F) < 1e-4F && VectorsClose(Normalize(p) * 3.0F, v);
                        break;
                    case kNoNegativeZ:
                        ok &= p.z >= 0.0F && v.z >= 0.0F && Magnitude(p) <= 2.0001F;
                        break;
                    case kBoxDirection:
                        ok &= v == Vector3f(0, 0, 3) && std::fabs(p.x) <= 0.5F && std::fabs(p.y) <= 1.0F &&
                              std::fabs(p.z) <= 1.5F;
                        break;
                    case kStraightAlongZ:
                        ok &= v == Vector3f(0, 0, 3) && p.z == 0.0F && Magnitude(p) <= 2.0001F;
                        break;
                    case kEdgeOnXAxis:
                        ok &= p.y == 0.0F && p.z == 0.0F && std::fabs(p.x) <= 2.0F && v == Vector3f(0, 3, 0);
                        break;
                    case kQuarterCircle:
                        // The small negative slack allows for rounding at the ends of the arc. The
                        // lower limit rules out a particle exactly at the centre.
                        ok &= p.x >= -1e-5F && p.y >= -1e-5F && p.z == 0.0F && Magnitude(p) >= 0.00001F * 0.99F &&
                              Magnitude(p) <= 2.0001F;
                        break;
                    case kUntouched:
                        ok &= p == Vector3f(0, 0, 0) && v == Vector3f(0, 0, 3);
                        break;
                }
            }
            CHECK(ok);
            // The result covers the whole case and CHECK(ok) does not say which row failed, so the
            // type is printed.
            if (!ok)
                printf("shape type %d\n", c.type);
        }
    }

    TEST(RandomDirection_StaysInsideTheConeButCoversTheSphereElsewhere)
    {
        ShapeModule cone;
        cone.type = ShapeModule::kCone;
        cone.angle = 30.0F;
        cone.randomDirection = true;
        ParticleSystemParticles particles;
        ShapeFreshParticles(cone, particles, Matrix4x4f::identity);
        // The cone's half angle in radians: 30 / 360 * 2 * pi is about 0.524, whose cosine is
        // 0.866. At speed 3, z must be at least about 2.6.
        const float cosAngle = std::cos(30.0F / 360.0F * 2.0F * 3.1415927F);
        for (size_t i = 0; i < kShapedCount; ++i)
            CHECK(particles.velocity[i].z / 3.0F >= cosAngle - 1e-4F);

        ShapeModule box;
        box.type = ShapeModule::kBox;
        box.randomDirection = true;
        ShapeFreshParticles(box, particles, Matrix4x4f::identity);
        int backwards = 0;
        for (size_t i = 0; i < kShapedCount; ++i)
            backwards += particles.velocity[i].z < 0.0F ? 1 : 0;
        // Without a random draw the box would send every particle along +z and the count would be
        // 0; a draw over the whole sphere sends about half of the 300 backwards.
        CHECK(backwards > 50);
    }

    TEST(Start_ScalesTheShapeAndTurnsItIntoSimulationSpace)
    {
        ShapeModule edge;
        edge.type = ShapeModule::kSingleSidedEdge;
        edge.radius = 1.0F;
        const Matrix4x4f rotateAboutZ = QuarterTurnAboutZ(Vector3f(100, 0, 0));
        ParticleSystemParticles particles;
        particles.SetUsesAxisOfRotation();
        ShapeFreshParticles(edge, particles, rotateAboutZ, Vector3f(4, 1, 1));
        for (size_t i = 0; i < kShapedCount; ++i)
        {
            // The edge lies along x with half length 1, scaled to 4; the quarter turn maps (4, 0,
            // 0) to (0, 4, 0). The vector of 100 given to the matrix must not move the particles.
            CHECK_EQUAL(0.0F, particles.position[i].x);
            CHECK(std::fabs(particles.position[i].y) <= 4.0F);
            CHECK(VectorsClose(particles.velocity[i], Vector3f(-3, 0, 0)));
            // The axis lies across the shape's direction.
            CHECK(VectorsClose(particles.axisOfRotation[i], Vector3f(-1, 0, 0)));
        }
    }

    TEST(ProceduralBounds_ShapeExtentWidenedByTravel)
    {
        struct Case
        {
            int type;
            bool randomDirection;
            Vector2f reach;
            Vector3f min, max;
        };
        // reach holds the least and greatest travel. The first box has half size 1 and travels up
        // to 3 along +z, so only that side grows, to 4. The sphere grows on all sides to 1 + 1 =
        // 2. The edge is padded by 0.1, so its top is 2 + 0.1. With random directions the larger
        // absolute travel, here 1 from (-0.5, 1), widens every side.
        const Case cases[] = {
            {ShapeModule::kBox, false, Vector2f(0, 3), Vector3f(-1, -1, -1), Vector3f(1, 1, 4)},
            {ShapeModule::kSphere, false, Vector2f(0, 1), Vector3f(-2, -2, -2), Vector3f(2, 2, 2)},
            {ShapeModule::kSingleSidedEdge, false, Vector2f(0, 2), Vector3f(-1, -0.1F, -0.1F), Vector3f(1, 2.1F, 0.1F)},
            {ShapeModule::kBox, true, Vector2f(-0.5F, 1), Vector3f(-2, -2, -2), Vector3f(2, 2, 2)},
        };
        for (const Case& c : cases)
        {
            ShapeModule shape;
            shape.type = c.type;
            shape.radius = 1.0F;
            shape.boxX = shape.boxY = shape.boxZ = 2.0F;
            shape.randomDirection = c.randomDirection;
            MinMaxAABB bounds;
            shape.CalculateProceduralBounds(bounds, Vector3f(1, 1, 1), c.reach);
            CHECK(VectorsClose(bounds.GetMin(), c.min, 1e-5F));
            CHECK(VectorsClose(bounds.GetMax(), c.max, 1e-5F));
        }
    }
}

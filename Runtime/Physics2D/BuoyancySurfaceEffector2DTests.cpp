/*
 * Checks the water and belt effectors against figures worked out by hand or by a second method.
 * The submerged-area tests place bodies at set poses and call the two area functions directly,
 * with no world step, so the poses stay exact. The effector tests first step the world to create
 * contact records, then either step on or call ContactUpdateCallback themselves. A direct call
 * leaves the resulting force, torque or velocity on the body to be read before a world step can
 * use it up or move anything. Velocities are set by hand just before such calls, because the
 * earlier step may have changed them.
 */
#include <UnitTest++/UnitTest++.h>
#include "External/Box2D/Box2D/Collision/Shapes/b2CircleShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2PolygonShape.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "External/Box2D/Box2D/Dynamics/b2World.h"
#include "Runtime/Physics2D/BuoyancyEffector2D.h"
#include "Runtime/Physics2D/EffectorTestFixture.h"
#include "Runtime/Physics2D/SurfaceEffector2D.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using physics2dtest::EffectorFixture;

namespace
{
    // Fed to setters of both effectors, which must keep their old value when given it.
    const float kBuoyancyNaN = std::numeric_limits<float>::quiet_NaN();

    // A fixture on a body of the test's own at the given height.
    struct ShapeFixture : EffectorFixture
    {
        // Box2D clones the shape when it creates the fixture, so one local shape can serve many
        // calls. Each call adds another body, and these stay in the world until the test ends.
        b2Fixture& Place(const b2Shape& shape, float y)
        {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(0.0F, y);
            b2Body* body = GetPhysicsWorld2D()->CreateBody(&def);
            m_Bodies.push_back(body);
            b2FixtureDef fixtureDef;
            fixtureDef.shape = &shape;
            fixtureDef.density = 1.0F;
            return *body->CreateFixture(&fixtureDef, true);
        }

        // Runs before the base class is torn down, so the world these bodies belong to can still
        // be reached.
        ~ShapeFixture() override
        {
            for (b2Body* body : m_Bodies)
                GetPhysicsWorld2D()->DestroyBody(body);
        }

        std::vector<b2Body*> m_Bodies;
    };
}

SUITE(BuoyancyEffector2DTests)
{
    TEST_FIXTURE(ShapeFixture, SubmergedArea_OfPolygonsAndCircles)
    {
        // SetAsBox takes half extents, so this box is 1 x 1 and its submerged area equals its
        // submerged depth. With the centre at 0.25 the bottom lies at -0.25: the depth and area
        // are 0.25 and the centroid is halfway down, at -0.125.
        b2PolygonShape box;
        box.SetAsBox(0.5F, 0.5F);
        const struct
        {
            float centreY;
            float area;
            float centroidY;
        } boxes[] = {{-2.0F, 1.0F, -2.0F}, {0.0F, 0.5F, -0.25F}, {0.25F, 0.25F, -0.125F}, {2.0F, 0.0F, 99.0F},
                     // Within 1.1920929e-07 below the surface counts as dry.
                     {0.5F + 1e-8F, 0.0F, 99.0F}};
        for (const auto& c : boxes)
        {
            b2Fixture& fixture = Place(box, c.centreY);
            // The starting value of 99 shows whether the function wrote to the centroid: a dry box
            // has to leave it there.
            b2Vec2 centroid(99.0F, 99.0F);
            CHECK_CLOSE(c.area, CalculatePolygonSubmergedArea(fixture.GetBody()->GetTransform(), &fixture, 0.0F, centroid), 1e-5F);
            CHECK_CLOSE(c.centroidY, centroid.y, 1e-5F);
        }

        b2CircleShape circle;
        circle.m_radius = 1.0F;
        // A unit circle centred on the surface is half under: area pi / 2 = 1.5707964, centroid 4
        // / (3 pi) = 0.4244132 below the centre. Fully under, it has area pi and its centroid is
        // its centre. At 1.5 its lowest point is still 0.5 above the surface.
        const struct
        {
            float centreY;
            float area;
            float centroidY;
        } circles[] = {{0.0F, 1.5707964F, -0.4244132F}, {-3.0F, 3.14159274F, -3.0F}, {1.5F, 0.0F, 99.0F}};
        for (const auto& c : circles)
        {
            b2Fixture& fixture = Place(circle, c.centreY);
            b2Vec2 centroid(99.0F, 99.0F);
            CHECK_CLOSE(c.area, CalculateCircleSubmergedArea(fixture.GetBody()->GetTransform(), &fixture, 0.0F, centroid), 1e-6F);
            CHECK_CLOSE(c.centroidY, centroid.y, 1e-6F);
        }
    }

    // A turned box cut by the surface against a clip of its world corners:
    // the wet run starts at different corners, so both the one-crossing and
    // the two-crossing paths are taken.
    TEST_FIXTURE(ShapeFixture, SubmergedArea_OfTurnedBoxes_MatchesAClipOfTheirCorners)
    {
        b2PolygonShape box;
        box.SetAsBox(0.5F, 0.25F);
        // Upright, the 1 x 0.5 box spans -0.25 to 0.25 in height; after a quarter turn it spans
        // -0.5 to 0.5. The surface at -0.4 therefore leaves the upright box dry but wets a strip
        // 0.1 deep of the turned one, with area 0.05, and the surface at 0.45 covers the upright
        // box whole.
        const float angles[] = {0.0F, 0.5F, 1.5707964F, 2.3F, 3.14159274F, -2.0F, -0.7F};
        const float surfaces[] = {-0.4F, -0.1F, 0.0F, 0.2F, 0.45F};
        for (float angle : angles)
        {
            for (float surface : surfaces)
            {
                b2Fixture& fixture = Place(box, 0.0F);
                fixture.GetBody()->SetTransform(b2Vec2(0.3F, 0.0F), angle);
                const b2Transform& xf = fixture.GetBody()->GetTransform();

                // Sutherland-Hodgman against y < surface, then the shoelace sums.
                std::vector<b2Vec2> wet;
                for (int i = 0; i < box.m_count; ++i)
                {
                    // Corners are visited in the polygon's own order and a crossing is added
                    // between its two corners, so the wet outline keeps that winding and needs no
                    // sorting.
                    const b2Vec2 a = b2Mul(xf, box.m_vertices[i]);
                    const b2Vec2 b = b2Mul(xf, box.m_vertices[(i + 1) % box.m_count]);
                    if (a.y < surface)
                        wet.push_back(a);
                    // One end is below the surface and the other is not, so b.y - a.y is never
                    // zero here. For a.y = -0.25, b.y = 0.25 and a surface of 0.2, the cut lies
                    // 0.45 / 0.5 = 0.9 of the way along the edge.
                    if ((a.y < surface) != (b.y < surface))
                        wet.push_back(a + ((surface - a.y) / (b.y - a.y)) * (b - a));
                }
                double area = 0.0;
                double cx = 0.0;
                double cy = 0.0;
                // A dry box leaves the list empty, and the loop then never reaches the modulo by
                // its size.
                for (size_t i = 0; i < wet.size(); ++i)
                {
                    const b2Vec2& a = wet[i];
                    const b2Vec2& b = wet[(i + 1) % wet.size()];
                    // Box2D polygons wind counter-clockwise, which makes the summed area positive.
                    // The sums for cx and cy hold centroid times area, and so are divided by the
                    // area below. Doubles keep the reference finer than the float result under
                    // test.
                    const double cross = double(a.x) * b.y - double(b.x) * a.y;
                    area += 0.5 * cross;
                    cx += (double(a.x) + b.x) * cross / 6.0;
                    cy += (double(a.y) + b.y) * cross / 6.0;
                }

                b2Vec2 centroid(99.0F, 99.0F);
                const float got = CalculatePolygonSubmergedArea(xf, &fixture, surface, centroid);
                CHECK_CLOSE(float(area), got, 1e-5F);
                // A dry box or a mere sliver has no usable centroid: the division would be by zero
                // or magnify rounding.
                if (area > 1e-4)
                {
                    CHECK_CLOSE(float(cx / area), centroid.x, 1e-4F);
                    CHECK_CLOSE(float(cy / area), centroid.y, 1e-4F);
                }
            }
        }
    }

    TEST_FIXTURE(EffectorFixture, Flow_IsInWorldSpace_AngularDragOpposesTheSpin)
    {
        BuoyancyEffector2D& water = NewEffector<BuoyancyEffector2D>(0.0F, 0.0F, Vector2f(10.0F, 10.0F), true);
        // The effector's turn plays no part in the flow's direction.
        TransformOf(*water.GetGameObjectPtr()).SetLocalEulerAngles(Vector3f(0.0F, 0.0F, 30.0F));
        water.SetSurfaceLevel(4.0F);
        // Zero density and zero linear drag leave just the flow and the angular drag to act. A
        // flow of 3 at 90 degrees must then show up as the force (0, 3).
        water.SetDensity(0.0F);
        water.SetLinearDrag(0.0F);
        water.SetFlowMagnitude(3.0F);
        water.SetFlowAngle(90.0F);
        Rigidbody2D& box = NewBox(0.0F, 0.0F, Vector2f(1.0F, 1.0F), 1.0F);
        Step();
        REQUIRE CHECK_EQUAL(1u, water.GetContacts().size());
        b2Body& body = BodyOf(box);
        body.SetLinearVelocity(b2Vec2(0.0F, 0.0F));
        body.SetAngularVelocity(2.0F);
        // Force and torque are compared as differences, so whatever the body had gathered
        // beforehand does not count.
        const b2Vec2 force = body.GetForce();
        const float torque = body.GetTorque();
        water.ContactUpdateCallback(0.02F);
        CHECK_CLOSE(0.0F, body.GetForce().x - force.x, 1e-5F);
        CHECK_CLOSE(3.0F, body.GetForce().y - force.y, 1e-5F);
        // min(5 x 1, inertia / 0.02) x 2 taken off the torque; the flow acts at
        // the centre of mass and turns nothing.
        const float expected = std::min(5.0F, body.GetInertia() * 50.0F) * 2.0F;
        CHECK_CLOSE(-expected, body.GetTorque() - torque, 1e-4F);
    }

    TEST_FIXTURE(EffectorFixture, SubmergedBox_GetsTwiceItsWeightAtItsCentroid_TriggersAndStaticNever)
    {
        BuoyancyEffector2D& water = NewEffector<BuoyancyEffector2D>(0.0F, 0.0F, Vector2f(10.0F, 10.0F), true);
        water.SetSurfaceLevel(4.0F);
        Rigidbody2D& box = NewBox(0.0F, 0.0F, Vector2f(1.0F, 1.0F), 1.0F);
        Rigidbody2D& trigger = NewBox(2.0F, 0.0F, Vector2f(1.0F, 1.0F), 1.0F);
        On<BoxCollider2D>(trigger).SetIsTrigger(true);
        Rigidbody2D& kinematic = NewBox(-2.0F, 0.0F);
        kinematic.SetIsKinematic(true);
        Step();
        // The trigger and the kinematic box do have contact records; it is the update that must
        // pass them over.
        REQUIRE CHECK_EQUAL(3u, water.GetContacts().size());
        BodyOf(box).SetLinearVelocity(b2Vec2(0.0F, 0.0F));
        water.ContactUpdateCallback(0.02F);
        CHECK_CLOSE(0.0F, BodyOf(box).GetForce().x, 1e-5F);
        // Density 2 x submerged area 1 x gravity 9.81 = 19.62. The box is at rest, so drag adds
        // nothing, and it is wholly under, so the lift acts at its centre without torque.
        CHECK_CLOSE(19.62F, BodyOf(box).GetForce().y, 1e-4F);
        CHECK_CLOSE(0.0F, BodyOf(box).GetTorque(), 1e-5F);
        CHECK_EQUAL(0.0F, BodyOf(trigger).GetForce().y);
        CHECK_EQUAL(0.0F, BodyOf(kinematic).GetForce().y);

        // Linear drag against the motion relative to the effector's body.
        BodyOf(box).SetLinearVelocity(b2Vec2(1.0F, 0.0F));
        const float before = BodyOf(box).GetForce().x;
        water.ContactUpdateCallback(0.02F);
        // Drag 5 x submerged area 1 x speed 1, against the motion.
        CHECK_CLOSE(-5.0F, BodyOf(box).GetForce().x - before, 1e-4F);
    }

    TEST_FIXTURE(EffectorFixture, SurfaceLevel_FollowsTheWorldYScale_DensityWakes)
    {
        BuoyancyEffector2D& water = NewEffector<BuoyancyEffector2D>(0.0F, 1.0F, Vector2f(10.0F, 10.0F), true);
        TransformOf(*water.GetGameObjectPtr()).SetLocalScale(Vector3f(1.0F, 2.0F, 1.0F));
        // At level 0 the scale has no effect and the height is the position, 1. At level 1 it
        // becomes 1 + 2 x 1 = 3.
        CHECK_CLOSE(1.0F, water.GetSurfaceHeight(), 1e-6F);
        water.SetSurfaceLevel(1.0F);
        CHECK_CLOSE(3.0F, water.GetSurfaceHeight(), 1e-6F);
        water.SetSurfaceLevel(kBuoyancyNaN);
        CHECK_EQUAL(1.0F, water.GetSurfaceLevel());

        Rigidbody2D& box = NewBox(0.0F, 0.0F);
        Step();
        REQUIRE CHECK_EQUAL(1u, water.GetContacts().size());
        BodyOf(box).SetAwake(false);
        // The drag setter must leave the body asleep; this also shows that the wake below comes
        // from the density setter.
        water.SetLinearDrag(7.0F);
        CHECK(!BodyOf(box).IsAwake());
        // A negative density is clamped to 0 and still wakes the body.
        water.SetDensity(-3.0F);
        CHECK(BodyOf(box).IsAwake());
        CHECK_EQUAL(0.0F, water.GetDensity());
        water.SetDensity(kBuoyancyNaN);
        CHECK_EQUAL(0.0F, water.GetDensity());
    }
}

SUITE(SurfaceEffector2DTests)
{
    struct BeltFixture : EffectorFixture
    {
        // The base fixture is complete by now, so its helpers can be used. The belt is declared
        // before the box and is therefore created first.
        BeltFixture()
            : belt(NewEffector<SurfaceEffector2D>(0.0F, 0.0F, Vector2f(20.0F, 1.0F), false)),
              // Resting on the belt's top face.
              box(NewBox(0.0F, 1.0F, Vector2f(1.0F, 1.0F), 1.0F))
        {
        }

        SurfaceEffector2D& belt;
        Rigidbody2D& box;
    };

    TEST_FIXTURE(BeltFixture, WithoutFriction_TheSpeedDifferenceShrinksByTheForceScale)
    {
        belt.SetSpeed(2.0F);
        belt.SetUseFriction(false);
        Step();
        REQUIRE CHECK_EQUAL(1u, belt.GetContacts().size());
        CHECK_EQUAL(0.0F, belt.GetContacts()[0].contact->GetFriction());
        // Each step closes a tenth, the default force scale, of the gap to speed 2: 0 + 0.1 x 2 =
        // 0.2, then 0.2 + 0.1 x 1.8 = 0.38, then 0.38 + 0.1 x 1.62 = 0.542. Friction is 0, so the
        // contact itself adds no push. The step before the loop just created the contact.
        const float expected[] = {0.2F, 0.38F, 0.542F, 0.6878F};
        for (float vx : expected)
        {
            Step();
            CHECK_CLOSE(vx, BodyOf(box).GetLinearVelocity().x, 1e-4F);
            CHECK_CLOSE(0.0F, BodyOf(box).GetAngularVelocity(), 1e-4F);
        }
        // Turning friction back on reaches the contact that already exists, with no further step.
        belt.SetUseFriction(true);
        CHECK_CLOSE(0.4F, belt.GetContacts()[0].contact->GetFriction(), 1e-6F);
    }

    TEST_FIXTURE(BeltFixture, SpeedVariation_GivesEachStepASpeedInItsRange)
    {
        belt.SetSpeed(1.0F);
        belt.SetSpeedVariation(1.0F);
        // With a force scale of 1 the whole gap closes at once, so the velocity after a step is
        // the speed drawn for it, between 1 and 1 + 1.
        belt.SetForceScale(1.0F);
        belt.SetUseFriction(false);
        Step();
        // Both start outside the possible range, so the first reading replaces them.
        float lowest = 10.0F;
        float highest = -10.0F;
        for (int i = 0; i < 20; ++i)
        {
            Step();
            const float vx = BodyOf(box).GetLinearVelocity().x;
            lowest = std::min(lowest, vx);
            highest = std::max(highest, vx);
        }
        CHECK(lowest >= 1.0F - 1e-5F);
        CHECK(highest <= 2.0F + 1e-5F);
        CHECK(highest - lowest > 0.1F);
    }

    TEST_FIXTURE(BeltFixture, ContactForce_AtTheContactPointSpins_AtTheCentreOfMassNever)
    {
        belt.SetSpeed(2.0F);
        belt.SetForceScale(1.0F);
        Step();
        REQUIRE CHECK_EQUAL(1u, belt.GetContacts().size());
        b2Body& body = BodyOf(box);
        body.SetLinearVelocity(b2Vec2(0.0F, 0.0F));
        body.SetAngularVelocity(0.0F);
        // The belt changes the velocity at once, so the result can be read without a world step.
        belt.ContactUpdateCallback(0.02F);
        CHECK_CLOSE(2.0F, body.GetLinearVelocity().x, 1e-4F);
        CHECK_EQUAL(0.0F, body.GetAngularVelocity());

        belt.SetUseContactForce(true);
        body.SetLinearVelocity(b2Vec2(0.0F, 0.0F));
        belt.ContactUpdateCallback(0.02F);
        CHECK_CLOSE(2.0F, body.GetLinearVelocity().x, 1e-4F);
        // Pushing at the contact point, off the centre of mass, also turns the box; the direction
        // is left unchecked.
        CHECK(std::fabs(body.GetAngularVelocity()) > 0.1F);
    }

    TEST_FIXTURE(EffectorFixture, AKinematicBodysRecord_StillTakesARandomDraw)
    {
        // A kinematic body touches only a dynamic one: the belt gets a
        // dynamic body without gravity.
        SurfaceEffector2D& belt = NewEffector<SurfaceEffector2D>(0.0F, 0.0F, Vector2f(20.0F, 1.0F), false, true);
        On<Rigidbody2D>(belt).SetIsKinematic(false);
        On<Rigidbody2D>(belt).SetGravityScale(0.0F);
        belt.SetSpeed(1.0F);
        belt.SetSpeedVariation(1.0F);
        belt.SetForceScale(1.0F);
        Rigidbody2D& kinematic = NewBox(-5.0F, 1.0F);
        kinematic.SetIsKinematic(true);
        Step();
        REQUIRE CHECK_EQUAL(1u, belt.GetContacts().size());
        Rigidbody2D& box = NewBox(5.0F, 1.0F);
        Step();
        REQUIRE CHECK_EQUAL(2u, belt.GetContacts().size());
        // Records are served in order, so the kinematic one has to come first for its draw to
        // shift the box's. Creating the box after the first step ensures that.
        REQUIRE CHECK(belt.GetContacts()[0].targetBody == &BodyOf(kinematic));

        // The effectors update before the world steps: the first step found
        // no record, the second drew once for the kinematic record. The next
        // update gives the kinematic record the second draw and the box the
        // third; were the kinematic records to draw nothing, the box would get
        // the first.
        Rand draws(0);
        for (int i = 0; i < 2; ++i)
            draws.GetFloat();
        const float u = draws.GetFloat();
        BodyOf(box).SetLinearVelocity(b2Vec2(0.0F, 0.0F));
        belt.ContactUpdateCallback(0.02F);
        // Speed 1 plus the third draw times a variation of 1, reached at once because the force
        // scale is 1.
        CHECK_CLOSE(1.0F + u, BodyOf(box).GetLinearVelocity().x, 1e-5F);
        CHECK_EQUAL(0.0F, BodyOf(kinematic).GetLinearVelocity().x);
    }

    TEST_FIXTURE(BeltFixture, Values_Clamp_NonFiniteIgnored_CheckRestoresDefaults)
    {
        // 3 is cut to 1 and -5e6 to -1000000, while NaN leaves the variation at its default of 0.
        belt.SetForceScale(3.0F);
        belt.SetSpeed(-5e6F);
        belt.SetSpeedVariation(kBuoyancyNaN);
        CHECK_EQUAL(1.0F, belt.GetForceScale());
        CHECK_EQUAL(-1000000.0F, belt.GetSpeed());
        CHECK_EQUAL(0.0F, belt.GetSpeedVariation());
        belt.Reset();
        CHECK_EQUAL(0.1F, belt.GetForceScale());
        CHECK_EQUAL(1.0F, belt.GetSpeed());
        CHECK(belt.GetUseFriction());
        CHECK(belt.GetUseBounce());
        CHECK(!belt.GetUseContactForce());
    }
}

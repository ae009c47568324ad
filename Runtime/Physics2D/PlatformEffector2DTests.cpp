/*
 * Runs boxes against a one-way platform and reads the outcome from the Box2D contacts and body
 * positions. PlatformFixture builds the platform; Touching places a box that overlaps it slightly,
 * a Step lets the contact begin, and ContactOf fetches it for the checks. Since the effector
 * decides only when a contact starts, a setting under test must be in place before that step,
 * except where a test changes it midway on purpose.
 */
#include <UnitTest++/UnitTest++.h>
#include "External/Box2D/Box2D/Dynamics/Contacts/b2Contact.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "Runtime/Physics2D/EffectorTestFixture.h"
#include "Runtime/Physics2D/PlatformEffector2D.h"
#include <cmath>
#include <limits>

using physics2dtest::EffectorFixture;

namespace
{
    enum PlatformSide2D { kFromAbove, kFromBelow, kFromTheSide };

    struct PlatformFixture : EffectorFixture
    {
        // A platform 4 wide and 1 high at the origin, on the ground body.
        PlatformFixture() : platform(NewEffector<PlatformEffector2D>(0.0F, 0.0F, Vector2f(4.0F, 1.0F), false)) {}

        // A unit box just overlapping the platform from one side.
        Rigidbody2D& Touching(PlatformSide2D side)
        {
            // The platform reaches 2 to the side and 0.5 up, and the box adds 0.5, so they would
            // just meet at x = 2.5 or y = 1. The positions 2.49 and 0.99 overlap by 0.01, which
            // leaves no doubt about the direction of the normal.
            const float x = side == kFromTheSide ? 2.49F : 0.0F;
            const float y = side == kFromAbove ? 0.99F : (side == kFromBelow ? -0.99F : 0.0F);
            return NewBox(x, y);
        }

        b2Contact& ContactOf(Rigidbody2D& body)
        {
            // Finds the contact between the two box colliders only, and requires that it exists
            // before it is dereferenced.
            b2Contact* contact = ContactBetween(On<BoxCollider2D>(platform), On<BoxCollider2D>(body));
            REQUIRE CHECK(contact != nullptr);
            return *contact;
        }

        static bool KeptDisabled(const b2Contact& contact) { return (contact.m_flags & b2Contact::e_keepDisabledFlag) != 0; }

        PlatformEffector2D& platform;
    };
}

SUITE(PlatformEffector2DTests)
{
    TEST_FIXTURE(PlatformFixture, SurfaceArc_DecidesWhichSidesPassAndSideContactsLoseFriction)
    {
        // The friction is compared only for contacts that stay solid. At 360 the limit is -1, and
        // the -1 of a body below is not less, so it is held. At 0 the limit is 1: the top still
        // equals it and holds, but the side gives 0 and passes.
        const struct
        {
            float surfaceArc;
            PlatformSide2D side;
            bool passes;
            float friction;
        } cases[] = {
            // Under 180 the threshold is cos 90 = -4.371139e-08: a normal along local right stays solid.
            {180.0F, kFromAbove, false, 0.4F}, {180.0F, kFromBelow, true, 0.4F}, {180.0F, kFromTheSide, false, 0.0F},
            {360.0F, kFromBelow, false, 0.4F},  {0.0F, kFromAbove, false, 0.4F},   {0.0F, kFromTheSide, true, 0.4F},
        };
        CHECK_EQUAL(-4.371139e-08F, std::cos(180.0F * 0.5F * 0.0174532924F));
        for (const auto& c : cases)
        {
            platform.SetSurfaceArc(c.surfaceArc);
            Rigidbody2D& body = Touching(c.side);
            Step();
            b2Contact& contact = ContactOf(body);
            CHECK_EQUAL(c.passes, KeptDisabled(contact));
            CHECK_EQUAL(!c.passes, contact.IsEnabled());
            if (!c.passes)
                CHECK_CLOSE(c.friction, contact.GetFriction(), 1e-6F);
            // Removing the box ends its contact, so the next case is judged afresh under its own
            // arc.
            DestroyObjectHighLevel(body.GetGameObjectPtr());
        }
    }

    TEST_FIXTURE(PlatformFixture, SideRules_OffAndBothOn_ChangeNothing_ADisabledPlatformNeither)
    {
        platform.SetUseOneWay(false);
        platform.SetUseSideFriction(true);
        platform.SetUseSideBounce(true);
        Rigidbody2D& below = Touching(kFromBelow);
        Rigidbody2D& side = Touching(kFromTheSide);
        Step();
        CHECK(ContactOf(below).IsEnabled());
        CHECK_CLOSE(0.4F, ContactOf(side).GetFriction(), 1e-6F);

        // One-way is on again before the effector is disabled, so an enabled contact from below
        // can only be due to the disabled effector.
        platform.SetUseOneWay(true);
        platform.SetEnabled(false);
        Rigidbody2D& late = Touching(kFromBelow);
        Step();
        CHECK(ContactOf(late).IsEnabled());
        CHECK(!KeptDisabled(ContactOf(late)));
    }

    TEST_FIXTURE(PlatformFixture, RisingBody_PassesAndKeepsPassingWhileItOverlaps_EvenAfterASettingChange)
    {
        // The box starts clear of the platform, as they touch from y = -1 upwards, so its contact
        // begins during the rise with a normal pointing down.
        Rigidbody2D& body = NewBox(0.0F, -1.2F);
        body.SetVelocity(Vector2f(0.0F, 4.0F));
        Step(10);
        // Halfway through, it turns back; it still passes, and leaves below.
        REQUIRE CHECK(BodyOf(body).GetPosition().y > -0.5F);
        // Changing the arc calls RecalculateContacts while the two overlap, and the contact must
        // stay disabled through it.
        platform.SetSurfaceArc(170.0F);
        body.SetVelocity(Vector2f(0.0F, -4.0F));
        Step(30);
        CHECK(BodyOf(body).GetPosition().y < -1.5F);

        // The platform must still carry a body from above: the faller comes to rest at 0.5 + 0.5 =
        // 1.
        Rigidbody2D& faller = NewBox(0.0F, 1.5F, Vector2f(1.0F, 1.0F), 1.0F);
        Step(60);
        CHECK_CLOSE(1.0F, BodyOf(faller).GetPosition().y, 0.05F);
    }

    TEST_FIXTURE(PlatformFixture, Grouping_AContactStartingWhileTheBodyPassesIsDisabledToo)
    {
        platform.SetUseOneWayGrouping(true);
        Rigidbody2D& body = Touching(kFromBelow);
        Step();
        REQUIRE CHECK(KeptDisabled(ContactOf(body)));
        // A second box of the same body, reaching the platform from above.
        Norvo::GameObject& top = NewObject({BoxCollider2D::kClassID}, body.GetGameObjectPtr());
        // The body is at about y = -0.99, so this box sits near 0.99 and touches the top. Judged
        // by its own normal it would be solid; only the passing first box gets it disabled.
        TransformOf(top).SetLocalPosition(Vector3f(1.0F, 1.98F, 0.0F));
        Step();
        // Counted over the body's own contact list, because ContactOf looks at the first box
        // alone.
        int disabled = 0;
        for (b2ContactEdge* edge = BodyOf(body).GetContactList(); edge != nullptr; edge = edge->next)
            disabled += KeptDisabled(*edge->contact) ? 1 : 0;
        CHECK_EQUAL(2, disabled);
    }

    TEST_FIXTURE(PlatformFixture, Arcs_Clamp_NonFiniteIgnored_TheCheckZeroesThem)
    {
        platform.SetSurfaceArc(400.0F);
        platform.SetSideArc(-3.0F);
        // NaN is refused and leaves the 0 that -3 was clamped to; 400 was cut to 360.
        platform.SetSideArc(std::numeric_limits<float>::quiet_NaN());
        CHECK_EQUAL(360.0F, platform.GetSurfaceArc());
        CHECK_EQUAL(0.0F, platform.GetSideArc());
        platform.Reset();
        CHECK_EQUAL(180.0F, platform.GetSurfaceArc());
        CHECK_EQUAL(1.0F, platform.GetSideArc());
        CHECK(platform.GetUseOneWay());
        CHECK(!platform.UseContactUpdate());
        // An effector that wants no contact updates must not sit in the update list either.
        CHECK(!platform.m_EffectorUpdateNode.IsInList());
    }
}

/*
 * Checks the forces, torques and drag of the area and point effectors on real bodies. A test
 * builds an effector and boxes, calls Step so that contact records exist, then calls
 * ContactUpdateCallback by hand and compares the body's accumulated force before and after. The
 * remaining tests cover clamping, stored values that bypass the setters, and the repair done by
 * CheckConsistency.
 */
#include <UnitTest++/UnitTest++.h>
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Physics2D/AreaEffector2D.h"
#include "Runtime/Physics2D/EffectorTestFixture.h"
#include "Runtime/Physics2D/PointEffector2D.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include <cmath>
#include <limits>

using physics2dtest::EffectorFixture;

namespace
{
    const float kEffectorNaN = std::numeric_limits<float>::quiet_NaN();
    const float kEffectorInf = std::numeric_limits<float>::infinity();

    // The area effector as first stored: a world direction under its old name.
    struct StoredAreaEffectorV1
    {
        // Differs from the current default of 0, so the test can tell that the old name was really
        // read.
        float forceDirection = 30.0F;
        float forceMagnitude = 4.0F;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // Version 1 is what makes the effector's Transfer switch on the global angle.
            transfer.SetVersion(1);
            transfer.Transfer(forceDirection, "m_ForceDirection");
            transfer.Transfer(forceMagnitude, "m_ForceMagnitude");
        }
    };

    struct EffectorStepFixture : EffectorFixture
    {
        // The force and torque one update of the effector adds.
        template<class T>
        static b2Vec2 ForceOfOneUpdate(T& effector, b2Body& body, float* torque = nullptr)
        {
            // Forces add up in the body until a step consumes them, so only the difference belongs
            // to this update.
            const b2Vec2 before = body.GetForce();
            const float torqueBefore = body.GetTorque();
            effector.ContactUpdateCallback(0.02F);
            if (torque != nullptr)
                *torque = body.GetTorque() - torqueBefore;
            return body.GetForce() - before;
        }
    };
}

SUITE(AreaEffector2DTests)
{
    TEST_FIXTURE(EffectorStepFixture, Defaults_PushTenAlongTheEffectorsLocalX_AtTheCentreOfMass)
    {
        const float quarter = 1.5707964F;
        // The third case negates the quaternion, which is still the same rotation and must give
        // the same push. The fourth turns the object but uses the global angle, so the push stays
        // on world x.
        const struct
        {
            Quaternionf rotation;
            bool global;
            float x;
            float y;
        } cases[] = {
            {Quaternionf::identity(), false, 10.0F, 0.0F},
            {EulerToQuaternion(Vector3f(0.0F, 0.0F, quarter)), false, 0.0F, 10.0F},
            {-EulerToQuaternion(Vector3f(0.0F, 0.0F, quarter)), false, 0.0F, 10.0F},
            {EulerToQuaternion(Vector3f(0.0F, 0.0F, quarter)), true, 10.0F, 0.0F},
        };
        for (const auto& c : cases)
        {
            AreaEffector2D& area = NewEffector<AreaEffector2D>(0.0F, 0.0F, Vector2f(4.0F, 4.0F), true);
            TransformOf(*area.GetGameObjectPtr()).SetRotation(c.rotation);
            area.SetUseGlobalAngle(c.global);
            Rigidbody2D& body = NewBox(0.5F, 0.0F);
            // Contacts, and with them the effector's records, come only from a step.
            Step();
            REQUIRE CHECK_EQUAL(1u, area.GetContacts().size());
            // Starts away from zero so that the check below fails if the torque is never written.
            float torque = 1.0F;
            const b2Vec2 force = ForceOfOneUpdate(area, BodyOf(body), &torque);
            CHECK_CLOSE(c.x, force.x, 1e-4F);
            CHECK_CLOSE(c.y, force.y, 1e-4F);
            CHECK_EQUAL(0.0F, torque);
            // Both objects go before the next case, so that each case sees exactly one contact.
            DestroyObjectHighLevel(area.GetGameObjectPtr());
            DestroyObjectHighLevel(body.GetGameObjectPtr());
        }
    }

    TEST_FIXTURE(EffectorStepFixture, Variation_OneDrawPerStep_FromSeedZero)
    {
        AreaEffector2D& area = NewEffector<AreaEffector2D>(0.0F, 0.0F, Vector2f(6.0F, 6.0F), true);
        // With magnitude 0, variation 1 and angle 0 the force along x is the random draw itself.
        area.SetForceMagnitude(0.0F);
        area.SetForceVariation(1.0F);
        Rigidbody2D& a = NewBox(-1.5F, 0.0F);
        Rigidbody2D& b = NewBox(1.5F, 0.0F);
        Step();
        REQUIRE CHECK_EQUAL(2u, area.GetContacts().size());
        // The engine's xorshift from seed 0, as an independent model gives it.
        const float draws[] = {0.5841396F, 0.5840824F, 0.6736069F};
        for (float draw : draws)
        {
            // Read before the update, because the single call made for the first body pushes the
            // second one too.
            const b2Vec2 before = BodyOf(b).GetForce();
            CHECK_CLOSE(draw, ForceOfOneUpdate(area, BodyOf(a)).x, 1e-6F);
            CHECK_CLOSE(draw, (BodyOf(b).GetForce() - before).x, 1e-6F);
        }
    }

    TEST_FIXTURE(EffectorStepFixture, ForceTarget_ColliderAddsTorque_DragSlowsAndKinematicsGetNoForce)
    {
        AreaEffector2D& area = NewEffector<AreaEffector2D>(0.0F, 0.0F, Vector2f(8.0F, 8.0F), true);
        Rigidbody2D& body = NewBox(0.0F, 0.0F);
        // A smaller second box above: the centre of mass lies off both box centres.
        Norvo::GameObject& offCentre = NewObject({BoxCollider2D::kClassID}, body.GetGameObjectPtr());
        TransformOf(offCentre).SetLocalPosition(Vector3f(0.0F, 2.0F, 0.0F));
        Get<BoxCollider2D>(offCentre).SetSize(Vector2f(0.5F, 0.5F));
        Rigidbody2D& kinematic = NewBox(-2.0F, -2.0F);
        // A kinematic body still gets a contact record, which lets the test show that it receives
        // drag but no force.
        kinematic.SetIsKinematic(true);
        Step();
        // Two fixtures of the body: two records, the force twice.
        CHECK_EQUAL(3u, area.GetContacts().size());
        // Clears the motion gained during the step, so the checks start from rest.
        BodyOf(body).SetLinearVelocity(b2Vec2(0.0F, 0.0F));
        BodyOf(body).SetAngularVelocity(0.0F);
        float torque = 0.0F;
        // Two records of 10 each give 20. Both act on the centre of mass, so there is no torque.
        CHECK_CLOSE(20.0F, ForceOfOneUpdate(area, BodyOf(body), &torque).x, 1e-4F);
        CHECK_EQUAL(0.0F, torque);
        // Each push now lands on its own fixture's centre. These lie 0 and 2 above the first box,
        // so with the centre of mass at height c the torques sum to -10 * (2 - 2c), which vanishes
        // only at c = 1.
        area.SetForceTarget(kEffectorSelectionCollider);
        ForceOfOneUpdate(area, BodyOf(body), &torque);
        CHECK(std::fabs(torque) > 1.0F);
        CHECK_EQUAL(0.0F, BodyOf(kinematic).GetForce().x);

        area.SetDrag(10.0F);
        area.SetAngularDrag(10.0F);
        BodyOf(body).SetLinearVelocity(b2Vec2(3.0F, 0.0F));
        BodyOf(body).SetAngularVelocity(2.0F);
        BodyOf(kinematic).SetLinearVelocity(b2Vec2(1.0F, 0.0F));
        // The update also adds force, but velocity changes from force only in a step, so the
        // velocities read below show drag alone.
        area.ContactUpdateCallback(0.02F);
        // 1 / (10 * 0.02 + 1) per record.
        const float factor = 1.0F / 1.2F;
        // Two records apply the factor twice: 3 / 1.44 is about 2.083. The kinematic body has one
        // record and keeps 1 / 1.2 of its speed.
        CHECK_CLOSE(3.0F * factor * factor, BodyOf(body).GetLinearVelocity().x, 1e-5F);
        CHECK_CLOSE(2.0F * factor * factor, BodyOf(body).GetAngularVelocity(), 1e-5F);
        CHECK_CLOSE(factor, BodyOf(kinematic).GetLinearVelocity().x, 1e-5F);
        // With rotation frozen, linear drag must go on working while the spin stays at exactly
        // zero.
        body.SetFreezeRotation(true);
        BodyOf(body).SetAngularVelocity(0.0F);
        const float before = BodyOf(body).GetLinearVelocity().x;
        area.ContactUpdateCallback(0.02F);
        CHECK(BodyOf(body).GetLinearVelocity().x < before);
        CHECK_EQUAL(0.0F, BodyOf(body).GetAngularVelocity());
    }

    TEST_FIXTURE(EffectorFixture, Setters_Clamp_IgnoreNonFinite_CheckRestoresDefaults)
    {
        AreaEffector2D& area = NewEffector<AreaEffector2D>(0.0F, 0.0F, Vector2f(1.0F, 1.0F), true);
        area.SetForceAngle(400.0F);
        area.SetForceMagnitude(-2e6F);
        area.SetDrag(-1.0F);
        area.SetAngularDrag(3e6F);
        // NaN is ignored and leaves the default of 0. The infinity on the next line likewise must
        // not disturb the angle already clamped from 400.
        area.SetForceVariation(kEffectorNaN);
        area.SetForceAngle(kEffectorInf);
        CHECK_EQUAL(359.9999F, area.GetForceAngle());
        CHECK_EQUAL(-1000000.0F, area.GetForceMagnitude());
        CHECK_EQUAL(0.0F, area.GetDrag());
        CHECK_EQUAL(1000000.0F, area.GetAngularDrag());
        CHECK_EQUAL(0.0F, area.GetForceVariation());

        // The setter takes the unknown value as it is; only the later CheckConsistency turns it
        // into 0.
        area.SetForceTarget(EffectorSelection2D(5));
        CHECK_EQUAL(5, int(area.GetForceTarget()));
        StoredAreaEffectorV1 stored;
        // Reading stored data does not go through the setters, so this NaN reaches the field and
        // CheckConsistency has to replace it.
        stored.forceMagnitude = kEffectorNaN;
        ReadStoredFormSafely(stored, "AreaEffector2D", area);
        area.CheckConsistency();
        CHECK_EQUAL(10.0F, area.GetForceMagnitude());
        // The angle came in under its old name, and the version 1 data also turned on the global
        // angle.
        CHECK_EQUAL(30.0F, area.GetForceAngle());
        CHECK(area.GetUseGlobalAngle());
        CHECK_EQUAL(0, int(area.GetForceTarget()));
    }
}

SUITE(PointEffector2DTests)
{
    TEST_FIXTURE(EffectorStepFixture, DistanceLaws_NeverAmplify_DefaultsPullTowardsTheSource)
    {
        // The factor multiplies the default magnitude of -10, whose sign means a pull: inverse
        // squared at distance 4 expects -10 / 16 = -0.625. At distance 0.5 the law alone would
        // give 4, but the factor stays at 1. For mode 7, -0.1 cancels the magnitude and leaves the
        // unit direction, +1.
        const struct
        {
            EffectorForceMode2D mode;
            float distance;
            float factor;
        } cases[] = {
            {kEffectorForceModeInverseSquared, 4.0F, 1.0F / 16.0F}, {kEffectorForceModeInverseSquared, 0.5F, 1.0F},
            {kEffectorForceModeInverseLinear, 4.0F, 0.25F},          {kEffectorForceModeConstant, 4.0F, 1.0F},
            {EffectorForceMode2D(7), 4.0F, -0.1F},
        };
        for (const auto& c : cases)
        {
            // Static: the source is the game object's position.
            PointEffector2D& point = NewEffector<PointEffector2D>(1.0F, 0.0F, Vector2f(12.0F, 12.0F), true);
            point.SetForceMode(c.mode);
            // The source stands at x = 1, so the box is placed at 1 + distance. Lying on the same
            // height, it should feel force along x only.
            Rigidbody2D& body = NewBox(1.0F + c.distance, 0.0F, Vector2f(0.2F, 0.2F));
            Step();
            REQUIRE CHECK_EQUAL(1u, point.GetContacts().size());
            float torque = 1.0F;
            const b2Vec2 force = ForceOfOneUpdate(point, BodyOf(body), &torque);
            // An unknown mode gives the unit direction alone.
            CHECK_CLOSE(-10.0F * c.factor, force.x, 1e-4F);
            CHECK_CLOSE(0.0F, force.y, 1e-4F);
            CHECK_EQUAL(0.0F, torque);
            DestroyObjectHighLevel(point.GetGameObjectPtr());
            DestroyObjectHighLevel(body.GetGameObjectPtr());
        }
    }

    TEST_FIXTURE(EffectorStepFixture, SourceOnABody_IsItsOrigin_TargetColliderAddsTorque)
    {
        // A moving effector whose centre of mass lies 6 above its origin: a
        // solid box there has the mass, the trigger has none.
        PointEffector2D& point = NewEffector<PointEffector2D>(0.0F, 0.0F, Vector2f(12.0F, 12.0F), true, true);
        On<Rigidbody2D>(point).SetIsKinematic(false);
        // Without gravity the effector does not fall during the step, and the source stays level
        // with the target.
        On<Rigidbody2D>(point).SetGravityScale(0.0F);
        Norvo::GameObject& weight = NewObject({BoxCollider2D::kClassID}, point.GetGameObjectPtr());
        TransformOf(weight).SetLocalPosition(Vector3f(0.0F, 6.0F, 0.0F));
        // This makes the test tell origin from centre of mass: pushed from (0, 6), a body at (2,
        // 0) would get a downward part of the force, while from the origin it gets exactly (5, 0).
        REQUIRE CHECK_CLOSE(6.0F, On<Rigidbody2D>(point).GetBody()->GetWorldCenter().y, 1e-5F);
        point.SetForceMagnitude(5.0F);
        Rigidbody2D& body = NewBox(2.0F, 0.0F);
        Norvo::GameObject& offCentre = NewObject({BoxCollider2D::kClassID}, body.GetGameObjectPtr());
        TransformOf(offCentre).SetLocalPosition(Vector3f(0.0F, 2.0F, 0.0F));
        Get<BoxCollider2D>(offCentre).SetSize(Vector2f(0.5F, 0.5F));
        // Inactive at first, so the body has one fixture and the force is counted once.
        offCentre.Deactivate(Norvo::kDeactivateNormal);
        Step();
        REQUIRE CHECK_EQUAL(1u, point.GetContacts().size());
        const b2Vec2 away = ForceOfOneUpdate(point, BodyOf(body));
        CHECK_CLOSE(5.0F, away.x, 1e-4F);
        CHECK_CLOSE(0.0F, away.y, 1e-4F);
        // The second fixture appears with the next step and brings a second record, whose centre
        // lies off the body's centre of mass.
        offCentre.Activate();
        Step();
        REQUIRE CHECK_EQUAL(2u, point.GetContacts().size());
        point.SetForceTarget(kEffectorSelectionCollider);
        BodyOf(body).SetAngularVelocity(0.0F);
        float torque = 0.0F;
        ForceOfOneUpdate(point, BodyOf(body), &torque);
        CHECK(std::fabs(torque) > 0.1F);
    }

    TEST_FIXTURE(EffectorStepFixture, SourceCollider_IsTheCentreOfItsBox_ACoincidentTargetGetsNoForce)
    {
        // A static effector whose collider lies 3 to the right of its position.
        PointEffector2D& point = NewEffector<PointEffector2D>(0.0F, 0.0F, Vector2f(12.0F, 12.0F), true);
        On<BoxCollider2D>(point).SetOffset(Vector2f(3.0F, 0.0F));
        // Placed between the two possible sources, x = 0 and x = 3, so that the sign of the force
        // shows which one is in use.
        Rigidbody2D& body = NewBox(1.0F, 0.0F, Vector2f(0.2F, 0.2F));
        Step();
        REQUIRE CHECK_EQUAL(1u, point.GetContacts().size());
        // From the game object's position the pull is towards -x ...
        CHECK_CLOSE(-10.0F, ForceOfOneUpdate(point, BodyOf(body)).x, 1e-4F);
        // ... from the collider's centre it is towards +x.
        point.SetForceSource(kEffectorSelectionCollider);
        CHECK_CLOSE(10.0F, ForceOfOneUpdate(point, BodyOf(body)).x, 1e-4F);

        // On the source the direction is the tiny offset itself: no force.
        BodyOf(body).SetTransform(b2Vec2(3.0F, 0.0F), 0.0F);
        const b2Vec2 none = ForceOfOneUpdate(point, BodyOf(body));
        CHECK_CLOSE(0.0F, none.x, 1e-5F);
        CHECK_CLOSE(0.0F, none.y, 1e-5F);
    }

    TEST_FIXTURE(EffectorFixture, Values_Clamp_AndTheCheckMendsStoredSelections)
    {
        PointEffector2D& point = NewEffector<PointEffector2D>(0.0F, 0.0F, Vector2f(1.0F, 1.0F), true);
        CHECK_EQUAL(-10.0F, point.GetForceMagnitude());
        // Zero is raised to the smallest allowed scale, 0.0001.
        point.SetDistanceScale(0.0F);
        point.SetForceMagnitude(5e6F);
        point.SetDrag(kEffectorNaN);
        // Like the area effector's target, the mode and source are stored unchecked;
        // CheckConsistency later turns mode 7 into 2 and source 3 into 0.
        point.SetForceMode(EffectorForceMode2D(7));
        point.SetForceSource(EffectorSelection2D(3));
        CHECK_EQUAL(0.0001F, point.GetDistanceScale());
        CHECK_EQUAL(1000000.0F, point.GetForceMagnitude());
        CHECK_EQUAL(0.0F, point.GetDrag());
        CHECK_EQUAL(7, int(point.GetForceMode()));
        point.CheckConsistency();
        CHECK_EQUAL(2, int(point.GetForceMode()));
        CHECK_EQUAL(0, int(point.GetForceSource()));
    }
}

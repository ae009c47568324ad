/*
 * Drives a 2D rigid body through its setters, its stored form and stepped simulation, and compares
 * the component's values with the Box2D body underneath. Tests on the box fixture begin with one
 * object carrying a body and a box collider, change its state, call Step where motion matters and
 * read the result back. Stored-form tests fill a version 1 record and read it into a live body.
 * Two test doubles, a joint that rebuilds its solver joint and a particle system that counts
 * syncs, record how the body calls them. Move requests are carried out by the next Step, so checks
 * before and after it see different things.
 */
#include <UnitTest++/UnitTest++.h>
#include "External/Box2D/Box2D/Dynamics/Joints/b2WheelJoint.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Interfaces/IParticleSystem.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/Rigidbody2DTestFixture.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cmath>
#include <functional>
#include <limits>

using physics2dtest::BodyFixture;

namespace
{
    const float kRigidbody2DTestNaN = std::numeric_limits<float>::quiet_NaN();
    const float kRigidbody2DTestInf = std::numeric_limits<float>::infinity();

    // Version-1 data: the rotation switch after the constraints.
    struct StoredRigidbody2DVersion1
    {
        // The initial values form a usable record, so a test overwrites just the fields it is
        // about.
        bool useAutoMass = false;
        float mass = 2.0F;
        float linearDrag = 0.0F;
        float angularDrag = 0.05F;
        float gravityScale = 1.0F;
        bool isKinematic = false;
        uint8_t interpolate = 0;
        uint8_t sleepingMode = 1;
        uint8_t collisionDetection = 0;
        int constraints = 0;
        // On reading, this flag decides the rotation bit of the constraints in both directions:
        // true adds the bit, false removes it even when m_Constraints has it.
        bool fixedAngle = false;

        // Order, names and Align calls together are the stored layout and have to stay as they are
        // for the data to count as version 1.
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // Marks the record as old, which is what makes the reader take m_FixedAngle into
            // account.
            transfer.SetVersion(1);
            transfer.Transfer(useAutoMass, "m_UseAutoMass");
            transfer.Align();
            transfer.Transfer(mass, "m_Mass");
            transfer.Transfer(linearDrag, "m_LinearDrag");
            transfer.Transfer(angularDrag, "m_AngularDrag");
            transfer.Transfer(gravityScale, "m_GravityScale");
            transfer.Transfer(isKinematic, "m_IsKinematic");
            transfer.Transfer(interpolate, "m_Interpolate");
            transfer.Transfer(sleepingMode, "m_SleepingMode");
            transfer.Transfer(collisionDetection, "m_CollisionDetection");
            transfer.Align();
            transfer.Transfer(constraints, "m_Constraints");
            transfer.Transfer(fixedAngle, "m_FixedAngle");
        }
    };

    // A joint that, like the real ones, replaces its solver joint when asked
    // to re-create it, editing the body's joint list on the way.
    class RecreatingJoint2D : public Joint2D
    {
    public:
        RecreatingJoint2D(MemLabelId label, ObjectCreationMode mode) : Joint2D(label, mode) {}
        // Activation makes no solver joint; a test calls Attach with the body it wants.
        void AddToManager() override {}
        void RemoveFromManager() override {}
        // Swaps the solver joint while the body is walking its joint list. Box2D unlinks and frees
        // the old joint and puts the new one at the head of the list, so a caller that steps
        // through live links would follow freed memory or meet joints twice.
        void ReCreate(bool) override
        {
            ++recreated;
            // Fetched before DestroyJoint, since the old joint is the only link to the body and is
            // freed by that call.
            b2Body* body = solverJoint->GetBodyB();
            body->GetWorld()->DestroyJoint(solverJoint);
            Attach(body);
        }
        void Cleanup(bool destroying) override
        {
            // Like the real ones: nothing to do once the solver joint is gone
            // (the component's own deactivation cleans up too).
            if (solverJoint == nullptr)
                return;
            // Counted after the null check, so a second cleanup of the same joint leaves the count
            // at 1 and cleanedForGood as the first call set it.
            ++cleanedUp;
            cleanedForGood = destroying;
            solverJoint->GetBodyB()->GetWorld()->DestroyJoint(solverJoint);
            solverJoint = nullptr;
        }
        void Attach(b2Body* body)
        {
            b2WheelJointDef def;
            // The ground is body A and the tested body is body B, which is why ReCreate and
            // Cleanup ask for GetBodyB.
            def.Initialize(GetPhysicsGroundBody2D(), body, body->GetWorldCenter(), b2Vec2(0.0F, 1.0F));
            // Leads from the solver joint back to this component; nothing else set up here ties
            // the component to the body.
            def.userData = this;
            solverJoint = body->GetWorld()->CreateJoint(&def);
        }

        // Owned by the Box2D world. Null before Attach and again after Cleanup; ReCreate needs it
        // to be set.
        b2Joint* solverJoint = nullptr;
        int recreated = 0;
        int cleanedUp = 0;
        bool cleanedForGood = false;
    };

    class Rigidbody2DCountingParticles : public IParticleSystem
    {
    public:
        void SyncJobs() override { ++syncs; }
        int syncs = 0;
    };

    struct Rigidbody2DOnBoxFixture : BodyFixture
    {
        Rigidbody2DOnBoxFixture()
            : gameObject(NewObject({Rigidbody2D::kClassID, BoxCollider2D::kClassID})),
              body(Get<Rigidbody2D>(gameObject)),
              box(Get<BoxCollider2D>(gameObject))
        {
        }

        // Has to be declared before body and box: members are initialised in declaration order,
        // and both are looked up on this object.
        Norvo::GameObject& gameObject;
        Rigidbody2D& body;
        BoxCollider2D& box;
    };
}

SUITE(Rigidbody2DTests)
{
    TEST_FIXTURE(Rigidbody2DOnBoxFixture, SetMass_WithAutoMassWarnsOnceAndKeeps_OtherwiseClampsIntoRange)
    {
        body.SetUseAutoMass(true);
        // Kept so that the refused SetMass below can be shown to change nothing.
        const float autoMass = body.GetMass();
        {
            logtest::LogCapture capture;
            body.SetMass(5.0F);
            CHECK_EQUAL(1u, capture.Count());
            CHECK(capture.Text().find("Mass cannot be set on the rigid-body when it is using auto-mass.") != std::string::npos);
        }
        CHECK_EQUAL(autoMass, body.GetMass());

        body.SetUseAutoMass(false);
        struct Case
        {
            float given;
            float stored;
        };
        // The NaN row depends on the row before it: NaN is ignored, so the 3.5 set just before
        // must still be there. Zero and negative masses both end at the lower limit of 0.0001.
        const Case cases[] = {{0.0F, 0.0001F}, {2e6F, 1000000.0F}, {-4.0F, 0.0001F}, {3.5F, 3.5F}, {kRigidbody2DTestNaN, 3.5F}};
        for (const Case& c : cases)
        {
            body.SetMass(c.given);
            CHECK_EQUAL(c.stored, body.GetMass());
            // The tolerance scales with the mass, 1.0 at 1000000 but 1e-10 at 0.0001, because one
            // fixed value could not suit both ends of the range.
            CHECK_CLOSE(c.stored, body.GetBody()->GetMass(), c.stored * 1e-6F);
        }
    }

    TEST_FIXTURE(Rigidbody2DOnBoxFixture, AutoMass_TakesTheFixturesMassIntoTheField)
    {
        box.SetSize(Vector2f(2.0F, 3.0F));
        body.SetUseAutoMass(true);
        // Set after auto-mass is switched on, so the mass has to follow a later change of the
        // fixture: an area of 2 x 3 = 6 times a density of 2 gives 12.
        box.SetDensity(2.0F);
        CHECK_CLOSE(12.0F, body.GetMass(), 0.05F);
        CHECK_CLOSE(12.0F, body.GetBody()->GetMass(), 0.05F);
    }

    TEST_FIXTURE(Rigidbody2DOnBoxFixture, NaN_IsIgnoredByEveryCall_InfinitiesByTheUnclampedOnes)
    {
        // Known finite values, so that a bad call which got through would show up as a change.
        body.SetPosition(Vector2f(1.0F, 2.0F));
        body.SetVelocity(Vector2f(3.0F, 0.0F));
        body.SetAngularVelocity(45.0F);
        const float bad[] = {kRigidbody2DTestNaN, kRigidbody2DTestInf, -kRigidbody2DTestInf};
        for (float v : bad)
        {
            // These setters clamp infinities to a limit instead of ignoring them, so they get NaN
            // alone here; InfiniteArguments_TakeTheNearerLimit covers the rest.
            if (IsNAN(v))
            {
                body.SetPosition(Vector2f(v, 0.0F));
                body.SetRotation(v);
                body.SetDrag(v);
                body.SetAngularDrag(v);
                body.SetGravityScale(v);
                body.SetInertia(v);
            }
            body.SetVelocity(Vector2f(0.0F, v));
            body.SetAngularVelocity(v);
            body.SetCenterOfMass(Vector2f(v, v));
            body.AddForce(Vector2f(v, 0.0F), kForceMode2DImpulse);
            // The force is fine and only the point is bad; one non-finite argument is enough to
            // drop the whole call.
            body.AddForceAtPosition(Vector2f(1.0F, 0.0F), Vector2f(v, 0.0F), kForceMode2DForce);
            body.AddTorque(v, kForceMode2DImpulse);
            body.MovePosition(Vector2f(v, 1.0F));
            body.MoveRotation(v);
        }
        CHECK_EQUAL(1.0F, body.GetPosition().x);
        CHECK_EQUAL(2.0F, body.GetPosition().y);
        CHECK_EQUAL(3.0F, body.GetVelocity().x);
        // Compared with a tolerance because Box2D keeps angular velocity in radians, and 45
        // degrees need not survive the conversion exactly.
        CHECK_CLOSE(45.0F, body.GetAngularVelocity(), 1e-4F);
        // Drag, angular drag and gravity scale were never given a valid value here, so they must
        // still hold their defaults of 0, 0.05 and 1.
        CHECK_EQUAL(0.0F, body.GetDrag());
        CHECK_EQUAL(0.05F, body.GetAngularDrag());
        CHECK_EQUAL(1.0F, body.GetGravityScale());
        // Forces, torques and pending moves act during a step, so a bad value that had been
        // accepted could stay hidden until now.
        Step();
        CHECK(std::isfinite(body.GetPosition().x) && std::isfinite(body.GetPosition().y));
        CHECK(std::isfinite(body.GetRotation()));
    }

    TEST_FIXTURE(BodyFixture, CheckConsistency_ClampsInfinitiesAndPutsNaNFieldsBackToTheirDefaults)
    {
        Rigidbody2D* body = NewTestObject<Rigidbody2D>(true);
        struct Case
        {
            float mass, drag, angularDrag, gravityScale;
            float wantMass, wantDrag, wantAngularDrag, wantGravityScale;
        };
        // Each row holds four inputs and then the four expected results. NaN gives the defaults 1,
        // 0, 0.05 and 1, while infinities go to the nearer limit. Mass bottoms out at 0.0001 and
        // the drags at 0, but gravity scale is symmetric, so minus infinity becomes -1000000. The
        // last row shows that one mass out of range leaves the other three fields alone.
        const Case cases[] = {
            {kRigidbody2DTestNaN, kRigidbody2DTestNaN, kRigidbody2DTestNaN, kRigidbody2DTestNaN, 1.0F, 0.0F, 0.05F,
             1.0F},
            {kRigidbody2DTestInf, -kRigidbody2DTestInf, kRigidbody2DTestInf, -kRigidbody2DTestInf, 1000000.0F, 0.0F,
             1000000.0F, -1000000.0F},
            {-kRigidbody2DTestInf, kRigidbody2DTestInf, -kRigidbody2DTestInf, kRigidbody2DTestInf, 0.0001F, 1000000.0F,
             0.0F, 1000000.0F},
            {0.0F, -1.0F, 2e6F, -2e6F, 0.0001F, 0.0F, 1000000.0F, -1000000.0F},
            {3e6F, 5.0F, 0.5F, 2.0F, 1000000.0F, 5.0F, 0.5F, 2.0F},
        };
        for (const Case& c : cases)
        {
            // The record is fresh for each row but the body is reused, so every row must overwrite
            // what the previous one left behind.
            StoredRigidbody2DVersion1 stored;
            stored.mass = c.mass;
            stored.linearDrag = c.drag;
            stored.angularDrag = c.angularDrag;
            stored.gravityScale = c.gravityScale;
            // None of 7, 3 and 2 is kept for its setting: the checks below expect no
            // interpolation, starting awake and discrete collision detection.
            stored.interpolate = 7;
            stored.sleepingMode = 3;
            stored.collisionDetection = 2;
            ReadStoredFormSafely(stored, "Rigidbody2D", *body);
            body->CheckConsistency();
            CHECK_EQUAL(c.wantMass, body->GetMass());
            CHECK_EQUAL(c.wantDrag, body->GetDrag());
            CHECK_EQUAL(c.wantAngularDrag, body->GetAngularDrag());
            CHECK_EQUAL(c.wantGravityScale, body->GetGravityScale());
            CHECK_EQUAL(int(kInterpolation2DNone), int(body->GetInterpolation()));
            CHECK_EQUAL(int(kSleepMode2DStartAwake), int(body->GetSleepMode()));
            CHECK_EQUAL(int(kCollisionDetection2DDiscrete), int(body->GetCollisionDetectionMode()));
        }
    }

    TEST_FIXTURE(BodyFixture, Version1FixedAngle_SetsOrClearsTheRotationFreeze)
    {
        Rigidbody2D* body = NewTestObject<Rigidbody2D>(true);
        StoredRigidbody2DVersion1 stored;
        stored.constraints = Rigidbody2D::kFreezePositionX;
        // The flag adds to the constraints and does not replace them: the X freeze must survive
        // next to the new rotation freeze.
        stored.fixedAngle = true;
        ReadStoredFormSafely(stored, "Rigidbody2D", *body);
        CHECK_EQUAL(int(Rigidbody2D::kFreezePositionX | Rigidbody2D::kFreezeRotation), body->GetConstraints());
        // The default mass is 1, so a 2 here proves that the record was really read.
        CHECK_EQUAL(2.0F, body->GetMass());

        // The opposite case: the bit is present but the flag is false, and the flag wins, leaving
        // 0.
        stored.constraints = Rigidbody2D::kFreezeRotation;
        stored.fixedAngle = false;
        ReadStoredFormSafely(stored, "Rigidbody2D", *body);
        CHECK_EQUAL(0, body->GetConstraints());
    }

    TEST_FIXTURE(Rigidbody2DOnBoxFixture, FreezePositionX_KeepsFallingAlongY_BothHoldIt_RotationStopsTheSpin)
    {
        // Only X is held, so the sideways velocity of 5 must come to nothing while gravity and
        // spin go on working.
        body.SetConstraints(Rigidbody2D::kFreezePositionX);
        body.SetVelocity(Vector2f(5.0F, 0.0F));
        body.SetAngularVelocity(90.0F);
        Step(10);
        CHECK_CLOSE(0.0F, body.GetPosition().x, 0.01F);
        CHECK(body.GetPosition().y < -0.1F);
        CHECK(body.GetVelocity().y < -1.0F);
        CHECK(std::fabs(body.GetRotation()) > 1.0F);

        body.SetConstraints(Rigidbody2D::kFreezePositionX | Rigidbody2D::kFreezePositionY);
        // Taken after the second freeze is set, as the body has been falling until now; it must be
        // held where it is, not at the origin.
        const Vector2f held = body.GetPosition();
        Step(10);
        CHECK_CLOSE(held.x, body.GetPosition().x, 0.01F);
        CHECK_CLOSE(held.y, body.GetPosition().y, 0.01F);

        body.SetConstraints(Rigidbody2D::kFreezeAll);
        // Freezing rotation stops the spin at once, without waiting for a step.
        CHECK_EQUAL(0.0F, body.GetAngularVelocity());
        const float angle = body.GetRotation();
        Step(5);
        CHECK_CLOSE(angle, body.GetRotation(), 1e-3F);
        // Position freezes are carried out by solver joints, one for each axis, which exist only
        // while their constraint is set.
        CHECK(body.GetFreezePositionXJoint() != nullptr && body.GetFreezePositionYJoint() != nullptr);

        body.SetConstraints(0);
        CHECK(body.GetFreezePositionXJoint() == nullptr && body.GetFreezePositionYJoint() == nullptr);
    }

    TEST_FIXTURE(Rigidbody2DOnBoxFixture, KinematicMovePosition_ArrivesInOneStepAndRestsAgain)
    {
        body.SetIsKinematic(true);
        body.MovePosition(Vector2f(2.0F, -1.0F));
        // The move is pending, but the reported velocity is still the body's own, not the one
        // needed to get there.
        CHECK_EQUAL(0.0F, body.GetVelocity().x);
        Step();
        CHECK_CLOSE(2.0F, body.GetPosition().x, 1e-4F);
        CHECK_CLOSE(-1.0F, body.GetPosition().y, 1e-4F);
        // The Transform must follow the body within the same step.
        CHECK_CLOSE(2.0F, TransformOf(gameObject).GetPosition().x, 1e-4F);
        CHECK_CLOSE(-1.0F, TransformOf(gameObject).GetPosition().y, 1e-4F);
        CHECK_EQUAL(0.0F, body.GetVelocity().x);
        CHECK_EQUAL(0.0F, body.GetVelocity().y);
        // A leftover velocity that covered 2.0 in one step would carry the body on to about 4.0
        // here, so staying at 2.0 proves it was dropped.
        Step();
        CHECK_CLOSE(2.0F, body.GetPosition().x, 1e-4F);
    }

    TEST_FIXTURE(Rigidbody2DOnBoxFixture, DynamicMovePosition_RestoresTheFallingVelocity_AndSetVelocityChangesWhatIsRestored)
    {
        body.SetGravityScale(0.0F);
        body.SetVelocity(Vector2f(0.0F, -3.0F));
        body.MovePosition(Vector2f(1.0F, 0.0F));
        // While a move is pending, GetVelocity reports the velocity that will be restored after
        // it.
        CHECK_EQUAL(-3.0F, body.GetVelocity().y);
        body.SetVelocity(Vector2f(0.0F, -4.0F));
        // Set during a move, the new gravity scale is put aside: Box2D keeps 0 until the step is
        // over, so gravity cannot push the body off its target.
        body.SetGravityScale(2.0F);
        CHECK_EQUAL(0.0F, body.GetBody()->GetGravityScale());
        Step();
        CHECK_EQUAL(2.0F, body.GetBody()->GetGravityScale());
        CHECK_CLOSE(1.0F, body.GetPosition().x, 1e-3F);
        // Exactly -4: the later SetVelocity replaced the -3 to be restored, and no gravity was
        // added during the step.
        CHECK_EQUAL(-4.0F, body.GetVelocity().y);
        CHECK_EQUAL(0.0F, body.GetVelocity().x);
    }

    TEST_FIXTURE(Rigidbody2DOnBoxFixture, MoveRotation_TakesTheShortWay_AndAngularVelocitySetMeanwhileIsRestored)
    {
        struct Case
        {
            float from, to, turned;
        };
        // The turn is the difference brought to the short way round. From 170 to -170 the plain
        // difference is -340, and adding 360 gives 20, so the body ends at 190; rotation is not
        // wrapped back to -170.
        const Case cases[] = {{0.0F, 350.0F, -10.0F}, {0.0F, -350.0F, 10.0F}, {10.0F, 100.0F, 90.0F}, {170.0F, -170.0F, 20.0F}};
        body.SetGravityScale(0.0F);
        for (const Case& c : cases)
        {
            body.SetRotation(c.from);
            // Clears the 90 restored at the end of the previous row, so that each row starts at
            // rest.
            body.SetAngularVelocity(0.0F);
            body.MoveRotation(c.to);
            // Changes only what is restored after the step; the move must still end at its target
            // angle.
            body.SetAngularVelocity(90.0F);
            CHECK_CLOSE(90.0F, body.GetAngularVelocity(), 1e-3F);
            Step();
            CHECK_CLOSE(c.from + c.turned, body.GetRotation(), 0.01F);
            CHECK_CLOSE(90.0F, body.GetAngularVelocity(), 1e-3F);
        }
    }

    TEST_FIXTURE(Rigidbody2DOnBoxFixture, MakingAMovingBodyKinematic_StopsIt_ButDuringAMoveOnlyWhatIsRestored)
    {
        body.SetVelocity(Vector2f(2.0F, 0.0F));
        body.SetIsKinematic(true);
        CHECK_EQUAL(0.0F, body.GetVelocity().x);

        body.SetIsKinematic(false);
        body.SetVelocity(Vector2f(2.0F, 0.0F));
        body.MovePosition(Vector2f(5.0F, 0.0F));
        // With a move pending, only the velocity to be restored is cleared. The move itself goes
        // on, so the body still reaches 5 and then rests.
        body.SetIsKinematic(true);
        CHECK_EQUAL(0.0F, body.GetVelocity().x);
        Step();
        CHECK_CLOSE(5.0F, body.GetPosition().x, 1e-3F);
        CHECK_EQUAL(0.0F, body.GetVelocity().x);
    }

    TEST_FIXTURE(Rigidbody2DOnBoxFixture, SleepModesAndSimulation_StartAsleepOnlyAtCreation_NeverSleepWakes)
    {
        body.SetSimulated(false);
        CHECK(!body.GetSimulated());
        // A body that is not simulated has no proxies left in the broad phase.
        CHECK_EQUAL(0, GetPhysicsWorld2D()->GetProxyCount());
        // A loaded body is made from the stored settings as they are, and
        // simulated again.
        body.Deactivate(Norvo::kDeactivateNormal);
        REQUIRE CHECK(body.GetBody() == nullptr);
        body.SetSleepMode(kSleepMode2DStartAsleep);
        body.AwakeFromLoad(kAwakeLoadedFromFile);
        REQUIRE CHECK(body.GetBody() != nullptr);
        CHECK(body.GetSimulated());
        CHECK(body.IsSleeping());
        // Forbidding sleep wakes a sleeping body at once.
        body.SetSleepMode(kSleepMode2DNeverSleep);
        CHECK(!body.IsSleeping());
        // Starting asleep applies when the body is created. Setting it on a live body allows sleep
        // again but does not put the body to sleep.
        body.SetSleepMode(kSleepMode2DStartAsleep);
        CHECK(!body.IsSleeping());
        CHECK(body.GetBody()->IsSleepingAllowed());
    }

    TEST_FIXTURE(BodyFixture, RemovingTheBody_HandsColliderToTheParentsBody_DeactivatingDropsTheFixtures)
    {
        Norvo::GameObject& parent = NewObject({Rigidbody2D::kClassID});
        Norvo::GameObject& child = NewObject({Rigidbody2D::kClassID}, &parent);
        Norvo::GameObject& grandChild = NewObject({BoxCollider2D::kClassID}, &child);
        BoxCollider2D& box = Get<BoxCollider2D>(grandChild);
        // A collider belongs to the nearest body up the hierarchy, here the child's and not the
        // parent's.
        CHECK(box.GetAttachedBody() == Get<Rigidbody2D>(child).GetBody());

        DestroyObjectHighLevel(&Get<Rigidbody2D>(child));
        CHECK(box.GetAttachedBody() == Get<Rigidbody2D>(parent).GetBody());
        DestroyObjectHighLevel(&Get<Rigidbody2D>(parent));
        // With no body left above it, the collider goes to the shared ground body and keeps its
        // shape, so it still exists as static geometry.
        CHECK(box.GetAttachedBody() == GetPhysicsGroundBody2D());
        CHECK_EQUAL(1, box.GetShapeCount());

        std::string error;
        // A body added later takes the collider back from the ground.
        AddComponent(child, Rigidbody2D::kClassID, nullptr, &error);
        Rigidbody2D& again = Get<Rigidbody2D>(child);
        CHECK(box.GetAttachedBody() == again.GetBody());
        // Unlike removing the component, deactivating the object hands nothing on: both the body
        // and the collider's fixtures are gone.
        child.Deactivate(Norvo::kDeactivateNormal);
        CHECK(again.GetBody() == nullptr);
        CHECK_EQUAL(0, box.GetShapeCount());
    }

    TEST_FIXTURE(BodyFixture, AttachedColliders_ListAManyFixturePolygonOnce)
    {
        Norvo::GameObject& gameObject = NewObject({Rigidbody2D::kClassID, PolygonCollider2D::kClassID, BoxCollider2D::kClassID});
        PolygonCollider2D& polygon = Get<PolygonCollider2D>(gameObject);
        // Twelve sides exceed Box2D's default of eight vertices per polygon, so the shape has to
        // be split into several fixtures. The next line makes sure of it, since a single fixture
        // would prove nothing about duplicates.
        polygon.CreatePrimitive(12, Vector2f(1.0F, 1.0F), Vector2f(0.0F, 0.0F), true);
        REQUIRE CHECK(polygon.GetShapeCount() >= 2);
        dynamic_array<Collider2D*> colliders(kMemTempAlloc);
        // Two or more polygon fixtures plus the box make at least three fixtures, but only two
        // colliders.
        CHECK_EQUAL(2, Get<Rigidbody2D>(gameObject).GetAttachedColliders(colliders));
        REQUIRE CHECK_EQUAL(2u, colliders.size());
        // The list is ordered by address, and a strict less-than also rules out the same collider
        // twice.
        CHECK(colliders[0] < colliders[1]);
    }

    TEST_FIXTURE(Rigidbody2DOnBoxFixture, InterpolatedTransformNudges_DoNotTeleport_LargerMovesDo)
    {
        body.SetInterpolation(kInterpolation2DInterpolate);
        body.SetGravityScale(0.0F);
        // A live reference, which lets the test plant the state that interpolation would leave
        // behind.
        RigidbodyMovementState2D& state = body.GetMovementState();
        state.m_TransformPosition = Vector3f(0.0F, 0.0F, 0.0F);
        state.m_InterpolationValid = true;
        // Differences this small from the last interpolated pose count as rounding. Treating them
        // as a teleport would throw away the interpolation state, so the body stays put.
        TransformOf(gameObject).SetPosition(Vector3f(0.00005F, -0.00005F, 0.0F));
        CHECK_EQUAL(0.0F, body.GetPosition().x);
        CHECK(state.m_InterpolationValid);
        TransformOf(gameObject).SetPosition(Vector3f(0.5F, 0.0F, 0.0F));
        CHECK_EQUAL(0.5F, body.GetPosition().x);
        // A real move ends interpolation and resets the previous position to the new one, so the
        // next frame does not sweep across the jump.
        CHECK(!state.m_InterpolationValid);
        CHECK_EQUAL(0.5F, state.m_PreviousPosition.x);
    }

    TEST_FIXTURE(Rigidbody2DOnBoxFixture, TeleportsAndRepairs_ReCreateEveryJointOnce_AndCleanupReachesEach)
    {
        RecreatingJoint2D* joints[3];
        for (RecreatingJoint2D*& joint : joints)
        {
            joint = NewTestObject<RecreatingJoint2D>(true);
            joint->Attach(body.GetBody());
        }
        // Adds a solver joint of the body's own to the same list, so the walk over the joints also
        // meets one that is not a test joint.
        body.SetConstraints(Rigidbody2D::kFreezePositionX);
        // The baseline: each re-creation destroys one solver joint and makes one, so the number
        // must be the same after all three rounds.
        const int solverJoints = GetPhysicsWorld2D()->GetJointCount();

        TransformOf(gameObject).SetPosition(Vector3f(1.0F, 0.0F, 0.0F));
        TransformOf(gameObject).SetLocalScale(Vector3f(2.0F, 2.0F, 1.0F));
        // Gives the repair something to clear, since it must zero the velocities as well as the
        // pose.
        body.SetVelocity(Vector2f(3.0F, 4.0F));
        body.SetAngularVelocity(30.0F);
        body.CorrectBodyState();
        // Three in total: one for the new position, one for the new scale and one for
        // CorrectBodyState. More would mean that a walk met a joint again after its re-creation.
        for (RecreatingJoint2D* joint : joints)
            CHECK_EQUAL(3, joint->recreated);
        CHECK_EQUAL(solverJoints, GetPhysicsWorld2D()->GetJointCount());
        CHECK(body.GetPosition() == Vector2f(0.0F, 0.0F));
        CHECK_EQUAL(0.0F, body.GetRotation());
        CHECK(body.GetVelocity() == Vector2f(0.0F, 0.0F));
        CHECK_EQUAL(0.0F, body.GetAngularVelocity());

        // Destroying the body must reach every joint with the destroying argument true, and take
        // the freeze joint along too, which leaves the world without joints.
        DestroyObjectHighLevel(&body);
        for (RecreatingJoint2D* joint : joints)
        {
            CHECK_EQUAL(1, joint->cleanedUp);
            CHECK(joint->cleanedForGood);
        }
        CHECK_EQUAL(0, GetPhysicsWorld2D()->GetJointCount());
    }

    TEST_FIXTURE(Rigidbody2DOnBoxFixture, RootMotion_MovesAKinematicBodyOnce_AndDrivesADynamicOneThroughVelocity)
    {
        body.SetIsKinematic(true);
        RootMotionData2D motion;
        motion.deltaPosition = Vector3f(1.0F, 2.0F, 0.0F);
        motion.targetRotation = AxisAndAngleToQuaternion(Vector3f(0.0F, 0.0F, 1.0F), 0.5F);
        MessageData data;
        // The message carries a pointer to motion, so didApply set by the recipient is visible
        // here and to later recipients.
        data.SetData(&motion, kMessageParamAnimatorMove);
        gameObject.SendMessageAny(kAnimatorMoveBuiltin, data);
        CHECK(motion.didApply);
        // A kinematic body is moved directly: the new pose is there without a Step.
        CHECK_CLOSE(1.0F, body.GetPosition().x, 1e-5F);
        CHECK_CLOSE(2.0F, body.GetPosition().y, 1e-5F);
        // The target was 0.5 radians about Z, which is about 28.65 degrees.
        CHECK_CLOSE(0.5F * 57.29578F, body.GetRotation(), 1e-3F);
        // Applied once: a second recipient sees the flag.
        gameObject.SendMessageAny(kAnimatorMoveBuiltin, data);
        CHECK_CLOSE(1.0F, body.GetPosition().x, 1e-5F);

        body.SetIsKinematic(false);
        body.SetRotation(0.0F);
        RootMotionData2D walk;
        walk.deltaPosition = Vector3f(0.5F, 0.0F, 0.0F);
        walk.gravityWeight = 1.0F;
        body.ApplyRootMotionBuiltin(walk);
        CHECK(walk.didApply);
        // A dynamic body gets the velocity that covers the distance in one step: 0.5 divided by
        // the step length, for instance 25 for a step of 0.02. It is read from Box2D, as no step
        // has been taken.
        CHECK_CLOSE(0.5F * GetTimeManager().GetInvDeltaTime(), body.GetBody()->GetLinearVelocity().x, 1e-3F);
    }

    TEST_FIXTURE(Rigidbody2DOnBoxFixture, WorldWritesFromComponents_WaitForParticleJobsFirst)
    {
        // The particle system is a global pointer and the counter is a local, so the old one has
        // to be put back before this test returns.
        IParticleSystem* saved = GetIParticleSystem();
        Rigidbody2DCountingParticles particles;
        SetIParticleSystem(&particles);
        // Order matters for the enable pair: the collider starts enabled, so disabling comes first
        // to make both calls real changes.
        const std::function<void()> writes[] = {
            [&] { body.SetPosition(Vector2f(1.0F, 0.0F)); },
            [&] { body.SetRotation(20.0F); },
            [&] { body.SetConstraints(Rigidbody2D::kFreezeRotation); },
            [&] { body.SetIsKinematic(true); },
            [&] { box.SetSize(Vector2f(2.0F, 2.0F)); },
            [&] { box.SetEnabled(false); },
            [&] { box.SetEnabled(true); },
            [&] { TransformOf(gameObject).SetPosition(Vector3f(0.0F, 3.0F, 0.0F)); },
        };
        for (const std::function<void()>& write : writes)
        {
            const int before = particles.syncs;
            write();
            // Looks for growth and not an exact count, as one write may sync more than once.
            CHECK(particles.syncs > before);
        }
        SetIParticleSystem(saved);
    }

    TEST_FIXTURE(Rigidbody2DOnBoxFixture, ABoxLandingOnTheGround_TouchesItAndItsLayer_UntilTheGroundIsDisabled)
    {
        Norvo::GameObject& groundObject = NewObject({BoxCollider2D::kClassID});
        groundObject.SetLayer(5);
        BoxCollider2D& ground = Get<BoxCollider2D>(groundObject);
        ground.SetSize(Vector2f(10.0F, 1.0F));
        TransformOf(groundObject).SetPosition(Vector3f(0.0F, -2.0F, 0.0F));
        CHECK(!body.IsTouching(&ground));
        // Enough steps for the box to fall one unit and settle.
        Step(60);
        CHECK(body.IsTouching(&ground));
        CHECK(box.IsTouching(&ground));
        CHECK(!body.IsTouching(nullptr));
        // The mask has one bit for each layer, so layer 5 is 1 << 5.
        CHECK(body.IsTouchingLayers(1 << 5));
        CHECK(!body.IsTouchingLayers(1 << 4));
        // The ground's top is at -2 + 0.5 = -1.5, and the box's centre rests half a unit above it,
        // at -1.
        CHECK_CLOSE(-1.0F, body.GetPosition().y, 0.05F);

        ground.SetEnabled(false);
        // The contact must be gone at once; there is no Step in between.
        CHECK(!body.IsTouching(&ground));
        CHECK(!body.IsTouchingLayers(1 << 5));
    }

    TEST_FIXTURE(Rigidbody2DOnBoxFixture, Clamps_OfPoseAndSettings)
    {
        body.SetRotation(2e6F);
        // The wide tolerance is due to radians: 1000000 degrees are about 17453 radians, where
        // neighbouring floats lie about 0.1 degrees apart.
        CHECK_CLOSE(1000000.0F, body.GetRotation(), 1.0F);
        body.SetPosition(Vector2f(-3e6F, 2e6F));
        CHECK_EQUAL(-1000000.0F, body.GetPosition().x);
        CHECK_EQUAL(1000000.0F, body.GetPosition().y);
        body.SetDrag(-1.0F);
        CHECK_EQUAL(0.0F, body.GetDrag());
        body.SetGravityScale(5e6F);
        CHECK_EQUAL(1000000.0F, body.GetGravityScale());
    }

    TEST_FIXTURE(Rigidbody2DOnBoxFixture, InfiniteArguments_TakeTheNearerLimit)
    {
        const float limits[] = {kRigidbody2DTestInf, -kRigidbody2DTestInf};
        for (float v : limits)
        {
            const float sign = v > 0.0F ? 1.0F : -1.0F;
            body.SetRotation(v);
            CHECK_CLOSE(sign * 1000000.0F, body.GetRotation(), 1.0F);
            // X and Y get opposite infinities, so both limits are checked in each pass.
            body.SetPosition(Vector2f(v, -v));
            CHECK_EQUAL(sign * 1000000.0F, body.GetPosition().x);
            CHECK_EQUAL(-sign * 1000000.0F, body.GetPosition().y);
            body.SetDrag(v);
            // Drag cannot be negative, so minus infinity stops at 0 and not at -1000000.
            CHECK_EQUAL(v > 0.0F ? 1000000.0F : 0.0F, body.GetDrag());
            body.SetAngularDrag(v);
            CHECK_EQUAL(v > 0.0F ? 1000000.0F : 0.0F, body.GetAngularDrag());
            body.SetGravityScale(v);
            CHECK_EQUAL(sign * 1000000.0F, body.GetGravityScale());
            body.SetInertia(v);
            // Inertia and mass have to stay above zero, so their lower limit is 0.0001.
            CHECK_EQUAL(v > 0.0F ? 1000000.0F : 0.0001F, body.GetInertia());
            body.SetMass(v);
            CHECK_EQUAL(v > 0.0F ? 1000000.0F : 0.0001F, body.GetMass());
        }
    }
}

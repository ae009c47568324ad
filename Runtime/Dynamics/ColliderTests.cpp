/*
 * Tests colliders from plain size arithmetic up to stepped scenes. The first tests feed tables of
 * inputs to static functions and need no world; the later ones run on ColliderTestFixture, which
 * makes the game objects, steps the physics manager and destroys everything at the end. Several
 * tables carry a name that goes into both sides of CHECK_EQUAL, so a failure tells which row broke
 * and what was seen instead. Tests that build new objects for each row place them further along X,
 * because the objects of earlier rows stay in the scene until the test ends.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/ColliderPhysicsTypes.h"
#include "Runtime/Dynamics/ColliderTestFixture.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsFilter.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Interfaces/IParticleSystem.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <limits>

namespace
{
    // Counts the waits for particle collision jobs that world writes make.
    struct CountingParticleJobs : IParticleSystem
    {
        // Takes the place of the current particle system for its own lifetime and hands the old
        // one back in the destructor. Nested instances therefore have to end in the reverse order
        // of their creation, which scopes give for free.
        CountingParticleJobs() : previous(GetIParticleSystem()) { SetIParticleSystem(this); }
        ~CountingParticleJobs() override { SetIParticleSystem(previous); }
        void SyncJobs() override { ++syncs; }
        IParticleSystem* previous;
        int syncs = 0;
    };

    // Fed to the sizing functions, where NaN has to end at the lower limit, and to a collider's
    // centre, where it has to be refused.
    const float kColliderTestNaN = std::numeric_limits<float>::quiet_NaN();

    // Box data as the first version stored it: half sizes.
    struct StoredBoxVersion1
    {
        Vector3f extents = Vector3f(0.5F, 1.0F, 2.0F);
        Vector3f center = Vector3f(1.0F, 0.0F, 0.0F);
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The version number is what tells the reader that m_Extents holds half sizes; the
            // field names must match the stored ones, since the data is read back by name.
            transfer.SetVersion(1);
            transfer.Transfer(extents, "m_Extents");
            transfer.Transfer(center, "m_Center");
        }
    };
}

namespace collidertests
{
    // The collider markers begun, each once, with their group and warning flag.
    std::string gMarkersSeen;
    // Runs when a marker begins and appends it to gMarkersSeen. Entries keep the order of their
    // first appearance, so a test can compare the whole string at once.
    void RecordColliderMarker(ProfilerInformation* information, const Object*)
    {
        // The dot matters: it lets through names such as "Static Collider.Create" and "Dynamic
        // Collider.Create" and drops markers that merely mention colliders.
        if (std::string(information->name).find("Collider.") == std::string::npos)
            return;
        std::string seen = std::string(information->name) + " " + std::to_string(information->group) + (information->isWarning ? " warning;" : ";");
        // The whole entry is searched for, closing semicolon included, so the same marker with
        // another group or warning flag counts as a new one.
        if (gMarkersSeen.find(seen) == std::string::npos)
            gMarkersSeen += seen;
    }
    const ProfilerHooks kMarkerRecordingHooks = {RecordColliderMarker, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}

SUITE(ColliderTests)
{
    // A half extent is the absolute value of size times scale, halved, and raised to the floor
    // when it is smaller or NaN. In the first row 1 * 2 / 2 gives 1, 2 * -1 / 2 gives 1 without
    // its sign, and 3 * 0 / 2 gives 0, which becomes 1.1920929e-7. In the last row the scale of
    // 1e-8 gives 5e-9, also below the floor.
    TEST(BoxHalfExtents_FollowTheLossyScaleWithAFloorOfTwoToTheMinus23)
    {
        struct Case
        {
            Vector3f size, scale, expected;
        } cases[] = {
            {Vector3f(1, 2, 3), Vector3f(2, -1, 0), Vector3f(1, 1, 1.1920929e-7F)},
            {Vector3f(1, 1, 1), Vector3f(1, 1, 1), Vector3f(0.5F, 0.5F, 0.5F)},
            {Vector3f(-4, 1, kColliderTestNaN), Vector3f(1, 1e-8F, 1), Vector3f(2, 1.1920929e-7F, 1.1920929e-7F)},
        };
        for (const Case& c : cases)
        {
            Vector3f half = BoxCollider::ScaledHalfExtents(c.size, c.scale);
            CHECK_EQUAL(c.expected.x, half.x);
            CHECK_EQUAL(c.expected.y, half.y);
            CHECK_EQUAL(c.expected.z, half.z);
        }
    }

    // The scale axes are compared by absolute value: (-4, 1, 1) turns a radius of 0.5 into 2, just
    // as (1, 3, 2) turns it into 1.5. A negative radius loses its sign, while zero and NaN both
    // end at 0.00001, so the result can be used as a sphere radius in each of these cases.
    TEST(SphereRadius_TakesTheLargestScaleAxisAndIsNeverBelowOneHundredThousandth)
    {
        struct Case
        {
            float radius;
            Vector3f scale;
            float expected;
        } cases[] = {
            {0.5F, Vector3f(1, 3, 2), 1.5F},
            {-1.0F, Vector3f(1, 1, 1), 1.0F},
            {0.5F, Vector3f(-4, 1, 1), 2.0F},
            {0.0F, Vector3f(1, 1, 1), 0.00001F},
            {kColliderTestNaN, Vector3f(1, 1, 1), 0.00001F},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, SphereCollider::ScaledRadius(c.radius, c.scale));
    }

    // The second result is the length of the straight part: the scaled height less twice the
    // scaled radius. With radius 0.5 and height 3 at scale 1 that is 3 - 1 = 2; with height 1
    // nothing is left and the floor of 0.00001 takes over. In the third row the radius is 0.5 * 3
    // = 1.5 and the height 3 * 2 = 6, which leaves 6 - 3 = 3.
    TEST(CapsuleExtents_SubtractTheUnclampedRadiusFromTheHeight)
    {
        struct Case
        {
            float radius, height;
            int direction;
            Vector3f scale;
            float expectedRadius, expectedCylinder;
        } cases[] = {
            {0.5F, 1.0F, 1, Vector3f(1, 1, 1), 0.5F, 0.00001F},
            {0.5F, 3.0F, 1, Vector3f(1, 1, 1), 0.5F, 2.0F},
            // Along X the radius follows Y and Z, the height X.
            {0.5F, 3.0F, 0, Vector3f(2, 1, 3), 1.5F, 3.0F},
            // Values outside 0..2 size as X.
            {0.5F, 3.0F, 7, Vector3f(2, 1, 1), 0.5F, 5.0F},
            {0.0F, 0.0F, 2, Vector3f(1, 1, 1), 0.00001F, 0.00001F},
            {kColliderTestNaN, kColliderTestNaN, 1, Vector3f(1, 1, 1), 0.00001F, 0.00001F},
        };
        for (const Case& c : cases)
        {
            Vector2f extents = CapsuleCollider::ScaledExtents(c.radius, c.height, c.direction, c.scale);
            CHECK_EQUAL(c.expectedRadius, extents.x);
            // The length comes out of a subtraction and may carry rounding, so it gets a
            // tolerance; the radius is compared exactly.
            CHECK_CLOSE(c.expectedCylinder, extents.y, 1e-6F);
        }
    }

    TEST(CapsuleLocalRotation_TurnsTheLayersXAxisOntoTheChosenAxis)
    {
        // Goes one past the last axis on purpose: direction 3 has to fall back to X, as the sizes
        // do for values out of range.
        for (int direction = 0; direction < 4; ++direction)
        {
            Vector3f axis = CapsuleCollider::LocalRotationForDirection(direction) * Vector3f::xAxis;
            Vector3f expected = direction == 1 ? Vector3f::yAxis : direction == 2 ? Vector3f::zAxis : Vector3f::xAxis;
            // A capsule is symmetric: either sense of the axis will do.
            CHECK_CLOSE(1.0F, std::fabs(Dot(expected, axis)), 1e-6F);
        }
    }

    // The pointers are made up and are split and joined without being followed. On a 64-bit build
    // 0x00007FFF12345670 gives word1 0x12345670 and word3 0x00007FFF. The last address has its
    // upper half full of ones and its lower half nearly empty, so a half that is swapped, lost or
    // sign-extended shows up.
    TEST(FilterWords_CarryBothHalvesOfTheAddress)
    {
        const uintptr_t addresses[] = {uintptr_t(0x10), uintptr_t(0x00007FFF12345670ull), uintptr_t(0xFFFFFFFF00000010ull)};
        for (uintptr_t address : addresses)
        {
            const Collider* collider = reinterpret_cast<const Collider*>(address);
            uint32_t word1 = 0, word3 = 0;
            Collider::SelfPointerToWords(collider, word1, word3);
            CHECK_EQUAL(uint32_t(address & 0xFFFFFFFFu), word1);
            // Widened to 64 bits before the shift, because shifting a 32-bit uintptr_t by 32 is
            // undefined.
            CHECK_EQUAL(uint32_t(uint64_t(address) >> 32), word3);
            CHECK(Collider::WordsToPointer(word1, word3) == collider);
        }
    }

    // Stay adds the bit 0x800 to what enter and exit ask for: 0x21400 becomes 0x21C00. The low
    // bits stay clear in both words, which leaves room for the layer number that shares the filter
    // word with the request.
    TEST(ReportRequest_StayWinsOverEnterAndExit)
    {
        CHECK_EQUAL(0u, Collider::ReportRequestForMessages(0));
        CHECK_EQUAL(0x21400u, Collider::ReportRequestForMessages(Norvo::kSupportsCollisionEnterExit));
        CHECK_EQUAL(0x21C00u, Collider::ReportRequestForMessages(Norvo::kSupportsCollisionStay |
                                                                   Norvo::kSupportsCollisionEnterExit));
    }

    // One call records the pair for both colliders, and a call from the other side lifts it again.
    // The boxes are made without a game object, so the pairs do not depend on a shape being there.
    // Asking a collider to ignore itself has to leave no trace.
    TEST_FIXTURE(ColliderTestFixture, IgnoreCollision_PairsBothSidesAndNeverItself)
    {
        BoxCollider* a = NewTestObject<BoxCollider>(true);
        BoxCollider* b = NewTestObject<BoxCollider>(true);
        a->IgnoreCollision(b, true);
        a->IgnoreCollision(a, true);
        CHECK(a->ShouldIgnoreCollision(b) && b->ShouldIgnoreCollision(a));
        CHECK(!a->ShouldIgnoreCollision(a));
        b->IgnoreCollision(a, false);
        CHECK(!a->ShouldIgnoreCollision(b));
    }

    TEST_FIXTURE(ColliderTestFixture, StoredBoxOfTheFirstVersion_DoublesItsExtents)
    {
        BoxCollider* box = NewTestObject<BoxCollider>(true);
        StoredBoxVersion1 stored;
        ReadStoredFormSafely(stored, "BoxCollider", *box);
        // Half sizes of (0.5, 1, 2) double to a size of (1, 2, 4); the centre has the same meaning
        // in both forms and passes through unchanged.
        CHECK(box->GetSize() == Vector3f(1, 2, 4));
        CHECK(box->GetCenter() == Vector3f(1, 0, 0));
    }

    // Follows one collider through three owners: the nearer of two bodies above it, the farther
    // one once the nearer is inactive and left behind, and none at all.
    TEST_FIXTURE(ColliderTestFixture, ChildCollider_AttachesToTheNearestActiveBodyUpItsParents)
    {
        Norvo::GameObject& outer = NewObject("Outer", Vector3f::zero, nullptr, "Rigidbody", nullptr);
        Norvo::GameObject& inner = NewObject("Inner", Vector3f::zero, &outer, "Rigidbody", nullptr);
        Norvo::GameObject& leaf = NewObject("Leaf", Vector3f(0, 1, 0), &inner, "BoxCollider", nullptr);
        BoxCollider& box = Get<BoxCollider>(leaf);
        // Both ancestors carry a body; the search has to stop at the first one on the way up.
        CHECK(box.GetRigidbody() == &Get<Rigidbody>(inner));

        inner.Deactivate(Norvo::kDeactivateNormal);
        // The leaf went inactive with its parent.
        CHECK(box.GetShape() == nullptr);
        // Under the active Outer the leaf becomes active again, so the collider has to look for
        // its body anew and must not return to the one on Inner.
        leaf.GetTransformPtr()->SetParent(outer.GetTransformPtr());
        CHECK(box.GetRigidbody() == &Get<Rigidbody>(outer));

        leaf.GetTransformPtr()->SetParent(nullptr);
        // REQUIRE ends the test when the check fails, which it must here, as the lines below
        // follow the pointer.
        REQUIRE CHECK(box.GetShape() != nullptr);
        CHECK(box.GetRigidbody() == nullptr);
        // Without a body above it the collider becomes static, and the simulation filter data has
        // to say so, not just the missing rigidbody.
        CHECK_EQUAL(uint32_t(kFilterStaticActor), box.GetShape()->getSimulationFilterData().word2);
    }

    // The arm starts as a static collider of its own and then joins the body. The mass centre has
    // to be computed again without any call from the test.
    TEST_FIXTURE(ColliderTestFixture, ReparentedColliders_FormACompoundWhoseMassCentreFollowsThem)
    {
        Norvo::GameObject& body = NewObject("Body", Vector3f::zero, nullptr, "Rigidbody", "BoxCollider", nullptr);
        Norvo::GameObject& arm = NewObject("Arm", Vector3f(2, 0, 0), nullptr, "BoxCollider", nullptr);
        Rigidbody& rigidbody = Get<Rigidbody>(body);
        CHECK(CompareApproximately(Vector3f::zero, rigidbody.GetCenterOfMass(), 1e-5F));

        // The arm keeps its place in the world, 2 along X, so its shape now has to sit at that
        // offset on the body's actor.
        arm.GetTransformPtr()->SetParent(body.GetTransformPtr());
        BoxCollider& armBox = Get<BoxCollider>(arm);
        REQUIRE CHECK(armBox.GetRigidbody() == &rigidbody);
        // Two equal boxes: the centre lies half way.
        CHECK(CompareApproximately(Vector3f(1, 0, 0), rigidbody.GetCenterOfMass(), 1e-5F));
        // Kept to tell a shape that was left alone from one destroyed and built again; a rebuild
        // would cost more and could lose contacts.
        physicssdk::Shape* shape = armBox.GetShape();

        // Re-parenting under the same body keeps the shape.
        Norvo::GameObject& mount = NewObject("Mount", Vector3f::zero, &body, nullptr);
        arm.GetTransformPtr()->SetParent(mount.GetTransformPtr());
        CHECK(armBox.GetShape() == shape);

        // The compound falls as one body.
        Step(5);
        // Both started at height 0. If the arm still had an actor of its own, it would have stayed
        // there while the body fell.
        CHECK_CLOSE(body.GetTransformPtr()->GetPosition().y, arm.GetTransformPtr()->GetPosition().y, 1e-5F);
        CHECK(body.GetTransformPtr()->GetPosition().y < 0.0F);
    }

    // Disabling and deactivating are different to the ignore list. Disabling takes the shape away
    // but keeps the pairs, so they hold again after enabling; deactivating the game object drops
    // them, on the other collider's side too.
    TEST_FIXTURE(ColliderTestFixture, EnableDisable_RemovesAndRebuildsTheShapeAndKeepsIgnorePairs)
    {
        Norvo::GameObject& a = NewObject("A", Vector3f::zero, nullptr, "SphereCollider", nullptr);
        Norvo::GameObject& b = NewObject("B", Vector3f(3, 0, 0), nullptr, "SphereCollider", nullptr);
        SphereCollider& sa = Get<SphereCollider>(a);
        SphereCollider& sb = Get<SphereCollider>(b);
        sa.IgnoreCollision(&sb, true);
        sb.IgnoreCollision(&sa, true);
        physicssdk::Shape* first = sa.GetShape();
        // Enabling what is already enabled has to change nothing, and the unchanged shape pointer
        // proves that no rebuild took place.
        sa.SetEnabled(true);
        CHECK(sa.GetShape() == first);

        sa.SetEnabled(false);
        CHECK(sa.GetShape() == nullptr);
        // Ignored while disabled; the next shape keeps the old offset.
        sa.SetContactOffset(0.5F);
        sa.SetEnabled(true);
        REQUIRE CHECK(sa.GetShape() != nullptr);
        CHECK(sa.GetContactOffset() != 0.5F);
        // Asked from both sides, since a pair that survived on one collider alone would give
        // different answers depending on who asks.
        CHECK(sa.ShouldIgnoreCollision(&sb) && sb.ShouldIgnoreCollision(&sa));

        // Deactivation forgets the pairs on both sides.
        a.Deactivate(Norvo::kDeactivateNormal);
        CHECK(!sa.ShouldIgnoreCollision(&sb));
        CHECK(!sb.ShouldIgnoreCollision(&sa));
    }

    // The ground's top is at -0.5 + 0.5 = 0, so a crate 1 high rests with its centre at 0.5. The
    // test takes the crate's shape away while it is touching, watches it fall, then gives the
    // shape back above the ground.
    TEST_FIXTURE(ColliderTestFixture, BodyLosingItsOnlyCollider_FallsThroughWhatItRestedOnUntilOneReturns)
    {
        Norvo::GameObject& ground = NewObject("Ground", Vector3f(0, -0.5F, 0), nullptr, "BoxCollider", nullptr);
        Get<BoxCollider>(ground).SetSize(Vector3f(20, 1, 20));
        Norvo::GameObject& crate = NewObject("Crate", Vector3f(0, 0.5F, 0), nullptr, "Rigidbody", "BoxCollider", nullptr);
        BoxCollider& box = Get<BoxCollider>(crate);
        Transform& pose = *crate.GetTransformPtr();
        Step(25);
        CHECK_CLOSE(0.5F, pose.GetPosition().y, 0.05F);

        // Touching the ground when its shape goes: nothing holds it now.
        box.SetEnabled(false);
        REQUIRE CHECK(box.GetShape() == nullptr);
        // 40 steps of 0.02 s are 0.8 s, in which a free fall covers about 3 m. The limit of -1 is
        // therefore passed clearly, while a crate still held by an old contact would stay near
        // 0.5.
        Step(40);
        CHECK(pose.GetPosition().y < -1.0F);

        // A shape again, above the ground: it lands and rests there.
        Get<Rigidbody>(crate).SetVelocity(Vector3f::zero);
        pose.SetPosition(Vector3f(0, 2, 0));
        box.SetEnabled(true);
        REQUIRE CHECK(box.GetShape() != nullptr);
        // Falling the 1.5 m from height 2 to the resting height 0.5 takes about 0.55 s, or 28
        // steps, which leaves the rest of the 60 to settle.
        Step(60);
        CHECK_CLOSE(0.5F, pose.GetPosition().y, 0.05F);
    }

    TEST_FIXTURE(ColliderTestFixture, PairKeptApart_CollidesAtTheNextStepOnceItsFilteringLetsItMeet)
    {
        // A crate kept apart from the ground sinks into it; the first step
        // after the pair may meet again must stop it, however it was kept apart.
        const int kCrateLayer = 8;
        struct Row
        {
            const char* name;
            // Called twice for a row: with true to keep the pair apart before the crate falls, and
            // with false to let it meet again.
            std::function<void(BoxCollider& crate, BoxCollider& ground, bool apart)> keepApart;
        };
        PhysicsManager& manager = GetPhysicsManager();
        const Row rows[] = {
            {"the colliders ignore each other",
             [](BoxCollider& crate, BoxCollider& ground, bool apart) { crate.IgnoreCollision(&ground, apart); }},
            {"their layers ignore each other",
             [&](BoxCollider& crate, BoxCollider&, bool apart) {
                 // The crate stays on its layer in both calls. What changes is the layer pair,
                 // with the ground on layer 0.
                 crate.GetGameObjectPtr()->SetLayer(kCrateLayer);
                 manager.IgnoreCollision(kCrateLayer, 0, apart);
             }},
            {"the ground is a trigger",
             [](BoxCollider&, BoxCollider& ground, bool apart) { ground.SetIsTrigger(apart); }},
            {"the crate is on a layer that ignores the ground's",
             [&](BoxCollider& crate, BoxCollider&, bool apart) {
                 // Here the layer pair stays ignored in both calls and the crate changes layer
                 // instead. Going back to layer 0 is what lets the two meet.
                 manager.IgnoreCollision(kCrateLayer, 0, true);
                 crate.GetGameObjectPtr()->SetLayer(apart ? kCrateLayer : 0);
             }},
        };
        float x = 0;
        for (const Row& row : rows)
        {
            // The grounds are 4 wide, so 20 between rows keeps a crate clear of its neighbours.
            x += 20;
            Norvo::GameObject& ground = NewObject("Ground", Vector3f(x, -0.5F, 0), nullptr, "BoxCollider", nullptr);
            Get<BoxCollider>(ground).SetSize(Vector3f(4, 1, 4));
            Norvo::GameObject& crate = NewObject("Crate", Vector3f(x, 0.5F, 0), nullptr, "Rigidbody", "BoxCollider",
                                                 nullptr);
            Rigidbody& body = Get<Rigidbody>(crate);
            // With a threshold of zero the crate does not fall asleep, so what the steps show
            // comes from the filtering and not from a resting body being skipped.
            body.SetSleepThreshold(0);
            row.keepApart(Get<BoxCollider>(crate), Get<BoxCollider>(ground), true);
            // Ten steps of free fall take the crate down about 0.2 m, from 0.5 to below 0.3. It is
            // then under the limit of 0.4 and still overlaps the ground, whose bottom is at -1, so
            // there is something to collide with once the pair may meet.
            Step(10);
            const std::string name(row.name);
            CHECK_EQUAL(name + ": sinks",
                        name + (crate.GetTransformPtr()->GetPosition().y < 0.4F ? ": sinks" : ": held"));

            row.keepApart(Get<BoxCollider>(crate), Get<BoxCollider>(ground), false);
            Step(2);
            // By now a free fall would have reached about 12 * 0.196 = 2.35 m/s downwards. A speed
            // above -0.5 means that a contact has acted.
            CHECK_EQUAL(name + ": stopped", name + (body.GetVelocity().y > -0.5F ? ": stopped" : ": still falling"));
            // The layer matrix belongs to the manager and not to the row's objects, so an ignored
            // pair would carry over into the next row and past the end of the test.
            manager.IgnoreCollision(kCrateLayer, 0, false);
        }
    }

    // The rows run one after another on the same crate and ground. The third repeats the first,
    // which shows that friction can go down again as well as up.
    TEST_FIXTURE(ColliderTestFixture, MaterialsChangedUnderASlidingCrate_SetItsFrictionFromTheNextSteps)
    {
        Norvo::GameObject& ground = NewObject("Ground", Vector3f(0, -0.5F, 0), nullptr, "BoxCollider", nullptr);
        Get<BoxCollider>(ground).SetSize(Vector3f(40, 1, 40));
        Norvo::GameObject& crate = NewObject("Crate", Vector3f(0, 0.5F, 0), nullptr, "Rigidbody", "BoxCollider",
                                             nullptr);
        Rigidbody& body = Get<Rigidbody>(crate);
        Step(10);
        struct Row
        {
            const char* name;
            float friction;
            int combine;
            bool slides;
        };
        const Row rows[] = {
            {"ice", 0.0F, PhysicMaterial::kCombineMinimum, true},
            {"rubber", 1.0F, PhysicMaterial::kCombineMaximum, false},
            {"ice again", 0.0F, PhysicMaterial::kCombineMinimum, true},
        };
        // The ground is 40 wide and a frictionless row slides about 3 * 0.5 = 1.5 m, so the crate
        // stays well away from the edge.
        for (const Row& row : rows)
        {
            PhysicMaterial* material = NewTestObject<PhysicMaterial>(true);
            material->SetDynamicFriction(row.friction);
            material->SetStaticFriction(row.friction);
            material->SetFrictionCombine(row.combine);
            // Both boxes get the same new material, so the two values combined are equal and
            // minimum or maximum gives the row's friction itself.
            Get<BoxCollider>(crate).SetMaterial(PPtr<PhysicMaterial>(material));
            Get<BoxCollider>(ground).SetMaterial(PPtr<PhysicMaterial>(material));
            body.SetVelocity(Vector3f(3, 0, 0));
            // With friction 1 the crate loses about 9.81 m/s each second and stands still after
            // some 0.3 s; 25 steps last 0.5 s. Without friction it should still have nearly all of
            // its 3 m/s.
            Step(25);
            const std::string name(row.name);
            // The gap between the two limits is deliberate: a speed from 0.5 to 2.5 is neither and
            // is reported as "slows", which fails both kinds of row.
            const bool slides = body.GetVelocity().x > 2.5F;
            const bool stopped = body.GetVelocity().x < 0.5F;
            CHECK_EQUAL(name + (row.slides ? ": slides" : ": stops"), name + (slides    ? ": slides"
                                                                              : stopped ? ": stops"
                                                                                        : ": slows"));
        }
    }

    // A crate held awake on the ground keeps its pair's verdict from step to
    // step; each change that ends the pair's contacts must drop it in the
    // very next step.
    TEST_FIXTURE(ColliderTestFixture, AwakeTouchingPair_FallsApartInTheStepAfterItsFilteringChanges)
    {
        const int kCrateLayer = 9;
        PhysicsManager& manager = GetPhysicsManager();
        struct Row
        {
            const char* name;
            // There is no way back in this table: a row ends with its pair separated, and the loop
            // lifts what would reach into the next one.
            std::function<void(BoxCollider& crate, BoxCollider& ground)> separate;
        };
        const Row rows[] = {
            {"the colliders ignore each other",
             [](BoxCollider& crate, BoxCollider& ground) { crate.IgnoreCollision(&ground, true); }},
            {"their layers ignore each other",
             [&](BoxCollider&, BoxCollider&) { manager.IgnoreCollision(kCrateLayer, 0, true); }},
            {"the ground is a trigger", [](BoxCollider&, BoxCollider& ground) { ground.SetIsTrigger(true); }},
            {"the ground is disabled", [](BoxCollider&, BoxCollider& ground) { ground.SetEnabled(false); }},
        };
        float x = 0;
        for (const Row& row : rows)
        {
            // The layer pair has to be collidable before the crate is placed, or the rows after
            // the one that ignores it would start with a crate that falls.
            manager.IgnoreCollision(kCrateLayer, 0, false);
            x += 20;
            Norvo::GameObject& ground = NewObject("Ground", Vector3f(x, -0.5F, 0), nullptr, "BoxCollider", nullptr);
            Get<BoxCollider>(ground).SetSize(Vector3f(4, 1, 4));
            Norvo::GameObject& crate = NewObject("Crate", Vector3f(x, 0.5F, 0), nullptr, "Rigidbody", "BoxCollider",
                                                 nullptr);
            // The crate is on its own layer in all rows, so the layer row can cut off its contact
            // through the matrix without a change to the objects themselves.
            crate.SetLayer(kCrateLayer);
            Rigidbody& body = Get<Rigidbody>(crate);
            body.SetSleepThreshold(0);
            Step(10);
            const std::string name(row.name);
            // Shows that contact existed before the change. Without this, a crate that had been
            // falling all along would pass the check after it.
            CHECK_EQUAL(name + ": held", name + (std::fabs(body.GetVelocity().y) < 0.05F ? ": held" : ": moving"));
            // The crate is neither moved nor woken by the test here, so the change itself has to
            // make the physics layer look at the pair again.
            row.separate(Get<BoxCollider>(crate), Get<BoxCollider>(ground));
            Step(1);
            // Free, a step of gravity takes 0.196 m/s.
            CHECK_EQUAL(name + ": falls", name + (body.GetVelocity().y < -0.15F ? ": falls" : ": still held"));
        }
        // The manager may have been in its slot before the fixture and may live on after it, so
        // the matrix is left as it was found by these rows.
        manager.IgnoreCollision(kCrateLayer, 0, false);
    }

    // The same material under both boxes, its values changed where it is:
    // the very next step slides, sticks or bounces by them, up or down
    // (friction takes more or less speed off, a bounce leaves faster or
    // slower than in the step before), never by what the pair combined before.
    TEST_FIXTURE(ColliderTestFixture, MaterialValuesChangedInPlace_SetTheFrictionOfTheNextStep)
    {
        // Begins without friction, so the first row has a clear step up to 0.2. The same object
        // stays on both boxes to the end; no row sets a new material on a collider.
        PhysicMaterial* material = NewTestObject<PhysicMaterial>(true);
        material->SetDynamicFriction(0.0F);
        material->SetStaticFriction(0.0F);
        Norvo::GameObject& ground = NewObject("Ground", Vector3f(0, -0.5F, 0), nullptr, "BoxCollider", nullptr);
        Get<BoxCollider>(ground).SetSize(Vector3f(400, 1, 400));
        Get<BoxCollider>(ground).SetMaterial(PPtr<PhysicMaterial>(material));
        // Flat, so that no stop tips it.
        Norvo::GameObject& crate = NewObject("Crate", Vector3f(0, 0.25F, 0), nullptr, "Rigidbody", "BoxCollider",
                                             nullptr);
        Get<BoxCollider>(crate).SetSize(Vector3f(2, 0.5F, 2));
        Get<BoxCollider>(crate).SetMaterial(PPtr<PhysicMaterial>(material));
        Rigidbody& body = Get<Rigidbody>(crate);
        body.SetSleepThreshold(0);
        Step(10);
        // Brings the crate to rest and runs one step with the values in force. The pair is then
        // touching and has its material combined, which is the state a change must not leave
        // behind.
        const auto settle = [&] {
            body.SetVelocity(Vector3f::zero);
            body.SetAngularVelocity(Vector3f::zero);
            Step(1);
        };
        // Each measure makes its change just before the step it reads.
        using Change = std::function<void()>;
        // The speed a step of sliding at 3 m/s takes off.
        const auto slide = [&](const Change& change) {
            settle();
            change();
            body.SetVelocity(Vector3f(3, 0, 0));
            Step(1);
            // A combined friction of 0.2 takes off about 0.2 * 9.81 * 0.02 = 0.039 m/s in the
            // step, and 0.4 about twice that.
            return 3 - body.GetVelocity().x;
        };
        // The speed friction takes off a push of 0.2 g from rest, slower
        // than a sticking point slides within the step: all of it (0.039
        // m/s) while static friction holds the crate.
        const auto push = [&](const Change& change) {
            settle();
            change();
            // The force is scaled by the mass, so the push is the same acceleration for any crate:
            // 0.2 * 9.81 * 0.02 = 0.039 m/s over one step.
            body.AddForce(Vector3f(0.2F * 9.81F * body.GetMass(), 0, 0), kBodyForce);
            Step(1);
            // Near 0.039 when the crate was held. Once it slides with a dynamic friction of 0.05,
            // the loss falls to about 0.01.
            return 0.2F * 9.81F * 0.02F - body.GetVelocity().x;
        };
        // The speed up after landing at 3 m/s.
        const auto bounce = [&](const Change& change) {
            // The previous measure may have left the crate in the air. There, settle ends with
            // 0.196 m/s of fall, while on the ground it ends near 0, so the speed tells when the
            // crate has landed. The count keeps the wait finite if it does not.
            for (int i = 0; i < 100 && std::fabs(body.GetVelocity().y) > 0.01F; ++i)
                settle();
            settle();
            change();
            // The crate is already touching the ground, so this speed meets the contact in the
            // very next step.
            body.SetVelocity(Vector3f(0, -3, 0));
            Step(1);
            // With a bounciness of 0.8 about 0.8 * 3 = 2.4 m/s comes back, with 0.3 about 0.9.
            return body.GetVelocity().y;
        };
        struct Row
        {
            const char* change;
            Change apply;
            std::function<float(const Change&)> measure;
            bool more; // more friction or bounce than before the change
        };
        // The arguments come as static, then dynamic friction. The setters touch the one shared
        // material, so both boxes change together.
        const auto frictions = [&](float staticFriction, float dynamicFriction) {
            material->SetDynamicFriction(dynamicFriction);
            material->SetStaticFriction(staticFriction);
        };
        // The order of the rows counts, because each one starts from the values the last one left.
        // "multiply" finds 0.2 on both sides and makes 0.2 * 0.2 = 0.04 of it; "average" brings
        // back 0.2. In the same way "bounce multiply" turns 0.3 into 0.09.
        const Row rows[] = {
            {"friction 0.2", [&] { frictions(0.2F, 0.2F); }, slide, true},
            {"multiply", [&] { material->SetFrictionCombine(1); }, slide, false},
            {"average", [&] { material->SetFrictionCombine(0); }, slide, true},
            {"friction 0.4", [&] { frictions(0.4F, 0.4F); }, slide, true},
            {"friction 0.4 to 0.2", [&] { frictions(0.2F, 0.2F); }, slide, false},
            {"friction 0.2 to 0.4", [&] { frictions(0.4F, 0.4F); }, slide, true},
            {"dynamic friction 0.4 to 0.2", [&] { frictions(0.4F, 0.2F); }, slide, false},
            {"static friction 0.4 to 0.1", [&] { frictions(0.1F, 0.05F); }, push, false},
            {"static friction 0.1 to 0.4", [&] { frictions(0.4F, 0.05F); }, push, true},
            {"bounciness 0.8", [&] { material->SetBounciness(0.8F); }, bounce, true},
            {"bounciness 0.8 to 0.3", [&] { material->SetBounciness(0.3F); }, bounce, false},
            {"bounce multiply", [&] { material->SetBounceCombine(1); }, bounce, false},
            {"bounce average", [&] { material->SetBounceCombine(0); }, bounce, true},
        };
        for (const Row& row : rows)
        {
            // An empty change measures the old values, and also leaves the pair combined with them
            // just before the new ones are applied.
            const float before = row.measure([] {});
            const float after = row.measure(row.apply);
            // A change of 0.16 in the combined friction moves the loss by 0.03 m/s.
            const bool asChanged = row.more ? after > before + 0.015F : after < before - 0.015F;
            char seen[160];
            // Used when the check fails, so that the message has both measured speeds in it.
            std::snprintf(seen, sizeof seen, "%s: %.4f m/s, %.4f before", row.change, after, before);
            const std::string asCombined = std::string(row.change) + ": as combined";
            CHECK_EQUAL(asCombined, asChanged ? asCombined : std::string(seen));
        }
    }

    TEST_FIXTURE(ColliderTestFixture, DestroyedCollider_LeavesNoOtherIgnoreList)
    {
        Norvo::GameObject& a = NewObject("A", Vector3f::zero, nullptr, "BoxCollider", nullptr);
        Norvo::GameObject& b = NewObject("B", Vector3f(3, 0, 0), nullptr, "BoxCollider", nullptr);
        BoxCollider& keep = Get<BoxCollider>(b);
        BoxCollider* gone = &Get<BoxCollider>(a);
        keep.IgnoreCollision(gone, true);
        // Recorded from both sides, so the destruction has to clear the pair whichever collider
        // asked for it.
        gone->IgnoreCollision(&keep, true);
        DestroyObjectHighLevel(gone);
        // A new collider may take the old one's address: it must not inherit the pair.
        BoxCollider* fresh = NewTestObject<BoxCollider>(true);
        CHECK(!keep.ShouldIgnoreCollision(fresh));
        CHECK(!GetPhysicsManager().ShouldIgnoreCollision(&keep, gone));
    }

    // Zero is refused with a message and the offset stays at what it was; the test compares with
    // the value read beforehand and so does not depend on the default.
    TEST_FIXTURE(ColliderTestFixture, ContactOffset_RefusesValuesNotAboveZero)
    {
        BoxCollider& box = Get<BoxCollider>(NewObject("Box", Vector3f::zero, nullptr, "BoxCollider", nullptr));
        float before = box.GetContactOffset();
        logtest::LogCapture capture;
        box.SetContactOffset(0.0F);
        CHECK(capture.Text().find("Contact offset must be greater than zero") != std::string::npos);
        CHECK_EQUAL(before, box.GetContactOffset());
        box.SetContactOffset(0.25F);
        // Read from the shape and not through the collider, to show that the value reached the
        // physics layer. 0.25 is exact in binary, so no tolerance is needed.
        CHECK_EQUAL(0.25F, box.GetShape()->getContactOffset());
    }

    // A centre with NaN in it would make the shape's pose unusable. The write has to be reported
    // and the pose in the physics layer left alone.
    TEST_FIXTURE(ColliderTestFixture, NonFinitePose_IsReportedWithTheHierarchyPathAndLeavesThePose)
    {
        Norvo::GameObject& body = NewObject("Body", Vector3f::zero, nullptr, "Rigidbody", nullptr);
        Norvo::GameObject& part = NewObject("Part", Vector3f(1, 0, 0), &body, "BoxCollider", nullptr);
        BoxCollider& box = Get<BoxCollider>(part);
        logtest::LogCapture capture;
        // The capture is in place before this write, since the message is logged during the call.
        // The path in it runs from the root, which is why the box sits on a child here.
        box.SetCenter(Vector3f(kColliderTestNaN, 0, 0));
        std::string text = capture.Text();
        CHECK(text.find("Infinity or NaN floating point numbers appear when calculating the transform matrix for a "
                        "Collider. Scene hierarchy path \"Body/Part\"") != std::string::npos);
        REQUIRE CHECK(box.GetShape() != nullptr);
        // The shape still has the offset of Part from its body, 1 along X, which was its pose
        // before the write.
        CHECK(CompareApproximately(Vector3f(1, 0, 0), ShapeLocalPosition(*box.GetShape()), 1e-6F));
    }

    // A centre is stored in different places. For a static collider it goes into the actor's own
    // pose; for one on a body it goes into the shape's local pose, because the actor has to stay
    // where the body is.
    TEST_FIXTURE(ColliderTestFixture, StaticColliderCentre_MovesItsActorAndDynamicOnlyItsShape)
    {
        Norvo::GameObject& wall = NewObject("Wall", Vector3f(0, 1, 0), nullptr, "BoxCollider", nullptr);
        BoxCollider& box = Get<BoxCollider>(wall);
        box.SetCenter(Vector3f(2, 0, 0));
        // The wall is at (0, 1, 0), and the centre adds (2, 0, 0).
        CHECK(CompareApproximately(Vector3f(2, 1, 0), box.GetBounds().m_Center, 1e-5F));

        Norvo::GameObject& crate = NewObject("Crate", Vector3f(0, 5, 0), nullptr, "Rigidbody", "SphereCollider", nullptr);
        SphereCollider& sphere = Get<SphereCollider>(crate);
        sphere.SetCenter(Vector3f(0, 0, 1));
        CHECK(CompareApproximately(Vector3f(0, 0, 1), ShapeLocalPosition(*sphere.GetShape()), 1e-6F));
        // The mass centre follows the shape to (0, 0, 1), while the body's position below remains
        // at (0, 5, 0).
        CHECK(CompareApproximately(Vector3f(0, 0, 1), Get<Rigidbody>(crate).GetCenterOfMass(), 1e-5F));
        CHECK(CompareApproximately(Vector3f(0, 5, 0), Get<Rigidbody>(crate).GetPosition(), 1e-6F));
    }

    // Repeats the sizing rules on live shapes. The scale is set after the collider exists, so the
    // geometry has to be rebuilt when the transform changes.
    TEST_FIXTURE(ColliderTestFixture, ScaledPrimitives_GetTheirGeometryFromTheLossyScale)
    {
        Norvo::GameObject& box = NewObject("Box", Vector3f::zero, nullptr, "BoxCollider", nullptr);
        Get<BoxCollider>(box).SetSize(Vector3f(1, 2, 3));
        box.GetTransformPtr()->SetLocalScale(Vector3f(2, -1, 0));
        Vector3f half = ShapeBoxHalfExtents(*Get<BoxCollider>(box).GetShape());
        // The zero scale leaves the box at the floor thickness on Z instead of making a flat
        // shape.
        CHECK(half == Vector3f(1, 1, 1.1920929e-7F));

        Norvo::GameObject& ball = NewObject("Ball", Vector3f::zero, nullptr, "SphereCollider", nullptr);
        ball.GetTransformPtr()->SetLocalScale(Vector3f(1, 3, 2));
        // The radius of 0.5 times the largest axis, 3.
        CHECK_EQUAL(1.5F, ShapeSphereRadius(*Get<SphereCollider>(ball).GetShape()));
        CHECK(CompareApproximately(Vector3f(1.5F, 1.5F, 1.5F), Get<SphereCollider>(ball).GetBounds().m_Extent, 1e-6F));

        Norvo::GameObject& pill = NewObject("Pill", Vector3f::zero, nullptr, "CapsuleCollider", nullptr);
        CapsuleCollider& capsule = Get<CapsuleCollider>(pill);
        capsule.SetHeight(3.0F);
        Vector2f radiusAndHalfHeight = ShapeCapsuleRadiusAndHalfHeight(*capsule.GetShape());
        CHECK_EQUAL(0.5F, radiusAndHalfHeight.x);
        // Height 3 less two radii of 0.5 leaves a straight part of 2, and the layer keeps half of
        // it. The bounds below add the cap again: 1 + 0.5 = 1.5 along Y.
        CHECK_EQUAL(1.0F, radiusAndHalfHeight.y);
        CHECK(CompareApproximately(Vector3f(0.5F, 1.5F, 0.5F), capsule.GetBounds().m_Extent, 1e-5F));
    }

    TEST_FIXTURE(ColliderTestFixture, ClosestPointAndRaycast_UseTheShape)
    {
        Norvo::GameObject& wall = NewObject("Wall", Vector3f(0, 0, 5), nullptr, "BoxCollider", nullptr);
        BoxCollider& box = Get<BoxCollider>(wall);
        Vector3f closest;
        float sqrDistance = 0;
        // The box reaches from 4.5 to 5.5 on Z, so the point lies inside. It has to come back as
        // its own closest point at distance 0, not pushed out to a face.
        box.ClosestPointOnBounds(Vector3f(0, 0, 5.1F), closest, sqrDistance);
        CHECK(closest == Vector3f(0, 0, 5.1F));
        CHECK_EQUAL(0.0F, sqrDistance);

        RaycastHit hit;
        // An infinite length has to be accepted as a ray without an end.
        CHECK(box.Raycast(Ray(Vector3f::zero, Vector3f::zAxis), std::numeric_limits<float>::infinity(), hit));
        CHECK(hit.collider == &box);
        // The near face is at 4.5, so a ray of length 4 ends before it.
        CHECK(box.Raycast(Ray(Vector3f::zero, Vector3f::zAxis), 4.0F, hit) == false);
    }

    TEST_FIXTURE(ColliderTestFixture, WorldWritesAtEveryEntryPoint_WaitForParticleJobsFirst)
    {
        Norvo::GameObject& crate = NewObject("Crate", Vector3f::zero, nullptr, "Rigidbody", "BoxCollider", nullptr);
        Norvo::GameObject& wall = NewObject("Wall", Vector3f(5, 0, 0), nullptr, "SphereCollider", nullptr);
        Rigidbody& body = Get<Rigidbody>(crate);
        BoxCollider& box = Get<BoxCollider>(crate);
        SphereCollider& sphere = Get<SphereCollider>(wall);
        struct Case
        {
            const char* name;
            std::function<void()> write;
        } cases[] = {
            {"SetMass", [&] { body.SetMass(3.0F); }},
            {"SetVelocity", [&] { body.SetVelocity(Vector3f(1, 0, 0)); }},
            {"SetIsKinematic", [&] { body.SetIsKinematic(!body.GetIsKinematic()); }},
            {"SetCenter", [&] { box.SetCenter(Vector3f(0, 1, 0)); }},
            {"SetIsTrigger", [&] { sphere.SetIsTrigger(true); }},
            {"move", [&] { wall.GetTransformPtr()->SetPosition(Vector3f(6, 0, 0)); }},
            {"SetEnabled", [&] { sphere.SetEnabled(false); }},
        };
        // Collects the names of the writes that did not wait, so one failure lists them all.
        std::string unsynced;
        for (Case& c : cases)
        {
            // A new counter for each case starts at zero after the scene is built, so waits made
            // by the setup or by an earlier write do not count.
            CountingParticleJobs counter;
            // The cases depend on their order: the sphere is disabled last, because that takes
            // away the shape that the trigger and move cases before it write to.
            c.write();
            if (counter.syncs == 0)
                unsynced += std::string(c.name) + " ";
        }
        CHECK_EQUAL("", unsynced);
    }

    TEST_FIXTURE(ColliderTestFixture, ProfilerMarkers_OfStaticCreateMoveAndChangeAreWarnings)
    {
        // Puts the recording hooks in place for the rest of the test; the scope takes them out
        // again, also when a check fails.
        ScopedHook recording(gProfilerHooks, &collidertests::kMarkerRecordingHooks);
        // The string is global and may still hold markers from before.
        collidertests::gMarkersSeen.clear();
        Norvo::GameObject& wall = NewObject("Wall", Vector3f(5, 0, 0), nullptr, "BoxCollider", nullptr);
        wall.GetTransformPtr()->SetPosition(Vector3f(6, 0, 0));
        Get<BoxCollider>(wall).SetSize(Vector3f(2, 2, 2));
        // The Rigidbody is named first, so the box finds a body when it is added and is created as
        // a dynamic collider.
        NewObject("Crate", Vector3f::zero, nullptr, "Rigidbody", "BoxCollider", nullptr);
        // One string holds names, groups, warning flags and order of first appearance. A static
        // collider's marker without its warning fails here, and so does a dynamic one that has it.
        CHECK_EQUAL("Static Collider.Create (Expensive delayed cost) 3 warning;"
                    "Static Collider.Move (Expensive delayed cost) 3 warning;"
                    "Static Collider.Modify (Expensive delayed cost) 3 warning;"
                    "Dynamic Collider.Create 0;",
                    collidertests::gMarkersSeen);
    }

    TEST_FIXTURE(ColliderTestFixture, FilterData_CarriesLayerAddressReportRequestAndTriggerFlags)
    {
        Norvo::GameObject& wall = NewObject("Wall", Vector3f::zero, nullptr, nullptr);
        // The layer is set while the object has no collider, so the first check shows that the
        // shape is created with it. The later call to SetLayer covers the change on a live shape.
        wall.SetLayer(5);
        AddComponents(wall, "BoxCollider", nullptr);
        BoxCollider& box = Get<BoxCollider>(wall);
        REQUIRE CHECK(box.GetShape() != nullptr);
        uint32_t word1 = 0, word3 = 0;
        Collider::SelfPointerToWords(&box, word1, word3);
        physicssdk::FilterData simulation = box.GetShape()->getSimulationFilterData();
        physicssdk::FilterData query = box.GetShape()->getQueryFilterData();
        CHECK_EQUAL(5u, simulation.word0);
        CHECK(simulation.word1 == word1 && simulation.word3 == word3);
        CHECK(query.word1 == word1 && query.word3 == word3);
        // The static mark is for the simulation alone; the query data leaves word2 at zero.
        CHECK_EQUAL(uint32_t(kFilterStaticActor), simulation.word2);
        CHECK_EQUAL(0u, query.word2);

        // A stay receiver on a static collider's game object asks for every report.
        box.SupportedMessagesDidChange(Norvo::kSupportsCollisionStay);
        // The layer and the report request share word0 without overlapping: 5 and 0x21C00 make
        // 0x21C05. After the move to layer 7 it has to be 0x21C07, with the old layer's bits gone
        // and the request kept.
        CHECK_EQUAL(5u | 0x21C00u, box.GetShape()->getSimulationFilterData().word0);
        wall.SetLayer(7);
        CHECK_EQUAL(7u | 0x21C00u, box.GetShape()->getSimulationFilterData().word0);
        CHECK_EQUAL(7u | 0x21C00u, box.GetShape()->getQueryFilterData().word0);

        // A trigger on a moving body answers queries and reports, never simulates.
        Norvo::GameObject& sensor = NewObject("Sensor", Vector3f(0, 3, 0), nullptr, "Rigidbody", "SphereCollider", nullptr);
        SphereCollider& sphere = Get<SphereCollider>(sensor);
        sphere.SetIsTrigger(true);
        // Masked to the three flags of interest, so others the shape may carry do not disturb the
        // comparison.
        CHECK_EQUAL(uint32_t(physicssdk::kShapeTrigger | physicssdk::kShapeSceneQuery),
                    sphere.GetShape()->getFlags() & uint32_t(physicssdk::kShapeTrigger | physicssdk::kShapeSceneQuery |
                                                             physicssdk::kShapeSimulation));
        sphere.SetIsTrigger(false);
        CHECK((sphere.GetShape()->getFlags() & physicssdk::kShapeSimulation) != 0);
    }

    // The expected distances follow from where the surface begins. The box at 5 has its face at
    // 4.5; the ball's top is at 0.5, so a ray from 3 travels 2.5; the capsule's cap ends at 1.5,
    // so a ray from 4 travels 2.5 too. Rays that start at a centre have to find nothing.
    TEST_FIXTURE(ColliderTestFixture, Raycast_FindsTheEntryOfEachPrimitiveAndNothingFromInside)
    {
        Norvo::GameObject& box = NewObject("Box", Vector3f(0, 0, 5), nullptr, "BoxCollider", nullptr);
        Norvo::GameObject& ball = NewObject("Ball", Vector3f(10, 0, 5), nullptr, "SphereCollider", nullptr);
        Norvo::GameObject& pill = NewObject("Pill", Vector3f(20, 0, 5), nullptr, "CapsuleCollider", nullptr);
        Get<CapsuleCollider>(pill).SetHeight(3.0F);
        struct Case
        {
            Collider* collider;
            Vector3f origin, direction;
            bool hit;
            float distance;
            Vector3f normal;
            float tolerance;
        } cases[] = {
            {&Get<BoxCollider>(box), Vector3f(0, 0, 0), Vector3f::zAxis, true, 4.5F, Vector3f(0, 0, -1), 1e-4F},
            {&Get<BoxCollider>(box), Vector3f(0, 0, 5), Vector3f::zAxis, false, 0, Vector3f::zero, 0},
            {&Get<BoxCollider>(box), Vector3f(2, 0, 0), Vector3f::zAxis, false, 0, Vector3f::zero, 0},
            {&Get<SphereCollider>(ball), Vector3f(10, 3, 5), -Vector3f::yAxis, true, 2.5F, Vector3f::yAxis, 1e-4F},
            {&Get<SphereCollider>(ball), Vector3f(10, 3, 5), Vector3f::yAxis, false, 0, Vector3f::zero, 0},
            // Along Y the capsule's caps end 1.5 from its centre, its side 0.5;
            // the world's convex cast meets a curved side within 5 mm.
            {&Get<CapsuleCollider>(pill), Vector3f(20, 4, 5), -Vector3f::yAxis, true, 2.5F, Vector3f::yAxis, 1e-4F},
            {&Get<CapsuleCollider>(pill), Vector3f(18, 0.8F, 5), Vector3f::xAxis, true, 1.5F, -Vector3f::xAxis, 5e-3F},
            {&Get<CapsuleCollider>(pill), Vector3f(20, 0, 5), Vector3f::xAxis, false, 0, Vector3f::zero, 0},
        };
        for (const Case& c : cases)
        {
            RaycastHit hit;
            bool found = c.collider->Raycast(Ray(c.origin, c.direction), 100.0F, hit);
            // Ends the test on a wrong answer, as distance and normal mean nothing without the
            // expected hit.
            REQUIRE CHECK_EQUAL(c.hit, found);
            if (!found)
                continue;
            CHECK_CLOSE(c.distance, hit.distance, c.tolerance);
            // The normal gets a wider limit than the distance: on a surface of radius 0.5, a point
            // off by t along it turns the normal by about 2 * t.
            CHECK(CompareApproximately(c.normal, hit.normal, c.tolerance * 4.0F));
            CHECK(CompareApproximately(c.origin + c.direction * c.distance, hit.point, c.tolerance));
        }
    }
    TEST_FIXTURE(ColliderTestFixture, SizeWrittenWithTheValueItHas_LeavesARestingBodyAtRest)
    {
        // Scripts often write a collider's size every frame, most frames with
        // the value it has: the body resting on it must not feel the write.
        struct Row
        {
            const char* name;
            const char* collider;
            // Direction 0 lays the capsules along X, so they rest on their side and not balanced
            // on a cap. The other rows need no preparation.
            std::function<void(Norvo::GameObject&)> shapeIt;
            std::function<void(Norvo::GameObject&)> write;
        };
        const Row rows[] = {
            {"box size", "BoxCollider", [](Norvo::GameObject&) {},
             [](Norvo::GameObject& body) { Get<BoxCollider>(body).SetSize(Get<BoxCollider>(body).GetSize()); }},
            {"sphere radius", "SphereCollider", [](Norvo::GameObject&) {},
             [](Norvo::GameObject& body) {
                 Get<SphereCollider>(body).SetRadius(Get<SphereCollider>(body).GetRadius());
             }},
            {"capsule radius", "CapsuleCollider",
             [](Norvo::GameObject& body) { Get<CapsuleCollider>(body).SetDirection(0); },
             [](Norvo::GameObject& body) {
                 Get<CapsuleCollider>(body).SetRadius(Get<CapsuleCollider>(body).GetRadius());
             }},
            {"capsule height", "CapsuleCollider",
             [](Norvo::GameObject& body) { Get<CapsuleCollider>(body).SetDirection(0); },
             [](Norvo::GameObject& body) {
                 Get<CapsuleCollider>(body).SetHeight(Get<CapsuleCollider>(body).GetHeight());
             }},
        };
        float x = 0;
        for (const Row& row : rows)
        {
            x += 10;
            Norvo::GameObject& ground = NewObject("Ground", Vector3f(x, -0.5F, 0), nullptr, "BoxCollider", nullptr);
            Get<BoxCollider>(ground).SetSize(Vector3f(4, 1, 4));
            Norvo::GameObject& resting = NewObject("Resting", Vector3f(x, 0.5F, 0), nullptr, "Rigidbody", row.collider,
                                                   nullptr);
            row.shapeIt(resting);
            Rigidbody& body = Get<Rigidbody>(resting);
            // A sleeping body would hide a disturbance that wakes nothing, so it is kept awake and
            // simulated in each of the steps below.
            body.SetSleepThreshold(0);
            // The body starts in contact, with its centre 0.5 above the ground's top, and has 0.6
            // s to come to rest before the height is taken.
            Step(30);
            const float restingHeight = resting.GetTransformPtr()->GetPosition().y;
            // The worst values of the whole run are kept, because a jolt in one frame could be
            // over by the last.
            float fastest = 0, lowest = restingHeight;
            for (int frame = 0; frame < 100; ++frame)
            {
                row.write(resting);
                Step(1);
                fastest = std::max(fastest, Magnitude(body.GetVelocity()));
                lowest = std::min(lowest, resting.GetTransformPtr()->GetPosition().y);
            }
            const std::string name(row.name);
            // Losing the contact for a single step would already give 0.196 m/s, far above the
            // limit of 0.001. The height is checked as well, since a body could sink too slowly
            // for the speed to show it.
            CHECK_EQUAL(name + ": at rest",
                        name + (fastest < 1e-3F ? ": at rest" : ": moved at " + std::to_string(fastest)));
            CHECK_EQUAL(name + ": not sinking",
                        name + (restingHeight - lowest < 1e-4F ? ": not sinking"
                                                               : ": sank " + std::to_string(restingHeight - lowest)));
        }
    }
}

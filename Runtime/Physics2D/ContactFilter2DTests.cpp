/*
 * Checks the contact filter and the manager state it reads: the layer matrix and the ignored
 * collider pairs. Most tests put the question straight to a filter of the fixture's own, while
 * others step the world and look at the contacts it made. The last test covers a side effect of
 * changing the layer matrix, the refiltering of existing contacts.
 */
#include <UnitTest++/UnitTest++.h>
#include "External/Box2D/Box2D/Dynamics/Contacts/b2Contact.h"
#include "External/Box2D/Box2D/Dynamics/b2World.h"
#include "Runtime/Interfaces/IParticleSystem.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/ContactFilter2D.h"
#include "Runtime/Physics2D/Rigidbody2DTestFixture.h"
#include "Runtime/Utilities/LogTestHelpers.h"

using physics2dtest::BodyFixture;

namespace
{
    struct FilterFixture : BodyFixture
    {
        // The kinematic argument counts only together with withBody; a box without a body stands
        // for static geometry.
        BoxCollider2D& NewBox(bool withBody, bool kinematic, bool trigger, unsigned layer = 0)
        {
            Norvo::GameObject& gameObject =
                withBody ? NewObject({Rigidbody2D::kClassID, BoxCollider2D::kClassID}) : NewObject({BoxCollider2D::kClassID});
            gameObject.SetLayer(layer);
            if (withBody)
                Get<Rigidbody2D>(gameObject).SetIsKinematic(kinematic);
            BoxCollider2D& box = Get<BoxCollider2D>(gameObject);
            box.SetIsTrigger(trigger);
            return box;
        }

        // Asks the filter directly about the first shape of each box, so the answer does not
        // depend on overlap or on a world step.
        bool Collide(BoxCollider2D& a, BoxCollider2D& b)
        {
            return filter.ShouldCollide(a.GetShapes()[0], b.GetShapes()[0]);
        }

        ContactFilter2D filter;
    };

    // Stands in for the particle system and counts how often its jobs are synced.
    class CountingParticleJobs2D : public IParticleSystem
    {
    public:
        void SyncJobs() override { ++syncs; }
        int syncs = 0;
    };
}

SUITE(ContactFilter2DTests)
{
    TEST(PairHash_MatchesTheReferenceValues)
    {
        struct Case
        {
            uint32_t first;
            uint32_t second;
            uint32_t hash;
        };
        // Exact results are pinned, including both IDs zero and both near the top of the 32-bit
        // range, so a change in the hash shows up here.
        const Case cases[] = {{1234u, 5678u, 0xA0AC77FBu}, {0u, 0u, 0xE012390Du}, {0xFFFFFFFFu, 0xFFFFFFFEu, 0xDA2490CAu}, {2u, 4u, 0x982C4A57u}};
        for (const Case& c : cases)
            CHECK_EQUAL(c.hash, HashColliderPairIDs(c.first, c.second));
    }

    TEST_FIXTURE(FilterFixture, BodyKindsSensorsAndEnabledState_DecideFirst)
    {
        struct Case
        {
            bool bodyA, kinematicA, triggerA;
            bool bodyB, kinematicB, triggerB;
            bool collide;
        };
        const Case cases[] = {
            {true, false, false, false, false, false, true}, // dynamic on static
            {true, true, false, true, true, false, false},   // two solid kinematics
            {true, true, true, true, true, true, true},      // two kinematic triggers
            {true, true, false, false, false, true, true},   // kinematic into a static trigger
            {false, false, false, true, true, false, false}, // static and kinematic
        };
        for (const Case& c : cases)
        {
            BoxCollider2D& a = NewBox(c.bodyA, c.kinematicA, c.triggerA);
            BoxCollider2D& b = NewBox(c.bodyB, c.kinematicB, c.triggerB);
            CHECK_EQUAL(c.collide, Collide(a, b));
            // Asked in both orders, since the solver may hand over the fixtures either way round.
            CHECK_EQUAL(c.collide, Collide(b, a));
        }
    }

    TEST_FIXTURE(FilterFixture, DisabledCollider_NeverGetsAContact)
    {
        BoxCollider2D& a = NewBox(true, false, false);
        BoxCollider2D& b = NewBox(false, false, false);
        b.SetEnabled(false);
        Step();
        CHECK_EQUAL(0, GetPhysicsWorld2D()->GetContactCount());
        b.SetEnabled(true);
        // Enabling the collider again must be enough for the next step to make the contact;
        // neither box is moved.
        Step();
        CHECK_EQUAL(1, GetPhysicsWorld2D()->GetContactCount());
        CHECK(Collide(a, b));
    }

    TEST_FIXTURE(FilterFixture, LayerMatrix_AndIgnoredPairs_RefuseTheirPairs)
    {
        BoxCollider2D& a = NewBox(true, false, false, 3);
        BoxCollider2D& b = NewBox(false, false, false, 5);
        BoxCollider2D& c = NewBox(false, false, false, 6);
        CHECK(Collide(a, b));
        settings->IgnoreLayerCollision(3, 5, true);
        CHECK(!Collide(a, b));
        CHECK(Collide(a, c));
        // Lifted again, so that the later checks see only the effect of the ignored pair.
        settings->IgnoreLayerCollision(3, 5, false);

        // Stored with c first and asked with a first: the order of the two colliders does not
        // matter.
        Manager().IgnoreCollision(&c, &a, true);
        CHECK(Manager().GetIgnoreCollision(&a, &c));
        CHECK(!Collide(a, c));
        CHECK(Collide(a, b));
        CHECK(!Manager().GetIgnoreCollision(&a, &a));
        CHECK(!Manager().GetIgnoreCollision(&a, nullptr));
        // A collider paired with itself or with null stores nothing. The last check proves it:
        // once a and c are released, no ignored pair is left.
        Manager().IgnoreCollision(&a, &a, true);
        Manager().IgnoreCollision(&a, nullptr, true);
        Manager().IgnoreCollision(&a, &c, false);
        CHECK(Collide(a, c));
        CHECK(!Manager().HasIgnoredColliderPairs());
    }

    TEST_FIXTURE(FilterFixture, IgnoredPair_IsForgottenWithTheGameObjectButNotWithTheComponent)
    {
        BoxCollider2D& a = NewBox(true, false, false);
        BoxCollider2D& b = NewBox(false, false, false);
        Manager().IgnoreCollision(&a, &b, true);
        // Switching the component off and on keeps the pair.
        a.SetEnabled(false);
        a.SetEnabled(true);
        CHECK(Manager().GetIgnoreCollision(&b, &a));
        // Deactivating the game object drops the pair, and activating it again does not bring it
        // back.
        a.GetGameObjectPtr()->Deactivate(Norvo::kDeactivateNormal);
        a.GetGameObjectPtr()->Activate();
        CHECK(!Manager().GetIgnoreCollision(&b, &a));
    }

    TEST_FIXTURE(FilterFixture, IgnoreLayerCollision_RefusedLayersStillRenewContacts)
    {
        BoxCollider2D& a = NewBox(true, false, false, 3);
        BoxCollider2D& b = NewBox(false, false, false, 0);
        CHECK(a.GetShapeCount() == 1 && b.GetShapeCount() == 1);
        Step();
        b2Contact* contact = GetPhysicsWorld2D()->GetContactList();
        REQUIRE CHECK(contact != nullptr);
        // Cleared by hand, so that finding the flag set later can only come from the
        // IgnoreLayerCollision call.
        contact->m_flags &= ~uint32(b2Contact::e_filterFlag);

        IParticleSystem* saved = GetIParticleSystem();
        CountingParticleJobs2D particles;
        // The counter lives on this test's stack, so the saved system has to be put back before
        // the test ends.
        SetIParticleSystem(&particles);
        logtest::LogCapture log;
        // Layer 40 is out of range: the call logs an error and leaves layers 3 and 0 colliding,
        // yet it still syncs the particle jobs once and flags the contact for filtering.
        Manager().IgnoreLayerCollision(3, 40, true);
        SetIParticleSystem(saved);
        CHECK(log.Text().find("Failed IgnoreLayerCollision : layer numbers must be between 0 and 31") != std::string::npos);
        CHECK((contact->m_flags & b2Contact::e_filterFlag) != 0);
        CHECK_EQUAL(1, particles.syncs);
        CHECK(!settings->GetIgnoreLayerCollision(3, 0));
    }
}

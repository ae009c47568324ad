/*
 * Tests what the 2D effectors share through two concrete classes, since Effector2D itself is
 * abstract: recording contacts, filtering by collider mask, reading the stored mask and handing a
 * collider over to another effector. The usual pattern puts a box into an effector's zone, steps
 * the world and looks at the effector's records. New contacts are recorded during a step, whereas
 * the drop on a change of attached effector is expected at once, without one.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Physics2D/AreaEffector2D.h"
#include "Runtime/Physics2D/ContactFilter2D.h"
#include "Runtime/Physics2D/EffectorTestFixture.h"
#include "Runtime/Physics2D/PointEffector2D.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include <cstdint>

using physics2dtest::EffectorFixture;

namespace
{
    // The collider mask as a file of either BitField version stores it.
    struct StoredColliderMask2D
    {
        int version = 2;
        uint32_t bits = 0;
        static const char* GetTypeString() { return "BitField"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The version is set ahead of the bits, since the loaded value depends on it: version
            // 1 may gain layers, version 2 does not.
            transfer.SetVersion(version);
            transfer.Transfer(bits, "m_Bits");
        }
    };

    // Repeats the field names, order and alignment of Effector2D::Transfer, and has to change
    // together with it.
    struct StoredEffector2D
    {
        bool useColliderMask = true;
        StoredColliderMask2D colliderMask;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(useColliderMask, "m_UseColliderMask");
            transfer.Align();
            transfer.Transfer(colliderMask, "m_ColliderMask");
        }
    };

    const int kEffectorTestLayer = 9;

    struct TwoEffectorFixture : EffectorFixture
    {
        // The second effector of a game object, arriving the way the loader
        // adds components.
        template<class T>
        T& AddSecondEffector(Norvo::GameObject& gameObject)
        {
            T* effector = NewTestObject<T>(false);
            effector->Reset();
            gameObject.AddComponentInternal(effector);
            MessageData data;
            // The payload is filed under Component's class ID, so the pointer is converted to
            // Component before it is stored.
            data.SetData(static_cast<Norvo::Component*>(effector), Norvo::Component::kClassID);
            gameObject.SendMessageAny(kDidAddComponent, data);
            return *effector;
        }
    };
}

SUITE(Effector2DTests)
{
    TEST_FIXTURE(EffectorFixture, Gathering_RecordsTouchingContactsOfUsedColliders_UntilTheyEnd)
    {
        const struct
        {
            bool usedByEffector;
            size_t records;
        } cases[] = {{true, 1}, {false, 0}};
        for (const auto& c : cases)
        {
            AreaEffector2D& area = NewEffector<AreaEffector2D>(0.0F, 0.0F, Vector2f(4.0F, 4.0F), true);
            BoxCollider2D& zone = On<BoxCollider2D>(area);
            zone.SetUsedByEffector(c.usedByEffector);
            Rigidbody2D& body = NewBox(0.5F, 0.0F);
            BoxCollider2D& box = On<BoxCollider2D>(body);
            Step();
            REQUIRE CHECK_EQUAL(c.records, area.GetContacts().size());
            // The row without records leaves here with its objects still alive, so it has to come
            // last.
            if (c.records == 0)
                continue;
            const Effector2D::EffectorContact& record = area.GetContacts()[0];
            CHECK(record.effectorCollider == &zone);
            CHECK(record.targetCollider == &box);
            CHECK(record.targetBody == body.GetBody());
            CHECK(record.effectorBody == zone.GetAttachedBody());
            CHECK(record.targetFixture == box.GetShapes()[0]);
            CHECK(record.contact == ContactBetween(zone, box));
            // Box2D picks which collider is fixture A, so the flag is compared with the actual
            // contact instead of a fixed value.
            CHECK_EQUAL(record.contact->GetFixtureA() == record.effectorFixture, record.effectorIsFixtureA);

            body.SetPosition(Vector2f(20.0F, 0.0F));
            Step(2);
            CHECK(area.GetContacts().empty());
            DestroyObjectHighLevel(area.GetGameObjectPtr());
            DestroyObjectHighLevel(body.GetGameObjectPtr());
        }
    }

    TEST_FIXTURE(EffectorFixture, TwoEffectorColliders_EachRecordsTheOtherAsTarget)
    {
        AreaEffector2D& left = NewEffector<AreaEffector2D>(0.0F, 0.0F, Vector2f(2.0F, 2.0F), true, true);
        PointEffector2D& right = NewEffector<PointEffector2D>(1.5F, 0.0F, Vector2f(2.0F, 2.0F), true, true);
        Step();
        REQUIRE CHECK_EQUAL(1u, left.GetContacts().size());
        REQUIRE CHECK_EQUAL(1u, right.GetContacts().size());
        CHECK(left.GetContacts()[0].targetCollider == &On<BoxCollider2D>(right));
        CHECK(right.GetContacts()[0].targetCollider == &On<BoxCollider2D>(left));
        // Both records describe one contact, so exactly one of the two effectors sits on fixture
        // A.
        CHECK(left.GetContacts()[0].effectorIsFixtureA != right.GetContacts()[0].effectorIsFixtureA);
    }

    TEST_FIXTURE(EffectorFixture, ColliderMask_ReplacesTheLayerMatrix_AndNeverTouchesStaticBodies)
    {
        // With useMask the matrix is ignored: row two touches although the layer pair is
        // forbidden, and row one does not although it is allowed. Row three is refused because the
        // other body is static, despite a matching mask. Without useMask the matrix decides, so
        // row five stays apart with its layer in the mask, and row six touches a static body.
        const struct
        {
            bool useMask;
            bool maskHasLayer;
            bool matrixAllows;
            bool otherStatic;
            bool touches;
        } cases[] = {
            {true, false, true, false, false},  {true, true, false, false, true},  {true, true, true, true, false},
            {false, false, true, false, true},  {false, true, false, false, false}, {false, true, true, true, true},
        };
        ContactFilter2D filter;
        for (const auto& c : cases)
        {
            AreaEffector2D& area = NewEffector<AreaEffector2D>(0.0F, 0.0F, Vector2f(2.0F, 2.0F), true, true);
            area.SetUseColliderMask(c.useMask);
            // -1 admits every layer; the other value is 0xFFFFFDFF, all but layer 9, whose bit is
            // 0x200.
            area.SetColliderMask(c.maskHasLayer ? -1 : ~(1 << kEffectorTestLayer));
            Manager().IgnoreLayerCollision(0, kEffectorTestLayer, !c.matrixAllows);
            Norvo::GameObject& other = c.otherStatic ? NewObject({BoxCollider2D::kClassID})
                                                     : NewObject({Rigidbody2D::kClassID, BoxCollider2D::kClassID});
            other.SetLayer(kEffectorTestLayer);
            BoxCollider2D& zone = On<BoxCollider2D>(area);
            BoxCollider2D& box = Get<BoxCollider2D>(other);
            // The filter is asked directly first, then the step shows whether the solver obeys it,
            // so a failure in one check alone tells which half broke.
            CHECK_EQUAL(c.touches, filter.ShouldCollide(zone.GetShapes()[0], box.GetShapes()[0]));
            Step();
            CHECK_EQUAL(c.touches ? 1u : 0u, area.GetContacts().size());
            DestroyObjectHighLevel(area.GetGameObjectPtr());
            DestroyObjectHighLevel(&other);
        }
        Manager().IgnoreLayerCollision(0, kEffectorTestLayer, false);
    }

    TEST_FIXTURE(EffectorFixture, MaskChange_RefiltersSoTheRefusedContactAndItsRecordGo)
    {
        AreaEffector2D& area = NewEffector<AreaEffector2D>(0.0F, 0.0F, Vector2f(4.0F, 4.0F), true);
        Rigidbody2D& body = NewBox(0.0F, 0.0F);
        body.GetGameObjectPtr()->SetLayer(kEffectorTestLayer);
        Step();
        REQUIRE CHECK_EQUAL(1u, area.GetContacts().size());
        // The box has not moved, so the mask alone explains the loss of the contact and its record
        // after the next step.
        area.SetColliderMask(~(1 << kEffectorTestLayer));
        Step();
        CHECK(area.GetContacts().empty());
        CHECK(ContactBetween(On<BoxCollider2D>(area), On<BoxCollider2D>(body)) == nullptr);
        // Opening the mask must bring the touch back without moving either object.
        area.SetColliderMask(-1);
        Step(2);
        CHECK_EQUAL(1u, area.GetContacts().size());
    }

    TEST_FIXTURE(EffectorFixture, DisabledEffector_KeepsRecordingAndActsWhenEnabledAgain)
    {
        AreaEffector2D& area = NewEffector<AreaEffector2D>(0.0F, 0.0F, Vector2f(4.0F, 4.0F), true);
        area.SetEnabled(false);
        Rigidbody2D& body = NewBox(0.0F, 0.0F);
        Step(3);
        // The record has to be there although no force acts: Box2D will not report the begin of
        // this lasting contact again when the effector is enabled.
        CHECK_EQUAL(1u, area.GetContacts().size());
        CHECK_EQUAL(0.0F, BodyOf(body).GetLinearVelocity().x);
        // Out of the per-step list, the effector gets no update, in line with the velocity of
        // exactly 0 above.
        CHECK(!area.m_EffectorUpdateNode.IsInList());
        area.SetEnabled(true);
        CHECK(area.m_EffectorUpdateNode.IsInList());
        Step();
        CHECK(BodyOf(body).GetLinearVelocity().x > 0.0F);
    }

    TEST_FIXTURE(EffectorFixture, StoredMask_VersionOneWithLayerFiveGainsTheNewLayers)
    {
        // Bit 5 decides for version 1: 0x20 has it and gains the upper sixteen bits, 0x20 |
        // 0xFFFF0000 = 0xFFFF0020, while 0x41 has bits 0 and 6 and is kept. Version 2 masks come
        // through unchanged.
        const struct
        {
            int version;
            uint32_t stored;
            uint32_t read;
        } cases[] = {{1, 0x20u, 0xFFFF0020u}, {1, 0x41u, 0x41u}, {2, 0x20u, 0x20u}, {2, 0xFFFFFFFFu, 0xFFFFFFFFu}};
        AreaEffector2D& area = NewEffector<AreaEffector2D>(0.0F, 0.0F, Vector2f(1.0F, 1.0F), true);
        for (const auto& c : cases)
        {
            StoredEffector2D stored;
            // False differs from the default, so the check below shows that the flag was read.
            stored.useColliderMask = false;
            stored.colliderMask.version = c.version;
            stored.colliderMask.bits = c.stored;
            ReadStoredFormSafely(stored, "AreaEffector2D", area);
            CHECK_EQUAL(c.read, uint32_t(area.GetColliderMask()));
            CHECK(!area.GetUseColliderMask());
        }
        area.Reset();
        CHECK(area.GetUseColliderMask());
        CHECK_EQUAL(-1, area.GetColliderMask());
    }

    // Without the drop, the recording effector kept records of a contact
    // the body's destruction freed, and read them in the next step.
    TEST_FIXTURE(TwoEffectorFixture, AttachedEffectorChange_ThePreviousOneDropsTheCollidersRecords)
    {
        // Round 0 destroys the effector now attached, round 1 the earlier one.
        for (int removeFirst = 0; removeFirst < 2; ++removeFirst)
        {
            AreaEffector2D& first = NewEffector<AreaEffector2D>(0.0F, 0.0F, Vector2f(4.0F, 4.0F), true);
            Norvo::GameObject& zoneObject = *first.GetGameObjectPtr();
            BoxCollider2D& zone = Get<BoxCollider2D>(zoneObject);
            Rigidbody2D& body = NewBox(0.0F, 0.0F);
            Step();
            REQUIRE CHECK_EQUAL(1u, first.GetContacts().size());

            PointEffector2D& second = AddSecondEffector<PointEffector2D>(zoneObject);
            CHECK(zone.GetAttachedEffector() == &second);
            CHECK(first.GetContacts().empty());
            // A new touch is recorded by the effector now attached.
            Rigidbody2D& late = NewBox(1.0F, 1.0F);
            Step();
            // The count is 1 and not 2: the first box touched before the handover, and its begin
            // event is not repeated for the new effector.
            REQUIRE CHECK_EQUAL(1u, second.GetContacts().size());

            DestroyObjectHighLevel(removeFirst != 0 ? static_cast<Object*>(&first) : static_cast<Object*>(&second));
            // Destroying either effector leaves the zone with none attached, even when the other
            // one still exists.
            CHECK(zone.GetAttachedEffector() == nullptr);
            // In round 0 the second effector has just been destroyed, so its records can be read
            // in round 1 only.
            if (removeFirst != 0)
                CHECK(second.GetContacts().empty());
            DestroyObjectHighLevel(body.GetGameObjectPtr());
            DestroyObjectHighLevel(late.GetGameObjectPtr());
            Step(3);
            DestroyObjectHighLevel(&zoneObject);
        }
    }

    TEST_FIXTURE(EffectorFixture, RemovalThatMatchesNothing_ChangesNothing)
    {
        AreaEffector2D& area = NewEffector<AreaEffector2D>(0.0F, 0.0F, Vector2f(4.0F, 4.0F), true);
        Rigidbody2D& body = NewBox(0.0F, 0.0F);
        Step();
        REQUIRE CHECK_EQUAL(1u, area.GetContacts().size());
        // The box is this record's target, not its effector collider, so asking by it must match
        // nothing; a null contact matches no record either.
        area.RemoveColliderContacts(&On<BoxCollider2D>(body));
        area.RemoveContact(nullptr);
        CHECK_EQUAL(1u, area.GetContacts().size());
    }
}

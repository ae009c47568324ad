/*
 * Checks how transforms are linked into a hierarchy, how a parent's scale reaches a child's world
 * position and how the changed flag behaves between the two. Each test gets new transforms from
 * the fixture, every one on a game object of its own. The reparenting tests judge the bool that
 * SetParent returns; the tests of position and flags link two objects first and then read the
 * child's state.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

namespace
{
    struct TransformFixture : TestFixtureBase
    {
        // The transform is attached to a new game object so that GetGameObjectPtr gives the
        // destruction tests something to mark. Two results are unrelated until a test links them.
        Transform* MakeTransform()
        {
            Transform* transform = NewTestObject<Transform>(true);
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(true);
            gameObject->AddComponentInternal(transform);
            return transform;
        }
    };
}

SUITE(TransformTests)
{
    TEST_FIXTURE(TransformFixture, Transform_WhenCreated_HasNullParent)
    {
        Transform* transform = MakeTransform();
        CHECK_EQUAL((Transform*)nullptr, transform->GetParent());
    }

    TEST_FIXTURE(TransformFixture, SetParent_WithNullParent_ReturnsTrue)
    {
        Transform* transform = MakeTransform();
        CHECK(transform->SetParent(nullptr, kWorldPositionStays));
    }

    TEST_FIXTURE(TransformFixture, SetParent_WhenGameObjectIsBeingDestroyed_ReturnsFalse)
    {
        Transform* a = MakeTransform();
        Transform* b = MakeTransform();
        // Only the object being moved is marked, so the refusal has to come from the child's side.
        // The next test marks the other side.
        a->GetGameObjectPtr()->WillDestroyGameObject();
        CHECK(!a->SetParent(b, kWorldPositionStays));
    }

    TEST_FIXTURE(TransformFixture, SetParent_WhenGameObjectOfNewParentIsBeingDestroyed_ReturnsFalse)
    {
        Transform* a = MakeTransform();
        Transform* b = MakeTransform();
        b->GetGameObjectPtr()->WillDestroyGameObject();
        CHECK(!a->SetParent(b, kWorldPositionStays));
    }

    TEST_FIXTURE(TransformFixture, SetParent_IfNewParentIsItsOwnChild_ReturnsFalse)
    {
        Transform* parent = MakeTransform();
        Transform* child = MakeTransform();
        // This link has to succeed first: without it the second call would form no cycle, and its
        // result would say nothing about cycles.
        CHECK(child->SetParent(parent, kWorldPositionStays));
        CHECK(!parent->SetParent(child, kWorldPositionStays));
    }

    TEST_FIXTURE(TransformFixture, SetLocalPosition_OfChildObjectWithScaledParent_PositionsChildCorrectly)
    {
        Transform* parent = MakeTransform();
        Transform* child = MakeTransform();
        parent->SetLocalScale(Vector3f(1.0F, 1.0F, 0.1F));
        child->SetParent(parent, kLocalPositionStays);
        child->SetLocalPosition(Vector3f(0.0F, 0.0F, 10.0F));
        // The child's local z of 10 times the parent's z scale of 0.1 gives a world z of 1. The
        // comparison is approximate because 0.1 has no exact float value.
        CHECK(CompareApproximately(Vector3f(0.0F, 0.0F, 1.0F), child->GetPosition()));
    }

    TEST_FIXTURE(TransformFixture, GetChangedFlag_OnNewTransform_ReturnsTrue)
    {
        Transform* transform = MakeTransform();
        CHECK(transform->GetChangedFlag());
    }

    TEST_FIXTURE(TransformFixture, GetChangedFlag_OnChildTransform_IsNotAffectedByChangesOnParentTransform)
    {
        Transform* parent = MakeTransform();
        Transform* child = MakeTransform();
        child->SetParent(parent, kLocalPositionStays);
        parent->SetChangedFlag(false);
        CHECK(child->GetChangedFlag());
    }

    TEST_FIXTURE(TransformFixture, GetChangedFlag_OnBothParentAndChildTransform_ShouldChangeIfParentTransformChanges)
    {
        Transform* parent = MakeTransform();
        Transform* child = MakeTransform();
        child->SetParent(parent, kLocalPositionStays);
        // Both flags are cleared after linking, since a new transform starts with its flag set.
        // Otherwise the checks below would pass even if the move set nothing.
        parent->SetChangedFlag(false);
        child->SetChangedFlag(false);
        parent->SetLocalPosition(Vector3f(10.0F, 10.0F, 10.0F));
        CHECK(parent->GetChangedFlag());
        CHECK(child->GetChangedFlag());
    }
}

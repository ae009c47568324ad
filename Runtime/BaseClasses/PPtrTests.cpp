#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/RecordingPersistentObjectSeam.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <cstring>
#include <vector>

SUITE(PPtrTests)
{
    TEST(Constructor_FromMatchingType_PreservesInstanceID)
    {
        PPtr<EditorExtension> source(1);
        PPtr<EditorExtension> copy(source);
        CHECK_EQUAL(1, copy.GetInstanceID());
    }

    TEST(Constructor_FromDerivedType_PreservesInstanceID)
    {
        PPtr<NamedObject> derived(1);
        PPtr<EditorExtension> base(derived);
        CHECK_EQUAL(1, base.GetInstanceID());
    }

    TEST(Assignment_FromMatchingType_PreservesInstanceID)
    {
        PPtr<EditorExtension> source(1);
        PPtr<EditorExtension> target;
        target = source;
        CHECK_EQUAL(1, target.GetInstanceID());
    }

    TEST(Assignment_FromDerivedType_PreservesInstanceID)
    {
        PPtr<NamedObject> derived(1);
        PPtr<Object> base;
        base = derived;
        CHECK_EQUAL(1, base.GetInstanceID());
    }

    TEST(Equality_MatchingTypesMatchingInstanceID_Matches)
    {
        CHECK(PPtr<EditorExtension>(1) == PPtr<EditorExtension>(1));
        CHECK(PPtr<EditorExtension>(1) != PPtr<EditorExtension>(2));
    }

    TEST(Equality_DerivedTypesSameInstanceID_Matches)
    {
        CHECK(PPtr<EditorExtension>(1) == PPtr<NamedObject>(1));
        CHECK(!(PPtr<Object>(1) != PPtr<NamedObject>(1)));
    }

    TEST(TypeString_NamesTheRegisteredClass)
    {
        CHECK_EQUAL("PPtr<EditorExtension>", PPtr<EditorExtension>::GetTypeString());
        CHECK_EQUAL("PPtr<Object>", PPtr<Object>::GetTypeString());
        CHECK_EQUAL("PPtr<NamedObject>", ImmediatePtr<NamedObject>::GetTypeString());
    }

    TEST_FIXTURE(TestFixtureBase, Dereference_LiveObjectDirectly_UnloadedPositiveIDThroughThePersistentManager)
    {
        RecordingPersistentObjectSeam persistence;
        EditorExtension* live = NewTestObject<EditorExtension>(true);
        PPtr<EditorExtension> toLive(live);
        CHECK_EQUAL(live->GetInstanceID(), toLive.GetInstanceID());
        CHECK(static_cast<EditorExtension*>(toLive) == live);
        CHECK(toLive.operator->() == live);

        Object* unloaded = Object::Produce(EditorExtension::kClassID, 8080, kMemBaseObject, kObjectCreationLoadingThread);
        persistence.Provide(8080, unloaded);
        PPtr<EditorExtension> toUnloaded(8080);
        CHECK(persistence.readRequests.empty());
        CHECK(static_cast<EditorExtension*>(toUnloaded) == unloaded);
        CHECK(persistence.readRequests == std::vector<int>{8080});

        // Null, a runtime ID no longer alive, and data naming an object of
        // an unrelated class all dereference to null.
        CHECK(static_cast<EditorExtension*>(PPtr<EditorExtension>()) == nullptr);
        CHECK(PPtr<EditorExtension>(-999998).operator->() == nullptr);
        CHECK(static_cast<NamedObject*>(PPtr<NamedObject>(live->GetInstanceID())) == nullptr);
        CHECK(static_cast<Object*>(PPtr<Object>(live)) == live);
        CHECK_EQUAL(1u, persistence.readRequests.size());
        UnloadObject(unloaded);
    }

    TEST_FIXTURE(TestFixtureBase, ImmediatePtr_HoldsItsTarget)
    {
        EditorExtension* target = NewTestObject<EditorExtension>(true);
        ImmediatePtr<EditorExtension> reference(target);
        CHECK(reference == target);
        CHECK_EQUAL(target->GetInstanceID(), reference.GetInstanceID());
        ImmediatePtr<Object> base(reference);
        CHECK(base.operator->() == target);
        CHECK_EQUAL(0, ImmediatePtr<Object>().GetInstanceID());
    }
}

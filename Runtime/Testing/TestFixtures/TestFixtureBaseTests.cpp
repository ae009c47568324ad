/*
 * Checks the fixture's promises through a recorder class that logs its reset and awake calls in a
 * string and its cleanup in a global list. Tear-down happens when the fixture leaves its inner
 * scope, so the checks after that scope see its effects. Objects are then looked up by instance
 * ID, since pointers to destroyed ones can't be used.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Profiler/AllocationRootReference.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <cstring>
#include <vector>

namespace
{
    // Outlives the recorders, whose own strings are gone by the time the order of destruction is
    // checked.
    std::vector<int> gCleanedUp;

    class LifecycleRecorder : public EditorExtension
    {
    public:
        LifecycleRecorder(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
        void Reset() override { calls += "reset;"; }
        void AwakeFromLoad(AwakeFromLoadMode mode) override { calls += "awake " + std::to_string(int(mode)) + ";"; }
        void MainThreadCleanup() override { gCleanedUp.push_back(GetInstanceID()); }
        std::string calls;
    };
}

SUITE(TestFixtureBaseTests)
{
    TEST(UnusedFixture_TearsDownWithoutTouchingTheTableOrTheMemoryManager)
    {
        size_t objects = Object::GetLoadedObjectCount();
        size_t allocations = GetMemoryManager().GetAllocCount(kMemDynamicArray);
        {
            TestFixtureBase fixture;
        }
        CHECK_EQUAL(objects, Object::GetLoadedObjectCount());
        CHECK_EQUAL(allocations, GetMemoryManager().GetAllocCount(kMemDynamicArray));
    }

    TEST(NewTestObject_GivesALiveResetAwakeObjectOwnedByTheObjectsArea)
    {
        TestFixtureBase fixture;
        LifecycleRecorder* object = fixture.NewTestObject<LifecycleRecorder>(true);
        CHECK(object != nullptr);
        CHECK(object->GetInstanceID() < 0);
        CHECK(Object::IDToPointer(object->GetInstanceID()) == object);
        CHECK_EQUAL("reset;awake 0;", object->calls);
        CHECK_EQUAL(int(kMemBaseObjectId), object->GetMemoryLabel().identifier);
        AllocationRootReference* root = get_root_reference(object, kMemBaseObject);
        CHECK(root != nullptr);
        if (root != nullptr)
            CHECK_EQUAL("Objects", root->GetAreaName());
    }

    TEST(TearDown_DestroysTrackedObjectsInCreationOrderAndLeavesUntrackedOnes)
    {
        // The list is shared by the whole suite, and another test's tear-down may already have
        // added an ID.
        gCleanedUp.clear();
        int first, second;
        LifecycleRecorder* kept;
        {
            TestFixtureBase fixture;
            first = fixture.NewTestObject<LifecycleRecorder>(true)->GetInstanceID();
            kept = fixture.NewTestObject<LifecycleRecorder>(false);
            second = fixture.NewTestObject<LifecycleRecorder>(true)->GetInstanceID();
            fixture.FreeAtTearDown(NORVO_MALLOC(kMemTempAlloc, 64));
        }
        // The untracked object was made between these two, so its absence shows it was left alone,
        // and the sequence shows creation order.
        CHECK(gCleanedUp == (std::vector<int>{first, second}));
        CHECK(Object::IDToPointer(first) == nullptr);
        CHECK(Object::IDToPointer(kept->GetInstanceID()) == kept);
        // Untracked, so the test must destroy it itself or it would stay in the object table.
        DestroySingleObject(kept);
    }
}

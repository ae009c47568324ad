/*
 * Checks the activation walk on small hierarchies whose recorder components log the calls they get
 * as text, such as "first:deactivate0" or "first:awake8". The tests change an own flag, a parent
 * or the persistent mark and then look at the resulting states, lists and log, which shows order,
 * count and argument at once. Setup steps may log calls too, so the log is cleared before the step
 * under test. Hooks on the recorders run code inside a callback, either to look at the states at
 * that moment or to disturb the walk.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObjectManager.h"
#include "Runtime/Graphics/TransformTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"

using namespace transformtest;
using Norvo::GameObject;

namespace
{
    // Reads the manager's lists directly and not the object's own list node, so it also shows
    // which of the two lists the object went to.
    bool IsListed(GameObject& gameObject, bool tagged)
    {
        Norvo::GameObjectManager& manager = Norvo::GetGameObjectManager();
        Norvo::GameObjectManager::GameObjectList& list = tagged ? manager.m_TaggedNodes : manager.m_ActiveNodes;
        for (ListNode<GameObject>& node : list)
        {
            if (node.GetData() == &gameObject)
                return true;
        }
        return false;
    }

    // A parent with two children, each game object with a recorder.
    struct FamilyFixture : HierarchyFixture
    {
        FamilyFixture()
        {
            parent = NewActiveTransform("parent");
            first = NewActiveTransform("first", parent);
            second = NewActiveTransform("second", parent);
            parentRecorder = AddRecorder(*parent, "parent");
            firstRecorder = AddRecorder(*first, "first");
            secondRecorder = AddRecorder(*second, "second");
            // Drops what the setup logged, so a test sees the calls it causes itself.
            Events().clear();
        }

        Transform* parent;
        Transform* first;
        Transform* second;
        Recorder* parentRecorder;
        Recorder* firstRecorder;
        Recorder* secondRecorder;
    };
}

SUITE(GameObjectActivationTests)
{
    TEST_FIXTURE(FamilyFixture, Deactivation_ReachesTheChildrenFirstInOrderThenTheParent)
    {
        GameObjectOf(parent).Deactivate(Norvo::kDeactivateNormal);
        // The walk recurses before it handles own components and takes the children by index,
        // hence first, second, parent. The digit follows the operation: 0 for kDeactivateNormal, 2
        // for kDeactivateGameObjectDestroyed in a later test.
        CHECK_EQUAL("first:deactivate0 second:deactivate0 parent:deactivate0", Joined(Events()));
        for (Transform* transform : {parent, first, second})
        {
            CHECK(!GameObjectOf(transform).IsActive());
            CHECK(!GameObjectOf(transform).IsInActiveList());
        }
        // The children keep their own flags.
        CHECK(GameObjectOf(first).IsSelfActive());
        CHECK(!GameObjectOf(parent).IsSelfActive());
    }

    TEST_FIXTURE(FamilyFixture, Activation_WakesTheWholeSubtreeAfterMarkingIt)
    {
        GameObjectOf(parent).Deactivate(Norvo::kDeactivateNormal);
        Events().clear();
        // At each awake every game object of the subtree is already active.
        std::string statesAtAwake;
        // Appends one digit per object when first wakes. If awakes ran during the walk, second
        // would still hold its cached 0 at that moment and the string would be 110.
        firstRecorder->onAwake = [&] {
            for (Transform* transform : {parent, first, second})
                statesAtAwake += GameObjectOf(transform).IsActive() ? "1" : "0";
        };

        GameObjectOf(parent).Activate();
        CHECK_EQUAL("111", statesAtAwake);
        CHECK_EQUAL(3u, Events().size());
        // The awake mode is checked for each event but not the order, which is left to the queue.
        for (const std::string& event : Events())
            CHECK(event.find(":awake8") != std::string::npos);
        for (Transform* transform : {parent, first, second})
        {
            CHECK(GameObjectOf(transform).IsActive());
            CHECK(IsListed(GameObjectOf(transform), false));
        }
    }

    TEST_FIXTURE(HierarchyFixture, ASelfActiveChildOfAnInactiveParent_IsInactiveUntilTheParentIsActivated)
    {
        Transform* parent = NewTransform("parent");
        Transform* child = NewTransform("child", parent);
        // With a tag the child belongs in m_TaggedNodes, which the check on that list's last entry
        // relies on.
        GameObjectOf(child).SetTag(4);
        // IsActive() caches 0, the flag is set, and the walk gets 0 again from the inactive
        // parent. Nothing has changed, so the child is neither queued nor listed.
        GameObjectOf(child).Activate();
        Recorder* recorder = AddRecorder(*child, "child");
        Events().clear();

        CHECK(GameObjectOf(child).IsSelfActive());
        CHECK(!GameObjectOf(child).IsActive());
        CHECK(!GameObjectOf(child).IsInActiveList());

        // The parent's cache goes from 0 to 1 first; the child, recomputed next, finds an active
        // parent beside its own set flag and is queued.
        GameObjectOf(parent).SetSelfActive(true);
        CHECK(GameObjectOf(child).IsActive());
        CHECK(Norvo::GetGameObjectManager().m_TaggedNodes.back().GetData() == &GameObjectOf(child));
        CHECK_EQUAL("child:awake8", Joined(Events()));
        CHECK(recorder->GetGameObjectPtr() == &GameObjectOf(child));
    }

    TEST_FIXTURE(FamilyFixture, ActivateAndDeactivate_WithoutAChange_TellNobody)
    {
        // Returns at the first check, before any walk.
        GameObjectOf(parent).Activate();
        CHECK(Events().empty());

        GameObjectOf(parent).Deactivate(Norvo::kDeactivateNormal);
        Events().clear();
        // Inactive through its parent, own flag set: only the flag goes.
        GameObjectOf(first).Deactivate(Norvo::kDeactivateNormal);
        CHECK(!GameObjectOf(first).IsSelfActive());
        CHECK(Events().empty());
    }

    // Moving first compares its cached 1 with a new result of 0, as its own flag is set but the
    // new parent is inactive. Moving it back gives 0 to 1 and one awake.
    TEST_FIXTURE(FamilyFixture, ReParenting_UnderAnInactiveParent_DeactivatesTheSubtree)
    {
        Transform* inactive = NewTransform("inactive");
        CHECK(first->SetParent(inactive, kWorldPositionStays));
        CHECK(!GameObjectOf(first).IsActive());
        CHECK_EQUAL("first:deactivate0", Joined(Events()));
        Events().clear();
        CHECK(first->SetParent(parent, kWorldPositionStays));
        CHECK(GameObjectOf(first).IsActive());
        CHECK_EQUAL("first:awake8", Joined(Events()));
    }

    TEST_FIXTURE(HierarchyFixture, AStateNeverComputed_CountsAsChangedWhenAWalkReachesIt)
    {
        Transform* parent = NewActiveTransform("parent");
        Transform* child = NewTransform("child");
        Recorder* recorder = NewTestObject<Recorder>(true);
        recorder->label = "child";
        GameObject::AddComponentInternal(GameObjectOf(child), *recorder);
        // Parented without notifications; copying properties, as cloning
        // does, forgets the computed state and sets the own flag.
        child->SetParent(parent, kSkipNotifications);
        GameObjectOf(parent).CopyProperties(GameObjectOf(child));
        Events().clear();

        // The child's state is unknown when the walk arrives. It computes as inactive, yet the
        // recorder is told, since there was no earlier state to compare. The parent has no
        // recorder, so one event is expected.
        GameObjectOf(parent).Deactivate(Norvo::kDeactivateGameObjectDestroyed);
        CHECK_EQUAL("child:deactivate2", Joined(Events()));
    }

    // The persistent mark is on the root alone; the child is inactive because it asks its parent.
    // IsActiveIgnoreImplicitPrefab() reads the flags, so both report true until the child's flag
    // is cleared.
    TEST_FIXTURE(HierarchyFixture, APersistentRoot_IsNeverActive)
    {
        Transform* prefab = NewTransform("prefab");
        Transform* child = NewTransform("child", prefab);
        GameObject& root = GameObjectOf(prefab);
        root.SetIsPersistent(true);
        root.MarkActiveRecursively(true);
        root.SetActiveRecursivelyDeprecated(true);
        CHECK(!root.IsActive());
        CHECK(!root.IsInActiveList());
        CHECK(!GameObjectOf(child).IsActive());
        CHECK(root.IsActiveIgnoreImplicitPrefab());
        CHECK(GameObjectOf(child).IsActiveIgnoreImplicitPrefab());
        GameObjectOf(child).MarkActiveRecursively(false);
        CHECK(!GameObjectOf(child).IsActiveIgnoreImplicitPrefab());
        root.SetIsPersistent(false);
    }

    TEST_FIXTURE(FamilyFixture, MarkActiveRecursively_OnlySetsTheOwnFlags)
    {
        // The flags drop to false while the caches keep 1, which is why IsActive() still answers
        // true below.
        GameObjectOf(parent).MarkActiveRecursively(false);
        for (Transform* transform : {parent, first, second})
        {
            CHECK(!GameObjectOf(transform).IsSelfActive());
            CHECK(GameObjectOf(transform).IsActive());
        }
        CHECK(Events().empty());
        // Sets the flags back before its walk, so the three objects compare 1 with 1 and no
        // recorder hears of it.
        GameObjectOf(parent).SetActiveRecursivelyDeprecated(true);
        CHECK(GameObjectOf(second).IsSelfActive());
        CHECK(Events().empty());
    }

    TEST_FIXTURE(FamilyFixture, ANestedWalk_IsRefusedWithAnError)
    {
        // The cache of first is already 0 when its hook runs, so Activate() gets past its early
        // return and is refused inside the walk. The hook of second targets the parent, whose own
        // walk is still waiting on its children.
        firstRecorder->onDeactivate = [&] { GameObjectOf(first).Activate(); };
        secondRecorder->onDeactivate = [&] { GameObjectOf(parent).ActivateAwakeRecursively(Norvo::kDeactivateNormal); };
        ExpectLogMessageTriggeredByTest(LogType_Error, "GameObject is already being activated or deactivated.");
        ExpectLogMessageTriggeredByTest(LogType_Error, "GameObject is already being activated or deactivated.");
        GameObjectOf(parent).Deactivate(Norvo::kDeactivateNormal);
        CHECK_EQUAL("first:deactivate0 second:deactivate0 parent:deactivate0", Joined(Events()));
        // A refused call returns without touching the mark, and the outer walk clears it at its
        // end.
        CHECK(!GameObjectOf(first).IsActivating());
        CHECK(!GameObjectOf(parent).IsActive());
    }

    TEST_FIXTURE(FamilyFixture, CallbacksThatChangeTheComponentList_NeverLeaveTheWalkOnFreedStorage)
    {
        // Growing the list moves its storage; the walk must re-read it.
        firstRecorder->onDeactivate = [&] {
            for (int i = 0; i < 8; ++i)
                AddRecorder(*first, "added");
        };
        parentRecorder->onDeactivate = [&] {
            GameObject& gameObject = GameObjectOf(parent);
            gameObject.RemoveComponentAtIndex(gameObject.GetComponentIndex(parentRecorder));
        };
        GameObjectOf(parent).Deactivate(Norvo::kDeactivateNormal);
        // A transform and a recorder plus the eight added make 10. The parent is left with its
        // transform alone.
        CHECK_EQUAL(10, GameObjectOf(first).GetComponentCount());
        CHECK_EQUAL(1, GameObjectOf(parent).GetComponentCount());

        // Activation queues what the list holds when the walk reaches it.
        Events().clear();
        GameObjectOf(parent).Activate();
        // Nine recorders wake on first and one on second, while the parent's was removed: 9 + 1 =
        // 10.
        CHECK_EQUAL(10u, Events().size());
    }
}

/*
 * Exercises the transform tree through reparenting, sibling order, value setters, detaching and
 * queries, and checks both the resulting tree and the messages sent. Recorders attached to
 * transforms write to one shared log, which CallbacksOf reads back as a string of callback letters
 * and ChangeMasksOf as a list of change masks. Building a tree and setting its start values can
 * fill that log too, so tests that compare messages clear it between the set-up and the step under
 * test. Expected masks are compared exactly, so an extra bit, a missing message or a second
 * message fails a test just as a wrong value does.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/TransformTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"

using namespace transformtest;
using messagetest::CallbacksOf;
using messagetest::Log;

namespace
{
    // Copies the list in sibling order, so comparing the result with an expected vector checks
    // order and membership at once, and a child listed twice would show.
    std::vector<Transform*> ChildrenOf(Transform& parent)
    {
        std::vector<Transform*> children;
        for (int i = 0; i < parent.GetChildrenCount(); ++i)
            children.push_back(parent.GetChild(i));
        return children;
    }

    // A parent with a child and a grandchild, each with a recorder, and a
    // second root to move the child to.
    struct ReparentFixture : TransformMessageFixture
    {
        // The two parents differ in position, rotation and scale, so keeping the world pose and
        // keeping the local values give different results. The child starts at world (1, 3, 3):
        // its offset (0, 1, 0) lies on the axis the old parent turns about, so only the parent's
        // position (1, 2, 3) is added.
        ReparentFixture()
        {
            oldParent = NewTransform("old");
            newParent = NewTransform("new");
            child = NewTransform("child", oldParent);
            grandchild = NewTransform("grandchild", child);
            oldParentRecorder = AddRecorder(*oldParent, "old");
            newParentRecorder = AddRecorder(*newParent, "new");
            childRecorder = AddRecorder(*child, "child");
            grandchildRecorder = AddRecorder(*grandchild, "grandchild");

            oldParent->SetLocalPosition(Vector3f(1, 2, 3));
            oldParent->SetLocalRotation(AxisAndAngleToQuaternion(Vector3f::yAxis, 0.5F));
            newParent->SetLocalPosition(Vector3f(-4, 0, 2));
            newParent->SetLocalScale(Vector3f(2, 2, 2));
            child->SetLocalPosition(Vector3f(0, 1, 0));
            // The recorders are already attached when the start values are set, so those messages
            // have to go before a test counts its own.
            Log().clear();
        }

        Transform* oldParent;
        Transform* newParent;
        Transform* child;
        Transform* grandchild;
        Recorder* oldParentRecorder;
        Recorder* newParentRecorder;
        Recorder* childRecorder;
        Recorder* grandchildRecorder;
    };
}

SUITE(TransformHierarchyTests)
{
    // The local values must be recomputed here. World (1, 3, 3) under a parent at (-4, 0, 2) with
    // scale 2 becomes local (2.5, 1.5, 0.5).
    TEST_FIXTURE(ReparentFixture, SetParent_KeepingTheWorldPose_SendsParentingOnlyAndDescendantsGetAncestorBits)
    {
        const Vector3f worldBefore = child->GetPosition();
        const Quaternionf rotationBefore = child->GetRotation();
        CHECK(child->SetParent(newParent, kWorldPositionStays));

        CHECK(CompareApproximately(worldBefore, child->GetPosition()));
        CHECK(CompareApproximately(rotationBefore, child->GetRotation()));
        // The new parent doubles its children, so a world scale of one holds only if the local
        // scale was halved.
        CHECK(CompareApproximately(Vector3f::one, child->GetWorldScaleLossy()));
        CHECK(child->GetParent() == newParent);
        CHECK(ChildrenOf(*oldParent).empty());
        CHECK(ChildrenOf(*newParent) == std::vector<Transform*>{child});

        // One message with the single bit 0x20: a move that keeps the world pose reports no
        // position, rotation or scale bits for the moved transform itself.
        CHECK(ChangeMasksOf(*childRecorder) == std::vector<int>{0x20});
        // 0x121 is the child's 0x20 together with 0x1 and 0x100. The bit 0x100 shows up in these
        // tests on transforms below the one that changed.
        CHECK(ChangeMasksOf(*grandchildRecorder) == std::vector<int>{0x121});
        CHECK_EQUAL("BCP", CallbacksOf(*childRecorder));
        CHECK_EQUAL("BCP", CallbacksOf(*grandchildRecorder));
        // The old parent hears of it first.
        std::vector<int> toldOfChildren;
        for (const messagetest::Received& received : Log())
        {
            if (received.callback == 'K')
                toldOfChildren.push_back(received.receiverID);
        }
        // Comparing whole vectors pins the order as well as the count: one 'K' for each parent,
        // and none for the child or the grandchild.
        CHECK(toldOfChildren == (std::vector<int>{oldParentRecorder->GetInstanceID(), newParentRecorder->GetInstanceID()}));
    }

    // With the local values kept, the world pose jumps to that of the new parent's space, so the
    // masks carry more than the parenting bit.
    TEST_FIXTURE(ReparentFixture, SetParent_KeepingTheLocalValues_SendsPositionRotationScaleToo)
    {
        CHECK(child->SetParent(newParent, kLocalPositionStays));
        CHECK(child->GetLocalPosition() == Vector3f(0, 1, 0));
        // The local offset (0, 1, 0) is doubled by the parent's scale and added to its position:
        // (-4, 0 + 2, 2).
        CHECK(CompareApproximately(Vector3f(-4, 2, 2), child->GetPosition()));
        // 0x2B is 0x20 for the new parent plus 0xB, the mask that a scale change sends on its own.
        // The grandchild gets the same bits plus 0x100.
        CHECK(ChangeMasksOf(*childRecorder) == std::vector<int>{0x2B});
        CHECK(ChangeMasksOf(*grandchildRecorder) == std::vector<int>{0x12B});
        CHECK_EQUAL("P", std::string(1, CallbacksOf(*grandchildRecorder).back()));
    }

    TEST_FIXTURE(ReparentFixture, SetParent_SkippingNotifications_MovesAndSendsNothing)
    {
        // The options are bit flags, and the cast is needed because or-ing two enumerators yields
        // an integer. With both set, skipping wins over keeping the world pose.
        CHECK(child->SetParent(newParent, SetParentOption(kSkipNotifications | kWorldPositionStays)));
        CHECK(child->GetParent() == newParent);
        // Nothing restored: the local values stay.
        CHECK(child->GetLocalPosition() == Vector3f(0, 1, 0));
        CHECK(Log().empty());
    }

    // A refusal must return false, leave the parent link as it was and send nothing. The table
    // holds the moves that would close a loop in the tree, at a distance of zero, one and two
    // levels.
    TEST_FIXTURE(ReparentFixture, SetParent_Refusals_ChangeAndSendNothing)
    {
        struct Case
        {
            const char* what;
            Transform* mover;
            Transform* target;
        };
        const Case cases[] = {
            {"itself", child, child},
            {"its child", child, grandchild},
            {"a grandchild", oldParent, grandchild},
        };
        for (const Case& test : cases)
        {
            // Read before the call, since the movers have different parents: the child has the old
            // parent and the old parent has none.
            Transform* parentBefore = test.mover->GetParent();
            CHECK(!test.mover->SetParent(test.target, kWorldPositionStays));
            CHECK(test.mover->GetParent() == parentBefore);
        }
        // Either game object being destroyed.
        GameObjectOf(newParent).WillDestroyGameObject();
        // Here the target is the one being destroyed. Below it is the mover, and then even
        // detaching to no parent is refused.
        CHECK(!child->SetParent(newParent, kWorldPositionStays));
        GameObjectOf(grandchild).WillDestroyGameObject();
        CHECK(!grandchild->SetParent(nullptr, kWorldPositionStays));
        // Covers the whole table and both refusals for destroyed objects, as the log has not been
        // cleared since the fixture was built.
        CHECK(Log().empty());
        // The same parent again is a success that sends nothing.
        CHECK(child->SetParent(oldParent, kWorldPositionStays));
        CHECK(Log().empty());
    }

    // Deactivating the parent walks down to the child, whose callback then tries to leave the tree
    // in the middle of that walk.
    TEST_FIXTURE(HierarchyFixture, SetParent_DuringTheParentsActivationWalk_IsRefusedWithAnError)
    {
        Transform* parent = NewActiveTransform("parent");
        Transform* child = NewActiveTransform("child", parent);
        Transform* elsewhere = NewActiveTransform("elsewhere");
        Recorder* recorder = AddRecorder(*child, "child");
        // Starts as true so that the later check also fails if the callback never ran.
        bool moved = true;
        recorder->onDeactivate = [&] { moved = child->SetParent(elsewhere, kWorldPositionStays); };

        // The error has to be announced before the deactivation that triggers it.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Cannot change GameObject hierarchy while activating or deactivating the parent.");
        GameObjectOf(parent).Deactivate(Norvo::kDeactivateNormal);
        CHECK(!moved);
        CHECK(child->GetParent() == parent);
    }

    TEST_FIXTURE(HierarchyFixture, SceneRoots_DetachingJoinsTheActiveSceneAndParentingLeavesIt)
    {
        // Both scenes must exist before any transform is made, because a new root joins whichever
        // scene is active at that moment.
        ScopedScene first;
        ScopedScene active;
        // A new root joins the active scene, the one made last.
        Transform* root = NewTransform("root");
        Transform* child = NewTransform("child", root);
        CHECK(active.HoldsRoot(*root));
        CHECK(!active.HoldsRoot(*child));
        CHECK(child->GetScene() == active.Get());

        // Switching the active scene separates two possible outcomes: the child's old root is
        // still listed in the other scene, yet the detached child must join the one that is active
        // now.
        CHECK(GetSceneManager()->SetActiveScene(*first.Get()));
        CHECK(child->SetParent(nullptr, kWorldPositionStays));
        CHECK(first.HoldsRoot(*child));
        CHECK(child->GetScene() == first.Get());

        // The tree is turned upside down: the former child becomes the parent of its former root.
        // This is no loop, because the child was detached first.
        CHECK(root->SetParent(child, kWorldPositionStays));
        CHECK(!active.HoldsRoot(*root));
        // Out of every root list: the topmost ancestor's scene.
        CHECK(root->GetScene() == first.Get());
    }

    // Every case runs on the same three siblings, reset to a, b, c, and only the first one has a
    // recorder. Both the index setter and MoveAfter must stay silent when the order ends up as it
    // was.
    TEST_FIXTURE(TransformMessageFixture, SiblingOrder_MovesAndNotifiesOnlyOnChange)
    {
        Transform* parent = NewTransform("parent");
        Transform* a = NewTransform("a", parent);
        Transform* b = NewTransform("b", parent);
        Transform* c = NewTransform("c", parent);
        Recorder* recorder = AddRecorder(*a, "a");
        const std::vector<Transform*> start = {a, b, c};

        // A listened-to transform hears of a new order as of a parent change too.
        struct Case
        {
            const char* what;
            // A callable instead of an index, so that one table can hold both ways of moving and a
            // case made of two moves.
            std::function<void()> move;
            std::vector<Transform*> expected;
            const char* callbacksOfA;
        };
        // An index of 7 or -1 both mean the end of the list, as does a MoveAfter target that is
        // not among the siblings. In the last case c goes first, giving c, a, b, and then a goes
        // first, giving a, c, b. The expected "CP" appears once, so a hears of its own move but
        // not of being shifted by c.
        const Case cases[] = {
            {"index past the end", [&] { a->SetSiblingIndexInternal(7, true); }, {b, c, a}, "CP"},
            {"negative index", [&] { a->SetSiblingIndexInternal(-1, true); }, {b, c, a}, "CP"},
            {"its own index", [&] { a->SetSiblingIndexInternal(0, true); }, {a, b, c}, ""},
            {"index 1 without notifying", [&] { a->SetSiblingIndexInternal(1, false); }, {b, a, c}, ""},
            {"after a sibling", [&] { a->MoveAfter(b); }, {b, a, c}, "CP"},
            {"after the last", [&] { a->MoveAfter(c); }, {b, c, a}, "CP"},
            {"after one that is not listed", [&] { a->MoveAfter(parent); }, {b, c, a}, "CP"},
            {"after itself", [&] { a->MoveAfter(a); }, {a, b, c}, ""},
            {"first with null", [&] { c->MoveAfter(nullptr); a->MoveAfter(nullptr); }, {a, c, b}, "CP"},
        };
        for (const Case& test : cases)
        {
            // The list is rebuilt directly, which leaves the parent links alone and undoes
            // whatever order the previous case left.
            Transform::TransformComList& children = parent->GetChildrenInternal();
            children.clear();
            for (Transform* child : start)
                children.push_back(child);
            // Cleared after the reset and right before the move, so the log holds the messages of
            // this case alone.
            Log().clear();
            test.move();
            CHECK(ChildrenOf(*parent) == test.expected);
            CHECK_EQUAL(test.callbacksOfA, CallbacksOf(*recorder));
            // Cases without a message pass this loop without a check; the comparison of callbacks
            // above already covers them.
            for (int mask : ChangeMasksOf(*recorder))
                CHECK_EQUAL(0x80, mask);
        }
        // These rely on the order a, c, b left by the last case, so a case added after it would
        // change what they see.
        CHECK_EQUAL(2, b->GetOrder());
        CHECK(c->FindPreviousSibling() == a);
        CHECK(a->FindPreviousSibling() == nullptr);
    }

    // The setters store a value and collect bits in a pending mask without sending. A later call
    // on an ancestor sends what has gathered and resets the mask.
    TEST_FIXTURE(TransformMessageFixture, OnCompareSetters_NotifyOncePerChangedSubtree)
    {
        Transform* root = NewTransform("root");
        Transform* left = NewTransform("left", root);
        Transform* leftChild = NewTransform("leftChild", left);
        Transform* right = NewTransform("right", root);
        Recorder* leftRecorder = AddRecorder(*left, "left");
        Recorder* leftChildRecorder = AddRecorder(*leftChild, "leftChild");
        Recorder* rightRecorder = AddRecorder(*right, "right");
        Log().clear();

        left->SetLocalPositionOnCompareWithoutNotification(Vector3f(1, 0, 0));
        left->SetLocalScaleOnCompareWithoutNotification(Vector3f(2, 2, 2));
        // Within 1e-5 of the current values: nothing pending.
        right->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 0, 0.000005F));
        // The negated identity describes the same rotation, so it must count as unchanged although
        // its last component differs by 2.
        right->SetLocalRotationOnCompareWithoutNotification(Quaternionf(0, 0, 0, -1));
        // Two setters add up in one mask: 0x1 from the position and 0x8 from the scale.
        CHECK_EQUAL(0x9, left->GetPendingChangeMask());
        CHECK_EQUAL(0, right->GetPendingChangeMask());
        CHECK(Log().empty());

        // Called on the root, which has no change of its own, so the modified transform has to be
        // found further down.
        root->SendTransformChangedToModifiedTransforms();
        CHECK(ChangeMasksOf(*leftRecorder) == std::vector<int>{0x9});
        // The child of the changed transform was never set itself; it receives the parent's 0x9
        // plus 0x100, in a single message.
        CHECK(ChangeMasksOf(*leftChildRecorder) == std::vector<int>{0x109});
        CHECK(ChangeMasksOf(*rightRecorder).empty());
        CHECK_EQUAL(0, left->GetPendingChangeMask());
    }

    TEST_FIXTURE(TransformMessageFixture, Setters_SendOnlyWhenAValueChanges)
    {
        Transform* transform = NewTransform("t");
        Recorder* recorder = AddRecorder(*transform, "t");
        Log().clear();

        transform->SetLocalPosition(Vector3f::zero);
        transform->SetLocalRotation(Quaternionf::identity());
        transform->SetLocalScale(Vector3f::one);
        // A quaternion of length 2 along the identity must be normalised before the comparison,
        // otherwise this call would count as a change.
        transform->SetLocalTRS(Vector3f::zero, Quaternionf(0, 0, 0, 2), Vector3f::one);
        CHECK(ChangeMasksOf(*recorder).empty());

        // Each call changes at least one value and must send exactly one message.
        transform->SetLocalPosition(Vector3f(1, 0, 0));
        transform->SetLocalRotation(Quaternionf(0, 1, 0, 0));
        transform->SetLocalScale(Vector3f(3, 3, 3));
        transform->SetLocalTRS(Vector3f(2, 0, 0), Quaternionf(0, 1, 0, 0), Vector3f(3, 3, 3));
        transform->SetLocalTRS(Vector3f(2, 0, 0), Quaternionf(0, 1, 0, 0), Vector3f(1, 1, 1));
        // A scale change reports 0xB, not just 0x8. SetLocalTRS reports position and rotation
        // together: the fourth call changes only the position and gives 0x3, while the fifth
        // changes only the scale and gives 0xB.
        CHECK(ChangeMasksOf(*recorder) == (std::vector<int>{0x1, 0x2, 0xB, 0x3, 0xB}));
    }

    // No recorder is attached, so this guards against skipping the whole notification when nobody
    // listens: cached matrices and changed flags depend on it too.
    TEST_FIXTURE(HierarchyFixture, Notification_WithoutAListener_StillInvalidatesCachesAndSetsTheFlag)
    {
        Transform* parent = NewTransform("parent");
        Transform* child = NewTransform("child", parent);
        Matrix4x4f matrix;
        // Computing the matrix once gives the child a chance to cache it; without this call a
        // stale cache could go unnoticed.
        child->CalculateTransformMatrix(matrix);
        parent->SetChangedFlag(false);
        child->SetChangedFlag(false);

        parent->SetLocalPosition(Vector3f(0, 5, 0));
        CHECK(parent->GetChangedFlag());
        CHECK(child->GetChangedFlag());
        // The child sits at its parent's origin, so its new world position is the parent's (0, 5,
        // 0).
        child->CalculateTransformMatrix(matrix);
        CHECK(CompareApproximately(Vector3f(0, 5, 0), matrix.GetPosition()));
    }

    // Removal takes a child off the parent's list but keeps the child's own pointer to the parent.
    TEST_FIXTURE(TransformMessageFixture, RemoveFromParent_LeavesTheParentLinkForTheDestroyer)
    {
        Transform* parent = NewTransform("parent");
        Transform* first = NewTransform("first", parent);
        Transform* last = NewTransform("last", parent);
        Recorder* parentRecorder = AddRecorder(*parent, "parent");
        Recorder* firstRecorder = AddRecorder(*first, "first");
        Log().clear();

        // The flag decides whether messages go out. Two children leave, but the parent records one
        // "K", from the first removal only.
        first->RemoveFromParent(true);
        last->RemoveFromParent(false);
        CHECK_EQUAL(0, parent->GetChildrenCount());
        CHECK(first->GetParent() == parent);
        CHECK_EQUAL("BCP", CallbacksOf(*firstRecorder));
        CHECK_EQUAL("K", CallbacksOf(*parentRecorder));
        // Put back for the tear-down's sake.
        first->SetParentInternal(nullptr);
        last->SetParentInternal(nullptr);
    }

    // Covers root, depth and ancestry queries on a chain of three plus an unrelated root, then the
    // calls that cut only one side of a parent and child link.
    TEST_FIXTURE(HierarchyFixture, TreeQueries)
    {
        Transform* root = NewTransform("root");
        Transform* middle = NewTransform("middle", root);
        Transform* leaf = NewTransform("leaf", middle);
        Transform* other = NewTransform("other");

        CHECK(leaf->GetRoot() == root);
        CHECK(root->GetRoot() == root);
        CHECK_EQUAL(2, GetTransformDepth(*leaf));
        CHECK_EQUAL(0, GetTransformDepth(*root));
        CHECK(IsChildOrSameTransform(leaf, root));
        CHECK(IsChildOrSameTransform(*leaf, *leaf));
        CHECK(!IsChildOrSameTransform(root, leaf));
        CHECK(!IsChildOrSameTransform(other, root));
        CHECK(!IsChildOrSameTransform(nullptr, root));
        CHECK(root->IsSceneRoot());
        CHECK(!middle->IsSceneRoot());
        CHECK_EQUAL(0, root->GetOrder());

        // Clears the pointers from the children upwards but leaves the list itself, hence the
        // count of 1 afterwards.
        root->ClearChildrenParentPointer();
        CHECK(middle->GetParent() == nullptr);
        CHECK_EQUAL(1, root->GetChildrenCount());
        root->ClearChild(middle);
        // The leaf was never a direct child of the root, so clearing it must simply have no
        // effect.
        root->ClearChild(leaf);
        CHECK_EQUAL(0, root->GetChildrenCount());
    }
}

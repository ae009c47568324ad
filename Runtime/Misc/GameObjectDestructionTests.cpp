/*
 * Checks immediate destruction and unloading on real game objects: what is refused and with which
 * error, in what order objects are cleaned up, and which parent links remain. Most tests build a
 * small tree through the fixture, and some attach a HookComponent to act from inside a callback.
 * Survival is then asked by instance ID, because a reference to a destroyed object must not be
 * read. Expected errors are announced before the call that logs them. The cleanup order gathers in
 * one global list, which the fixture empties before a test body starts.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/SceneManager/NorvoScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/Word.h"
#include <functional>
#include <string>
#include <vector>

using Norvo::Component;
using Norvo::GameObject;

namespace
{
    // Also filled while a fixture tears down its remaining roots, so names from one test would
    // show up in the next if the constructor did not clear it.
    std::vector<std::string> gCleanupOrder;

    // Runs hooks from the destruction and deactivation callbacks and records
    // the order of destruction step 1.
    class HookComponent : public Component
    {
    public:
        HookComponent(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}

        // Records the name before running the hook, so whatever the hook appends stands right
        // after the name of its own object.
        void MainThreadCleanup() override
        {
            if (GetGameObjectPtr() != nullptr)
                gCleanupOrder.push_back(GetGameObjectPtr()->GetName());
            if (onCleanup)
                onCleanup();
            Component::MainThreadCleanup();
        }
        void WillDestroyComponent() override
        {
            if (onWillDestroy)
                onWillDestroy();
        }
        void Deactivate(Norvo::DeactivateOperation operation) override
        {
            // Only an ordinary deactivation fires the hook. The destruction code passes other
            // operations, so destroying the object, also at teardown, does not run it.
            if (onDeactivate && operation == Norvo::kDeactivateNormal)
                onDeactivate();
        }

        std::function<void()> onCleanup;
        std::function<void()> onWillDestroy;
        std::function<void()> onDeactivate;
    };

    struct DestructionFixture
    {
        DestructionFixture() { gCleanupOrder.clear(); }
        // Roots are kept as IDs because a test may have destroyed them already. Such an ID
        // resolves to null, which DestroyObjectHighLevel ignores.
        ~DestructionFixture()
        {
            for (int id : roots)
                DestroyObjectHighLevel(Object::IDToPointer(id), true);
        }

        // Only objects made without a parent are remembered, as children are destroyed along with
        // their root. A test that leaves a child detached has to add its ID to roots itself.
        GameObject& Make(const char* name, GameObject* parent = nullptr)
        {
            GameObject& gameObject = CreateGameObject(name, "Transform", nullptr);
            if (parent != nullptr)
                gameObject.GetTransformPtr()->SetParent(parent->GetTransformPtr());
            else
                roots.push_back(gameObject.GetInstanceID());
            return gameObject;
        }

        // Builds the component by hand and adds it once it has its ID and has been reset and
        // awakened. From then on it is destroyed together with the game object, so the returned
        // reference is good only as long as that lives.
        HookComponent& Hook(GameObject& gameObject)
        {
            HookComponent* hook = static_cast<HookComponent*>(
                Object::AllocateAndAssignInstanceID(new (kMemBaseObject, 16, "Objects", nullptr, __FILE__, __LINE__)
                                                        HookComponent(kMemBaseObject, kObjectCreationMainThread)));
            pop_allocation_root();
            hook->Reset();
            hook->AwakeFromLoad(kAwakeDefault);
            gameObject.AddComponentInternal(hook);
            return *hook;
        }

        std::vector<int> roots;
    };

    bool Alive(int instanceID)
    {
        return Object::IDToPointer(instanceID) != nullptr;
    }
}

SUITE(GameObjectDestructionTests)
{
    TEST_FIXTURE(DestructionFixture, DestroyingAChild_DetachesItFirstAndDeletesDescendantsFirst)
    {
        GameObject& root = Make("Root");
        GameObject& mid = Make("Mid", &root);
        GameObject& leaf = Make("Leaf", &mid);
        // Looks at Root at the moment Leaf is cleaned up. A count of 0 proves that Mid had left
        // Root's list before the batch began to run.
        Hook(leaf).onCleanup = [&root] { gCleanupOrder.push_back(Format("root children %d", root.GetTransformPtr()->GetChildrenCount())); };
        Hook(mid);
        const int midID = mid.GetInstanceID();
        const int leafID = leaf.GetInstanceID();

        DestroyObjectHighLevel(&mid, false);
        // Leaf is batched before Mid, so its name comes first, followed by the entry of its hook,
        // and Mid comes last.
        CHECK(gCleanupOrder == (std::vector<std::string>{"Leaf", "root children 0", "Mid"}));
        CHECK(!Alive(midID) && !Alive(leafID));
        CHECK_EQUAL(0, root.GetTransformPtr()->GetChildrenCount());
        CHECK(root.IsActive());
    }

    TEST_FIXTURE(DestructionFixture, TransformComponents_AreRefusedUnlessForced)
    {
        GameObject& placed = Make("Placed");
        // This text comes from CanReplaceComponent, which a forced call does not ask. The first
        // call therefore leaves the count at 1, and the second brings it to 0.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Can't destroy Transform component of 'Placed'. If you want to destroy the game "
                                                       "object, please call 'Destroy' on the game object instead. Destroying the "
                                                       "transform component is not allowed.");
        DestroyObjectHighLevel(placed.GetTransformPtr(), false);
        CHECK_EQUAL(1, placed.GetComponentCount());
        DestroyObjectHighLevel(placed.GetTransformPtr(), true);
        CHECK_EQUAL(0, placed.GetComponentCount());

        // Made without Make, which would add a Transform. The object starts with no components, so
        // the RectTransform added below sits at index 0, and the root has to be registered by
        // hand.
        GameObject& canvas = CreateGameObject("Canvas", nullptr);
        roots.push_back(canvas.GetInstanceID());
        AddComponentUnchecked(canvas, 224, nullptr, nullptr, nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Can't destroy RectTransform component of 'Canvas'. If you want to destroy the "
                                                       "game object, please call 'Destroy' on the game object instead. Destroying the "
                                                       "RectTransform component is not allowed.");
        // Forced on purpose: the RectTransform check stands apart from the force flag and still
        // refuses.
        DestroyObjectHighLevel(canvas.GetComponentPtrAtIndex(0), true);
        CHECK_EQUAL(1, canvas.GetComponentCount());
    }

    TEST_FIXTURE(DestructionFixture, DestroyingAgainFromADestructionCallback_IsRefused)
    {
        GameObject& doomed = Make("Doomed");
        // The hook runs while Doomed is already marked as being destroyed, so the inner request
        // ends at the IsDestroying check with one error and the outer one carries on to the end.
        Hook(doomed).onWillDestroy = [&doomed] { DestroyObjectHighLevel(&doomed, false); };
        const int id = doomed.GetInstanceID();
        ExpectLogMessageTriggeredByTest(LogType_Error, "Destroying object multiple times. Don't use DestroyImmediate on the same object "
                                                       "in OnDisable or OnDestroy.");
        DestroyObjectHighLevel(&doomed, false);
        CHECK(!Alive(id));
    }

    TEST_FIXTURE(DestructionFixture, DestroyingDuringActivation_IsRefused)
    {
        GameObject& walking = Make("Walking");
        HookComponent& hook = Hook(walking);
        // Both requests arrive while SetSelfActive is still walking over the object. The component
        // and the game object are refused by separate checks, hence two different messages.
        hook.onDeactivate = [&] {
            DestroyObjectHighLevel(&hook, false);
            DestroyObjectHighLevel(&walking, false);
        };
        ExpectLogMessageTriggeredByTest(LogType_Error, "Cannot destroy Component while GameObject is being activated or deactivated.");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Cannot destroy GameObject while it is being activated or deactivated.");
        walking.SetSelfActive(false);
        // The Transform and the hook component are both still there.
        CHECK_EQUAL(2, walking.GetComponentCount());
        // The lambda refers to locals of this test, which are gone when the fixture tears the
        // object down.
        hook.onDeactivate = nullptr;
    }

    TEST_FIXTURE(DestructionFixture, ChildMidWalk_SurvivesAsARootAndNoSiblingIsSkipped)
    {
        GameObject& parent = Make("Parent");
        GameObject& walking = Make("Walking", &parent);
        // Walking comes before Sibling in the child list and leaves it during the destruction. A
        // loop over the live list would then find Sibling moved from index 1 to 0 and pass it by.
        GameObject& sibling = Make("Sibling", &parent);
        const int parentID = parent.GetInstanceID();
        const int siblingID = sibling.GetInstanceID();
        // Walking outlives its parent, so destroying Parent does not clean it up and teardown
        // needs its own ID.
        roots.push_back(walking.GetInstanceID());
        // Parent itself is not being activated and has no parent, so the request is accepted and
        // meets the walking child only further down.
        Hook(walking).onDeactivate = [&parent] { DestroyObjectHighLevel(&parent, false); };

        ExpectLogMessageTriggeredByTest(LogType_Error, "GameObject is already being activated or deactivated.");
        ExpectLogMessageTriggeredByTest(LogType_Error, "GameObject is already being activated or deactivated.");
        // One of these two comes from PreDestroyRecursive and the other from
        // DestroyGameObjectRecursive, as both passes reach Walking during its walk.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Cannot destroy GameObject while it is being activated or deactivated.");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Cannot destroy GameObject while it is being activated or deactivated.");
        walking.SetSelfActive(false);

        CHECK(!Alive(parentID));
        CHECK(!Alive(siblingID));
        Transform* survivor = walking.GetTransformPtr();
        CHECK(survivor->GetParent() == nullptr);
        CHECK(survivor->GetRoot() == survivor);
        // Asking for the position must work with the former parent already destroyed.
        CHECK(survivor->GetPosition() == Vector3f(0.0F, 0.0F, 0.0F));
        CHECK(!walking.IsActive());
        CHECK(!walking.IsDestroying());
    }

    TEST_FIXTURE(DestructionFixture, DisabledImmediateDestruction_RefusesComponentsAndGameObjects)
    {
        GameObject& kept = Make("Kept");
        // The switch is global and must be back to false before the fixture is torn down, or the
        // destruction of Kept would be refused there as well.
        SetDisableImmediateDestruction(true);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Destroying components immediately is not permitted during physics "
                                                       "trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead.");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Destroying GameObjects immediately is not permitted during physics "
                                                       "trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead.");
        // Forced, to show that the force flag does not get past this check.
        DestroyObjectHighLevel(kept.GetTransformPtr(), true);
        DestroyObjectHighLevel(&kept, false);
        SetDisableImmediateDestruction(false);
        CHECK_EQUAL(1, kept.GetComponentCount());
    }

    TEST_FIXTURE(DestructionFixture, DestroyTransformComponentAndChildHierarchy_KeepsTheTransformItself)
    {
        GameObject& root = Make("Root");
        GameObject& mid = Make("Mid", &root);
        GameObject& leaf = Make("Leaf", &mid);
        const int leafID = leaf.GetInstanceID();
        DestroyTransformComponentAndChildHierarchy(*mid.GetTransformPtr());
        CHECK(!Alive(leafID));
        // Neither list keeps a link to what was destroyed or detached.
        CHECK_EQUAL(0, mid.GetTransformPtr()->GetChildrenCount());
        CHECK_EQUAL(0, root.GetTransformPtr()->GetChildrenCount());
        CHECK(mid.GetTransformPtr()->GetParent() == nullptr);
        // Mid is no longer below Root, so teardown would not reach it through Root.
        roots.push_back(mid.GetInstanceID());
    }

    TEST_FIXTURE(DestructionFixture, UnloadingANonRoot_LeavesNoLinkInItsParent)
    {
        // Runs the same tree through both forms of unloading: first object by object, then the
        // whole hierarchy in one call.
        for (bool wholeHierarchy : {false, true})
        {
            GameObject& root = Make("Root");
            GameObject& mid = Make("Mid", &root);
            GameObject& leaf = Make("Leaf", &mid);
            const int midID = mid.GetInstanceID();
            const int leafID = leaf.GetInstanceID();
            if (wholeHierarchy)
            {
                CHECK(UnloadGameObjectHierarchy(mid));
                CHECK(!Alive(leafID));
            }
            else
            {
                // The leaf goes first, as the caller of this form must do.
                UnloadGameObjectAndComponents(leaf);
                UnloadGameObjectAndComponents(mid);
            }
            CHECK(!Alive(midID));
            CHECK_EQUAL(0, root.GetTransformPtr()->GetChildrenCount());
            CHECK(root.GetTransformPtr()->GetRoot() == root.GetTransformPtr());
        }
    }

    TEST(DestroyObjectHighLevel_OfNullAndOfAComponentWithoutGameObject)
    {
        DestroyObjectHighLevel(nullptr, false);
        // A Transform without a game object takes the early branch of DestroyComponentHighLevel.
        // It is destroyed without force and without an error, although a Transform on a game
        // object would be refused.
        Object* loose = Object::Produce(Transform::kClassID, 0, kMemBaseObject, kObjectCreationMainThread);
        const int id = loose->GetInstanceID();
        DestroyObjectHighLevel(loose, false);
        CHECK(!Alive(id));
    }
}

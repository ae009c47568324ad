/*
 * Exercises game objects and their components through the engine's own entry points: creation,
 * active lists, messages, attaching and removing, queries, names, collector marks and the
 * serialized layout. GameObjectFixture makes active objects and destroys the ones it owns;
 * LayerMessageFixture adds a message handler and one listening component on an inactive game
 * object. Callbacks leave letters in a shared log, which tests clear before the step they measure,
 * while ObservingComponent records the virtual calls made on it. Two tests at the end use no
 * fixture and destroy their game objects themselves.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObjectManager.h"
#include "Runtime/BaseClasses/GameObjectTestClassIDs.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/MessageTestSupport.h"
#include "Runtime/BaseClasses/RecordingPersistentObjectSeam.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/GarbageCollectorMarking.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <string>
#include <vector>

using namespace messagetest;
using Norvo::Component;
using Norvo::GameObject;
using Norvo::GameObjectManager;

namespace
{
    using gameobjecttest::kBoxColliderID;
    using gameobjecttest::kColliderID;
    using gameobjecttest::kMeshFilterID;

    enum : ClassIDType
    {
        // A class derived from Transform, used to show that a query for Transform also finds
        // derived classes.
        kRectTransformID = 224
    };

    // A mesh filter that supports what it is told to and records what the
    // game object tells it.
    class ObservingComponent : public TestComponent<kMeshFilterID>
    {
    public:
        ObservingComponent(MemLabelId label, ObjectCreationMode mode) : TestComponent<kMeshFilterID>(label, mode) {}

        // Read when the game object recalculates its mask; changing the field alone tells nobody.
        int CalculateSupportedMessages() override { return supported; }
        void SupportedMessagesDidChange(int mask) override { toldMasks.push_back(mask); }
        void WillDestroyComponent() override { ++willDestroyCalls; }
        void AwakeFromLoad(AwakeFromLoadMode mode) override { awakeModes.push_back(mode); }

        // Zero adds no bits, so attaching an untouched ObservingComponent leaves the game object's
        // mask as it was.
        int supported = 0;
        std::vector<int> toldMasks;
        // May already hold entries from before the step under test, so tests look at the last
        // entry or compare sizes.
        std::vector<int> awakeModes;
        int willDestroyCalls = 0;
    };

    // Prints the whole tree as text, one line per node and one tab per level, so a layout can be
    // compared in a single check.
    std::string Describe(const TypeTree& tree)
    {
        std::string text;
        tree.Root().DebugPrint(text, 0);
        return text;
    }

    // Compares addresses and never reads through gameObject, so it can also be asked about an
    // object that has already been destroyed.
    bool ListHolds(GameObjectManager::GameObjectList& list, const GameObject* gameObject)
    {
        for (ListNode<GameObject>& node : list)
        {
            if (node.GetData() == gameObject)
                return true;
        }
        return false;
    }

    struct GameObjectFixture : TestFixtureBase
    {
        ~GameObjectFixture()
        {
            // Everything still listed here must be alive. A test that destroys an owned object
            // itself has to take it out of the list first, or it would be destroyed twice.
            for (Object* object : owned)
                DestroySingleObject(object);
        }

        // Made the way loading makes one: fields first, then the awake.
        GameObject* NewActiveGameObject(unsigned tag = 0)
        {
            GameObject* gameObject =
                static_cast<GameObject*>(Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
            gameObject->Reset();
            gameObject->MarkActiveRecursively(true);
            // The tag is in place before the awake, which links the object into a list: with tag 3
            // it goes to the tagged list, with 0 to the untagged one.
            gameObject->SetTag(tag);
            gameObject->AwakeFromLoad(kAwakeDefault);
            owned.push_back(gameObject);
            return gameObject;
        }

        // Goes through the member form of AddComponentInternal, which also awakes the component
        // and passes on hide flags, unlike the static form with two arguments.
        template<class T>
        T* Attach(GameObject& gameObject)
        {
            T* component = NewTestObject<T>(true);
            gameObject.AddComponentInternal(component);
            return component;
        }

        // Objects the destructor destroys, in the order they were added.
        std::vector<Object*> owned;
    };

    struct LayerMessageFixture : GameObjectFixture
    {
        LayerMessageFixture()
        {
            // Both callbacks are registered for the class ID of ObservingComponent, so other
            // component classes stay silent. Each call logs one letter, L for kLayerChanged and R
            // for kDidRemoveComponent, and CallbacksOf joins the letters of one receiver.
            handler.Register(kMeshFilterID, kLayerChanged, &Record<'L'>);
            handler.Register(kMeshFilterID, kDidRemoveComponent, &Record<'R'>);
            handler.Build();
            // Never marked active, so it is in neither list of the manager; the tag test relies on
            // that.
            gameObject = NewTestObject<GameObject>(true);
            listener = Attach<ObservingComponent>(*gameObject);
        }

        // A member of the derived fixture, so it is destroyed before the base destructor goes
        // through the owned objects.
        ScopedMessageHandler handler;
        GameObject* gameObject;
        ObservingComponent* listener;
    };
}

SUITE(GameObjectTests)
{
    TEST_FIXTURE(GameObjectFixture, FromItsFactory_IsAnInactiveEmptyGameObject)
    {
        Object* object = Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kObjectCreationMainThread);
        owned.push_back(object);
        CHECK_EQUAL(1, object->GetClassID());
        CHECK_EQUAL("GameObject", object->GetClassName());
        CHECK(object->IsDerivedFrom(18));
        GameObject* gameObject = static_cast<GameObject*>(object);
        // The checks below read the fields only after Reset has given them their defaults.
        gameObject->Reset();
        CHECK(!gameObject->IsActive());
        CHECK(!gameObject->IsInActiveList());
        CHECK_EQUAL(0u, gameObject->GetLayer());
        CHECK_EQUAL(0u, gameObject->GetTag());
        CHECK_EQUAL("", gameObject->GetName());
        CHECK_EQUAL(0, gameObject->GetComponentCount());

        Object* component = Object::Produce(Component::kClassID, 0, kMemBaseObject, kObjectCreationMainThread);
        owned.push_back(component);
        // With no game object to take a name from, a component answers with its class name.
        CHECK_EQUAL("Component", component->GetName());
        CHECK(static_cast<Component*>(component)->GetGameObjectPtr() == nullptr);
    }

    TEST_FIXTURE(LayerMessageFixture, SetLayer_OutOfRange_LogsAndSendsNothing)
    {
        // A layer other than 0, so a refused call that fell back to the default would be noticed.
        gameObject->SetLayer(7);
        // The first value past the end, a negative one and one far outside.
        for (int layer : {32, -1, 1000})
        {
            // The error has to be announced before the call that logs it.
            ExpectLogMessageTriggeredByTest(LogType_Error,
                                            "A game object can only be in one layer. The layer needs to be in the range [0...31]");
            gameObject->SetLayer(layer);
            CHECK_EQUAL(7u, gameObject->GetLayer());
        }
        // The single L comes from the valid change to 7; the three refused calls sent nothing.
        CHECK_EQUAL("L", CallbacksOf(*listener));
    }

    TEST_FIXTURE(LayerMessageFixture, SetLayer_InRange_AlwaysTellsTheComponents)
    {
        // Both ends of the range, and 31 twice: setting the layer it already has still sends the
        // message, so three calls give three letters.
        for (int layer : {0, 31, 31})
            gameObject->SetLayer(layer);
        CHECK_EQUAL(31u, gameObject->GetLayer());
        CHECK_EQUAL("LLL", CallbacksOf(*listener));
        // The message carries no parameter, so both the type and the value are zero.
        CHECK_EQUAL(0, Log().back().data.type);
        CHECK_EQUAL(0u, Log().back().data.data);
    }

    // The one component passed by hears nothing; every other one hears the message once, in list order.
    TEST_FIXTURE(LayerMessageFixture, SendMessageAnyPassingBy_LeavesOutOnlyThatComponent)
    {
        ObservingComponent* second = Attach<ObservingComponent>(*gameObject);
        ObservingComponent* third = Attach<ObservingComponent>(*gameObject);
        GameObject* other = NewTestObject<GameObject>(true);
        // Sits on a different game object, so passing it by matches nothing in the list and all
        // three components hear the message.
        ObservingComponent* elsewhere = Attach<ObservingComponent>(*other);
        struct Case
        {
            const Component* passedBy;
            // One place for each component in list order, with a dash for one that heard nothing.
            const char* heard;
        } const cases[] = {
            {nullptr, "LLL"}, {listener, "-LL"}, {second, "L-L"}, {third, "LL-"}, {elsewhere, "LLL"},
        };
        for (const Case& test : cases)
        {
            // The log is shared by all cases, so each starts with an empty one.
            Log().clear();
            MessageData data;
            gameObject->SendMessageAnyPassingBy(kLayerChanged, data, test.passedBy);
            std::string heard;
            // With second passed by, the three parts are "L", "-" and "L", which gives "L-L".
            for (const ObservingComponent* component : {listener, second, third})
                heard += CallbacksOf(*component).empty() ? "-" : CallbacksOf(*component);
            CHECK_EQUAL(test.heard, heard);
            // The total catches callbacks on other receivers, which the string would not show: two
            // entries when one component was left out, three otherwise.
            CHECK_EQUAL(std::string(test.heard).find('-') == std::string::npos ? 3u : 2u, Log().size());
        }
    }

    TEST_FIXTURE(LayerMessageFixture, SetTag_MovesAnActiveGameObjectToTheEndOfTheTaggedList)
    {
        GameObjectManager& manager = Norvo::GetGameObjectManager();
        GameObject* tagged = NewActiveGameObject(3);
        GameObject* untagged = NewActiveGameObject();
        CHECK(ListHolds(manager.m_TaggedNodes, tagged));
        CHECK(ListHolds(manager.m_ActiveNodes, untagged));
        // The fixture's game object is inactive, and so in no list.
        CHECK(!ListHolds(manager.m_ActiveNodes, gameObject));

        // A listener is needed for the message to be logged. Clearing the log afterwards leaves
        // only what SetTag sends.
        untagged->AddComponentInternal(NewTestObject<ObservingComponent>(true));
        Log().clear();
        untagged->SetTag(5);
        CHECK_EQUAL(5u, untagged->GetTag());
        CHECK(!ListHolds(manager.m_ActiveNodes, untagged));
        // Being last shows that the object was appended and not put in front of the one with tag
        // 3.
        CHECK(manager.m_TaggedNodes.back().GetData() == untagged);
        CHECK_EQUAL(1u, Log().size());

        // Inactive: the tag changes and the message goes, no list.
        gameObject->SetTag(5);
        CHECK_EQUAL(5u, gameObject->GetTag());
        CHECK(!gameObject->IsInActiveList());
        // A tag change sends the same message as a layer change, hence the L.
        CHECK_EQUAL("L", CallbacksOf(*listener));

        // Going back to 0 returns the object to the untagged list, again at its end.
        untagged->SetTag(0);
        CHECK(manager.m_ActiveNodes.back().GetData() == untagged);
        CHECK(!ListHolds(manager.m_TaggedNodes, untagged));
    }

    TEST_FIXTURE(GameObjectFixture, ActiveGameObject_DestroyedOrUnloaded_LeavesNoListNode)
    {
        GameObjectManager& manager = Norvo::GetGameObjectManager();
        enum Ending
        {
            kDestroy,
            kUnload,
            // Batch deletion: step 2 may run much later, on its worker.
            kStepOneOnly
        };
        // Each way of ending an object must unlink it, from the untagged list as well as the
        // tagged one.
        for (Ending ending : {kDestroy, kUnload, kStepOneOnly})
        {
            // The three untagged objects are appended one after another, so gone lies between
            // first and last. The tagged one goes to the other list.
            GameObject* first = NewActiveGameObject();
            GameObject* gone = NewActiveGameObject();
            GameObject* last = NewActiveGameObject();
            GameObject* tagged = NewActiveGameObject(9);
            // The four objects just made are ended by the test itself, so the fixture must not
            // destroy them again.
            owned.resize(owned.size() - 4);
            for (GameObject* ended : {gone, tagged})
            {
                if (ending == kDestroy)
                    DestroySingleObject(ended);
                else if (ending == kUnload)
                    UnloadObject(ended);
                else
                {
                    // Held around step 1 only; step 2 below runs without it.
                    ObjectCreationLock lock;
                    delete_object_internal_step1(ended);
                }
            }
            // In the third case step 2 has not run yet, so these checks show that step 1 alone
            // does the unlinking.
            CHECK(!ListHolds(manager.m_ActiveNodes, gone));
            CHECK(!ListHolds(manager.m_TaggedNodes, tagged));
            // The neighbours are joined again.
            CHECK(first->GetActiveListNode().GetNext() == &last->GetActiveListNode());
            if (ending == kStepOneOnly)
            {
                // Completes the deletion that step 1 began, once the lists have been checked.
                delete_object_internal_step2(gone);
                delete_object_internal_step2(tagged);
            }
            DestroySingleObject(first);
            DestroySingleObject(last);
        }
    }

    TEST_FIXTURE(GameObjectFixture, AddComponentInternal_AttachesAwakesAndPassesOnHideFlags)
    {
        GameObject* active = NewActiveGameObject();
        // Set before anything is attached, so the component can only get the flags from being
        // added.
        active->SetHideFlags(5);
        GameObject* inactive = NewTestObject<GameObject>(true);

        ObservingComponent* onActive = Attach<ObservingComponent>(*active);
        ObservingComponent* onInactive = Attach<ObservingComponent>(*inactive);
        CHECK(onActive->GetGameObjectPtr() == active);
        CHECK_EQUAL(5, onActive->GetHideFlags());
        // The awake mode depends on the game object: activated on an active one, default on an
        // inactive one.
        CHECK_EQUAL(int(kAwakeActivated), onActive->awakeModes.back());
        CHECK_EQUAL(int(kAwakeDefault), onInactive->awakeModes.back());
        CHECK_EQUAL(kMeshFilterID, active->GetComponentClassIDAtIndex(0));

        // The plain form only appends and attaches.
        ObservingComponent* plain = NewTestObject<ObservingComponent>(true);
        // Counted before the static call, so any awake it caused would show as a difference.
        const size_t awakes = plain->awakeModes.size();
        GameObject::AddComponentInternal(*active, *plain);
        CHECK(plain->GetGameObjectPtr() == active);
        // Index 1, because onActive already holds index 0.
        CHECK_EQUAL(1, active->GetComponentIndex(plain));
        CHECK_EQUAL(0, plain->GetHideFlags());
        CHECK_EQUAL(awakes, plain->awakeModes.size());

        // Only the low six bits are kept: 0x7F becomes 0x3F. Setting the flags also reaches
        // components already attached, including plain, which had 0 until now.
        active->SetHideFlags(0x7F);
        CHECK_EQUAL(0x3F, active->GetHideFlags());
        CHECK_EQUAL(0x3F, plain->GetHideFlags());
        CHECK_EQUAL(0x3F, onActive->GetHideFlags());

        GameObject::RemoveComponentFromGameObjectInternal(*plain);
        CHECK(plain->GetGameObjectPtr() == nullptr);
        CHECK_EQUAL(-1, active->GetComponentIndex(plain));
        // Removing a component that is no longer attached changes nothing: onActive is still the
        // one component left.
        GameObject::RemoveComponentFromGameObjectInternal(*plain);
        CHECK_EQUAL(1, active->GetComponentCount());
    }

    TEST_FIXTURE(LayerMessageFixture, RemoveComponentAtIndex_TellsTheRemainingOnes)
    {
        ObservingComponent* second = Attach<ObservingComponent>(*gameObject);
        ObservingComponent* third = Attach<ObservingComponent>(*gameObject);
        // Takes out the middle one of three, so third moves from index 2 to index 1.
        gameObject->RemoveComponentAtIndex(1);

        CHECK_EQUAL(2, gameObject->GetComponentCount());
        CHECK(gameObject->GetComponentPtrAtIndex(1) == third);
        CHECK(second->GetGameObjectPtr() == nullptr);
        // By the time the message goes out the removed component is off the list, so only the
        // other two hear it.
        CHECK_EQUAL("", CallbacksOf(*second));
        CHECK_EQUAL("R", CallbacksOf(*listener));
        CHECK_EQUAL("R", CallbacksOf(*third));
        for (const Received& received : Log())
        {
            // The message carries the removed component as its data, with Component's class ID as
            // the type.
            CHECK_EQUAL(Component::kClassID, received.data.type);
            CHECK(received.data.GetData<Component*>() == second);
        }
    }

    TEST_FIXTURE(GameObjectFixture, SupportedMessages_ChangesAreToldAndDestructionZeroesThem)
    {
        GameObject* gameObject = NewTestObject<GameObject>(true);
        ObservingComponent* first = Attach<ObservingComponent>(*gameObject);
        ObservingComponent* second = NewTestObject<ObservingComponent>(true);
        second->supported = Norvo::kSupportsTransformChanged | Norvo::kSupportsTriggerStay;
        gameObject->AddComponentInternal(second);
        // The mask combines what all components support. First contributes 0 and second both of
        // its bits, together 0x208.
        CHECK_EQUAL(0x208, gameObject->GetSupportedMessages());
        // Attaching first left the mask at 0, so nobody was told; the one call came when second
        // raised it to 0x208.
        CHECK_EQUAL(1u, first->toldMasks.size());
        CHECK_EQUAL(0x208, second->toldMasks.back());

        // The same mask again: nobody is told.
        gameObject->SetSupportedMessagesDirty();
        CHECK_EQUAL(1u, first->toldMasks.size());

        first->supported = Norvo::kSupportsCollisionStay;
        // Recalculating returns the new mask, 0x208 with the bit 1 from first, but does not tell
        // the components.
        CHECK_EQUAL(0x209, gameObject->GetSupportedMessagesRecalculate());
        CHECK_EQUAL(1u, first->toldMasks.size());
        gameObject->InvalidateSupportedMessages();
        // Invalidating sets the mask to 0, and reading it does not work it out again.
        CHECK_EQUAL(0, gameObject->GetSupportedMessages());

        gameObject->WillDestroyGameObject();
        CHECK(gameObject->IsDestroying());
        CHECK_EQUAL(1, first->willDestroyCalls);
        CHECK_EQUAL(1, second->willDestroyCalls);
        // The components still support messages, so a recalculation would give 0x209. Once
        // destruction has begun, neither this call nor an awake brings the mask back.
        gameObject->SetSupportedMessagesDirty();
        gameObject->AwakeFromLoad(kAwakeDefault);
        CHECK_EQUAL(0, gameObject->GetSupportedMessages());
        CHECK_EQUAL(1u, first->toldMasks.size());
    }

    TEST_FIXTURE(GameObjectFixture, Queries_TestTheStoredClassIDs)
    {
        GameObject* gameObject = NewTestObject<GameObject>(true);
        // List order matters below: mesh filter 0, box collider 1, rect transform 2, second box
        // collider 3.
        Component* meshFilter = Attach<TestComponent<kMeshFilterID> >(*gameObject);
        Component* boxCollider = Attach<TestComponent<kBoxColliderID> >(*gameObject);
        Component* rectTransform = static_cast<Component*>(Object::Produce(kRectTransformID, 0, kMemBaseObject, kObjectCreationMainThread));
        owned.push_back(rectTransform);
        gameObject->AddComponentInternal(rectTransform);
        Component* secondCollider = Attach<TestComponent<kBoxColliderID> >(*gameObject);

        // The exact query does not accept derived classes, so a box collider is no answer to a
        // search for its base class.
        CHECK(gameObject->QueryComponentExactTypeImplementation(kColliderID) == nullptr);
        CHECK(gameObject->QueryComponentExactTypeImplementation(kBoxColliderID) == boxCollider);
        // This query accepts derived classes and returns the first match in list order, so it
        // gives the box collider at 1 and not the one at 3.
        CHECK(gameObject->QueryComponentImplementation(kColliderID) == boxCollider);
        CHECK(gameObject->QueryComponentImplementation(Component::kClassID) == meshFilter);
        CHECK(gameObject->QueryComponentImplementation(Transform::kClassID) == rectTransform);
        CHECK(gameObject->QueryComponentTransform() == rectTransform);
        CHECK_EQUAL(2, gameObject->CountDerivedComponents(kColliderID));
        CHECK_EQUAL(4, gameObject->CountDerivedComponents(Component::kClassID));
        // A game object is not a component, so its class ID matches nothing in the list.
        CHECK_EQUAL(0, gameObject->CountDerivedComponents(GameObject::kClassID));
        CHECK_EQUAL(3, gameObject->GetComponentIndex(secondCollider));
        CHECK_EQUAL(-1, gameObject->GetComponentIndex(nullptr));

        // The stored class IDs move together with the pointers, so index 3 now reports the mesh
        // filter's ID.
        gameObject->SwapComponents(0, 3);
        CHECK(gameObject->GetComponentPtrAtIndex(0) == secondCollider);
        CHECK_EQUAL(kMeshFilterID, gameObject->GetComponentClassIDAtIndex(3));
    }

    TEST_FIXTURE(GameObjectFixture, SetComponentAtIndexInternal_TakesOnlyComponents)
    {
        GameObject* gameObject = NewTestObject<GameObject>(true);
        Component* original = Attach<TestComponent<kMeshFilterID> >(*gameObject);
        Component* replacement = NewTestObject<TestComponent<kBoxColliderID> >(true);
        GameObject* notAComponent = NewTestObject<GameObject>(true);

        // The component is named by instance ID, and the class ID stored in the slot changes along
        // with the pointer.
        gameObject->SetComponentAtIndexInternal(PPtr<Component>(replacement->GetInstanceID()), 0);
        CHECK(gameObject->GetComponentPtrAtIndex(0) == replacement);
        CHECK_EQUAL(kBoxColliderID, gameObject->GetComponentClassIDAtIndex(0));

        // A live object that is not a component, and two IDs that give no component: each leaves
        // the slot holding replacement.
        for (int instanceID : {notAComponent->GetInstanceID(), -999998, 0})
        {
            gameObject->SetComponentAtIndexInternal(PPtr<Component>(instanceID), 0);
            CHECK(gameObject->GetComponentPtrAtIndex(0) == replacement);
        }
        CHECK(original != nullptr);
    }

    TEST_FIXTURE(GameObjectFixture, Names_ComponentsUseTheirGameObjects)
    {
        GameObject* gameObject = NewTestObject<GameObject>(true);
        Component* component = NewTestObject<TestComponent<kBoxColliderID> >(true);
        CHECK_EQUAL("BoxCollider", component->GetName());
        // Without a game object there is nothing to rename, so the component keeps answering with
        // its class name.
        component->SetName("ignored");
        CHECK_EQUAL("BoxCollider", component->GetName());

        gameObject->AddComponentInternal(component);
        // Once attached, the component passes the name on to its game object and reads it back
        // from there.
        component->SetName("Hero");
        CHECK_EQUAL("Hero", gameObject->GetName());
        CHECK_EQUAL("Hero", component->GetName());

        GameObject* copy = NewTestObject<GameObject>(true);
        gameObject->SetLayer(4);
        gameObject->SetTag(2);
        gameObject->MarkActiveRecursively(true);
        gameObject->CopyProperties(*copy);
        CHECK_EQUAL("Hero", copy->GetName());
        CHECK_EQUAL(4u, copy->GetLayer());
        CHECK_EQUAL(2u, copy->GetTag());
        // The copy works its state out afresh.
        CHECK(copy->IsActive());
        // The original was marked active but not awoken since, so it still reports inactive
        // although its copy is active.
        CHECK(!gameObject->IsActive());
    }

    TEST_FIXTURE(GameObjectFixture, NameHook_RunsOnRenameAndAwake)
    {
        // Static, because a lambda without captures can reach it. It outlives the test, so it is
        // cleared first.
        static std::vector<GameObject*> named;
        named.clear();
        GameObject* gameObject = nullptr;
        {
            // The hook is in place only inside this block, so the later rename to "Quiet" is not
            // recorded.
            ScopedHook watch(Norvo::gGameObjectNamedHook, [](GameObject& object) { named.push_back(&object); });
            gameObject = NewTestObject<GameObject>(true);
            gameObject->SetName("Named");
        }
        gameObject->SetName("Quiet");
        // One call from creating the object, which awakes it, and one from the rename.
        CHECK_EQUAL(2u, named.size());

        static GameObject* destroyed = nullptr;
        {
            ScopedHook watch(Norvo::gGameObjectDestroyedHook, [](GameObject& object) { destroyed = &object; });
            GameObject::InvokeDestroyedCallback(*gameObject);
        }
        CHECK(destroyed == gameObject);
        // Cleared so that a hook still in place after the block would be noticed on the second
        // call.
        destroyed = nullptr;
        GameObject::InvokeDestroyedCallback(*gameObject);
        CHECK(destroyed == nullptr);
    }

    TEST_FIXTURE(GameObjectFixture, CollectorMarks_GameObjectMarksItsComponentsAndComponentsTheirGameObject)
    {
        GameObject* gameObject = NewTestObject<GameObject>(true);
        Component* first = Attach<TestComponent<kMeshFilterID> >(*gameObject);
        Component* second = Attach<TestComponent<kBoxColliderID> >(*gameObject);
        Component* unattached = NewTestObject<TestComponent<kBoxColliderID> >(true);

        GarbageCollectorThreadState state;
        // The state is told of all four objects first, so that each can be marked and looked up by
        // its instance ID.
        for (Object* object : std::vector<Object*>{gameObject, first, second, unattached})
            state.Consider(object->GetInstanceID());
        // Marks the components and puts them on the work stack in list order, but does not mark
        // the game object itself.
        gameObject->MarkGameObjectAndComponentDependencies(state);
        CHECK_EQUAL(2u, state.workStack.size());
        CHECK_EQUAL(first->GetInstanceID(), state.InstanceIDAt(state.workStack[0]));
        CHECK_EQUAL(second->GetInstanceID(), state.InstanceIDAt(state.workStack[1]));
        CHECK(!state.IsMarked(gameObject->GetInstanceID()));

        // First marks the game object, the third entry. Second finds it already marked, unattached
        // has no game object, and the components of gameObject are marked already, so the stack
        // stays at 3.
        first->MarkGameObjectAndComponentDependencies(state);
        second->MarkGameObjectAndComponentDependencies(state);
        unattached->MarkGameObjectAndComponentDependencies(state);
        gameObject->MarkGameObjectAndComponentDependencies(state);
        CHECK_EQUAL(3u, state.workStack.size());
        CHECK_EQUAL(gameObject->GetInstanceID(), state.InstanceIDAt(state.workStack[2]));
        CHECK(!state.IsMarked(unattached->GetInstanceID()));
    }

    TEST_FIXTURE(GameObjectFixture, ComponentCheckConsistency_RelistsAComponentItsGameObjectForgot)
    {
        GameObject* gameObject = NewTestObject<GameObject>(true);
        Component* component = Attach<TestComponent<kBoxColliderID> >(*gameObject);
        component->CheckConsistency();
        CHECK_EQUAL(1, gameObject->GetComponentCount());

        // Breaks one side of the link: the list is empty while the component still points to its
        // game object.
        gameObject->GetComponentContainerInternal().clear();
        ExpectLogMessageTriggeredByTest(LogType_Error, "CheckConsistency: GameObject does not reference component BoxCollider. Fixing.");
        component->CheckConsistency();
        // The component has put itself back, and as the list was empty it is at index 0.
        CHECK_EQUAL(0, gameObject->GetComponentIndex(component));
    }

    TEST_FIXTURE(GameObjectFixture, GeneratedTree_IsTheStoredLayout)
    {
        GameObject* gameObject = NewTestObject<GameObject>(true);
        TypeTree tree;
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, gameObject, int(sizeof(GameObject)));
        static_cast<Object*>(gameObject)->VirtualRedirectTransfer(proxy);
        // Nodes of variable size, such as the vector and the string, have size -1, and so does the
        // root that holds them. The pair is 16 bytes: 4 for the class ID and 12 for the reference,
        // itself 4 for the file ID and 8 for the path ID.
        CHECK_EQUAL("Base Type:GameObject ByteSize:-1 MetaFlag:32768 (node index: 0)\n"
                    "\tm_Component Type:vector ByteSize:-1 MetaFlag:65601 (node index: 1)\n"
                    "\t\tArray Type:Array ByteSize:-1 MetaFlag:65601 IsArray (node index: 2)\n"
                    "\t\t\tsize Type:int ByteSize:4 MetaFlag:65601 (node index: 3)\n"
                    "\t\t\tdata Type:pair ByteSize:16 MetaFlag:65601 (node index: 4)\n"
                    "\t\t\t\tfirst Type:int ByteSize:4 MetaFlag:65601 (node index: 5)\n"
                    "\t\t\t\tsecond Type:PPtr<Component> ByteSize:12 MetaFlag:65601 (node index: 6)\n"
                    "\t\t\t\t\tm_FileID Type:int ByteSize:4 MetaFlag:65601 (node index: 7)\n"
                    "\t\t\t\t\tm_PathID Type:SInt64 ByteSize:8 MetaFlag:65601 (node index: 8)\n"
                    "\tm_Layer Type:unsigned int ByteSize:4 MetaFlag:0 (node index: 9)\n"
                    "\tm_Name Type:string ByteSize:-1 MetaFlag:32768 (node index: 10)\n"
                    "\t\tArray Type:Array ByteSize:-1 MetaFlag:16385 IsArray (node index: 11)\n"
                    "\t\t\tsize Type:int ByteSize:4 MetaFlag:1 (node index: 12)\n"
                    "\t\t\tdata Type:char ByteSize:1 MetaFlag:1 (node index: 13)\n"
                    "\tm_Tag Type:UInt16 ByteSize:2 MetaFlag:0 (node index: 14)\n"
                    "\tm_IsActive Type:bool ByteSize:1 MetaFlag:0 (node index: 15)\n",
                    Describe(tree));
        CHECK_EQUAL(4, int(tree.Root().GetNode()->m_Version));

        // Copies between live objects leave the component list out.
        TypeTree copyTree;
        ProxyTransfer copy(copyTree, kInstrCopyingObject, gameObject, int(sizeof(GameObject)));
        static_cast<Object*>(gameObject)->VirtualRedirectTransfer(copy);
        // m_Layer is node 9 in the full tree; as the first child here, it shows that m_Component
        // was not visited.
        CHECK_EQUAL("m_Layer", std::string(copyTree.Root().Children().Name().c_str()));
    }

    TEST_FIXTURE(GameObjectFixture, GeneratedTree_OfComponentsHoldsTheOwnerLink)
    {
        struct Case
        {
            ClassIDType classID;
            const char* rootType;
        };
        // Another component class with the same layout needs just one more row: its ID and the
        // type name of its root.
        const Case cases[] = {{Component::kClassID, "Component"}};
        for (const Case& test : cases)
        {
            Object* component = Object::Produce(test.classID, 0, kMemBaseObject, kObjectCreationMainThread);
            owned.push_back(component);
            TypeTree tree;
            ProxyTransfer proxy(tree, kNoTransferInstructionFlags, component, Object::ClassIDToRTTI(test.classID)->size);
            component->VirtualRedirectTransfer(proxy);
            // The owner link is the sole field, so the root has its size: 4 + 8 = 12 bytes.
            std::string expected = std::string("Base Type:") + test.rootType + " ByteSize:12 MetaFlag:0 (node index: 0)\n" +
                                   "\tm_GameObject Type:PPtr<GameObject> ByteSize:12 MetaFlag:65601 (node index: 1)\n"
                                   "\t\tm_FileID Type:int ByteSize:4 MetaFlag:65601 (node index: 2)\n"
                                   "\t\tm_PathID Type:SInt64 ByteSize:8 MetaFlag:65601 (node index: 3)\n";
            CHECK_EQUAL(expected, Describe(tree));

            TypeTree copyTree;
            ProxyTransfer copy(copyTree, kInstrCopyingObject, component, Object::ClassIDToRTTI(test.classID)->size);
            component->VirtualRedirectTransfer(copy);
            // When copying, the owner link is left out and only the root node remains, so a copy
            // does not take over the original's game object.
            CHECK_EQUAL(1u, copyTree.GetNodeCount());
        }
    }

    TEST(ComponentsAddedByName_UseTheGameObjectsNameAndSwapPlaces)
    {
        // Components are added in the order they are named, so the transform is at 0 and the
        // renderer at 1; the null ends the list.
        GameObject& gameObject = CreateGameObject("TestGameObject", "Transform", "MeshRenderer", nullptr);
        Component* first = gameObject.GetComponentPtrAtIndex(0);
        Component* second = gameObject.GetComponentPtrAtIndex(1);
        CHECK(first->GetGameObjectPtr() == &gameObject && second->GetGameObjectPtr() == &gameObject);
        CHECK(gameObject.QueryComponentTransform() == first);
        gameObject.SetName("Test");
        CHECK_EQUAL("Test", std::string(first->GetName()));
        CHECK_EQUAL("Test", std::string(second->GetName()));
        gameObject.SwapComponents(0, 1);
        CHECK_EQUAL(1, gameObject.GetComponentIndex(first));
        CHECK_EQUAL(0, gameObject.GetComponentIndex(second));
        // No fixture owns this object, so the test destroys it.
        DestroyObjectHighLevel(&gameObject, false);
    }

    TEST(ActiveState_OnReparenting_UpdatesAccordingly)
    {
        GameObject& parent = CreateGameObject("GO1", "Transform", nullptr);
        GameObject& child = CreateGameObject("GO2", "Transform", nullptr);
        // The child has no parent yet, so this does not reach it.
        parent.SetSelfActive(false);
        CHECK(child.IsActive());
        // Under an inactive parent the child becomes inactive, but its own setting stays on. That
        // is why it is active again as soon as it is detached.
        child.GetTransformPtr()->SetParent(parent.GetTransformPtr(), kWorldPositionStays);
        CHECK(!child.IsActive());
        child.GetTransformPtr()->SetParent(nullptr, kWorldPositionStays);
        CHECK(child.IsActive());
        // The child is a root again, so the two are destroyed separately.
        DestroyObjectHighLevel(&parent, false);
        DestroyObjectHighLevel(&child, false);
    }
}

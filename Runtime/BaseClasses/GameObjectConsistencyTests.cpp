/*
 * Checks the repair of component lists and the merging of surplus transforms on small game objects
 * that are broken on purpose. The tests put bad entries or extra transforms into a list, run the
 * repair, and compare the remaining components, their order, the hierarchy links and the logged
 * errors. Since a merge destroys components, IDs and values of a losing transform are read before
 * the call, and survival is tested by instance ID and not through a dead pointer. Expected errors
 * are announced before the call that logs them.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/RecordingPersistentObjectSeam.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/TransformTestFixture.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Testing/NativeTestReporter.h"

using namespace transformtest;
using Norvo::Component;
using Norvo::GameObject;

namespace
{
    const ClassIDType kRectTransformClassID = 224;

    // Separates two kinds of objects: those from NewTestObject are left to the base fixture, while
    // those that a repair may destroy, or that the tested code creates, go into ownedIDs.
    struct RepairFixture : HierarchyFixture
    {
        // Runs before the base fixture's destructor. Looking up an ID gives null for an object
        // that a merge has destroyed, where a stored pointer would dangle.
        ~RepairFixture() override
        {
            // Merging destroys some of them: only those still alive go.
            for (int instanceID : ownedIDs)
                DestroySingleObject(Object::IDToPointer(instanceID));
        }

        // Produced and reset as a reader would leave it, not destroyed by the
        // fixture's base: repair may destroy it.
        Transform* NewLooseTransform(ClassIDType classID = Transform::kClassID)
        {
            Transform* transform = static_cast<Transform*>(Object::Produce(classID, 0, kMemBaseObject, kObjectCreationMainThread));
            transform->Reset();
            ownedIDs.push_back(transform->GetInstanceID());
            return transform;
        }

        // Starts with no components, not even a transform, so a test controls the whole list.
        GameObject* NewGameObject(const char* name)
        {
            GameObject* gameObject = NewTestObject<GameObject>(true);
            gameObject->SetName(name);
            return gameObject;
        }

        // Not attached to a game object, so a test can place it in a list itself or leave it
        // without an owner.
        Recorder* NewRecorder(const char* label)
        {
            Recorder* recorder = NewTestObject<Recorder>(true);
            recorder->label = label;
            return recorder;
        }

        // For components created by the tested code, which no fixture helper has registered. Null
        // is accepted, so a failed creation is left for the checks to report.
        void Own(Object* object)
        {
            if (object != nullptr)
                ownedIDs.push_back(object->GetInstanceID());
        }

        // Follows the list's order, so one comparison covers both which components remain and
        // where they stand.
        static std::vector<Component*> ComponentsOf(GameObject& gameObject)
        {
            std::vector<Component*> components;
            for (int i = 0; i < gameObject.GetComponentCount(); ++i)
                components.push_back(gameObject.GetComponentPtrAtIndex(i));
            return components;
        }

        static bool IsAlive(int instanceID) { return Object::IDToPointer(instanceID) != nullptr; }

        std::vector<int> ownedIDs;
    };

    // A transform with a place in a hierarchy: second of three under a
    // parent, two children, a pose of its own.
    struct PlacedTransformFixture : RepairFixture
    {
        // The order of creation sets the sibling order before, placed, after, with placed at index
        // 1. A merge must hand over that slot and not append the survivor at the end.
        PlacedTransformFixture()
        {
            parent = NewTransform("parent");
            before = NewTransform("before", parent);
            gameObject = NewGameObject("go");
            placed = NewLooseTransform();
            gameObject->AddComponentInternal(placed);
            placed->SetParent(parent, kLocalPositionStays);
            after = NewTransform("after", parent);
            firstChild = NewTransform("firstChild", placed);
            secondChild = NewTransform("secondChild", placed);
            // The pose differs from a freshly reset one, so a copied pose can be told from one
            // left alone.
            placed->SetLocalPosition(Vector3f(1, 2, 3));
            placed->SetLocalRotation(AxisAndAngleToQuaternion(Vector3f::xAxis, 0.5F));
            placed->SetLocalScale(Vector3f(2, 2, 2));
        }

        // Took over the place of the one merged into it.
        void CheckTookThePlace(Transform& survivor)
        {
            // Looks at the links from both ends, since a merge writes child lists and parent
            // pointers separately. Index 1 shows that the slot among the siblings was kept.
            CHECK(survivor.GetParent() == parent);
            CHECK(parent->GetChildrenCount() == 3 && parent->GetChild(1) == &survivor);
            CHECK(survivor.GetChildrenCount() == 2 && survivor.GetChild(0) == firstChild && survivor.GetChild(1) == secondChild);
            CHECK(firstChild->GetParent() == &survivor);
            CHECK(secondChild->GetParent() == &survivor);
        }

        Transform* parent;
        Transform* before;
        Transform* after;
        Transform* placed;
        Transform* firstChild;
        Transform* secondChild;
        GameObject* gameObject;
    };
}

SUITE(GameObjectConsistencyTests)
{
    // The recorder holds index 0 and the transform index 1, so the transform moves ahead. The
    // second call finds it at index 0 and moves nothing. Both return true, as one transform was
    // found.
    TEST_FIXTURE(RepairFixture, EnsureUniqueTransform_MovesTheOnlyTransformToTheFront)
    {
        GameObject* gameObject = NewGameObject("go");
        Recorder* recorder = NewRecorder("mesh");
        gameObject->AddComponentInternal(recorder);
        Transform* transform = NewTestObject<Transform>(true);
        gameObject->AddComponentInternal(transform);

        CHECK(gameObject->EnsureUniqueTransform(false, false));
        CHECK(ComponentsOf(*gameObject) == (std::vector<Component*>{transform, recorder}));
        CHECK(gameObject->EnsureUniqueTransform(false, false));
        CHECK(ComponentsOf(*gameObject) == (std::vector<Component*>{transform, recorder}));
    }

    TEST_FIXTURE(RepairFixture, EnsureUniqueTransform_AddsOneWhenThereIsNone)
    {
        GameObject* gameObject = NewGameObject("go");
        Recorder* recorder = NewRecorder("mesh");
        gameObject->AddComponentInternal(recorder);

        ExpectLogMessageTriggeredByTest(LogType_Error, "Transform component could not be found on game object. Adding one!");
        // False although a transform exists afterwards, because the result tells what was found,
        // not what was added.
        CHECK(!gameObject->EnsureUniqueTransform(false, false));
        CHECK_EQUAL(2, gameObject->GetComponentCount());
        CHECK_EQUAL(Transform::kClassID, gameObject->GetComponentClassIDAtIndex(0));
        Own(gameObject->GetComponentPtrAtIndex(0));
    }

    // The plain transform sits at index 0 and the rect one at 1, so the merge takes its last
    // branch: the later one survives because of its class, even with preferLater false.
    TEST_FIXTURE(PlacedTransformFixture, EnsureUniqueTransform_ARectTransformSurvivesAPlainOne)
    {
        ScopedScene scene;
        Transform* rect = NewLooseTransform(kRectTransformClassID);
        gameObject->AddComponentInternal(rect);
        // Without a parent the rect transform is a root of the scene. Once it takes over a slot
        // under the parent it must be gone from the roots, which is checked after the merge.
        CHECK(scene.HoldsRoot(*rect));
        // Read before the merge, which destroys placed.
        const int placedID = placed->GetInstanceID();
        const Vector3f position = placed->GetLocalPosition();

        CHECK(!gameObject->EnsureUniqueTransform(false, false));
        CHECK(ComponentsOf(*gameObject) == std::vector<Component*>{rect});
        CHECK(!IsAlive(placedID));
        CheckTookThePlace(*rect);
        CHECK(!scene.HoldsRoot(*rect));
        CHECK(rect->GetLocalPosition() == position);
        CHECK(rect->GetLocalScale() == Vector3f(2, 2, 2));
        CHECK_EQUAL(1, rect->GetLocalTransformType());
        // No message yet: the changes wait for the next notification.
        CHECK_EQUAL(kPositionChanged | kRotationChanged | kScaleChanged, rect->GetPendingChangeMask());
    }

    TEST_FIXTURE(PlacedTransformFixture, EnsureUniqueTransform_OnAPersistentGameObject_ChangesNothing)
    {
        Transform* rect = NewLooseTransform(kRectTransformClassID);
        gameObject->AddComponentInternal(rect);
        gameObject->SetIsPersistent(true);
        // Stops at the second transform, so both stay in the list and placed keeps its parent.
        CHECK(!gameObject->EnsureUniqueTransform(false, false));
        CHECK(ComponentsOf(*gameObject) == (std::vector<Component*>{placed, rect}));
        CHECK(placed->GetParent() == parent);
        gameObject->SetIsPersistent(false);
    }

    TEST_FIXTURE(PlacedTransformFixture, EnsureUniqueTransform_PreferringTheLaterOne_KeepsTheAddedTransform)
    {
        // First the rect transform takes the place, then a plain one added
        // from code takes it over.
        Transform* rect = NewLooseTransform(kRectTransformClassID);
        gameObject->AddComponentInternal(rect);
        // The rect transform wins by its class here, without preferLater.
        gameObject->EnsureUniqueTransform(false, false);
        CHECK(ComponentsOf(*gameObject) == std::vector<Component*>{rect});
        CheckTookThePlace(*rect);

        Transform* added = NewLooseTransform();
        gameObject->AddComponentInternal(added);
        const int rectID = rect->GetInstanceID();
        // Now the kept one is the rect transform and the later one is plain. With preferLater
        // false the rect transform would survive; true turns that round. force makes no
        // difference, as the object is not persistent.
        CHECK(!gameObject->EnsureUniqueTransform(true, true));
        CHECK(ComponentsOf(*gameObject) == std::vector<Component*>{added});
        CHECK(!IsAlive(rectID));
        CheckTookThePlace(*added);
        // The position has travelled twice, from placed to rect and from rect to added.
        CHECK(added->GetLocalPosition() == Vector3f(1, 2, 3));
    }

    // Both have the same class, so the later one is folded into the first and its pose is dropped.
    TEST_FIXTURE(PlacedTransformFixture, EnsureUniqueTransform_TwoTransforms_MergeIntoTheFirst)
    {
        Transform* second = NewLooseTransform();
        gameObject->AddComponentInternal(second);
        Transform* secondsChild = NewTransform("secondsChild", second);
        const int secondID = second->GetInstanceID();

        CHECK(!gameObject->EnsureUniqueTransform(false, false));
        CHECK(ComponentsOf(*gameObject) == std::vector<Component*>{placed});
        CHECK(!IsAlive(secondID));
        // The two children it had plus the one taken over, which is appended at index 2.
        CHECK_EQUAL(3, placed->GetChildrenCount());
        CHECK(placed->GetChild(2) == secondsChild);
        CHECK(secondsChild->GetParent() == placed);
        // The survivor keeps its own pose.
        CHECK(placed->GetLocalPosition() == Vector3f(1, 2, 3));
        // The merged transform had no parent, so this child list was not touched.
        CHECK(parent->GetChild(1) == placed);
    }

    // Seven entries go in and three come out. The repeated recorder and the second null fall as
    // duplicates, the class 17 null as unloadable, and foreign because another object owns it.
    TEST_FIXTURE(RepairFixture, CheckConsistency_CleansTheComponentList)
    {
        // Catches the request that the class 17 entry causes, as that entry logs nothing when it
        // is removed. The recorded ID is 0, that of a null entry.
        RecordingPersistentObjectSeam seam;
        GameObject* gameObject = NewGameObject("go");
        GameObject* other = NewGameObject("other");
        Transform* transform = NewTestObject<Transform>(true);
        Recorder* twice = NewRecorder("twice");
        Recorder* orphan = NewRecorder("orphan");
        Recorder* foreign = NewRecorder("foreign");
        gameObject->AddComponentInternal(transform);
        gameObject->AddComponentInternal(twice);
        GameObject::AddComponentInternal(*other, *foreign);

        // Pushing straight into the container leaves the owner links as they are, so orphan still
        // has no owner when the repair starts.
        GameObject::Container& entries = gameObject->GetComponentContainerInternal();
        entries.push_back(GameObject::ComponentPair(kRecorderClassID, twice));
        // The first of two null entries. The next one shares its ID and is dropped as its
        // duplicate, so class 17 is what reaches the check for unloadable entries.
        entries.push_back(GameObject::ComponentPair(17, nullptr));
        entries.push_back(GameObject::ComponentPair(kRecorderClassID, nullptr));
        // Stored under a wrong class ID.
        entries.push_back(GameObject::ComponentPair(5, orphan));
        entries.push_back(GameObject::ComponentPair(kRecorderClassID, foreign));

        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "Object GameObject (named 'go') has multiple entries of the same MeshFilter component. Removing it!");
        // The two null entries are duplicates of each other too.
        ExpectLogMessageTriggeredByTest(LogType_Error, "has multiple entries of the same");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Component (MeshFilter) has a broken GameObject reference. Fixing!");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to load component (MeshFilter)! Removing it!");
        gameObject->CheckConsistency();

        CHECK(ComponentsOf(*gameObject) == (std::vector<Component*>{transform, twice, orphan}));
        // Pushed with 5 as its stored class, which the repair has replaced with the component's
        // own.
        CHECK_EQUAL(kRecorderClassID, gameObject->GetComponentClassIDAtIndex(2));
        CHECK(orphan->GetGameObjectPtr() == gameObject);
        // Dropping the entry from one list must not take the component away from its real owner.
        CHECK(foreign->GetGameObjectPtr() == other);
        CHECK_EQUAL(61, foreign->GetHideFlags());
        // The class-17 entry went without a message, through the persistent manager.
        CHECK(seam.unpersistRequests == (std::vector<std::pair<int, UnpersistMode> >{{0, kDontDestroyFromFile}}));
    }

    TEST_FIXTURE(RepairFixture, CheckConsistency_ReportsAnUnloadableComponentByItsStoredClass)
    {
        GameObject* gameObject = NewGameObject("go");
        Transform* transform = NewTestObject<Transform>(true);
        gameObject->AddComponentInternal(transform);
        // The only null in the list, so it is no duplicate and reaches the check for unloadable
        // entries. Its stored class is not the silent one, so an error names it.
        gameObject->GetComponentContainerInternal().push_back(GameObject::ComponentPair(kRecorderClassID, nullptr));

        ExpectLogMessageTriggeredByTest(LogType_Error, "Component MeshFilter could not be loaded when loading game object. Cleaning up!");
        gameObject->CheckConsistency();
        CHECK(ComponentsOf(*gameObject) == std::vector<Component*>{transform});
    }

    TEST_FIXTURE(RepairFixture, CheckConsistency_MergesSurplusTransformsUnlessPersistent)
    {
        struct Case
        {
            bool persistent;
            const char* message;
            // Components left after the repair: one after a merge, both when the object is
            // persistent.
            int remaining;
        };
        const Case cases[] = {
            {false, "GameObject has multiple Transform components! Merged into single one.", 1},
            {true, "Prefab has multiple Transform components! Removing them automatically would not be safe.", 2},
        };
        for (const Case& test : cases)
        {
            // Each case needs a fresh object, because the repair in the first case destroys a
            // transform.
            GameObject* gameObject = NewGameObject("go");
            gameObject->AddComponentInternal(NewLooseTransform());
            gameObject->AddComponentInternal(NewLooseTransform(kRectTransformClassID));
            gameObject->SetIsPersistent(test.persistent);
            ExpectLogMessageTriggeredByTest(LogType_Error, test.message);
            gameObject->CheckConsistency();
            CHECK_EQUAL(test.remaining, gameObject->GetComponentCount());
            gameObject->SetIsPersistent(false);
        }

        // The count taken before the repair is 0, so the error about adding a transform is
        // expected and none about several.
        GameObject* empty = NewGameObject("empty");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Transform component could not be found on game object. Adding one!");
        empty->CheckConsistency();
        CHECK_EQUAL(1, empty->GetComponentCount());
        Own(empty->GetComponentPtrAtIndex(0));
    }

    TEST_FIXTURE(RepairFixture, AddComponentUnchecked_CreatesAttachesAndTellsTheOthers)
    {
        messagetest::ScopedMessageHandler handler;
        // The handler is registered for the recorder class, so the listener's log shows whether
        // the other components on the object were told.
        handler.Register(kRecorderClassID, kDidAddComponent, &messagetest::Record<'A'>, Component::kClassID);
        handler.Build();
        GameObject* gameObject = NewGameObject("go");
        Recorder* recorder = NewRecorder("listener");
        gameObject->AddComponentInternal(recorder);

        std::string error;
        Component* transform = AddComponentUnchecked(*gameObject, Transform::kClassID, nullptr, nullptr, &error);
        Own(transform);
        CHECK(transform != nullptr);
        CHECK(error.empty());
        // The transform was added last but stands first.
        CHECK(ComponentsOf(*gameObject) == (std::vector<Component*>{transform, recorder}));
        CHECK_EQUAL("A", messagetest::CallbacksOf(*recorder));
        // The message carries the new component, so a listener can tell what was added.
        CHECK(messagetest::Log().back().data.GetData<Component*>() == transform);

        struct Case
        {
            ClassIDType classID;
            const char* message;
        };
        // A second plain transform is refused for being a duplicate, the other two because their
        // classes cannot be produced as components.
        const Case refusals[] = {
            {Transform::kClassID, "Can't add a Transform component because one is already added."},
            {Behaviour::kClassID, "Can't add component because the component 'Behaviour' can't be produced."},
            {GameObject::kClassID, "Can't add component because the component 'GameObject' can't be produced."},
        };
        for (const Case& test : refusals)
        {
            CHECK(AddComponentUnchecked(*gameObject, test.classID, nullptr, nullptr, &error) == nullptr);
            CHECK_EQUAL(test.message, error);
            // The same refusal without a string for the reason must also return null and not write
            // through the missing pointer.
            CHECK(AddComponentUnchecked(*gameObject, test.classID, nullptr, nullptr, nullptr) == nullptr);
        }
        // The listener and the transform: the refused calls attached nothing.
        CHECK_EQUAL(2, gameObject->GetComponentCount());

        // A rect transform added from code replaces the plain one.
        const int transformID = transform->GetInstanceID();
        // Unlike the second plain transform refused above, a rect transform is let in beside the
        // existing one, merged with it and kept.
        Component* rect = AddComponentUnchecked(*gameObject, kRectTransformClassID, nullptr, nullptr, &error);
        Own(rect);
        CHECK(ComponentsOf(*gameObject) == (std::vector<Component*>{rect, recorder}));
        CHECK(!IsAlive(transformID));
    }
}

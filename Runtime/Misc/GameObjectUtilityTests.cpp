/*
 * Exercises adding, refusing, removing, creating, destroying, finding and messaging on real engine
 * objects. Tests that need a chosen set of components take BareGameObjectFixture: Make builds an
 * inactive game object through the unchecked addition, the test then calls the checked functions
 * on it, and the fixture's destructor destroys it. Script tests work against a fake registry of
 * script classes. Message tests register callbacks that append to one shared log, and compare that
 * log with the expected order. A test that destroys a made object itself also has to take it out
 * of the fixture's list, or it would be destroyed twice.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/FakeScriptRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectTestClassIDs.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/MessageTestSupport.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <string>
#include <vector>

using Norvo::Component;
using Norvo::GameObject;

namespace
{
    using gameobjecttest::kMeshColliderID;
    using gameobjecttest::kCameraID;

    // Unscoped, with ClassIDType as the underlying type, so the names go straight into ClassIDType
    // parameters and braced lists without a cast.
    enum : ClassIDType
    {
        kMeshRendererID = 23,
        kTexture2DID = 28,
        kSkyboxID = 45,
        kRigidbody2DID = 50,
        kRigidbodyID = 54,
        kHingeJointID = 59,
        kMonoBehaviourID = 114,
        kFlareLayerID = 124,
        kAudioEchoFilterID = 168
    };

    // A bare game object: no name, no components, not active.
    GameObject* NewBareGameObject()
    {
        GameObject* gameObject = new (kMemBaseObject, 16, "Objects", nullptr, __FILE__, __LINE__) GameObject(kMemBaseObject, kObjectCreationMainThread);
        pop_allocation_root();
        // The ID comes before Reset and AwakeFromLoad, so both run on an object that already has
        // one. The message tests later look the object up again by this ID.
        Object::AllocateAndAssignInstanceID(gameObject);
        gameObject->Reset();
        gameObject->AwakeFromLoad(kAwakeDefault);
        return gameObject;
    }

    // Copies the class IDs in index order, so one comparison covers the number, the kind and the
    // order of the components, and a result taken earlier stays valid as a snapshot while
    // components are added.
    std::vector<ClassIDType> ComponentClasses(const GameObject& gameObject)
    {
        std::vector<ClassIDType> classes;
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            classes.push_back(gameObject.GetComponentClassIDAtIndex(i));
        return classes;
    }

    // Holds the made objects for one test. A failed CHECK is recorded and the test goes on, so the
    // clean-up in the destructor also follows failures.
    struct BareGameObjectFixture
    {
        ~BareGameObjectFixture()
        {
            // Every pointer still in the list must be alive at this point; nothing here can tell a
            // destroyed object from a live one.
            for (GameObject* gameObject : made)
                DestroyObjectHighLevel(gameObject, false);
        }

        // The listed components are created without requirement or conflict checks, so the object
        // starts with just these: {kSkyboxID, kFlareLayerID} gives two components, where
        // AddComponent would first bring in a Transform and a Camera for the flare layer. The
        // result and the reason of a refusal are both dropped, so a list should hold only classes
        // that can be produced.
        GameObject& Make(const char* name, std::initializer_list<ClassIDType> classes)
        {
            GameObject* gameObject = NewBareGameObject();
            gameObject->SetName(name);
            made.push_back(gameObject);
            // All five arguments are spelled out because with four a bare nullptr would fit both
            // the Object and the MonoClass overload, and the call would be ambiguous.
            for (ClassIDType classID : classes)
                AddComponentUnchecked(*gameObject, classID, nullptr, nullptr, nullptr);
            return *gameObject;
        }

        // In order of creation. Tests rely on this when they call pop_back to give up the object
        // they made last.
        std::vector<GameObject*> made;
    };

    // As a derived member, scripts is destroyed before the base destructor runs, so the registry
    // goes first and the game objects after it.
    struct ScriptFixture : BareGameObjectFixture
    {
        FakeScriptRegistry scripts;
    };

    // Makes and destroys an object of its own: the table moves while the
    // receiver's game object stays.
    void ChurnTheTable(void* receiver, int messageID, MessageData& data)
    {
        messagetest::Record<'C'>(receiver, messageID, data);
        DestroyObjectHighLevel(&CreateGameObject("Passing", nullptr), false);
    }

    // Destroys its game object when that is named "Doomed".
    void DestroyADoomedOwner(void* receiver, int messageID, MessageData& data)
    {
        // Recorded before the destruction below, because the receiver is a component of the owner
        // and goes with it. After that call neither pointer may be used.
        messagetest::Record<'D'>(receiver, messageID, data);
        // The untyped pointer is first taken back as Object and only then narrowed to Component. A
        // direct cast to Component would be right only if both had the same address.
        GameObject* owner = static_cast<Component*>(static_cast<Object*>(receiver))->GetGameObjectPtr();
        if (owner->GetName() == std::string("Doomed"))
            DestroyObjectHighLevel(owner, false);
    }
}

SUITE(GameObjectUtilityTests)
{
    TEST(CreateGameObjectTest)
    {
        // No fixture owns this object, so the test destroys it as its last step.
        GameObject& go = CreateGameObject("TestGameObject", "Transform", "MeshRenderer", nullptr);
        CHECK_EQUAL(std::string("TestGameObject"), go.GetName());
        CHECK_EQUAL(2, go.GetComponentCount());
        CHECK(go.IsActive());
        DestroyObjectHighLevel(&go, false);
    }

    TEST(CreateGameObjectWithFlagsTest)
    {
        // Both values run so that the hide flags and the name are shown not to depend on
        // activation. The null first component gives an empty component list.
        for (bool activate : {true, false})
        {
            GameObject& go = CreateGameObjectWithHideFlags("TestGameObject", activate, 2, nullptr);
            CHECK_EQUAL(activate, go.IsActive());
            CHECK_EQUAL(2, go.GetHideFlags());
            CHECK_EQUAL(std::string("TestGameObject"), go.GetName());
            DestroyObjectHighLevel(&go, false);
        }
    }

    TEST(CreateGameObject_WithAnUnknownComponent_LogsAndAddsTheOthers)
    {
        // The expectation is set before the call, since the message is logged while the object is
        // being created.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Can't add component because class 'NoSuchThing' doesn't exist!");
        GameObject& go = CreateGameObject("Partial", "Transform", "NoSuchThing", "MeshRenderer", nullptr);
        // The unknown name stands in the middle of the list, so MeshRenderer being there shows
        // that the names after a refusal are still handled.
        CHECK(ComponentClasses(go) == (std::vector<ClassIDType>{Transform::kClassID, kMeshRendererID}));
        CHECK(go.IsActive());
        DestroyObjectHighLevel(&go, false);
    }

    TEST_FIXTURE(BareGameObjectFixture, AddComponentsTest)
    {
        GameObject& go = Make("", {});
        CHECK(AddComponent(go, "Transform", nullptr) != nullptr);
        CHECK_EQUAL(1, go.GetComponentCount());
        CHECK(AddComponent(go, kMeshRendererID, nullptr, nullptr) != nullptr);
        CHECK_EQUAL(2, go.GetComponentCount());

        // Both classes were added above, so two of the next three names are refused and only the
        // Skybox gets in, taking the count from 2 to 3.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Can't add component 'Transform'");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Can't add component 'MeshRenderer'");
        AddComponents(go, "Transform", "MeshRenderer", "Skybox", nullptr);
        CHECK_EQUAL(3, go.GetComponentCount());

        // No SpriteRenderer is on the object yet, so this refusal is not one for a repeated class;
        // the count stays at 3.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Can't add component 'SpriteRenderer'");
        AddComponents(go, "SpriteRenderer", nullptr);
        CHECK_EQUAL(3, go.GetComponentCount());

        // A Skybox is already there and a second one is accepted: being present does not by itself
        // rule a class out.
        CHECK(AddComponent(go, kSkyboxID, nullptr, nullptr) != nullptr);
        CHECK_EQUAL(4, go.GetComponentCount());
    }

    TEST_FIXTURE(BareGameObjectFixture, CanAddorRemoveComponentTest)
    {
        GameObject& go = Make("", {});
        AddComponents(go, "Transform", "MeshFilter", "Skybox", nullptr);
        // Transform and Skybox are both present, yet only the Transform is closed to another
        // addition.
        CHECK(!CanAddComponent(go, Transform::kClassID));
        CHECK(CanAddComponent(go, kSkyboxID));
        CHECK(!CanRemoveComponent(*go.QueryComponentTransform(), nullptr));
    }

    TEST_FIXTURE(BareGameObjectFixture, AddComponent_CreatesRequirementsFirstAndReturnsTheRequestedOne)
    {
        GameObject& go = Make("Hinge", {Transform::kClassID});
        std::string error;
        // The Transform is already there, so only the missing Rigidbody is created ahead of the
        // joint. The result must be the joint, not the first component created.
        Component* hinge = AddComponent(go, kHingeJointID, nullptr, &error);
        CHECK(hinge != nullptr && hinge->GetClassID() == kHingeJointID);
        CHECK(ComponentClasses(go) == (std::vector<ClassIDType>{Transform::kClassID, kRigidbodyID, kHingeJointID}));
        CHECK_EQUAL("", error);

        // A bare game object gets its transform too, before the camera.
        GameObject& bare = Make("Bare", {});
        // Requirements are followed through more than one level: the flare layer needs a camera
        // and the camera needs a transform, so the deepest one is created first.
        AddComponent(bare, kFlareLayerID, nullptr, nullptr);
        CHECK(ComponentClasses(bare) == (std::vector<ClassIDType>{Transform::kClassID, kCameraID, kFlareLayerID}));
    }

    TEST_FIXTURE(BareGameObjectFixture, AddComponent_Refusals_LeaveTheGameObjectUnchanged)
    {
        // The braces that fill the cases array keep the list behind present alive as long as the
        // array itself. Giving Case a constructor that takes the list, or copying a Case out of
        // this scope, would leave present pointing at a dead array.
        struct Case
        {
            std::initializer_list<ClassIDType> present;
            ClassIDType added;
            const char* message;
        };
        // Each row gives the starting components, the class to refuse and the exact reason. In the
        // second row a MeshCollider is present and Rigidbody2D is asked for, so the text names the
        // existing collider. The last two rows start empty, so their refusals come from the class
        // alone.
        const Case cases[] = {
            {{Transform::kClassID}, kAudioEchoFilterID,
             "Adding component failed. Add required component of type 'AudioListener' or 'AudioSource' to the game object 'Target' first."},
            {{Transform::kClassID, kMeshColliderID}, kRigidbody2DID,
             "Can't add component 'Rigidbody2D' to Target because it conflicts with the existing 'MeshCollider' derived component!"},
            {{Transform::kClassID, kRigidbodyID}, kRigidbodyID,
             "Can't add component 'Rigidbody' to Target because such a component is already added to the game object!"},
            {{Transform::kClassID}, Transform::kClassID,
             "Can't add component 'Transform' to Target because such a component is already added to the game object!"},
            {{}, kTexture2DID, "Can't add component because 'Texture2D' is not derived from Component."},
            {{}, 56, "Cannot add component of type 'Collider' because it is abstract. Add component of type that is derived from 'Collider' instead."},
        };
        for (const Case& test : cases)
        {
            GameObject& go = Make("Target", test.present);
            // Taken by value before the attempt, so a requirement that was added and then left
            // behind would show up as a difference.
            const std::vector<ClassIDType> before = ComponentClasses(go);
            std::string error;
            CHECK(AddComponent(go, test.added, nullptr, &error) == nullptr);
            CHECK_EQUAL(test.message, error);
            CHECK(ComponentClasses(go) == before);
            // Without an error string the refusal is silent.
            CHECK(AddComponent(go, test.added, nullptr, nullptr) == nullptr);
        }

        // Counterpart to the duplicate rows above: a second MeshCollider is accepted, so the ban
        // on duplicates depends on the class.
        GameObject& colliders = Make("Colliders", {Transform::kClassID, kMeshColliderID});
        CHECK(AddComponent(colliders, kMeshColliderID, nullptr, nullptr) != nullptr);
        CHECK_EQUAL(2, colliders.CountDerivedComponents(kMeshColliderID));
    }

    TEST_FIXTURE(BareGameObjectFixture, AddComponent_ToAGameObjectBeingDestroyed_IsRefused)
    {
        GameObject& go = Make("Dying", {Transform::kClassID});
        // Marks the object as being destroyed while its memory and components are still there,
        // which is the state the addition has to recognise.
        go.WillDestroyGameObject();
        std::string error;
        CHECK(AddComponent(go, kSkyboxID, nullptr, &error) == nullptr);
        CHECK_EQUAL("Can't add component to object that is being destroyed.", error);
        // The test disposes of the object itself in the next line. It was made last, so pop_back
        // removes this one and the fixture's destructor does not reach it.
        made.pop_back();
        UnloadGameObjectAndComponents(go);
    }

    TEST_FIXTURE(BareGameObjectFixture, AddComponentByName_StripsTheNamespaceAndNamesUnknownClasses)
    {
        GameObject& go = Make("Named", {Transform::kClassID});
        Component* camera = AddComponent(go, "NorvoEngine.Camera", nullptr);
        CHECK(camera != nullptr && camera->GetClassID() == kCameraID);

        struct Case
        {
            const char* name;
            const char* message;
        };
        // The second row is asked for with its prefix but reported without it, so the name is
        // stripped before the message is built. The third row names a class that exists but is no
        // component, which gives a different reason from an unknown name.
        const Case cases[] = {
            {"NoSuchComponent", "Can't add component because class 'NoSuchComponent' doesn't exist!"},
            {"NorvoEngine.Texture2D", "Can't add component because 'Texture2D' is not derived from Component."},
            {"GameObject", "Can't add component because 'GameObject' is not derived from Component."},
        };
        for (const Case& test : cases)
        {
            std::string error;
            CHECK(AddComponent(go, test.name, &error) == nullptr);
            CHECK_EQUAL(test.message, error);
        }
        // The Transform and the Camera. Checked after the loop, so it covers all three refusals at
        // once.
        CHECK_EQUAL(2, go.GetComponentCount());
    }

    TEST_FIXTURE(BareGameObjectFixture, AddComponentUnchecked_RefusesASecondTransformOnly)
    {
        GameObject& go = Make("Unchecked", {Transform::kClassID, kRigidbodyID});
        std::string error;
        CHECK(AddComponentUnchecked(go, Transform::kClassID, nullptr, nullptr, &error) == nullptr);
        CHECK_EQUAL("Can't add a Transform component because one is already added.", error);
        // The checked addition refuses a second Rigidbody, as an earlier test shows; here it is
        // created.
        CHECK(AddComponentUnchecked(go, kRigidbodyID, nullptr, nullptr, &error) != nullptr);
        // error is not cleared between the calls, so the exact comparison below also requires the
        // Transform text from the first refusal to be gone.
        CHECK(AddComponentUnchecked(go, kTexture2DID, nullptr, nullptr, &error) == nullptr);
        CHECK_EQUAL("Can't add component because the component 'Texture2D' can't be produced.", error);
        CHECK_EQUAL(3, go.GetComponentCount());
    }

    TEST_FIXTURE(BareGameObjectFixture, CanRemoveComponent_RefusesWhileADependantNeedsTheLastOne)
    {
        GameObject& go = Make("Viewer", {Transform::kClassID, kCameraID, kFlareLayerID});
        Component* camera = go.QueryComponentExactTypeImplementation(kCameraID);
        std::string error;
        CHECK(!CanRemoveComponent(*camera, &error));
        CHECK_EQUAL("Can't remove Camera because FlareLayer depends on it", error);

        // The same check guards destruction. Without force the refusal is logged with the same
        // text and the camera stays, so the count remains 3.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Can't remove Camera because FlareLayer depends on it");
        DestroyObjectHighLevel(camera, false);
        CHECK_EQUAL(3, go.GetComponentCount());

        // With a second camera on the object the flare layer is still served when the first one
        // goes, so the same question about the same camera now gets the opposite answer.
        AddComponentUnchecked(go, kCameraID, nullptr, nullptr, nullptr);
        // Filled on purpose: only then does the empty string below show that success clears the
        // text, rather than leaving it alone.
        error = "stale";
        CHECK(CanRemoveComponent(*camera, &error));
        CHECK_EQUAL("", error);

        std::string transformError;
        // The Transform is refused with a message of its own that names the game object, not with
        // the one about a dependent component.
        CHECK(!CanRemoveComponent(*go.QueryComponentTransform(), &transformError));
        CHECK_EQUAL("Can't destroy Transform component of 'Viewer'. If you want to destroy the game object, please call 'Destroy' "
                    "on the game object instead. Destroying the transform component is not allowed.",
                    transformError);
    }

    TEST_FIXTURE(BareGameObjectFixture, AddScript_RefusesUnusableScriptsWithTheirReason)
    {
        struct Case
        {
            int scriptType;
            bool editor;
            const char* message;
        };
        // Each row makes the fake script unusable through its type or its editor flag. Comparing
        // the full text is what tells the reasons apart, since every row gives the same null
        // result.
        const Case cases[] = {
            {kScriptTypeClassNameMismatch, true,
             "Can't add script behaviour Player. The scripts file name does not match the name of the class defined in the script!"},
            {kScriptTypeBehaviour + 7, true,
             "Can't add script behaviour Player because it is an editor script. To attach a script it needs to be outside the 'Editor' folder."},
            {kScriptTypeInterface, false, "Can't add script behaviour Player. The script can't be an interface!"},
            {kScriptTypeAbstract, false, "Can't add script behaviour Player. The script class can't be abstract!"},
            {kScriptTypeNotCompiled, false,
             "Script Player has not finished compilation yet. Please wait until compilation of the script has finished and try again."},
            {kScriptTypeGeneric, false, "Can't add script behaviour Player. Generic MonoBehaviours are not supported!"},
            {7, false, "Can't add script behaviour Player. The script needs to derive from MonoBehaviour!"},
        };
        for (const Case& test : cases)
        {
            // A new registry for each row keeps "Player" down to one class and one script, so no
            // type from an earlier row can answer the lookup. That is why this test does not use
            // the shared registry of ScriptFixture.
            FakeScriptRegistry registry;
            FakeScriptRegistry::FakeClass* player = registry.AddClass("Player");
            registry.AddScript(player, test.scriptType, test.editor);
            GameObject& go = Make("Scripted", {Transform::kClassID});
            std::string error;
            CHECK(AddComponent(go, kMonoBehaviourID, FakeScriptRegistry::AsMono(player), &error) == nullptr);
            CHECK_EQUAL(test.message, error);
            CHECK_EQUAL(1, go.GetComponentCount());
        }
    }

    TEST_FIXTURE(ScriptFixture, AddScript_BindsTheScriptAndAddsItsRequiredTypes)
    {
        FakeScriptRegistry::FakeClass* camera = scripts.AddNativeClass(kCameraID);
        scripts.AddNativeClass(Transform::kClassID);
        FakeScriptRegistry::FakeClass* helper = scripts.AddClass("Helper");
        scripts.AddScript(helper);
        FakeScriptRegistry::FakeClass* player = scripts.AddClass("Player");
        // The order matters for the checks below: the camera is created first, then the helper,
        // then the player itself.
        player->requiredTypes = {camera, helper};
        scripts.AddScript(player);

        GameObject& go = Make("Scripted", {Transform::kClassID});
        // The name belongs to no engine class here, so it is found as a script class in the
        // registry.
        Component* added = AddComponent(go, "Player", nullptr);
        CHECK(added != nullptr);
        CHECK(ComponentClasses(go) == (std::vector<ClassIDType>{Transform::kClassID, kCameraID, kMonoBehaviourID, kMonoBehaviourID}));
        // Both scripts have the class ID kMonoBehaviourID, so the list of IDs cannot tell them
        // apart. The bound script class shows that index 2 is the helper and index 3 the requested
        // player.
        CHECK(scripts.GetBehaviourClass(*go.GetComponentPtrAtIndex(2)) == FakeScriptRegistry::AsMono(helper));
        CHECK(added == go.GetComponentPtrAtIndex(3));
        CHECK(scripts.GetBehaviourClass(*added) == FakeScriptRegistry::AsMono(player));

        // The camera now serves the script: removing it is refused.
        std::string error;
        CHECK(!CanRemoveComponent(*go.GetComponentPtrAtIndex(1), &error));
        CHECK_EQUAL("Can't remove Camera because Player (Script) depends on it", error);
    }

    TEST_FIXTURE(ScriptFixture, AddScript_ConflictingRequirementsAndDisallowedDuplicates_AreRefused)
    {
        FakeScriptRegistry::FakeClass* rigidbody = scripts.AddNativeClass(kRigidbodyID);
        FakeScriptRegistry::FakeClass* rigidbody2D = scripts.AddNativeClass(kRigidbody2DID);
        FakeScriptRegistry::FakeClass* mixed = scripts.AddClass("Mixed");
        // The two required types exclude each other, and neither is on the object yet. The
        // conflict is therefore found among the components still to be added, and the message
        // lacks the word "existing".
        mixed->requiredTypes = {rigidbody, rigidbody2D};
        scripts.AddScript(mixed);

        GameObject& go = Make("Scripted", {Transform::kClassID});
        std::string error;
        CHECK(AddComponent(go, kMonoBehaviourID, FakeScriptRegistry::AsMono(mixed), &error) == nullptr);
        CHECK_EQUAL("Can't add component 'Rigidbody2D' to Scripted because it conflicts with the 'Rigidbody' derived component!", error);
        // The Rigidbody comes first in the requirements and has no conflict by itself, yet it must
        // not stay behind when the second one is refused.
        CHECK_EQUAL(1, go.GetComponentCount());

        FakeScriptRegistry::FakeClass* controller = scripts.AddClass("Controller");
        // All three classes name Controller as the base that may occur only once, so a Walker also
        // blocks a Runner, although neither derives from the other.
        controller->disallowingBase = controller;
        FakeScriptRegistry::FakeClass* walker = scripts.AddClass("Walker", controller);
        walker->disallowingBase = controller;
        FakeScriptRegistry::FakeClass* runner = scripts.AddClass("Runner", controller);
        runner->disallowingBase = controller;
        for (FakeScriptRegistry::FakeClass* klass : {controller, walker, runner})
            scripts.AddScript(klass);

        CHECK(AddComponent(go, kMonoBehaviourID, FakeScriptRegistry::AsMono(walker), nullptr) != nullptr);
        CHECK(AddComponent(go, kMonoBehaviourID, FakeScriptRegistry::AsMono(runner), &error) == nullptr);
        CHECK_EQUAL("Can't add 'Runner' to Scripted because a 'Walker' is already added to the game object!\nA GameObject can only "
                    "contain one 'Controller' component.",
                    error);
        // The Walker added above is still on the object. With the class now its own disallowing
        // base, the blocking class and the base are the same, and the second sentence of the
        // message drops out.
        walker->disallowingBase = walker;
        CHECK(AddComponent(go, kMonoBehaviourID, FakeScriptRegistry::AsMono(walker), &error) == nullptr);
        CHECK_EQUAL("Can't add 'Walker' to Scripted because a 'Walker' is already added to the game object!", error);
    }

    TEST(FindWithTagTest)
    {
        const unsigned tag = 2;
        GameObject* go = NewBareGameObject();
        // Assumes that no other test leaves an active game object with this tag; the exact count
        // of 2 below depends on that as well.
        CHECK(FindGameObjectWithTag(tag) == nullptr);
        go->SetTag(tag);
        CHECK(FindGameObjectWithTag(tag) == nullptr);
        go->Activate();
        CHECK(FindGameObjectWithTag(tag) == go);

        // The first object was tagged and then activated, this one the other way round. Either
        // order must put it on the tagged list.
        GameObject* other = NewBareGameObject();
        other->Activate();
        other->SetTag(tag);
        dynamic_array<GameObject*> found(kMemTempAlloc);
        FindGameObjectsWithTag(tag, found);
        CHECK_EQUAL(2u, found.size());

        // Untagged game objects live in the other list.
        GameObject* untagged = NewBareGameObject();
        untagged->Activate();
        CHECK(FindGameObjectWithTag(0) == nullptr);
        // Emptied first, so that the two earlier finds cannot be mistaken for results of this
        // search.
        found.clear();
        FindGameObjectsWithTag(0, found);
        CHECK(found.empty());

        for (GameObject* each : {go, other, untagged})
            DestroyObjectHighLevel(each, false);
    }

    TEST_FIXTURE(BareGameObjectFixture, SendMessageAny_StopsAtAReceiverThatDestroysItsGameObjectOnly)
    {
        messagetest::ScopedMessageHandler handler;
        handler.Register(kSkyboxID, kLayerChanged, &ChurnTheTable);
        handler.Register(kFlareLayerID, kLayerChanged, &DestroyADoomedOwner);
        handler.Build();
        struct Case
        {
            const char* name;
            const char* expected;
        };
        // Skybox, flare layer, skybox, flare layer: the second receiver
        // destroys a doomed game object after the first moved the table,
        // and nothing after it is reached.
        const Case cases[] = {{"Doomed", "CD"}, {"Kept", "CDCD"}};
        for (const Case& test : cases)
        {
            messagetest::Log().clear();
            GameObject& go = Make(test.name, {kSkyboxID, kFlareLayerID, kSkyboxID, kFlareLayerID});
            // Kept as a number because the reference may be dead after the message. From then on
            // the test asks the ID whether the object still exists.
            const int id = go.GetInstanceID();
            MessageData none;
            // The object was never activated; a message sent to it directly still reaches its
            // components.
            go.SendMessageAny(kLayerChanged, none);
            std::string callbacks;
            for (const messagetest::Received& received : messagetest::Log())
                callbacks += received.callback;
            CHECK_EQUAL(std::string(test.expected), callbacks);
            const bool gone = Object::IDToPointer(id) == nullptr;
            CHECK_EQUAL(std::string(test.name) == "Doomed", gone);
            // A doomed object destroyed itself during the message and has to leave the list, while
            // a kept one stays there for the fixture.
            if (gone)
                made.pop_back();
        }
    }

    TEST_FIXTURE(BareGameObjectFixture,
                 SendMessageAny_StopsAtAReceiverThatDestroysItsGameObjectAfterEarlierMessagesFoundIt)
    {
        messagetest::ScopedMessageHandler handler;
        handler.Register(kSkyboxID, kLayerChanged, &messagetest::Record<'M'>);
        handler.Register(kFlareLayerID, kLayerChanged, &DestroyADoomedOwner);
        handler.Build();
        // The first messages find the object in the table and nothing moves
        // it; then the middle receiver destroys it, and the last is not reached.
        GameObject& go = Make("Kept", {kSkyboxID, kFlareLayerID, kSkyboxID});
        const int id = go.GetInstanceID();
        // Clears the shared log, sends once and returns the callbacks as a string. It does not
        // touch the game object after the message, because the last use destroys it.
        auto send = [&go] {
            messagetest::Log().clear();
            MessageData none;
            go.SendMessageAny(kLayerChanged, none);
            std::string callbacks;
            for (const messagetest::Received& received : messagetest::Log())
                callbacks += received.callback;
            return callbacks;
        };
        CHECK_EQUAL(std::string("MDM"), send());
        CHECK_EQUAL(std::string("MDM"), send());
        // The new name alone switches the middle receiver from recording to destroying; components
        // and callbacks stay the same. The first skybox gives M, the flare layer gives D, and the
        // third component stays silent.
        go.SetName("Doomed");
        CHECK_EQUAL(std::string("MD"), send());
        CHECK(Object::IDToPointer(id) == nullptr);
        made.pop_back();
    }

    TEST_FIXTURE(BareGameObjectFixture, SendMessageToEveryone_ReachesActiveGameObjectsOnly)
    {
        messagetest::ScopedMessageHandler handler;
        handler.Register(kSkyboxID, kLayerChanged, &messagetest::Record<'M'>);
        handler.Build();
        GameObject& active = Make("Active", {kSkyboxID});
        active.Activate();
        GameObject& inactive = Make("Inactive", {kSkyboxID});
        SendMessageToEveryone(kLayerChanged, MessageData());
        CHECK_EQUAL("M", messagetest::CallbacksOf(*active.GetComponentPtrAtIndex(0)));
        CHECK_EQUAL("", messagetest::CallbacksOf(*inactive.GetComponentPtrAtIndex(0)));
        // The objects go while the handler still exists; the fixture's destructor would run only
        // after it is gone. The list is then emptied so that they are not destroyed again.
        for (GameObject* gameObject : made)
            DestroyObjectHighLevel(gameObject, false);
        made.clear();
    }

    TEST_FIXTURE(ScriptFixture, CreateScriptableObjectUnchecked_ReturnsOnlyScriptObjects)
    {
        FakeScriptRegistry::FakeClass* settings = scripts.AddClass("Settings");
        Object* script = scripts.AddScript(settings);
        // This object belongs to no game object and is not in the fixture's list, so the test
        // destroys it at the end.
        Object* created = CreateScriptableObjectUnchecked(kMonoBehaviourID, script, nullptr);
        CHECK(created != nullptr);
        CHECK(scripts.GetBehaviourClass(*created) == FakeScriptRegistry::AsMono(settings));

        // Null alone would not show whether a texture had been created and forgotten; the
        // unchanged number of loaded objects does.
        const size_t before = Object::GetLoadedObjectCount();
        CHECK(CreateScriptableObjectUnchecked(kTexture2DID, nullptr, nullptr) == nullptr);
        CHECK_EQUAL(before, Object::GetLoadedObjectCount());
        std::string error;
        // No class has this number. Only the presence of a reason is checked, not its wording.
        CHECK(CreateScriptableObjectUnchecked(-5, nullptr, &error) == nullptr);
        CHECK(!error.empty());
        DestroySingleObject(created);
    }

    TEST_FIXTURE(BareGameObjectFixture, WillAddComponentChangeTransform_LooksAtTheWholeCollection)
    {
        GameObject& bare = Make("Bare", {});
        CHECK(WillAddComponentChangeTransform(bare, 223, nullptr));
        // The camera itself is no transform, but on a bare object it brings one in as a
        // requirement, and that counts as a change.
        CHECK(WillAddComponentChangeTransform(bare, kCameraID, nullptr));
        CHECK(!WillAddComponentChangeTransform(bare, kSkyboxID, nullptr));
        // A texture cannot be added as a component at all, so the answer is no instead of an
        // error.
        CHECK(!WillAddComponentChangeTransform(bare, kTexture2DID, nullptr));
        // The requirements were only collected, so four questions leave the object as empty as
        // before.
        CHECK_EQUAL(0, bare.GetComponentCount());
    }
}

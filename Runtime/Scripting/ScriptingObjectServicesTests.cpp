/*
 * Tests the services that join native objects to managed ones: wrappers, class ID mapping, object
 * searches, method lookup and tracked references. The fixture loads the assemblies, makes named
 * game objects on request and destroys them at the end. Several checks read the managed object's
 * memory directly, to confirm that the native ID or pointer sits right behind the object header.
 * Others destroy the native side while the managed object is still held, and expect the link to be
 * cleared.
 */
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingFindObjects.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

#include <cstring>
#include <set>
#include <vector>

using namespace scriptmanagertest;

namespace
{
    struct ServicesFixture
    {
        ServicesFixture() : folder(kValidGameAssembly), scope(StandardAssemblyNames()) { scope.Reload(); }
        // The body runs before the members are destroyed, so the game objects go while the
        // scripting manager in scope is still alive.
        ~ServicesFixture()
        {
            for (Norvo::GameObject* gameObject : made)
                DestroyObjectHighLevel(gameObject);
        }

        // The fixture destroys what this returns. A test that destroys the object itself must
        // first take it out of made, or it would be destroyed twice.
        Norvo::GameObject& Make(const char* name, bool active = true)
        {
            Norvo::GameObject& gameObject = CreateGameObjectWithHideFlags(name, active, 0, nullptr);
            made.push_back(&gameObject);
            return gameObject;
        }

        static MonoClass* EngineClass(const char* name)
        {
            return scripting_class_from_name(GetEngineAssemblyImage(), "NorvoEngine", name);
        }

        // Reduces an array of wrappers to a set of native IDs, so a test can ask for membership
        // without caring about array order.
        static std::set<int> InstanceIDs(MonoArray* array)
        {
            std::set<int> ids;
            for (uint32_t i = 0; i < scripting_array_length(array); ++i)
                ids.insert(Scripting::GetInstanceIDFromScriptingWrapper(Scripting::GetScriptingArrayObjectElementNoRefImpl(array, i)));
            return ids;
        }

        DataFolder folder;
        ManagerScope scope;
        std::vector<Norvo::GameObject*> made;
    };

    // The offset counts bytes from the start of the managed object, header included. Copying with
    // memcpy reads the field without depending on its alignment or declared type.
    int RawInt32At(MonoObject* object, size_t offset)
    {
        int32_t value;
        memcpy(&value, reinterpret_cast<char*>(object) + offset, sizeof(value));
        return value;
    }

    void* RawPointerAt(MonoObject* object, size_t offset)
    {
        void* value;
        memcpy(&value, reinterpret_cast<char*>(object) + offset, sizeof(value));
        return value;
    }
}

SUITE(ScriptingObjectServicesTests)
{
    TEST_FIXTURE(ServicesFixture, Wrapper_IsMadeOnceAndCarriesTheObjectUntilItDies)
    {
        Norvo::GameObject& gameObject = Make("Wrapped");
        MonoObject* first = Scripting::ScriptingWrapperFor(&gameObject);
        CHECK(first != nullptr);
        // The second request must return the same managed object, or scripts comparing two
        // references to one game object would see them differ.
        CHECK_EQUAL(first, Scripting::ScriptingWrapperFor(&gameObject));
        CHECK_EQUAL(EngineClass("GameObject"), scripting_object_get_class(first));
        // The instance ID follows the object header (two pointers).
        CHECK_EQUAL(gameObject.GetInstanceID(), RawInt32At(first, 16));
        CHECK_EQUAL(gameObject.GetInstanceID(), Scripting::GetInstanceIDFromScriptingWrapper(first));
        CHECK_EQUAL(static_cast<void*>(&gameObject), Scripting::GetCachedPtrFromScriptingWrapper(first));
        // The native object keeps a handle to its wrapper, which is how later requests can find
        // the same one.
        CHECK(gameObject.GetScriptingGCHandle() != 0);
        CHECK_EQUAL(first, Scripting::GetScriptingWrapperForInstanceID(gameObject.GetInstanceID()));

        // A wrapper managed code made itself loses to the one the object has.
        MonoObject* other = scripting_object_new(EngineClass("GameObject"));
        CHECK_EQUAL(first, Scripting::ConnectScriptingWrapperToObject(other, &gameObject));
        // The rejected wrapper stays unbound, so only one managed object ever points to this game
        // object.
        CHECK(Scripting::GetCachedPtrFromScriptingWrapper(other) == nullptr);

        // The test destroys its only game object itself, so the fixture must forget it first.
        made.clear();
        DestroyObjectHighLevel(&gameObject);
        // The managed object outlives the native one. Both its pointer and its ID must be cleared,
        // so that a script still holding it cannot reach freed memory.
        CHECK(Scripting::GetCachedPtrFromScriptingWrapper(first) == nullptr);
        CHECK_EQUAL(0, Scripting::GetInstanceIDFromScriptingWrapper(first));
    }

    TEST_FIXTURE(ServicesFixture, Wrapper_ConnectBindsAManagedMadeWrapper)
    {
        Norvo::GameObject& gameObject = Make("Connected");
        // Here the game object has no wrapper yet, so the one offered is adopted and later
        // requests return it.
        MonoObject* wrapper = scripting_object_new(EngineClass("GameObject"));
        CHECK_EQUAL(wrapper, Scripting::ConnectScriptingWrapperToObject(wrapper, &gameObject));
        CHECK_EQUAL(wrapper, Scripting::ScriptingWrapperFor(&gameObject));
        CHECK_EQUAL(gameObject.GetInstanceID(), Scripting::GetInstanceIDFromScriptingWrapper(wrapper));
    }

    TEST_FIXTURE(ServicesFixture, Wrapper_NullForNothingToWrap)
    {
        CHECK(Scripting::ScriptingWrapperFor(nullptr) == nullptr);
        CHECK(Scripting::GetScriptingWrapperForInstanceID(0) == nullptr);
        // An ID that no object has gives null; no wrapper is made for it.
        CHECK(Scripting::GetScriptingWrapperForInstanceID(-987654) == nullptr);
    }

    TEST_FIXTURE(ServicesFixture, ClassIDFromScriptingClass_ByTheFirstEngineNameInTheChain)
    {
        struct Case
        {
            MonoClass* klass;
            int classID;
        };
        // The expected ID is that of the nearest class up the chain with an engine counterpart.
        // Script behaviours and ScriptableObject share 114, since both are MonoBehaviour natively.
        // Object itself gives 0, while -1 means that the chain holds no engine class or that there
        // is no class.
        const Case cases[] = {
            {GameClass("", "GameSettingsAsset"), 114},
            {GameClass("", "PlainBehaviour"), 114},
            // A script class named like no engine class still is a behaviour.
            {GameClass("", "GameCamera"), 114},
            {EngineClass("ScriptableObject"), 114},
            {EngineClass("Camera"), 20},
            {EngineClass("GameObject"), 1},
            {GameClass("", "PlainEngineObject"), 0},
            {EngineClass("Object"), 0},
            {GameClass("", "NotAScript"), -1},
            {nullptr, -1},
        };
        for (const Case& test : cases)
            CHECK_EQUAL(test.classID, Scripting::GetClassIDFromScriptingClass(test.klass));
        // The reverse mapping: 1 leads back to the class that gave 1 above.
        CHECK_EQUAL(EngineClass("GameObject"), Scripting::ClassIDToScriptingType(1));
    }

    TEST_FIXTURE(ServicesFixture, FindObjectsOfType_FiltersByMode)
    {
        Norvo::GameObject& active = Make("Active");
        Norvo::GameObject& inactive = Make("Inactive", false);
        Norvo::GameObject& hidden = Make("Hidden");
        hidden.SetHideFlags(4);
        Norvo::GameObject& persistent = Make("Persistent");
        persistent.SetIsPersistent(true);

        MonoObject* type = scripting_class_get_object(EngineClass("GameObject"));
        struct Case
        {
            Scripting::FindMode mode;
            bool active, inactive, hidden, persistent;
        };
        // The columns follow the four objects made above. The inactive and persistent ones drop
        // out only in the active scene mode, and the hidden one appears only in the last mode.
        const Case cases[] = {
            {Scripting::kFindIncludingAssets, true, true, false, true},
            {Scripting::kFindActiveSceneObjects, true, false, false, false},
            {Scripting::kFindAllIncludingHidden, true, true, true, true},
        };
        for (const Case& test : cases)
        {
            MonoArray* found = Scripting::FindObjectsOfType(type, test.mode);
            // Ends the test on null, because the loop in InstanceIDs needs an array.
            REQUIRE CHECK(found != nullptr);
            std::set<int> ids = InstanceIDs(found);
            // Tests for these four IDs and not for a total, so other game objects that happen to
            // exist do not matter.
            CHECK_EQUAL(test.active, ids.count(active.GetInstanceID()) == 1);
            CHECK_EQUAL(test.inactive, ids.count(inactive.GetInstanceID()) == 1);
            CHECK_EQUAL(test.hidden, ids.count(hidden.GetInstanceID()) == 1);
            CHECK_EQUAL(test.persistent, ids.count(persistent.GetInstanceID()) == 1);
        }
        // Put back so that the fixture's destructor meets an ordinary scene object.
        persistent.SetIsPersistent(false);
    }

    TEST_FIXTURE(ServicesFixture, FindObjectsOfType_EmptyArrayWhenNoneAndErrorsForBadTypes)
    {
        // No camera was made. A valid type without matches gives an empty array, which callers can
        // tell from the null for a bad type.
        MonoArray* none = Scripting::FindObjectsOfType(scripting_class_get_object(EngineClass("Camera")), Scripting::kFindActiveSceneObjects);
        REQUIRE CHECK(none != nullptr);
        CHECK_EQUAL(0u, scripting_array_length(none));

        // The expected error has to be announced before the call that logs it. The null type and
        // the type outside the engine's Object hierarchy each have their own message.
        ExpectLogMessageTriggeredByTest(LogType_Error, "FindAllObjectsOfType: Invalid Type");
        CHECK(Scripting::FindObjectsOfType(nullptr, Scripting::kFindIncludingAssets) == nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "FindAllObjectsOfType: The type has to be derived from NorvoEngine.Object. Type is NotAScript.");
        CHECK(Scripting::FindObjectsOfType(scripting_class_get_object(GameClass("", "NotAScript")), Scripting::kFindIncludingAssets) == nullptr);
    }

    TEST_FIXTURE(ServicesFixture, OverrideMethodOnly_StopsBelowTheBaseClass)
    {
        MonoClass* derived = GameClass("", "DerivedHidingAwake");
        MonoClass* base = GameClass("", "BaseWithAwake");
        MonoClass* monoBehaviour = GetCoreScriptingClasses().monoBehaviour;
        // The search goes from the class upwards and takes the nearest declaration, so derived's
        // own Awake hides the one in base.
        ScriptingMethodMono own = Scripting::GetOverrideMethodOnly("Awake", derived, monoBehaviour);
        CHECK_EQUAL(derived, scripting_method_get_class(own));
        CHECK_EQUAL(base, scripting_method_get_class(Scripting::GetOverrideMethodOnly("OnDestroy", derived, monoBehaviour)));
        // The limit class itself is not searched. OnDestroy is declared in base, so it is found
        // with monoBehaviour as the limit and missed with base.
        CHECK(Scripting::GetOverrideMethodOnly("OnDestroy", derived, base).IsNull());
        CHECK(Scripting::GetOverrideMethodOnly("Awake", nullptr, monoBehaviour).IsNull());
        // The search with base classes finds what the class does not declare.
        CHECK_EQUAL(base, scripting_method_get_class(Scripting::GetMethodWithSearchOptions(derived, "OnDestroy", 0)));
        // The filter confines the search to derived, which does not declare OnDestroy.
        CHECK(Scripting::GetMethodWithSearchOptions(derived, "OnDestroy", ScriptingMethodFiltering::kFilterOwnClassOnly).IsNull());
    }

    TEST_FIXTURE(ServicesFixture, TrackedReference_OneManagedObjectDetachedWhenTheRecordDies)
    {
        MonoClass* klass = EngineClass("TrackedReference");
        // Declared outside the block so that it can still be inspected after the record has been
        // destroyed.
        MonoObject* managed = nullptr;
        {
            TrackedReferenceBase record;
            managed = Scripting::TrackedReferenceBaseToScriptingObjectImpl(&record, klass);
            REQUIRE CHECK(managed != nullptr);
            CHECK(record.m_MonoObjectReference != 0);
            // The first call stored a handle in the record, and this one finds the managed object
            // through it.
            CHECK_EQUAL(managed, Scripting::TrackedReferenceBaseToScriptingObjectImpl(&record, klass));
            CHECK_EQUAL(static_cast<void*>(&record), RawPointerAt(managed, 16));
        }
        // The record's destructor cleared the pointer, which would otherwise still lead to a dead
        // stack object.
        CHECK(RawPointerAt(managed, 16) == nullptr);
        CHECK(Scripting::TrackedReferenceBaseToScriptingObjectImpl(nullptr, klass) == nullptr);
    }
}

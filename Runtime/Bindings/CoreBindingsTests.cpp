/*
 * Calls script probe methods that use the internal calls of Object, GameObject, Component,
 * Transform and MonoBehaviour, and compares the text they return, exceptions included. Probe packs
 * C++ values into script arguments, and the LifetimeProbe helpers do the same for scenarios in
 * which scripts destroy objects while these are being built or removed. The tests share one
 * scripting domain and one set of native objects, so whatever a script creates has to be removed
 * before the test ends. Small helpers take a snapshot of instance ids first and destroy what is
 * new afterwards.
 */
#include "Runtime/Bindings/BindingsUtility.h"

#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Misc/BatchDeleteObjects.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptFrameFixture.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingThreadAttachment.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>

#include <algorithm>
#include <string>
#include <thread>

using namespace scriptframetest;

namespace
{
    // One script argument of several possible types. The constructors are implicit so that a
    // braced list such as {&cube, 255} converts by itself. A bare nullptr would fit several of
    // them, so tests cast null to the pointer type they mean.
    struct Argument
    {
        enum Kind
        {
            kObject,
            kInt,
            kString,
            kVector
        };
        Argument(MonoObject* value) : kind(kObject), object(value) {}
        // Takes any native object and passes its script wrapper, so a GameObject or Transform
        // pointer can be given directly.
        Argument(Object* value) : kind(kObject), object(Scripting::ScriptingWrapperFor(value)) {}
        Argument(int value) : kind(kInt), integer(value) {}
        Argument(const char* value) : kind(kString), text(value) {}
        Argument(const Vector3f& value) : kind(kVector), vector(value) {}

        // Says which of the fields below holds the value; the others keep their defaults and must
        // not be read.
        Kind kind;
        MonoObject* object = nullptr;
        int integer = 0;
        const char* text = nullptr;
        Vector3f vector;
    };

    // Runs a BindingProbe scenario; its text result.
    std::string Probe(const char* scenario, std::initializer_list<Argument> arguments)
    {
        ScriptingInvocation call(scriptmanagertest::GameClass("", "BindingProbe"), scenario);
        std::vector<Vector3f> vectors;
        // AddStruct receives a pointer into this vector. Without the reserve, a second vector
        // argument could move the storage and leave the first pointer dangling. LookAt passes two.
        vectors.reserve(arguments.size());
        for (const Argument& argument : arguments)
        {
            switch (argument.kind)
            {
                case Argument::kObject: call.arguments.AddObject(argument.object); break;
                case Argument::kInt: call.arguments.AddInt(argument.integer); break;
                case Argument::kString:
                    // A null text is passed as a null reference, which is how the "Created"
                    // scenario is tested without a name.
                    if (argument.text != nullptr)
                        call.arguments.AddString(argument.text);
                    else
                        call.arguments.AddObject(nullptr);
                    break;
                case Argument::kVector:
                    vectors.push_back(argument.vector);
                    call.arguments.AddStruct(&vectors.back());
                    break;
            }
        }
        MonoObject* result = call.Invoke();
        // The cast is unchecked, so a scenario must return a string. A null result becomes a
        // visible text that fails the comparison instead of crashing.
        return result != nullptr ? scripting_cpp_string_for(reinterpret_cast<MonoString*>(result)) : std::string("<no result>");
    }

    // Dereferences the query's result unchecked, so the game object must have a transform.
    Transform& TransformOf(Norvo::GameObject& gameObject) { return *static_cast<Transform*>(gameObject.QueryComponentTransform()); }

    // Destroys the game objects that scripts made since `before` was taken,
    // so that later suites do not meet their components.
    void DestroyGameObjectsMadeByScripts(const dynamic_array<int>& before)
    {
        dynamic_array<int> now(kMemTempAlloc);
        Object::FindInstanceIDsOfType(Norvo::GameObject::kClassID, now);
        for (int id : now)
        {
            // Compares by instance id, so anything that should survive must be in the list. A test
            // can add an id to the list to protect an object it made itself.
            if (std::find(before.begin(), before.end(), id) == before.end())
                DestroyObjectHighLevel(Object::IDToPointer(id));
        }
    }

    std::string LifetimeProbe(const char* scenario)
    {
        ScriptingInvocation call(scriptmanagertest::GameClass("", "ComponentLifetimeProbe"), scenario);
        MonoObject* result = call.Invoke();
        return result != nullptr ? scripting_cpp_string_for(reinterpret_cast<MonoString*>(result))
                                 : std::string("<no result>");
    }

    // While alive, destroyed objects are freed on the spot rather than on the
    // batch worker, so that memory read after its object went is poisoned
    // already.
    struct FreedOnTheSpot
    {
        // The flag is set in the initialiser list, before the cleanup in the body, since asking
        // afterwards could not tell whether a worker had been running.
        FreedOnTheSpot() : hadWorker(GetBatchDeleteWorker() != nullptr) { CleanupBatchDelete(); }
        ~FreedOnTheSpot()
        {
            // Without this condition the test would leave a worker behind in a process that had
            // none.
            if (hadWorker)
                InitializeBatchDelete();
        }
        bool hadWorker;
    };

    // The form for scenarios that take one integer, such as how many times to repeat.
    std::string LifetimeProbeWith(const char* scenario, int argument)
    {
        ScriptingInvocation call(scriptmanagertest::GameClass("", "ComponentLifetimeProbe"), scenario);
        call.arguments.AddInt(argument);
        MonoObject* result = call.Invoke();
        return result != nullptr ? scripting_cpp_string_for(reinterpret_cast<MonoString*>(result))
                                 : std::string("<no result>");
    }

    // Adding a script component by type makes its script asset; the ones a
    // test made go with it.
    struct ScriptAssetsMadeByTheTest
    {
        // The snapshot is taken on construction, so this has to be declared before the first probe
        // that adds a script component; assets made earlier would count as old and stay.
        ScriptAssetsMadeByTheTest() : before(kMemTempAlloc)
        {
            Object::FindInstanceIDsOfType(MonoScript::kClassID, before);
        }
        ~ScriptAssetsMadeByTheTest()
        {
            dynamic_array<int> now(kMemTempAlloc);
            Object::FindInstanceIDsOfType(MonoScript::kClassID, now);
            for (int id : now)
            {
                if (std::find(before.begin(), before.end(), id) == before.end())
                    DestroySingleObject(Object::IDToPointer(id));
            }
        }
        dynamic_array<int> before;
    };

    // A script object whose native object was destroyed.
    MonoObject* Destroyed(ScriptFrameFixture& fixture, const char* name)
    {
        Norvo::GameObject& gameObject = fixture.Make(name);
        // The wrapper is fetched while the native object is alive. After the destroy it is still a
        // valid script object, but one with nothing behind it, which is the state the tests need.
        MonoObject* wrapper = Scripting::ScriptingWrapperFor(&gameObject);
        DestroyObjectHighLevel(&gameObject);
        return wrapper;
    }
}

SUITE(CoreBindingsTests)
{
    TEST_FIXTURE(ScriptFrameFixture, Object_NullAndDestroyedInstances)
    {
        // (A null reference never reaches an instance entry: the managed call
        // itself fails first.)
        const std::string nullReference = "System.NullReferenceException: ";
        MonoObject* destroyed = Destroyed(*this, "Gone");
        // A destroyed object gives the same exception text as a null reference would, so scripts
        // can't tell the two apart here.
        CHECK_EQUAL(nullReference, Probe("Name", {destroyed}));
        // The cast picks the script object constructor of Argument. Destroying null, and
        // destroying something already gone, are both accepted quietly.
        CHECK_EQUAL("ok", Probe("DestroyAll", {static_cast<MonoObject*>(nullptr)}));
        CHECK_EQUAL("ok", Probe("DestroyAll", {destroyed}));
        CHECK_EQUAL("null", Probe("ToText", {destroyed}));
        CHECK_EQUAL(nullReference, Probe("FastPath", {destroyed}));
        // Two things are wrong in this call, the destroyed object and the unknown tag. The tag is
        // the one reported, so it is looked at first.
        CHECK_EQUAL("NorvoEngine.NorvoException: Tag: Nope is not defined.", Probe("CompareTag", {destroyed, "Nope"}));
    }

    // The raise itself is not run off the main thread here: unwinding a
    // managed exception on a worker trips an AddressSanitizer check.
    TEST(WorkerThread_LogsTheMembersThreeLineError)
    {
        const char* const message = "get_name can only be called from the main thread.\nConstructors and field initializers will be "
                                    "executed from the loading thread when loading a scene.\nDon't use this function in the "
                                    "constructor or field initializers, instead move initialization code to the Awake or Start "
                                    "function.";
        ExpectLogMessageTriggeredByTest(LogType_Error, message);
        bool onMainThread = true;
        char text[Scripting::kExceptionMessageBufferSize] = {};
        // The lambda just stores what it saw. The checks run on the main thread after the join, so
        // nothing is read while the worker may still be writing.
        std::thread worker([&] {
            onMainThread = CurrentThread::IsMainThread();
            if (!onMainThread)
                bindings::LogNotOnMainThread("get_name", text);
        });
        worker.join();
        CHECK(!onMainThread);
        // The text must reach the caller's buffer as well as the log, since an exception can be
        // built from it.
        CHECK_EQUAL(message, std::string(text));
        // On the main thread the check passes without a word.
        bindings::CheckMainThread("get_name");
    }

    TEST_FIXTURE(ScriptFrameFixture, Object_TextNameAndHideFlags)
    {
        Norvo::GameObject& cube = Make("Cube");
        CHECK_EQUAL("Cube (NorvoEngine.GameObject)", Probe("ToText", {&cube}));
        CHECK_EQUAL("Cube", Probe("Name", {&cube}));
        CHECK_EQUAL("Cube (NorvoEngine.Transform)", Probe("ToText", {&TransformOf(cube)}));
        // A script component shows its script's class.
        MonoScript* script = CreateMonoScriptFromScriptingType(scriptmanagertest::GameClass("", "CoroutineHost"));
        MonoBehaviour& behaviour = AddScript(cube, "CoroutineHost");
        CHECK_EQUAL("Cube (CoroutineHost)", Probe("ToText", {behaviour.GetInstance()}));
        // The component goes before the script asset it was made from, and both are removed here
        // so that later tests don't find them.
        DestroyObjectHighLevel(&behaviour);
        DestroySingleObject(script);
        // 255 has eight bits set and 63 has the lowest six, so the upper two are dropped when the
        // flags are stored.
        CHECK_EQUAL("63", Probe("HideFlagsKept", {&cube, 255}));
    }

    TEST_FIXTURE(ScriptFrameFixture, Object_CloneInstantiateFindAndExistence)
    {
        Norvo::GameObject& source = Make("Source");
        Make("Child", true, &source);
        // Positions come back multiplied by 100, so (1, 2, 3) reads as "100 200 300". This keeps
        // the text free of decimals, and other probes in this suite do the same.
        CHECK_EQUAL("Source(Clone) 1 | Source(Clone) 100 200 300", Probe("Clones", {&source, Vector3f(1, 2, 3)}));

        CHECK_EQUAL("False", Probe("Exists", {0}));
        CHECK_EQUAL("True", Probe("Exists", {source.GetInstanceID()}));
        Norvo::GameObject& gone = Make("Gone");
        // The id is read before the destroy, because the reference may not be used afterwards.
        const int goneID = gone.GetInstanceID();
        DestroyObjectHighLevel(&gone);
        CHECK_EQUAL("False", Probe("Exists", {goneID}));

        // A script object that is an asset only shows up with the assets.
        MonoBehaviour* asset =
            static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
        // Marking it persistent is what makes it an asset; the expected "0 1" depends on this,
        // with no match in the plain search and one when assets are included.
        asset->SetIsPersistent(true);
        asset->SetClass(scriptmanagertest::GameClass("", "GameSettingsAsset"));
        MonoObject* type = scripting_class_get_object(scriptmanagertest::GameClass("", "GameSettingsAsset"));
        CHECK_EQUAL("0 1", Probe("Found", {type}));
        DestroySingleObject(asset);
    }

    TEST_FIXTURE(ScriptFrameFixture, GameObject_CreationLayerTagAndComponents)
    {
        // Taken before the first probe, so that every game object the scenarios create counts as
        // new at the end.
        dynamic_array<int> before(kMemTempAlloc);
        Object::FindInstanceIDsOfType(Norvo::GameObject::kClassID, before);
        CHECK_EQUAL("Cube Cube", Probe("Primitive", {3}));
        // An unknown primitive type gives null rather than an exception.
        CHECK_EQUAL("null", Probe("Primitive", {6}));
        // A null name falls back to the default one. The cast selects the text constructor of
        // Argument.
        CHECK_EQUAL("New Game Object True True", Probe("Created", {static_cast<const char*>(nullptr)}));
        CHECK_EQUAL("Named True True", Probe("Created", {"Named"}));

        Norvo::GameObject& target = Make("Target");
        target.SetLayer(5);
        ExpectLogMessageTriggeredByTest(LogType_Error, "A game object can only be in one layer. The layer needs to be in the range [0...31]");
        // Layer 32 is one past the range: the error is logged and the object keeps the 5 it was
        // given above.
        CHECK_EQUAL("5", Probe("Layer", {&target, 32}));
        CHECK_EQUAL("True", Probe("CompareTag", {&target, "Untagged"}));

        for (int i = 0; i < 2; ++i)
            AddScript(target, "CoroutineHost");
        MonoObject* component = scripting_class_get_object(GetCoreScriptingClasses().component);
        // Transform and two scripts: a long enough array stays, a short one grows.
        CHECK_EQUAL("3 8", Probe("ListInto", {&target, component, 8, 5}));
        // Three components don't fit into one slot, so the array comes back with exactly three.
        CHECK_EQUAL("3 3", Probe("ListInto", {&target, component, 1, 1}));
        CHECK_EQUAL("Target", Probe("FastPath", {&target}));
        // The target stays for the fixture to destroy.
        before.push_back(target.GetInstanceID());
        DestroyGameObjectsMadeByScripts(before);
    }

    TEST_FIXTURE(ScriptFrameFixture, Component_WithoutGameObject_Raises)
    {
        // Produced directly instead of through a game object, which is the way to get a component
        // that has no owner.
        MonoBehaviour* loose =
            static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
        loose->SetClass(scriptmanagertest::GameClass("", "CoroutineHost"));
        CHECK_EQUAL("NorvoEngine.NorvoException: The component is not attached to any game object!",
                    Probe("TransformOf", {loose->GetInstance()}));
        // No game object owns this component, so the test has to destroy it itself.
        DestroyObjectHighLevel(loose);
    }

    TEST_FIXTURE(ScriptFrameFixture, Transform_LookAtParentingChildrenAndSiblings)
    {
        Norvo::GameObject& looker = Make("Looker");
        TransformOf(looker).SetPosition(Vector3f(1, 2, 3));
        // The target equals the looker's own position, so there is no direction to turn to and the
        // forward axis stays (0, 0, 1), shown times 100.
        CHECK_EQUAL("0 0 100", Probe("LookAt", {&TransformOf(looker), Vector3f(1, 2, 3), Vector3f(0, 1, 0)}));
        // The target minus the position is (0, 5, 0), parallel to the up vector. The look must
        // still succeed and point straight up.
        CHECK_EQUAL("0 100 0", Probe("LookAt", {&TransformOf(looker), Vector3f(1, 7, 3), Vector3f(0, 1, 0)}));
        CHECK_EQUAL("100 0 0", Probe("LookAt", {&TransformOf(looker), Vector3f(4, 2, 3), Vector3f(0, 1, 0)}));

        Norvo::GameObject& parent = Make("Parent");
        TransformOf(parent).SetPosition(Vector3f(10, 0, 0));
        for (int i = 0; i < 3; ++i)
        {
            Norvo::GameObject& child = Make("Child", true, &parent);
            TransformOf(child).SetLocalPosition(Vector3f(float(i), 1, 0));
            // Detaching below takes the children away from their parent, so destroying the parent
            // would no longer remove them. Listing their ids lets the fixture do it.
            gameObjects.push_back(child.GetInstanceID());
        }
        // With three children the valid indices are 0 to 2, so -1 and 3 test both edges.
        CHECK_EQUAL("NorvoEngine.NorvoException: Transform child out of bounds", Probe("Child", {&TransformOf(parent), -1}));
        CHECK_EQUAL("NorvoEngine.NorvoException: Transform child out of bounds", Probe("Child", {&TransformOf(parent), 3}));
        CHECK_EQUAL("Child", Probe("Child", {&TransformOf(parent), 2}));
        Transform& last = *TransformOf(parent).GetChild(2);
        // A negative index puts it first.
        CHECK_EQUAL("0", Probe("Sibling", {&last, -5}));
        // The child moved to the front comes first, so the x values read 12, 10, 11 times 100.
        // Each is the parent's 10 plus the child's own offset, which means that detaching keeps
        // the world position.
        CHECK_EQUAL("0 True:1200 100 0= True:1000 100 0= True:1100 100 0=", Probe("Detach", {&TransformOf(parent)}));

        Norvo::GameObject& mover = Make("Mover");
        TransformOf(mover).SetPosition(Vector3f(0, 0, 5));
        // The local position (0, 0, 5) is kept, so the parent's x of 10 is added in world space
        // and the mover ends at (10, 0, 5).
        CHECK_EQUAL("0 0 500 True 1000 0 500", Probe("ParentKeepingLocal", {&TransformOf(mover), &TransformOf(parent)}));
    }

    TEST_FIXTURE(ScriptFrameFixture, MonoBehaviour_CoroutineEntriesCheckTheirArgumentsFirst)
    {
        // The inner block ends the references to the host and its game object, which dangle after
        // the destroy; only the script object is carried out of it.
        MonoObject* destroyed = nullptr;
        {
            Norvo::GameObject& gameObject = Make("Host");
            MonoBehaviour& host = AddScript(gameObject, "CoroutineHost");
            destroyed = host.GetInstance();
            DestroyObjectHighLevel(&gameObject);
        }
        CHECK_EQUAL("System.NullReferenceException: (null)", Probe("StartByNameOnDestroyed", {destroyed}));
        CHECK_EQUAL("System.NullReferenceException: ", Probe("StartOn", {destroyed}));

        // A script object bound to a component that is no script component.
        Norvo::GameObject& other = Make("Other");
        MonoObject* impostor = scripting_object_new(scriptmanagertest::GameClass("", "CoroutineHost"));
        // Both the instance id and the cached pointer have to name the transform, so that the
        // script object looks properly bound. The entry then has to notice the wrong native type,
        // and answers with an argument error, not a null reference.
        Scripting::SetInstanceIDOnScriptingWrapper(impostor, TransformOf(other).GetInstanceID());
        Scripting::SetCachedPtrOnScriptingWrapper(impostor, &TransformOf(other));
        CHECK_EQUAL("System.ArgumentException: Coroutines can only be started from a MonoBehaviour", Probe("StartOn", {impostor}));
        // Undoes the binding, so that the script object does not keep a pointer to a transform
        // that is about to be destroyed.
        Scripting::SetCachedPtrOnScriptingWrapper(impostor, nullptr);
        Scripting::SetInstanceIDOnScriptingWrapper(impostor, 0);
    }

    TEST_FIXTURE(ScriptFrameFixture, Behaviour_EnabledFlag_OnActiveAndInactiveObjects)
    {
        MonoBehaviour& awake = AddScript(Make("Awake"), "FullLifecycle");
        // Reading the calls also empties the record. This drops what waking the component
        // produced, so the next read shows just the effect of the flag.
        Calls();
        CHECK_EQUAL("False False", Probe("Enabled", {awake.GetInstance(), 0}));
        CHECK_EQUAL("OnDisable", Calls());
        CHECK_EQUAL("True True", Probe("Enabled", {awake.GetInstance(), 1}));
        CHECK_EQUAL("OnEnable", Calls());

        // Inactive: the flag is stored, nobody is told.
        MonoBehaviour& asleep = AddScript(Make("Asleep", false), "FullLifecycle");
        CHECK_EQUAL("False False", Probe("Enabled", {asleep.GetInstance(), 0}));
        // The first value is the stored flag and the second also needs an active game object, so
        // they differ here.
        CHECK_EQUAL("True False", Probe("Enabled", {asleep.GetInstance(), 1}));
        // Covers the adding as well as both flag changes: none of them may call the script while
        // its object is inactive.
        CHECK_EQUAL("", Calls());
    }

    TEST_FIXTURE(ScriptFrameFixture, Registration_EveryDeclaredCallResolves_UnregisteredAreasDoNot)
    {
        struct Case
        {
            const char* className;
            int count;
        };
        // The exact number of internal calls each script class declares. Update the number when
        // one is added or removed, and register the call too, or it is listed as unresolved.
        const Case cases[] = {{"Object", 15}, {"GameObject", 32}, {"Component", 9}, {"Transform", 43}, {"Behaviour", 3}, {"MonoBehaviour", 15}};
        for (const Case& test : cases)
        {
            std::string unresolved;
            CHECK_EQUAL(test.count, bindingstest::CountInternalCalls(test.className, &unresolved));
            CHECK_EQUAL("", unresolved);
        }
        // The opposite case: a declared call that nobody registered must raise in the script, not
        // crash.
        ScriptingInvocation call(scriptmanagertest::GameClass("", "UnregisteredProbe"), "Call");
        CHECK_EQUAL("System.MissingMethodException", scripting_cpp_string_for(reinterpret_cast<MonoString*>(call.Invoke())));
    }

    TEST_FIXTURE(ScriptFrameFixture, AddComponent_ScriptsThatTakeAwayTheGameObjectBeingBuilt_EndTheAdding)
    {
        // Declared before the immediate-free guard, and so destroyed after it: the batch worker is
        // back by the time the script assets are removed.
        ScriptAssetsMadeByTheTest scripts;
        FreedOnTheSpot freed;
        // A required singleton whose second instance destroys its game object
        // in Awake: the component that needs it is not added to what is gone.
        CHECK_EQUAL("null gone", LifetimeProbe("AddNeedingSingletonThatLeaves"));
        // A layout handler that destroys the game object of a rectangle it
        // is told about while the rectangle is being added.
        CHECK_EQUAL("null gone", LifetimeProbe("AddRectTransformWhoseLayoutLeaves"));
    }

    // A rectangle whose wake lets a layout handler destroy its game object:
    // the adding stops there, every time.
    TEST_FIXTURE(ScriptFrameFixture, AddComponent_WhoseWakeTakesTheGameObjectAway_StopsThere)
    {
        ScriptAssetsMadeByTheTest scripts;
        FreedOnTheSpot freed;
        // Repeating it four times means that the adding must stop cleanly on each round, not just
        // on the first.
        CHECK_EQUAL("4 of 4 gone", LifetimeProbeWith("AddRectTransformsWhoseLayoutLeaves", 4));
    }

    // A component whose Awake destroys it: the adding gives nothing back and
    // the game object keeps only its transform.
    TEST_FIXTURE(ScriptFrameFixture, AddComponent_ThatDestroysItselfInItsAwake_GivesNothing)
    {
        ScriptAssetsMadeByTheTest scripts;
        FreedOnTheSpot freed;
        // The game object itself must survive here, unlike in the two tests above; the 1 counts
        // its transform.
        CHECK_EQUAL("null kept 1", LifetimeProbe("AddComponentThatDestroysItselfInAwake"));
    }

    TEST_FIXTURE(ScriptFrameFixture, DestroyImmediate_OfAComponentFromItsOwnOnDestroy_IsRefusedAndTheFirstGoesOn)
    {
        ScriptAssetsMadeByTheTest scripts;
        FreedOnTheSpot freed;
        // The expectation is set before the probe runs, because the error is logged during the
        // nested destroy.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Destroying object multiple times. Don't use DestroyImmediate "
                                                       "on the same object in OnDisable or OnDestroy.");
        CHECK_EQUAL("removed 1", LifetimeProbe("RemoveComponentThatRemovesItselfAgain"));
        // One entry, not two: the refused inner destroy must not run the script's OnDestroy again.
        CHECK_EQUAL("OnDestroy", Calls());
    }
}

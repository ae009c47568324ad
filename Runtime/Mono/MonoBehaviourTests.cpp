/*
 * Drives script components through creation, frames, messages and destruction, and checks which
 * calls reached the scripts. The scripts write to a managed log that Calls() reads and empties, so
 * an expected string covers what ran since the previous look. SceneFixture builds the objects,
 * installs its own delayed-call manager and destroys what the test leaves behind. Frame() stands
 * for one player frame by updating the managers by hand. A test that destroys a game object itself
 * first clears the fixture's ID list.
 */
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/NorvoProfilerPerThread.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/MonoScriptingClassSeam.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingFindObjects.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingMessages.h"
#include "Runtime/Scripting/ScriptingObjectLifetime.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/loader.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace scriptmanagertest;

namespace
{
    // The cached pointer comes back untyped, so the cast relies on the wrapper belonging to an
    // engine object.
    Object* NativeOf(MonoObject* wrapper)
    {
        return static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(wrapper));
    }

    // Registered under LifecycleLog, so that a script can destroy an object from inside one of its
    // own callbacks.
    void DestroyImmediateCall(MonoObject* target)
    {
        DestroyObjectHighLevel(NativeOf(target));
    }

    void DestroyGameObjectOfCall(MonoObject* component)
    {
        // Looked up first because the component may have no native object by now; in that case
        // there is no game object to ask for and nothing happens.
        Object* native = NativeOf(component);
        if (native != nullptr)
            DestroyObjectHighLevel(static_cast<Norvo::Component*>(native)->GetGameObjectPtr());
    }

    struct SceneFixture : TestFixtureBase
    {
        // The manager in the context is saved by the initialiser list, before the body replaces
        // it. The internal calls are registered here, before a test can run a script that uses
        // them.
        SceneFixture()
            : folder(kValidGameAssembly), scope(StandardAssemblyNames()),
              savedDelayed(GetManagerPtrFromContext(ManagerContext::kDelayedCallManager))
        {
            scope.Reload();
            mono_add_internal_call("LifecycleLog::DestroyImmediate", reinterpret_cast<const void*>(&DestroyImmediateCall));
            mono_add_internal_call("LifecycleLog::DestroyGameObjectOf", reinterpret_cast<const void*>(&DestroyGameObjectOfCall));
            delayed = NewTestObject<DelayedCallManager>(true);
            SetManagerPtrInContext(ManagerContext::kDelayedCallManager, delayed);
            // The result is dropped on purpose: this empties the log, so the test's first look
            // starts from nothing.
            Calls();
        }

        // Order matters: components go with their game objects first, then the objects without a
        // game object, and only then the script assets they were bound to. The delayed calls left
        // over are dropped before the saved manager returns to the context.
        ~SceneFixture() override
        {
            for (int id : gameObjects)
                DestroyObjectHighLevel(Object::IDToPointer(id));
            for (int id : looseObjects)
                DestroyObjectHighLevel(Object::IDToPointer(id));
            // Script assets release their caches while the manager lives.
            for (int id : scripts)
                DestroySingleObject(Object::IDToPointer(id));
            Calls();
            delayed->ClearAll();
            SetManagerPtrInContext(ManagerContext::kDelayedCallManager, savedDelayed);
        }

        // Only roots are listed for teardown, because a child goes with its parent. With a parent
        // given, the object is created first and then moved below it through the transforms.
        Norvo::GameObject& Make(const char* name, bool active = true, Norvo::GameObject* parent = nullptr)
        {
            Norvo::GameObject& gameObject = CreateGameObjectWithHideFlags(name, active, 0, "Transform", nullptr);
            if (parent != nullptr)
                static_cast<Transform*>(gameObject.QueryComponentTransform())
                    ->SetParent(static_cast<Transform*>(parent->QueryComponentTransform()));
            if (parent == nullptr)
                gameObjects.push_back(gameObject.GetInstanceID());
            return gameObject;
        }

        // Attached and bound as adding a script component does; enabled
        // false gives a behaviour disabled before it wakes.
        MonoBehaviour& AddScript(Norvo::GameObject& gameObject, const char* className, bool enabled = true)
        {
            MonoBehaviour* behaviour =
                static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
            behaviour->Reset();
            // Done before the component is attached and woken, so that the script gets Awake but
            // no OnEnable.
            if (!enabled)
                behaviour->SetEnabled(false);
            gameObject.AddComponentInternal(behaviour);
            // The class is bound before AwakeFromLoad, so that the wake-up finds a script to call.
            behaviour->SetClass(GameClass("", className));
            behaviour->AwakeFromLoad(kAwakeCreatedByCode);
            return *behaviour;
        }

        // Makes a script asset for a class of the test assembly, which is the way a test gives a
        // class an execution order. The order is set before the asset is handed to AddScriptAsset,
        // so it is known when the behaviour is bound.
        MonoScript& Script(const char* className, int executionOrder)
        {
            MonoScript* script = static_cast<MonoScript*>(Object::Produce(MonoScript::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
            // Listed straight away, so teardown finds the asset even if the test ends early.
            scripts.push_back(script->GetInstanceID());
            script->InitializeAndRegisterScript(NorvoStr(), NorvoStr(className), NorvoStr(""), NorvoStr("Assembly-CSharp.dll"), false);
            script->SetExecutionOrder(executionOrder);
            script->AwakeFromLoad(kAwakeCreatedByCode);
            return *script;
        }

        // Differs from AddScript in binding through a script asset instead of a bare class, so the
        // asset's execution order applies.
        MonoBehaviour& AddScriptAsset(Norvo::GameObject& gameObject, MonoScript& script)
        {
            MonoBehaviour* behaviour =
                static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
            behaviour->Reset();
            gameObject.AddComponentInternal(behaviour);
            behaviour->SetScript(&script);
            behaviour->AwakeFromLoad(kAwakeCreatedByCode);
            return *behaviour;
        }

        // A script component without game object.
        MonoBehaviour& Loose(const char* className, bool persistent)
        {
            // With no game object to own it, the behaviour needs its own list for teardown. The
            // persistent flag is set before the class is bound and woken, because it can decide
            // whether the script's callbacks run.
            MonoBehaviour* behaviour =
                static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
            looseObjects.push_back(behaviour->GetInstanceID());
            behaviour->SetIsPersistent(persistent);
            behaviour->SetClass(GameClass("", className));
            behaviour->AwakeFromLoad(kAwakeCreatedByCode);
            return *behaviour;
        }

        // Delayed calls come first, then fixed, normal and late updates, which gives the order the
        // expected strings show. Just the calls due at frame start are asked for; a test that
        // needs those of kDelayedRunInFrame updates the manager itself.
        void Frame()
        {
            delayed->Update(DelayedCallManager::kDelayedRunAtFrameStart);
            GetFixedBehaviourManager()->Update();
            GetBehaviourManager()->Update();
            GetLateBehaviourManager()->Update();
        }

        // The calls the scripts logged since the last look.
        static std::string Calls()
        {
            ScriptingInvocation take(GameClass("", "LifecycleLog"), "Take");
            MonoObject* result = take.Invoke();
            return result != nullptr ? scripting_cpp_string_for(reinterpret_cast<MonoString*>(result)) : std::string("<none>");
        }

        // Declared ahead of scope, so the folder is built before it and destroyed after it.
        DataFolder folder;
        ManagerScope scope;
        // The manager that was in the context before the test, put back by the destructor.
        Object* savedDelayed;
        DelayedCallManager* delayed;
        // IDs instead of pointers, because a test may destroy an object early: a stale ID looks up
        // as null, while a stale pointer would dangle.
        std::vector<int> gameObjects;
        std::vector<int> looseObjects;
        std::vector<int> scripts;
    };
}

namespace
{
    // The hooks are plain functions with no object behind them, so their record has to be a
    // global.
    std::string gFilterEvents;

    void RecordFilterAdded(MonoBehaviour& behaviour, bool transformsToLDR, bool opaque)
    {
        // The separator is worked out before the append, so the first entry gets none. An opaque
        // effect followed by an LDR one gives "add OpaqueImageEffect opaque, add LDRImageEffect
        // ldr".
        gFilterEvents += (gFilterEvents.empty() ? "" : ", ") + std::string("add ") + behaviour.GetScriptClassName() +
                         (transformsToLDR ? " ldr" : "") + (opaque ? " opaque" : "");
    }

    void RecordFilterRemoved(MonoBehaviour& behaviour)
    {
        gFilterEvents += (gFilterEvents.empty() ? "" : ", ") + std::string("remove ") + behaviour.GetScriptClassName();
    }

    // The camera's registration, recorded instead.
    struct FilterHooksScope
    {
        // Member initialisers run before this body, so the recording hooks are already in place
        // when the record is cleared. Create the scope before adding scripts, since filters join
        // while a script is being added.
        FilterHooksScope() { gFilterEvents.clear(); }

        static MonoBehaviourImageFilterHooks RecordingFilters()
        {
            MonoBehaviourImageFilterHooks hooks;
            hooks.add = &RecordFilterAdded;
            hooks.remove = &RecordFilterRemoved;
            return hooks;
        }
        ScopedHook<MonoBehaviourImageFilterHooks> recordingFilters{gMonoBehaviourImageFilterHooks, RecordingFilters()};
    };
}

SUITE(MonoBehaviourTests)
{
    TEST_FIXTURE(SceneFixture, ImageFilter_JoinsWithItsAttributesWhileEnabled_FirstCallRunsStart)
    {
        FilterHooksScope hooks;
        Norvo::GameObject& gameObject = Make("Effects");
        MonoBehaviour& opaque = AddScript(gameObject, "OpaqueImageEffect");
        AddScript(gameObject, "LDRImageEffect");
        // Adds no entry to the record below, which shows that a script without an image effect
        // does not join.
        AddScript(gameObject, "FullLifecycle");
        CHECK_EQUAL("add OpaqueImageEffect opaque, add LDRImageEffect ldr", gFilterEvents);
        Calls();

        // No frame has run, so Start is still due and the filter call has to run it first. The
        // second call shows that it is not repeated. The two null arguments appear in the log as
        // "null null".
        MonoBehaviour::RenderImageFilter(&opaque, nullptr, nullptr);
        CHECK_EQUAL("Start OnRenderImage null null", Calls());
        MonoBehaviour::RenderImageFilter(&opaque, nullptr, nullptr);
        CHECK_EQUAL("OnRenderImage null null", Calls());

        gFilterEvents.clear();
        // Disabling alone takes the filter out; no frame or destruction is needed.
        opaque.SetEnabled(false);
        CHECK_EQUAL("remove OpaqueImageEffect", gFilterEvents);
    }

    TEST_FIXTURE(SceneFixture, Lifecycle_EnabledOnActiveObject_RunsInOrderEveryFrame)
    {
        Norvo::GameObject& gameObject = Make("Player");
        MonoBehaviour& behaviour = AddScript(gameObject, "FullLifecycle");
        // Both calls happen while the script is being added. Start waits for the first frame,
        // where it comes ahead of FixedUpdate.
        CHECK_EQUAL("Awake OnEnable", Calls());
        Frame();
        CHECK_EQUAL("Start FixedUpdate Update LateUpdate", Calls());
        Frame();
        CHECK_EQUAL("FixedUpdate Update LateUpdate", Calls());
        behaviour.SetEnabled(false);
        // The disabled behaviour gets nothing from this frame; the OnDisable in the log comes from
        // SetEnabled.
        Frame();
        CHECK_EQUAL("OnDisable", Calls());
        behaviour.SetEnabled(true);
        Frame();
        // Start is missing because it already ran; enabling again does not bring it back.
        CHECK_EQUAL("OnEnable FixedUpdate Update LateUpdate", Calls());
        // The test destroys the object itself, so the fixture must not be left holding its ID.
        gameObjects.clear();
        DestroyObjectHighLevel(&gameObject);
        CHECK_EQUAL("OnDisable OnDestroy", Calls());
    }

    TEST_FIXTURE(SceneFixture, Lifecycle_ThrowInAwake_DisablesAndNeverStarts)
    {
        // Announced before the script is added, because Awake runs, and throws, inside AddScript.
        ExpectLogMessageTriggeredByTest(LogType_Log, "InvalidOperationException: awake failed");
        MonoBehaviour& behaviour = AddScript(Make("Thrower"), "ThrowInAwake");
        CHECK(!behaviour.GetEnabled());
        Frame();
        Frame();
        // The exception switches the behaviour off, which logs OnDisable once. The two frames add
        // nothing more.
        CHECK_EQUAL("Awake OnDisable", Calls());
    }

    TEST_FIXTURE(SceneFixture, Lifecycle_DisabledOnActiveObject_AwakesOnlyUntilEnabled)
    {
        MonoBehaviour& behaviour = AddScript(Make("Disabled"), "FullLifecycle", false);
        Frame();
        // A disabled behaviour on an active object is still woken. OnEnable waits for SetEnabled,
        // and Start for the frame after that.
        CHECK_EQUAL("Awake", Calls());
        behaviour.SetEnabled(true);
        Frame();
        CHECK_EQUAL("OnEnable Start FixedUpdate Update LateUpdate", Calls());
    }

    TEST_FIXTURE(SceneFixture, Lifecycle_InactiveObject_NothingUntilActivation)
    {
        Norvo::GameObject& gameObject = Make("Inactive", false);
        AddScript(gameObject, "FullLifecycle");
        Frame();
        // Unlike the disabled case, an inactive game object holds back even Awake.
        CHECK_EQUAL("", Calls());
        gameObject.Activate();
        // Activation itself makes both calls, before another frame runs; Start is again left to
        // the frame.
        CHECK_EQUAL("Awake OnEnable", Calls());
        Frame();
        CHECK_EQUAL("Start FixedUpdate Update LateUpdate", Calls());
    }

    TEST_FIXTURE(SceneFixture, Lifecycle_MainRunsBeforeStart_OnceOnly)
    {
        AddScript(Make("Main"), "MainThenStart");
        Frame();
        Frame();
        // Two frames run but each name appears once, so neither call is repeated.
        CHECK_EQUAL("Main Start", Calls());
    }

    TEST_FIXTURE(SceneFixture, Lifecycle_UpdatesFollowTheScriptsExecutionOrder)
    {
        Norvo::GameObject& gameObject = Make("Ordered");
        // The script with order 10 is added before the one with order -10. "First Second" can
        // therefore come only from sorting by execution order, lowest first, and not from the
        // order of adding.
        AddScriptAsset(gameObject, Script("SecondInOrder", 10));
        MonoBehaviour& first = AddScriptAsset(gameObject, Script("FirstInOrder", -10));
        CHECK_EQUAL(std::string("FirstInOrder"), first.GetScriptClassName());
        Frame();
        CHECK_EQUAL("First Second", Calls());
    }

    // A frame's calls go through the method's own entry where its shape
    // allows one; every other shape keeps the general invocation.
    TEST_FIXTURE(SceneFixture, Lifecycle_UpdateOfEachShape_RunsEveryFrame)
    {
        // Pairs a class with the text its Update logs in one frame. EmptyUpdate logs nothing, so
        // its row shows just that the frame passes without stray calls.
        struct Case
        {
            const char* className;
            const char* calls;
        };
        const Case cases[] = {
            {"UpdateReturnsNumber", "Number"},
            {"UpdateReturnsVector", "Vector"},
            {"GenericUpdate", "Generic Int32"},
            {"OverriddenUpdate", "Override OverriddenUpdate"},
            {"EmptyUpdate", ""},
        };
        for (const Case& c : cases)
        {
            Norvo::GameObject& gameObject = Make(c.className);
            AddScript(gameObject, c.className);
            Frame();
            CHECK_EQUAL(c.calls, Calls());
            // The same result is wanted from a second frame, so a call that works once and then
            // fails is caught.
            Frame();
            CHECK_EQUAL(c.calls, Calls());
            // The object is removed before the next row, so that its script cannot add to the next
            // row's log.
            gameObjects.clear();
            DestroyObjectHighLevel(&gameObject);
        }
    }

    TEST_FIXTURE(SceneFixture, Lifecycle_ThrowInUpdate_LogsEachFrameAndTheNextScriptStillRuns)
    {
        Norvo::GameObject& gameObject = Make("Thrower");
        // Order -10 puts the throwing script ahead of the one with order 10. Seeing "Second" in
        // the log therefore proves that the exception did not end the round of updates.
        AddScriptAsset(gameObject, Script("ThrowInUpdate", -10));
        AddScriptAsset(gameObject, Script("SecondInOrder", 10));
        for (int frame = 0; frame < 2; ++frame)
        {
            // Stated inside the loop because the exception is logged once per frame, and the
            // second frame has to report it as well.
            ExpectLogMessageTriggeredByTest(LogType_Log, "InvalidOperationException: update failed");
            Frame();
            CHECK_EQUAL("Throw Second", Calls());
        }
    }

    TEST_FIXTURE(SceneFixture, AddComponent_ThroughTheObjectModel_AddsRequirementsThenBindsAndWakes)
    {
        // Adding a script through the object model depends on this seam, so the test stops here
        // without it.
        REQUIRE CHECK(GetScriptingClassSeam() != nullptr);
        MonoClass* klass = GameClass("", "NeedsCamera");
        std::vector<MonoClass*> required = scriptingclasses::RequiredComponentsOf(klass);
        REQUIRE CHECK_EQUAL(1u, required.size());
        CHECK_EQUAL(std::string("Camera"), scriptingclasses::GetClassName(required[0]));

        Norvo::GameObject& gameObject = Make("Added");
        std::string error;
        // Takes the whole path in one call: required components, binding of the class and wake-up.
        // That is why Awake is already in the log below although no frame has run.
        Norvo::Component* added = AddComponent(gameObject, MonoBehaviour::kClassID, klass, &error);
        REQUIRE CHECK(added != nullptr);
        CHECK_EQUAL("", error);
        CHECK(gameObject.QueryComponentImplementation(20) != nullptr);
        CHECK_EQUAL(klass, scriptingclasses::GetBehaviourClass(*added));
        CHECK_EQUAL("NeedsCamera.Awake", Calls());

        std::string message;
        bool isNull = false;
        // Shows that nothing was pending beforehand, so the exception taken below must come from
        // the raise in between. That raise returns to its caller and leaves the exception to be
        // collected, with its text and the flag that marks it as a null exception.
        CHECK(!Scripting::TakePendingEngineException(message, isNull));
        scriptingclasses::RaiseNullException("gone");
        CHECK(Scripting::TakePendingEngineException(message, isNull));
        CHECK_EQUAL("gone", message);
        CHECK(isNull);
    }

    TEST_FIXTURE(SceneFixture, FindObjectsOfType_ActiveSceneMode_KeepsScriptableObjectsAndActiveBehaviours)
    {
        // All three objects are native MonoBehaviours; they differ in having an active game
        // object, an inactive one, or none.
        MonoBehaviour& active = AddScript(Make("Active"), "FullLifecycle");
        MonoBehaviour& inactive = AddScript(Make("Inactive", false), "FullLifecycle");
        MonoBehaviour& asset = Loose("GameSettingsAsset", false);
        Calls();
        MonoImage* engine = GetEngineAssemblyImage();
        struct Case
        {
            const char* typeName;
            bool active, inactive, asset;
        };
        // The managed type decides the match: searching for MonoBehaviour leaves out the loose
        // asset, and searching for ScriptableObject finds it alone. The behaviour on the inactive
        // object turns up in neither search.
        const Case cases[] = {
            {"MonoBehaviour", true, false, false},
            {"ScriptableObject", false, false, true},
        };
        for (const Case& test : cases)
        {
            MonoObject* type = scripting_class_get_object(scripting_class_from_name(engine, "NorvoEngine", test.typeName));
            MonoArray* found = Scripting::FindObjectsOfType(type, Scripting::kFindActiveSceneObjects);
            REQUIRE CHECK(found != nullptr);
            std::vector<int> ids;
            // The array holds managed wrappers, so they are reduced to instance IDs to compare
            // with the native objects.
            for (uint32_t i = 0; i < scripting_array_length(found); ++i)
                ids.push_back(Scripting::GetInstanceIDFromScriptingWrapper(Scripting::GetScriptingArrayObjectElementNoRefImpl(found, i)));
            // Looks for one known object at a time, so other objects in the result do not disturb
            // the check.
            auto has = [&ids](MonoBehaviour& behaviour) { return std::find(ids.begin(), ids.end(), behaviour.GetInstanceID()) != ids.end(); };
            CHECK_EQUAL(test.active, has(active));
            CHECK_EQUAL(test.inactive, has(inactive));
            CHECK_EQUAL(test.asset, has(asset));
        }
    }

    TEST_FIXTURE(SceneFixture, Reload_RemovesAddedBehavioursFromTheirManagers)
    {
        MonoBehaviour& behaviour = AddScript(Make("Reloaded"), "FullLifecycle");
        Calls();
        dynamic_array<int> ids(kMemTempAlloc);
        ids.push_back(behaviour.GetInstanceID());
        // An ID of 0 names no object; the removal has to get past such an entry.
        ids.push_back(0);
        scope.Manager().RemoveBehavioursFromManager(ids);
        Frame();
        // The removal itself logs OnDisable. No update follows it, so the frame no longer reaches
        // the behaviour.
        CHECK_EQUAL("OnDisable", Calls());
        // Letting go of the managed instance must drop the script cache too, while the native
        // behaviour stays alive.
        behaviour.ReleaseMonoInstance();
        CHECK(behaviour.GetInstance() == nullptr);
        CHECK(behaviour.GetScriptCache() == nullptr);
    }

    TEST_FIXTURE(SceneFixture, Lifecycle_DestroyImmediateInOnDestroy_ReportsAndCallsOnce)
    {
        Norvo::GameObject& gameObject = Make("Destroyer");
        MonoBehaviour& behaviour = AddScript(gameObject, "DestroyInOnDestroy");
        // Has to be announced before the destruction, since the message comes out of the nested
        // call made in OnDestroy. That nested call must not bring a second OnDestroy.
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour");
        gameObjects.clear();
        DestroyObjectHighLevel(&behaviour);
        CHECK_EQUAL("OnDestroy", Calls());
    }

    TEST_FIXTURE(SceneFixture, Lifecycle_StateMachineBehaviour_PersistentUnsharedNeverRuns)
    {
        // The same class is made twice with only the persistent flag changed, so the flag alone
        // explains why the first stays silent and the second is woken.
        Loose("StateLifecycle", true);
        CHECK_EQUAL("", Calls());
        Loose("StateLifecycle", false);
        CHECK_EQUAL("StateAwake StateOnEnable", Calls());
    }

    TEST_FIXTURE(SceneFixture, Wrapper_OfScriptComponentIsItsInstance_NullWhenTheClassFailed)
    {
        Norvo::GameObject& gameObject = Make("Wrapped");
        MonoBehaviour& good = AddScript(gameObject, "FullLifecycle");
        Calls();
        CHECK(good.GetInstance() != nullptr);
        // The wrapper is the script instance itself, not a second managed object, so both must be
        // the same reference.
        CHECK_EQUAL(good.GetInstance(), Scripting::ScriptingWrapperFor(&good));
        CHECK_EQUAL(good.GetInstanceID(), Scripting::GetInstanceIDFromScriptingWrapper(good.GetInstance()));
        // The warning depends on play mode, so it is expected under the same condition.
        if (IsWorldPlaying())
            ExpectLogMessageTriggeredByTest(LogType_Warning, "The class named 'AbstractBehaviour' is abstract.");
        // An abstract class cannot be instantiated. The native behaviour still exists, but it has
        // no instance, and asking for its wrapper gives null instead of a substitute.
        MonoBehaviour& failed = AddScript(gameObject, "AbstractBehaviour");
        CHECK(failed.GetInstance() == nullptr);
        CHECK(Scripting::ScriptingWrapperFor(&failed) == nullptr);
    }

    TEST_FIXTURE(SceneFixture, Messages_ArgumentsOptionsAndMismatches)
    {
        Norvo::GameObject& gameObject = Make("Receiver");
        MonoBehaviour& behaviour = AddScript(gameObject, "CollisionWithoutParameter");
        // The receiving method takes no parameter, so the data behind the message need not be a
        // real collision; the address of an int will do.
        int collisionRecord = 0;
        MessageData collision;
        collision.SetData(&collisionRecord, kMessageParamCollision);
        gameObject.SendMessageAny(kEnterContact, collision);
        CHECK_EQUAL("OnCollisionEnter", Calls());

        // Option bit 4 reaches enabled behaviours only.
        behaviour.SetEnabled(false);
        MessageData none;
        // Both messages go to the disabled behaviour and only the quit message arrives, so the
        // restriction belongs to the message and not to the component. The first one gets through
        // once the behaviour is enabled again.
        gameObject.SendMessageAny(kAnimatorMove, none);
        gameObject.SendMessageAny(kPlayerQuit, none);
        CHECK_EQUAL("OnApplicationQuit", Calls());
        behaviour.SetEnabled(true);
        gameObject.SendMessageAny(kAnimatorMove, none);
        CHECK_EQUAL("OnAnimatorMove", Calls());
        // Masked on both sides, so other bits in the set do not affect the check.
        CHECK_EQUAL(0x2, behaviour.CalculateSupportedMessages() & 0x2);

        MonoBehaviour& typed = AddScript(gameObject, "GoodMessages");
        MessageData wrong;
        // A GameObject is offered where the handler expects a Collision; the mismatch must be
        // reported by name instead of reaching the method.
        wrong.type = kMessageParamScriptObject;
        wrong.scriptObject = Scripting::ScriptingWrapperFor(&gameObject);
        ExpectLogMessageTriggeredByTest(LogType_Error, "OnCollisionEnter couldn't be called because the expected parameter Collision doesn't match GameObject.");
        // Called directly on one behaviour, so the other script on the same game object does not
        // receive the mismatched message.
        MonoBehaviour::HandleNotifications(&typed, kEnterContact.messageID, wrong);
    }

    TEST_FIXTURE(SceneFixture, ModulesAbsent_NoGuiCallsAndNoAudioFilter)
    {
        Norvo::GameObject& gameObject = Make("Modules");
        MonoBehaviour& audio = AddScript(gameObject, "AudioFilterScript");
        MonoBehaviour& plain = AddScript(gameObject, "FullLifecycle");
        Calls();
        // Having the callback is a property of the script and is reported even though no DSP can
        // be made for it below.
        CHECK(audio.HaveAudioCallback());
        CHECK(!plain.HaveAudioCallback());
        CHECK(audio.GetOrCreateDSP() == nullptr);
        CHECK(plain.GetOrCreateDSP() == nullptr);
        CHECK(audio.GetDSP() == nullptr);

        // Starts before the script is added, because the message is logged during the adding. The
        // search accepts other text around it.
        logtest::LogCapture capture;
        AddScript(gameObject, "GuiScript");
        CHECK(capture.Text().find("OnGUI function detected on MonoBehaviour, but not called, because IMGUI module is stripped.") !=
              std::string::npos);
    }

    TEST_FIXTURE(SceneFixture, SendMessage_StopsWhenTheHandlerDestroysItsGameObject)
    {
        Norvo::GameObject& gameObject = Make("Doomed");
        AddScript(gameObject, "SelfDestroyingReceiver");
        AddScript(gameObject, "TextReceiver");
        gameObjects.clear();
        // The first script handles the message, so the result is true. It destroys the game object
        // while doing so, and the second receiver is skipped. The local reference is dead after
        // this call.
        CHECK(Scripting::SendScriptingMessage(gameObject, "Ping", nullptr));
        CHECK_EQUAL("Ping SelfDestroying", Calls());
    }

    TEST_FIXTURE(SceneFixture, Broadcast_VisitsTheTreeDepthFirst_InactiveReceiveNothing)
    {
        Norvo::GameObject& root = Make("Root");
        Norvo::GameObject& inactiveChild = Make("InactiveChild", false, &root);
        // Active itself but below an inactive parent, so it must receive nothing.
        Norvo::GameObject& grandchild = Make("Grandchild", true, &inactiveChild);
        Norvo::GameObject& activeChild = Make("ActiveChild", true, &root);
        AddScript(root, "TextReceiver");
        AddScript(inactiveChild, "TextReceiver");
        AddScript(grandchild, "TextReceiver");
        AddScript(activeChild, "TextReceiver");
        CHECK(Scripting::BroadcastScriptingMessage(root, "Ping", nullptr));
        // Four objects carry the receiver and two answer: the root and its active child. The log
        // text does not name the object, so the count is the evidence.
        CHECK_EQUAL("Ping TextReceiver Ping TextReceiver", Calls());
        // Sent from the child, it reaches that child and then the root, which again makes two
        // answers.
        CHECK(Scripting::SendScriptingMessageUpwards(activeChild, "Ping", nullptr));
        CHECK_EQUAL("Ping TextReceiver Ping TextReceiver", Calls());
        // False means that nobody took the message, whether because the target is inactive, as
        // here, or because no script has such a method, as in the next line.
        CHECK(!Scripting::SendScriptingMessage(inactiveChild, "Ping", nullptr));
        CHECK(!Scripting::SendScriptingMessage(root, "Nothing", nullptr));
    }

    TEST_FIXTURE(SceneFixture, DestroyFromScripting_DelayZeroDisablesObjectAndDirectChildrenOnly)
    {
        Norvo::GameObject& root = Make("Root");
        Norvo::GameObject& child = Make("Child", true, &root);
        Norvo::GameObject& grandchild = Make("Grandchild", true, &child);
        MonoBehaviour& rootScript = AddScript(root, "FirstInOrder");
        MonoBehaviour& childScript = AddScript(child, "FirstInOrder");
        MonoBehaviour& grandchildScript = AddScript(grandchild, "FirstInOrder");
        // Kept as a number because the reference cannot be used once the object is destroyed.
        const int rootID = root.GetInstanceID();
        const bool wasPlaying = IsWorldPlaying();
        // Outside play mode the call reports an error instead, which the end of this test checks.
        SetIsWorldPlaying(true);
        Scripting::DestroyObjectFromScripting(PPtr<Object>(&root), 0.0f);
        SetIsWorldPlaying(false);
        // Disabling happens at once and goes one level down: root and child are switched off, the
        // grandchild stays enabled. The object itself still exists until the delayed call runs.
        CHECK(!rootScript.GetEnabled());
        CHECK(!childScript.GetEnabled());
        CHECK(grandchildScript.GetEnabled());
        CHECK(Object::IDToPointer(rootID) != nullptr);
        // Runs the queued destruction. Frame() would not do it, since it asks for the frame-start
        // calls alone.
        delayed->Update(DelayedCallManager::kDelayedRunInFrame);
        CHECK(Object::IDToPointer(rootID) == nullptr);

        ExpectLogMessageTriggeredByTest(LogType_Error, "Destroy may not be called from edit mode!");
        Scripting::DestroyObjectFromScripting(PPtr<Object>(&Make("Kept")), 0.0f);
        // The play flag is shared by the whole process, so the value found at the start is put
        // back for later tests.
        SetIsWorldPlaying(wasPlaying);
    }

    TEST_FIXTURE(SceneFixture, ScriptableObjects_CreatedByNameTypeOrConstructor)
    {
        // An unknown name gives an error in the log and a null result.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Instance of Nope couldn't be created because there is no script with that name.");
        CHECK(Scripting::CreateScriptableObject("Nope") == nullptr);

        MonoClass* assetClass = GameClass("", "GameSettingsAsset");
        MonoObject* byType = Scripting::CreateScriptableObjectWithType(scripting_class_get_object(assetClass), true);
        REQUIRE CHECK(byType != nullptr);
        // Listed by hand, because the object was made outside the fixture's helpers and has no
        // game object to go with.
        looseObjects.push_back(Scripting::GetInstanceIDFromScriptingWrapper(byType));
        CHECK_EQUAL(MonoBehaviour::kClassID, NativeOf(byType)->GetClassID());

        // Allocates without running a constructor, so the engine's part of "new" can be called
        // separately below. The warning is expected because this way goes around CreateInstance.
        MonoObject* constructed = scripting_object_new(assetClass);
        ExpectLogMessageTriggeredByTest(LogType_Warning,
                                        "GameSettingsAsset must be instantiated using the ScriptableObject.CreateInstance method instead of new GameSettingsAsset.");
        Scripting::CreateEngineScriptableObject(constructed);
        const int id = Scripting::GetInstanceIDFromScriptingWrapper(constructed);
        CHECK(id != 0);
        looseObjects.push_back(id);
        MonoBehaviour* native = static_cast<MonoBehaviour*>(NativeOf(constructed));
        REQUIRE CHECK(native != nullptr);
        // The link must hold in both directions: the wrapper leads to the native object, and that
        // object names the wrapper as its instance.
        CHECK_EQUAL(constructed, native->GetInstance());
        CHECK_EQUAL(1, native->GetScriptType());
        // Bound once: a second call leaves it alone.
        Scripting::CreateEngineScriptableObject(constructed);
        CHECK_EQUAL(id, Scripting::GetInstanceIDFromScriptingWrapper(constructed));
    }

    TEST_FIXTURE(SceneFixture, ProfiledFrame_NamesTheObjectWhoseUpdateRan)
    {
        Norvo::GameObject& first = Make("First");
        Norvo::GameObject& second = Make("Second");
        MonoBehaviour& firstBehaviour = AddScript(first, "FullLifecycle");
        MonoBehaviour& secondBehaviour = AddScript(second, "FullLifecycle");
        // An unrecorded frame first, so that Start is done with and the recorded frame holds
        // ordinary updates.
        Frame();
        Calls();

        NorvoProfiler& profiler = NorvoProfiler::Get();
        profiler.ResetForTests();
        profiler.SetModeFlags(kModeEnabled | kModePlaying);
        // Opened by hand because Frame() updates the managers but does not tell the profiler that
        // a frame began.
        NorvoProfiler::StartNewFrame(kModePlaying);
        Frame();
        const NorvoProfilerPerThread& recorder = *NorvoProfilerPerThread::GetCurrent();
        std::vector<int> updated;
        for (const ProfilerData::InstanceID& named : recorder.GetInstanceIDs())
        {
            // Checked before it is used as an index just below; the test stops if the entry points
            // past the recorded samples.
            REQUIRE CHECK(named.sampleIndex < recorder.GetSampleCount());
            const ProfilerInformation* marker = recorder.GetSamples()[named.sampleIndex].information;
            // Instance IDs may belong to other samples too, and a sample may have no marker. Only
            // those of the Update method are collected.
            if (marker != nullptr && std::string(marker->name) == "FullLifecycle.Update()")
                updated.push_back(named.instanceID);
        }
        // The wanted IDs are already copied out, so the profiler can be reset before the
        // comparison.
        profiler.ResetForTests();
        Calls();
        // Both lists are sorted because the order of the two updates is not what is tested.
        // Comparing whole lists also fails on a missing, extra or repeated ID.
        std::sort(updated.begin(), updated.end());
        std::vector<int> expected = {firstBehaviour.GetInstanceID(), secondBehaviour.GetInstanceID()};
        std::sort(expected.begin(), expected.end());
        CHECK(expected == updated);
    }
}

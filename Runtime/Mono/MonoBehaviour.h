#pragma once
// The component that hosts one instance of a managed script class; also the
// native object behind every managed scriptable object (no game object,
// script type 1 or 2). The managed instance is the object's cached wrapper.
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <string>

class ScriptingInvocation;
struct ObjectGUIState;
class AudioCustomFilter;

class MonoBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(MonoBehaviour, Behaviour, kMonoBehaviourClassID)
    DECLARE_OBJECT_SERIALIZE()
public:
    MonoBehaviour(MemLabelId label, ObjectCreationMode mode);
    ~MonoBehaviour() override;
    static void InitializeClass();
    static void CleanupClass();

    // Binding.
    void SetScript(const PPtr<MonoScript>& script, MonoObject* instance = nullptr);
    void SetClass(MonoClass* klass, MonoObject* instance = nullptr);
    void SetScriptingDataFrom(MonoBehaviour& other);
    void RebuildMonoInstance();
    void RebuildMonoInstance(MonoClass* klass, MonoObject* instance, MonoScript* script);
    void RebuildMonoInstanceFromScriptChange(MonoClass* klass, MonoObject* instance);
    void SetupScriptingCache(MonoClass* klass, MonoScript* script);
    // Loading: the stored script reference and a new instance of its class
    // (none without a script), before the fields are read.
    void RebuildMonoInstanceForLoad(int scriptInstanceID, MonoScript* script);
    void ReleaseMonoInstance();
    void ReleaseScriptCache();

    PPtr<MonoScript> GetScript() const { return m_Script; }
    MonoObject* GetInstance() const { return GetCachedScriptingObject(); }
    // The managed instance still points at this object.
    bool IsInstanceValid() const;
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    MonoClass* GetClass() const { return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr; }
    int GetScriptType() const { return m_ScriptCache != nullptr ? int(m_ScriptCache->scriptType) : -1; }
    const ScriptingMethodMono* GetMethods() const { return m_Methods; }
    // Null when the slot is empty or there is no table.
    bool HasMethod(int slot) const { return m_Methods != nullptr && !m_Methods[slot].IsNull(); }
    std::string GetScriptClassName() const;
    std::string GetScriptFullClassName() const;

    const char* GetName() const override;
    void SetName(const char* name) override;

    bool IsScriptableObject() const;
    bool IsStateMachineBehaviour() const;
    bool IsSharedBetweenAnimators() const;
    bool IsPersistentStateMachineBehaviour() const;
    bool ShouldRunBehaviour() const;
    bool ShouldRunScriptableObject() const;
    bool GetDidAwake() const { return m_DidAwake; }
    bool GetDidStart() const { return m_DidStart; }
    bool IsDestroying() const { return m_IsDestroying; }

    // Lifecycle.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void Deactivate(Norvo::DeactivateOperation operation) override;
    void WillDestroyComponent() override;
    void MainThreadCleanup() override;
    void SmartReset() override;
    bool WillUnloadScriptableObject();
    void Update() override { CallUpdateMethod(kUpdate); }
    void LateUpdate() override { CallUpdateMethod(kLateUpdate); }
    void FixedUpdate() override { CallUpdateMethod(kFixedUpdate); }
    void CallUpdateMethod(int slot);
    void RemoveNodesFromLists();
    // Main, then Start, once per behaviour; false when a call destroyed the
    // behaviour, which must then not be touched.
    bool CallStartIfDue();
    // A script may destroy its own object in a call (DestroyImmediate of its
    // game object in Awake, say): only this tells it, from the behaviour's
    // address and its instance ID taken before the call, without touching it.
    static bool OutlivedCall(const MonoBehaviour* behaviour, int instanceID);
    static void DelayedStartCall(Object* object, void* userData);

    // Messages and engine callbacks.
    static void HandleNotifications(void* receiver, int messageID, MessageData& data);
    static bool CanHandleNotifications(void* receiver, int messageID, MessageData& data);
    int CalculateSupportedMessages() override;
    ScriptingMethodMono FindMethod(const char* name) const;
    bool CallMethodInactive(const ScriptingMethodMono& method);
    bool CallMethodInactive(const char* name);
    void InvokeOnRenderObject();
    // The image-filter callback: "OnRenderImage" with the two textures.
    static void RenderImageFilter(Object* component, Object* source, Object* destination);

    // Coroutines. The first step runs inside the starting call; the record
    // comes back only while the coroutine still runs.
    Coroutine* CreateCoroutine(MonoObject* enumerator, const ScriptingMethodMono& method);
    Coroutine* StartCoroutine(const char* name, MonoObject* value);
    // As above, wrapped in a new managed Coroutine (or null).
    MonoObject* StartCoroutineManaged(const char* name, MonoObject* value);
    MonoObject* StartCoroutineManaged2(MonoObject* enumerator);
    // Starts a coroutine when the method returns an enumerator.
    Coroutine* HandleCoroutineReturnValue(const ScriptingMethodMono& method, MonoObject* returnValue);
    // Calls the method with value as its argument where it takes one, and
    // runs a returned enumerator as a coroutine; exceptions are logged.
    Coroutine* InvokeMethodOrCoroutineChecked(const ScriptingMethodMono& method, MonoObject* value);
    // The call alone; the result, and the exception handed back.
    MonoObject* InvokeMethodOrCoroutineChecked(const ScriptingMethodMono& method, MonoObject* value, MonoException** exception);
    void StopCoroutine(const char* name);
    void StopCoroutineFromEnumeratorManaged(MonoObject* enumerator);
    void StopCoroutineManaged(Coroutine* coroutine);
    void StopAllCoroutines();
    int GetActiveCoroutineCount() const;
    // Each running coroutine's managed enumerator, in start order.
    void VisitCoroutineEnumerators(void (*visit)(MonoObject* enumerator, void* userData), void* userData);

    void SetUseGUILayout(bool use) { m_UseGUILayout = use; }
    bool GetUseGUILayout() const { return m_UseGUILayout; }
    // One OnGUI call through the GUI module; false without a script
    // instance, an OnGUI method or the module.
    virtual bool DoGUI(int layoutType, int skinMode, int display);
    // Created empty on first use; null while no GUI module made the hooks.
    ObjectGUIState* GetObjectGUIState();
    // Bit n set: the behaviour's OnGUI receives display n's events.
    int GetGUITargetDisplayMask() const { return m_GUITargetDisplay; }
    ListNode<MonoBehaviour>& GetGUINode() { return m_GUINode; }
    bool HaveAudioCallback() const;
    // Null while no audio module is registered.
    void* GetOrCreateDSP();
    void* GetDSP() const;
    void SetByPassOnDSP(bool bypass);
    // The script filter made by GetOrCreateDSP; null before.
    AudioCustomFilter* GetAudioCustomFilter() const { return m_AudioCustomFilter; }

    ListNode<Behaviour>& GetUpdateNode() { return m_UpdateNode; }

private:
    bool IsGameObjectActiveHere() const;
    MonoScript* ResolveScript() const;
    void DoScriptRebuildWarning();
    // Once, when the behaviour awakes without a script instance.
    void ReportMissingScript();
    // Guarded: logged and kept; true when no exception was raised.
    bool CallMethodGuarded(int slot);
    void CallMethodPlain(int slot);
    void AddBehaviourCallbacksToManagers();
    void AddExternalDependencyCallbacksToManagers();
    void CreateInstance(MonoClass* klass);
    void StopActiveCoroutine(Coroutine& coroutine);
    MonoObject* WrapCoroutine(Coroutine* coroutine);
    // Whether an argument fits the single parameter; the call falls back to
    // reflection when none does.
    bool AddCoroutineArgument(ScriptingInvocation& invocation, MonoType* parameterType, MonoObject* value, MonoObject*& boxed);

    PPtr<MonoScript> m_Script;
    NorvoStr m_Name;
    MonoScriptCache* m_ScriptCache;
    const ScriptingMethodMono* m_Methods;
    ListNode<Behaviour> m_UpdateNode;
    ListNode<Behaviour> m_FixedUpdateNode;
    ListNode<Behaviour> m_LateUpdateNode;
    ListNode<MonoBehaviour> m_GUINode;
    ListNode<MonoBehaviour> m_OnRenderObjectNode;
    ObjectGUIState* m_GUIState;
    int m_GUITargetDisplay;
    bool m_DidAwake;
    bool m_DidStart;
    bool m_UseGUILayout;
    bool m_IsDestroying;
    bool m_MissingScriptReported;
    AudioCustomFilter* m_AudioCustomFilter;
    List<ListNode<Coroutine> > m_ActiveCoroutines;
};

// How a behaviour's "OnRenderImage" joins and leaves the image-filter chain
// of the camera on its game object; the camera library installs it. Absent,
// nothing is registered.
struct MonoBehaviourImageFilterHooks
{
    void (*add)(MonoBehaviour& behaviour, bool transformsToLDR, bool opaque) = nullptr;
    void (*remove)(MonoBehaviour& behaviour) = nullptr;
};
extern HookSlot<MonoBehaviourImageFilterHooks> gMonoBehaviourImageFilterHooks;

// How a behaviour's "OnRenderObject" joins the list the render manager
// calls after each camera's render; the camera library installs it. Absent,
// the message is never sent.
typedef void (*MonoBehaviourRenderObjectAdder)(ListNode<MonoBehaviour>& node);
extern HookSlot<MonoBehaviourRenderObjectAdder> gMonoBehaviourRenderObjectHook;

// How a behaviour makes and frees its GUI control-ID state; the GUI module
// installs it.
struct MonoBehaviourGUIStateHooks
{
    ObjectGUIState* (*create)() = nullptr;
    void (*destroy)(ObjectGUIState* state) = nullptr;
};
extern HookSlot<MonoBehaviourGUIStateHooks> gMonoBehaviourGUIStateHooks;

// Reset, SmartReset, then (awake) AwakeFromLoad with mode 4.
void ResetAndApplyDefaultReferencesOnNewMonoBehaviour(MonoBehaviour& behaviour, bool awake);
// Nested script constructors running on this thread.
int GetMonoBehaviourInConstructor();

void RegisterClass_MonoBehaviour();

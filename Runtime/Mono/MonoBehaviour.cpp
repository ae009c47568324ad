/*
 * Ties a native behaviour to a managed script object and runs the script's callbacks through it.
 * Binding a script releases the old instance, retains a script cache, points m_Methods into that
 * cache and then connects or creates the managed object. From there AwakeFromLoad and AddToManager
 * run the awake and enable callbacks, list nodes carry the per-frame ones, and RemoveFromManager,
 * WillDestroyComponent and MainThreadCleanup take it all down again. Start is queued as a delayed
 * call, but the update and GUI paths also run it first if it is still due. Script code may destroy
 * the behaviour during a call, so many callers recheck the object or its instance before touching
 * members again.
 */
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Interfaces/IIMGUI.h"
#include "Runtime/Mono/MonoBehaviourTransferHooks.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptManager.h"
#include "Runtime/Mono/ScriptDomainAllocationRoot.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Profiler/MonoProfilerSamples.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

using namespace ScriptingMethodFiltering;

namespace
{
    // Depth of script constructors running on this thread. A counter rather than a flag, because a
    // constructor may itself cause another behaviour to be built, and the inner one's end must not
    // clear the outer one's state.
    thread_local int s_MonoBehaviourInConstructorCounter = 0;
    // Read only: the argument list of every parameterless plain call.
    ScriptingArguments s_NoArguments;

    const int kDelayedStartMode = DelayedCallManager::kDelayedRunInFixedStep | DelayedCallManager::kDelayedRunInFrame |
                                  DelayedCallManager::kDelayedRunAtFrameStart;
    // Tested by AwakeFromLoad to decide whether kOnDidApplyAnimationProperties is due.
    const AwakeFromLoadMode kAnimationAwakeBit = AwakeFromLoadMode(0x10);
    // Has no bit in common with kAnimationAwakeBit (4 & 0x10 is 0), so awaking a new object does
    // not raise the animation callback.
    const AwakeFromLoadMode kDefaultNewObjectAwake = AwakeFromLoadMode(4);

    // Tries the objects in memory first and goes to the persistent manager only when the ID is not
    // there, so a call may load. ID 0 gives null without any lookup, and so does an ID that
    // belongs to an object of another class.
    MonoScript* ScriptFromID(int instanceID)
    {
        if (instanceID == 0)
            return nullptr;
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr)
            object = ReadObjectFromPersistentManager(instanceID);
        return object != nullptr && object->GetClassID() == MonoScript::kClassID ? static_cast<MonoScript*>(object) : nullptr;
    }
}

// Supplies the create and destroy functions for GUI state. Either may be null, so
// GetObjectGUIState and the destructor test the one they need before calling it.
constinit HookSlot<MonoBehaviourGUIStateHooks> gMonoBehaviourGUIStateHooks;

// Answers for the calling thread only; above zero means a script constructor is on its stack.
int GetMonoBehaviourInConstructor()
{
    return s_MonoBehaviourInConstructorCounter;
}

// Each list node is given this behaviour, so a manager walking its list can get from node to
// owner. Nothing is bound yet: cache and methods stay null until a script is set or loaded.
MonoBehaviour::MonoBehaviour(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_ScriptCache(nullptr), m_Methods(nullptr), m_UpdateNode(this), m_FixedUpdateNode(this),
      m_LateUpdateNode(this), m_GUINode(this), m_OnRenderObjectNode(this), m_GUIState(nullptr), m_GUITargetDisplay(1),
      m_DidAwake(false), m_DidStart(false), m_UseGUILayout(true), m_IsDestroying(false), m_MissingScriptReported(false),
      m_AudioCustomFilter(nullptr)
{
}

MonoBehaviour::~MonoBehaviour()
{
    // A behaviour destroyed without its main-thread clean-up still lets go
    // of its cache, and its coroutines of their owner.
    while (!m_ActiveCoroutines.empty())
    {
        // The node has to leave the list in each pass, or the loop would see the same front entry
        // forever. The coroutine itself is not deleted here; it only loses its back pointer.
        Coroutine& coroutine = *m_ActiveCoroutines.front().GetData();
        coroutine.m_ListNode.RemoveFromList();
        coroutine.m_Behaviour = nullptr;
    }
    // State made by the create hook goes back through the matching destroy hook.
    const auto destroyGUIState = gMonoBehaviourGUIStateHooks.Get().destroy;
    if (m_GUIState != nullptr && destroyGUIState != nullptr)
        destroyGUIState(m_GUIState);
    m_GUIState = nullptr;
    ReleaseScriptCache();
}

// Creates the state on first use and keeps it for later calls. Returns null while there is neither
// a state nor a create hook, which DoGUI treats as nothing to draw.
ObjectGUIState* MonoBehaviour::GetObjectGUIState()
{
    const auto createGUIState = gMonoBehaviourGUIStateHooks.Get().create;
    if (m_GUIState == nullptr && createGUIState != nullptr)
        m_GUIState = createGUIState();
    return m_GUIState;
}

// Returns false when the GUI call was not made: no GUI module, no instance, no GUI method, no
// state, or a start that destroyed the behaviour or its instance. Otherwise the result is the
// module's own.
bool MonoBehaviour::DoGUI(int layoutType, int skinMode, int display)
{
    IIMGUI* gui = GetIIMGUI();
    if (gui == nullptr || GetInstance() == nullptr || !HasMethod(kGUI))
        return false;
    // A behaviour enabled during the GUI pass is called before the frame's
    // delayed starts reach it.
    if (!CallStartIfDue() || !IsInstanceValid())
        return false;
    ObjectGUIState* state = GetObjectGUIState();
    if (state == nullptr)
        return false;
    return gui->MonoBehaviourDoGUI(display, *state, layoutType, skinMode, m_Methods[kGUI], PPtr<MonoBehaviour>(this));
}

void MonoBehaviour::RegisterClass()
{
    // The base class must be known before the derived one is registered; the test avoids
    // registering it twice when another class has already done so.
    if (Object::ClassIDToRTTI(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClass();
    RegisterObjectClass<MonoBehaviour>(kClassSealed);
}

void MonoBehaviour::InitializeClass()
{
    Norvo::GameObject::RegisterAllMessagesHandler(kClassID, &HandleNotifications, &CanHandleNotifications);
    RegisterAllowNameConversion("GUISkin", "customStyles", "m_CustomStyles");
    RegisterAllowNameConversion("MonoBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
    // Stays installed until CleanupClass puts null in its place, so the delayed call passes can
    // release queued coroutines in between.
    gDelayedCallPassHook.Install(&ReleaseQueuedCoroutines);
}

void MonoBehaviour::CleanupClass()
{
    gDelayedCallPassHook.Install(nullptr);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(MonoBehaviour)

template<class TransferFunction>
void MonoBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // m_Script, m_Name and the instance's fields: the managed serializer's.
    TransferMonoBehaviourScriptData(*this, transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(MonoBehaviour)

// Binding.

MonoScript* MonoBehaviour::ResolveScript() const
{
    // May load the script asset, unlike the name getters below, which look only at objects already
    // in memory.
    return ScriptFromID(m_Script.GetInstanceID());
}

// Setting the script that is already referenced does not rebuild: the current instance stays, the
// instance argument goes unused, and at most a missing script warning is logged. A different ID
// rebuilds even if its asset can't be found, in which case the class passed on is null.
void MonoBehaviour::SetScript(const PPtr<MonoScript>& script, MonoObject* instance)
{
    if (script.GetInstanceID() == m_Script.GetInstanceID())
    {
        DoScriptRebuildWarning();
        return;
    }
    m_Script = script;
    MonoScript* asset = ResolveScript();
    RebuildMonoInstanceFromScriptChange(asset != nullptr ? asset->GetClass() : nullptr, instance);
}

// Prefers to go through the script asset that stands for the class, so that m_Script is set as
// well. Without a usable asset the instance is rebuilt from the class directly and m_Script keeps
// its value. A null class changes nothing and can only log a warning.
void MonoBehaviour::SetClass(MonoClass* klass, MonoObject* instance)
{
    if (klass == nullptr)
    {
        DoScriptRebuildWarning();
        return;
    }
    ScriptingManager* manager = GetScriptingManagerPtr();
    MonoScript* script = manager != nullptr ? manager->GetMonoScriptManager().FindRuntimeScript(klass) : nullptr;
    if (script == nullptr)
    {
        RebuildMonoInstanceFromScriptChange(klass, instance);
        return;
    }
    const int type = script->GetScriptType();
    if (type != kMonoScriptTypeMonoBehaviour && type != kMonoScriptTypeScriptableObject && type != kMonoScriptTypeEditorScriptableObject)
    {
        ErrorString(Format("Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.",
                           scripting_class_get_name(klass)));
        RebuildMonoInstanceFromScriptChange(klass, instance);
    }
    else if (script->GetClass() != nullptr)
        SetScript(script, instance);
    else
    {
        ErrorString(Format("Instance of %s couldn't be created. All script needs to successfully compile first!", scripting_class_get_name(klass)));
        RebuildMonoInstanceFromScriptChange(klass, instance);
    }
}

// Takes over which script the other behaviour runs, not its instance: null is passed, so a rebuild
// creates a new managed object. The bare class is the fallback when the other has no script asset.
void MonoBehaviour::SetScriptingDataFrom(MonoBehaviour& other)
{
    if (MonoScript* script = other.ResolveScript())
        SetScript(script, nullptr);
    else
        SetClass(other.GetClass(), nullptr);
}

void MonoBehaviour::RebuildMonoInstanceFromScriptChange(MonoClass* klass, MonoObject* instance)
{
    // Removal comes before the rebuild because RemoveFromManager needs the old instance and method
    // table for the disable callbacks. Adding again afterwards registers the nodes according to
    // the new script's methods.
    const bool wasAdded = IsAddedToManager();
    if (wasAdded)
        RemoveFromManager();
    RebuildMonoInstance(klass, instance, ResolveScript());
    if (wasAdded)
        AddToManager();
}

void MonoBehaviour::RebuildMonoInstance()
{
    RebuildMonoInstance(nullptr, nullptr, ResolveScript());
}

void MonoBehaviour::RebuildMonoInstanceForLoad(int scriptInstanceID, MonoScript* script)
{
    // The ID is stored even when no script was found, because AwakeFromLoad later uses a nonzero
    // ID to tell a missing script from one that was never assigned.
    m_Script = PPtr<MonoScript>(scriptInstanceID);
    if (script != nullptr)
        RebuildMonoInstance(nullptr, nullptr, script);
    else
        ReleaseMonoInstance();
}

void MonoBehaviour::SetupScriptingCache(MonoClass* klass, MonoScript* script)
{
    // Does nothing while a cache is held, so a change of script must release the old one first, as
    // RebuildMonoInstance does. A script asset takes precedence over klass. The second argument is
    // 0 or 1 when it comes from an asset and 2 when only a class is known.
    if (m_ScriptCache == nullptr)
        m_ScriptCache = FindOrCreateAndRetainMonoScriptCache(script != nullptr ? script->GetClass() : klass,
                                                             script != nullptr ? int(script->IsEditorScript()) : 2, this);
}

void MonoBehaviour::RebuildMonoInstance(MonoClass* klass, MonoObject* instance, MonoScript* script)
{
    ReleaseMonoInstance();
    SetupScriptingCache(klass, script);
    const int type = GetScriptType();
    // The cache stays retained on this early return, but m_Methods is still null from the release
    // above. That is why callers test m_Methods and not only the cache.
    if (!IsValidScriptType(type))
    {
        if (IsWorldPlaying())
            DebugStringToFile(FormatScriptTypeError(type, GetScriptFullClassName()).c_str(), 0, __FILE__, __LINE__, kLogModeWarning,
                              GetInstanceID());
        return;
    }
    // Points into the cache's own array, so it is valid only while this behaviour holds the cache;
    // ReleaseScriptCache clears both together.
    m_Methods = m_ScriptCache->methods.data();
    // An instance handed in is only connected; its constructor is not run here.
    if (instance != nullptr)
        Scripting::ConnectScriptingWrapperToObject(instance, this);
    else
        CreateInstance(m_ScriptCache->klass);
}

void MonoBehaviour::CreateInstance(MonoClass* klass)
{
    // What the instance and its constructor allocate counts under the domain.
    ScriptDomainAllocationRoot root;
    MonoObject* created = scripting_object_new(klass);
    if (created == nullptr)
    {
        if (IsWorldPlaying())
            DebugStringToFile(Format("The script behaviour '%s' could not be instantiated!", GetScriptFullClassName().c_str()).c_str(), 0,
                              __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    // Connected before the constructor runs, so script code in the constructor can already reach
    // this native object.
    Scripting::ConnectScriptingWrapperToObject(created, this);
    MonoException* exception = nullptr;
    // Raised only around the constructor call. A script exception comes back through the out
    // parameter, so the decrement below is reached in that case too.
    ++s_MonoBehaviourInConstructorCounter;
    scripting_object_invoke_default_constructor(created, &exception);
    --s_MonoBehaviourInConstructorCounter;
    // A constructor that throws is logged, but the instance stays connected and in use.
    if (exception != nullptr)
        Scripting::LogException(exception, GetInstanceID(), std::string());
}

void MonoBehaviour::ReleaseMonoInstance()
{
    if (GetCachedScriptingObject() != nullptr)
        SetCachedScriptingObject(nullptr);
    m_Methods = nullptr;
    ReleaseScriptCache();
}

void MonoBehaviour::ReleaseScriptCache()
{
    if (m_ScriptCache == nullptr)
        return;
    // Both members are cleared before the release, since this may be the last reference and
    // m_Methods points into the cache.
    MonoScriptCache* cache = m_ScriptCache;
    m_ScriptCache = nullptr;
    m_Methods = nullptr;
    cache->Release();
}

void MonoBehaviour::DoScriptRebuildWarning()
{
    // Silent when a class is bound, since then no script is missing, and outside play.
    if (GetClass() != nullptr || !IsWorldPlaying())
        return;
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    DebugStringToFile(Format("The referenced script on this Behaviour (Game Object '%s') is missing!",
                             gameObject != nullptr ? gameObject->GetName() : "<null>")
                          .c_str(),
                      0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
}

// The load that found no class could not name the object (it was not read
// yet); by its awake the object, the script asset and the assembly are known.
void MonoBehaviour::ReportMissingScript()
{
    // Reports once per behaviour. The flag is set only after the play test, so a call made outside
    // play does not use up the one report.
    if (m_MissingScriptReported || !IsWorldPlaying())
        return;
    m_MissingScriptReported = true;
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    const char* object = gameObject != nullptr ? gameObject->GetName() : "<none>";
    const MonoScript* script = ResolveScript();
    std::string why;
    // Tells three cases apart: no script asset at all, an asset whose class exists but could not
    // become an instance, and an asset whose class did not load, for which the script manager
    // gives the detail.
    if (script == nullptr)
        why = "its script asset is missing";
    else if (script->GetClass() != nullptr)
        why = Format("the class '%s' of '%s' is no script behaviour that can be made",
                     script->GetScriptFullClassName().c_str(), script->GetAssemblyName().c_str());
    else
    {
        const MonoManager* scripts = GetMonoManagerPtr();
        why = Format("the class '%s' of '%s' %s", script->GetScriptFullClassName().c_str(),
                     script->GetAssemblyName().c_str(),
                     scripts != nullptr ? scripts->DescribeMissingScriptClass(*script).c_str() : "did not load");
    }
    DebugStringToFile(Format("The object '%s' runs without its script '%s': %s", object,
                             script != nullptr ? script->GetName() : "<none>", why.c_str())
                          .c_str(),
                      0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
}

bool MonoBehaviour::IsInstanceValid() const
{
    // Stronger than testing GetInstance() for null: the managed object can still exist after its
    // link to the native side was cut, for example by a script that destroys its own behaviour.
    // Used after callbacks for that reason.
    MonoObject* instance = GetCachedScriptingObject();
    return instance != nullptr && Scripting::GetCachedPtrFromScriptingWrapper(instance) != nullptr;
}

std::string MonoBehaviour::GetScriptClassName() const
{
    MonoScript* script = nullptr;
    {
        ObjectCreationLock lock;
        // Looks only in memory, under the creation lock, so asking for a name never starts a load.
        // If the asset is not there, the bound class gives the name, and without a class the
        // result is empty.
        Object* object = Object::IDToPointer(m_Script.GetInstanceID());
        if (object != nullptr && object->GetClassID() == MonoScript::kClassID)
            script = static_cast<MonoScript*>(object);
    }
    if (script != nullptr)
        return script->GetScriptClassName().c_str();
    if (MonoClass* klass = GetClass())
        return scripting_class_get_name(klass);
    return std::string();
}

std::string MonoBehaviour::GetScriptFullClassName() const
{
    MonoScript* script = nullptr;
    {
        ObjectCreationLock lock;
        Object* object = Object::IDToPointer(m_Script.GetInstanceID());
        if (object != nullptr && object->GetClassID() == MonoScript::kClassID)
            script = static_cast<MonoScript*>(object);
    }
    std::string nameSpace, name;
    if (script != nullptr)
    {
        nameSpace = script->GetNameSpace().c_str();
        name = script->GetScriptClassName().c_str();
    }
    else if (MonoClass* klass = GetClass())
    {
        nameSpace = scripting_class_get_namespace(klass);
        name = scripting_class_get_name(klass);
    }
    // Namespace "Game" and class "Player" give "Game.Player"; an empty namespace gives just
    // "Player", without a leading dot.
    return nameSpace.empty() ? name : nameSpace + "." + name;
}

const char* MonoBehaviour::GetName() const
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetName() : m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    // On a game object this renames the whole object, matching GetName; m_Name is used only by a
    // behaviour without one.
    if (Norvo::GameObject* gameObject = GetGameObjectPtr())
        gameObject->SetName(name);
    else
        m_Name = name;
}

// Derived tests.

bool MonoBehaviour::IsScriptableObject() const
{
    const int type = GetScriptType();
    return type == kMonoScriptTypeScriptableObject || type == kMonoScriptTypeEditorScriptableObject;
}

bool MonoBehaviour::IsStateMachineBehaviour() const
{
    return m_ScriptCache != nullptr && m_ScriptCache->isStateMachineBehaviour;
}

bool MonoBehaviour::IsSharedBetweenAnimators() const
{
    return m_ScriptCache != nullptr && m_ScriptCache->isSharedBetweenAnimators;
}

bool MonoBehaviour::IsPersistentStateMachineBehaviour() const
{
    return IsStateMachineBehaviour() && IsPersistent();
}

bool MonoBehaviour::ShouldRunBehaviour() const
{
    // False only for a persistent state machine behaviour that is not shared between animators.
    // With no cache the result is true, so callers have to test the instance and methods
    // separately.
    return !(IsPersistentStateMachineBehaviour() && !IsSharedBetweenAnimators());
}

bool MonoBehaviour::ShouldRunScriptableObject() const
{
    // Unlike ShouldRunBehaviour, a missing cache means false. A state machine behaviour runs if it
    // is shared or not persistent; for the rest, the script type decides.
    if (m_ScriptCache == nullptr)
        return false;
    if (IsStateMachineBehaviour())
        return IsSharedBetweenAnimators() || !IsPersistent();
    return IsScriptableObject();
}

bool MonoBehaviour::IsGameObjectActiveHere() const
{
    // A behaviour without a game object counts as not active, so CallUpdateMethod never calls a
    // method on it.
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

// Calls.

bool MonoBehaviour::CallMethodGuarded(int slot)
{
    // Returns false if the script threw; the exception has been logged by then. No member is
    // touched after the invocation, so the call may destroy this behaviour, and the caller must
    // check for that with OutlivedCall.
    MonoObject* instance = GetCachedScriptingObject();
    ScriptingInvocation invocation(instance, m_Methods[slot]);
    invocation.logExceptions = true;
    invocation.errorContextInstanceID = Scripting::GetInstanceIDFromScriptingWrapper(instance);
    invocation.AdjustArgumentsToMatchMethod();
    invocation.InvokeChecked();
    return invocation.lastException == nullptr;
}

// The per-frame path: what a plain invocation does, without building an
// argument list per call. The main thread is attached from start-up.
void MonoBehaviour::CallMethodPlain(int slot)
{
    // Another thread that is not attached to the scripting runtime drops the call without an
    // error.
    if (!CurrentThread::IsMainThread() && !CheckThreadAttachedToScriptingRuntime())
        return;
    const ScriptingMethodMono& method = m_Methods[slot];
    MonoException* exception = nullptr;
    MonoObject* instance = GetCachedScriptingObject();
    // Must be paired with the end call below. Both ways of invoking return script exceptions
    // through the pointer, so the sample is closed before the exception is logged.
    const int sample = mono_profiler_begin(method.monoMethod, nullptr, instance);
    // The method's thunk goes without the runtime's general invocation,
    // which was more than half of an empty Update's call.
    if (const ScriptingPlainThunk thunk = m_ScriptCache->GetPlainThunk(slot))
        thunk(instance, &exception);
    else
        scripting_method_invoke(method, instance, s_NoArguments, &exception);
    mono_profiler_end(sample);
    if (exception != nullptr)
        Scripting::LogException(exception, GetInstanceID(), std::string());
}

// Takes the behaviour as a plain pointer and only compares it, so it can be asked about an object
// that is already gone. The ID must be read before the script call. If ID 120 no longer maps to
// the same pointer afterwards, the answer is false and the caller has to return without using its
// members.
bool MonoBehaviour::OutlivedCall(const MonoBehaviour* behaviour, int instanceID)
{
    return Object::IDToPointer(instanceID) == behaviour;
}

bool MonoBehaviour::CallStartIfDue()
{
    // True means the behaviour still exists, not that a start method ran. False means script code
    // destroyed it.
    if (m_DidStart)
        return true;
    // Set before the calls, so a start method that leads back here does not start again, and one
    // that throws is not retried.
    m_DidStart = true;
    const int self = GetInstanceID();
    if (HasMethod(kCoroutineMain))
    {
        InvokeMethodOrCoroutineChecked(m_Methods[kCoroutineMain], nullptr);
        if (!OutlivedCall(this, self))
            return false;
    }
    if (HasMethod(kCoroutineStart) && IsInstanceValid())
    {
        InvokeMethodOrCoroutineChecked(m_Methods[kCoroutineStart], nullptr);
        if (!OutlivedCall(this, self))
            return false;
    }
    return true;
}

// Time passes between queueing and this call, so instance and methods are tested again. If an
// update or GUI call has already started the behaviour, m_DidStart makes this do nothing.
void MonoBehaviour::DelayedStartCall(Object* object, void*)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(object);
    if (behaviour->GetInstance() != nullptr && behaviour->m_Methods != nullptr)
        behaviour->CallStartIfDue();
}

void MonoBehaviour::CallUpdateMethod(int slot)
{
    if (!ShouldRunBehaviour() || GetInstance() == nullptr || m_Methods == nullptr)
        return;
    // Start comes before the first update, and runs even if the slot is empty or the game object
    // is inactive. Activity is tested only afterwards because Start may change it.
    if (!CallStartIfDue() || !IsInstanceValid())
        return;
    if (HasMethod(slot) && IsGameObjectActiveHere())
        CallMethodPlain(slot);
}

// Lifecycle.

void MonoBehaviour::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr)
        gameObject->SetSupportedMessagesDirty();
    if (GetInstance() == nullptr || m_Methods == nullptr)
    {
        // One made by code gets its script after its awake; one stored
        // without a script reference never had one to miss.
        if ((mode & kAwakeLoadedFromFile) != 0 && m_Script.GetInstanceID() != 0)
            ReportMissingScript();
        Behaviour::AwakeFromLoad(mode);
        return;
    }
    const bool active = IsGameObjectActiveHere();
    if ((mode & kAnimationAwakeBit) != 0 && active && ShouldRunBehaviour() && HasMethod(kOnDidApplyAnimationProperties))
        CallMethodPlain(kOnDidApplyAnimationProperties);
    // Awake is not called on this path. AddToManager does it when the enabled behaviour is first
    // registered, guarded by the same m_DidAwake flag.
    if (ShouldRunBehaviour() && GetEnabled() && active)
    {
        Behaviour::AwakeFromLoad(mode);
        return;
    }
    // The same test as ShouldRunScriptableObject, so change the two together. A ScriptableObject
    // gives true and is awakened here; a disabled behaviour on an active object is awakened
    // through disabledOnActive; one on an inactive object meets neither and waits for a later
    // awake.
    const bool runsWithoutGameObject =
        IsStateMachineBehaviour() ? (IsSharedBetweenAnimators() || !IsPersistent()) : IsScriptableObject();
    const bool disabledOnActive = ShouldRunBehaviour() && !m_DidAwake && active;
    if (m_DidAwake || (!runsWithoutGameObject && !disabledOnActive))
    {
        Behaviour::AwakeFromLoad(mode);
        return;
    }
    // Set before the call so that script code leading back here can't run Awake twice.
    m_DidAwake = true;
    const int self = GetInstanceID();
    const bool awakeRaised = HasMethod(kAwake) && !CallMethodGuarded(kAwake);
    if (!OutlivedCall(this, self))
        return;
    // An exception in Awake disables the behaviour, as it does in AddToManager.
    if (awakeRaised)
        SetEnabled(false);
    if (!IsInstanceValid())
        return;
    // Objects that run without a game object get their enable callback here, because AddToManager
    // makes that call only on an active game object.
    if (runsWithoutGameObject && HasMethod(kAddToManager))
    {
        CallMethodGuarded(kAddToManager);
        if (!OutlivedCall(this, self) || !IsInstanceValid())
            return;
    }
    Behaviour::AwakeFromLoad(mode);
}

void MonoBehaviour::AddBehaviourCallbacksToManagers()
{
    MonoScript* script = ResolveScript();
    // Without a script asset the behaviour registers with order 0.
    const int order = script != nullptr ? script->GetExecutionOrder() : 0;
    // Only methods the script has put a node in a list, so a script without Update costs nothing
    // in that pass.
    if (HasMethod(kUpdate) && GetBehaviourManager() != nullptr)
        GetBehaviourManager()->AddBehaviour(m_UpdateNode, order);
    if (HasMethod(kFixedUpdate) && GetFixedBehaviourManager() != nullptr)
        GetFixedBehaviourManager()->AddBehaviour(m_FixedUpdateNode, order);
    if (HasMethod(kLateUpdate) && GetLateBehaviourManager() != nullptr)
        GetLateBehaviourManager()->AddBehaviour(m_LateUpdateNode, order);
    if (HasMethod(kRenderObject))
    {
        if (const MonoBehaviourRenderObjectAdder addRenderObject = gMonoBehaviourRenderObjectHook.Get())
            addRenderObject(m_OnRenderObjectNode);
    }
    // Without the GUI module OnGUI is never called.
    if (HasMethod(kGUI))
    {
        if (IIMGUI* gui = GetIIMGUI())
        {
            m_GUITargetDisplay = gui->QueryGUIDisplayTarget(GetClass());
            gui->AddGUIScript(m_GUINode);
        }
        else
        {
            printf_console("OnGUI function detected on MonoBehaviour, but not called, because IMGUI module is stripped.\n");
        }
    }
}

void MonoBehaviour::AddExternalDependencyCallbacksToManagers()
{
    const MonoBehaviourImageFilterHooks& filters = gMonoBehaviourImageFilterHooks.Get();
    if (HasMethod(kRenderImageFilter) && filters.add != nullptr)
    {
        const ScriptingMethodMono& method = m_Methods[kRenderImageFilter];
        // When a marker class is not available, its attribute counts as absent and false is passed
        // to the hook.
        MonoClass* toLDR = HasCoreScriptingClasses() ? GetCoreScriptingClasses().imageEffectTransformsToLDR : nullptr;
        MonoClass* opaque = HasCoreScriptingClasses() ? GetCoreScriptingClasses().imageEffectOpaque : nullptr;
        filters.add(*this, toLDR != nullptr && scripting_method_has_attribute(method, toLDR),
                    opaque != nullptr && scripting_method_has_attribute(method, opaque));
    }
    // The audio filter's bypass needs the audio module.
    SetByPassOnDSP(false);
}

void MonoBehaviour::AddToManager()
{
    if (GetInstance() == nullptr || m_Methods == nullptr || !ShouldRunBehaviour())
        return;
    // Queued before Awake runs. RemoveFromManager cancels it by the same object and function, so a
    // change to either here has to be made there too.
    if (HasMethod(kCoroutineStart) || HasMethod(kCoroutineMain))
        CallDelayed(&DelayedStartCall, PPtr<Object>(this), -10.0f, nullptr, 0.0f, nullptr, kDelayedStartMode);
    AddBehaviourCallbacksToManagers();
    const int self = GetInstanceID();
    if (!m_DidAwake)
    {
        m_DidAwake = true;
        const bool raised = HasMethod(kAwake) && !CallMethodGuarded(kAwake);
        if (!OutlivedCall(this, self))
            return;
        if (raised)
            SetEnabled(false);
        // Awake may have disabled the behaviour, by throwing or by its own code. The enable
        // callback and the image filter must not follow then.
        if (!GetEnabled())
            return;
    }
    if (HasMethod(kAddToManager))
    {
        if (IsGameObjectActiveHere())
            CallMethodPlain(kAddToManager);
        if (!OutlivedCall(this, self) || !IsInstanceValid() || !GetEnabled())
            return;
    }
    AddExternalDependencyCallbacksToManagers();
}

void MonoBehaviour::RemoveNodesFromLists()
{
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_GUINode.RemoveFromList();
    m_OnRenderObjectNode.RemoveFromList();
}

void MonoBehaviour::RemoveFromManager()
{
    // Comes ahead of the early returns below, so the behaviour leaves the update lists even with
    // no valid instance or methods.
    RemoveNodesFromLists();
    const MonoBehaviourImageFilterHooks& filters = gMonoBehaviourImageFilterHooks.Get();
    if (GetInstance() != nullptr && HasMethod(kRenderImageFilter) && filters.remove != nullptr)
        filters.remove(*this);
    if (!ShouldRunBehaviour() || !IsInstanceValid() || m_Methods == nullptr)
        return;
    const int self = GetInstanceID();
    // The disable callbacks go only to a behaviour that was awakened, so a script is not told of
    // an end without a beginning.
    if (HasMethod(kRemoveFromManager) && m_DidAwake)
    {
        CallMethodGuarded(kRemoveFromManager);
        if (!OutlivedCall(this, self) || !IsInstanceValid())
            return;
    }
    if (HasMethod(kRemoveFromManagerInternal) && m_DidAwake)
    {
        CallMethodGuarded(kRemoveFromManagerInternal);
        if (!OutlivedCall(this, self) || !IsInstanceValid())
            return;
    }
    if (HasMethod(kCoroutineStart) || HasMethod(kCoroutineMain))
    {
        // Drops a start that is still waiting. If the behaviour is added again, AddToManager
        // queues a new one, and m_DidStart prevents a second run.
        if (DelayedCallManager* manager = GetDelayedCallManager())
            manager->CancelCallDelayed(PPtr<Object>(this), &DelayedStartCall, nullptr, nullptr);
        if (!IsInstanceValid())
            return;
    }
    SetByPassOnDSP(true);
}

void MonoBehaviour::Deactivate(Norvo::DeactivateOperation operation)
{
    // Disabling alone leaves coroutines running; deactivation ends them.
    StopAllCoroutines();
    Behaviour::Deactivate(operation);
}

void MonoBehaviour::WillDestroyComponent()
{
    // Catches a destroy callback that destroys its own behaviour again: the second entry logs an
    // error and returns instead of repeating the callbacks.
    if (m_IsDestroying)
    {
        ErrorStringObject("DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour", this);
        return;
    }
    m_IsDestroying = true;
    if (GetInstance() == nullptr || m_Methods == nullptr || !m_DidAwake)
        return;
    // ScriptableObjects receive their disable callbacks here, ahead of kOnDestroy. Each further
    // call needs the instance to be still valid after the one before.
    if (IsScriptableObject())
    {
        if (HasMethod(kRemoveFromManager))
            CallMethodGuarded(kRemoveFromManager);
        if (IsInstanceValid() && HasMethod(kRemoveFromManagerInternal))
            CallMethodGuarded(kRemoveFromManagerInternal);
    }
    if (IsInstanceValid() && HasMethod(kOnDestroy))
        CallMethodGuarded(kOnDestroy);
}

void MonoBehaviour::MainThreadCleanup()
{
    StopAllCoroutines();
    RemoveNodesFromLists();
    // The audio module made the script's filter, so it deletes it.
    if (m_AudioCustomFilter != nullptr)
    {
        if (IAudio* audio = GetIAudio())
            audio->DeleteAudioCustomFilter(m_AudioCustomFilter);
        // Cleared even when there is no audio module to delete the filter, so the pointer can't be
        // used again.
        m_AudioCustomFilter = nullptr;
    }
    // Leaves the destructor's own release with nothing to do, as the cache pointer is null by
    // then.
    ReleaseScriptCache();
    Behaviour::MainThreadCleanup();
}

bool MonoBehaviour::WillUnloadScriptableObject()
{
    // Returns true at once when there is no script or instance to notify. Otherwise the disable
    // callbacks run and the result says whether the instance survived them; kOnDestroy is not
    // called here.
    if (m_Script.GetInstanceID() == 0 || ResolveScript() == nullptr || GetInstance() == nullptr)
        return true;
    if (ShouldRunScriptableObject() && m_Methods != nullptr)
    {
        if (HasMethod(kRemoveFromManager))
            CallMethodGuarded(kRemoveFromManager);
        if (IsInstanceValid() && HasMethod(kRemoveFromManagerInternal))
            CallMethodGuarded(kRemoveFromManagerInternal);
    }
    return IsInstanceValid();
}

void MonoBehaviour::SmartReset()
{
    Behaviour::SmartReset();
    if (IsWorldPlaying() || GetInstance() == nullptr)
        return;
    // Looked up by name at each reset instead of through m_Methods, and only a Reset without
    // parameters matches.
    ScriptingMethodMono reset = Scripting::GetMethodWithSearchOptions(GetClass(), "Reset", kFilterNoParameters);
    if (!reset.IsNull())
        CallMethodInactive(reset);
}

void ResetAndApplyDefaultReferencesOnNewMonoBehaviour(MonoBehaviour& behaviour, bool awake)
{
    // Both resets come before the awake, so the script's Awake sees default values and those its
    // Reset assigned.
    behaviour.Reset();
    behaviour.SmartReset();
    if (awake)
        behaviour.AwakeFromLoad(kDefaultNewObjectAwake);
}

/*
 * Builds and shares one table per managed script class that maps engine callbacks and messages to
 * the class's methods. A lookup hashes the class identifier and asks the ScriptingManager for a
 * cache; on a miss the class is classified, its methods and those of its bases are collected, and
 * the slots are filled after their signatures are checked. A method that does not fit is left out,
 * mostly with a logged error, and its slot stays Null. Lifetime is counted, and with a manager
 * present the count, the registry and the lookup are guarded by its script cache mutex.
 */
#include "Runtime/Mono/MonoScriptCache.h"

#include "External/MurmurHash/MurmurHash2.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Mono/ScriptClassIdentifier.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Threads/AtomicOps.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>

#include <atomic>
#include <cstring>
#include <map>
#include <vector>

namespace
{
    // Slots below this count are the fixed callbacks named in gMethodNames. From here upwards a
    // slot is kMessageSlotBase plus a message ID, so message 2 sits at kMessageSlotBase + 2.
    const int kFixedSlotCount = kMessageSlotBase;
    // Build-time messages: errors that a reload removes by the manager's ID.
    const int kScriptErrorMode = 2052;

    ScriptingMethodMono RenderImageFilterValidateCallback(const ScriptingMethodMono& method, MonoClass* klass, Object* context);
    ScriptingMethodMono SerializeNetViewValidateCallback(const ScriptingMethodMono& method, MonoClass* klass, Object* context);
    ScriptingMethodMono NetworkInstantiateValidateCallback(const ScriptingMethodMono& method, MonoClass* klass, Object* context);
    ScriptingMethodMono AudioFilterReadValidateCallback(const ScriptingMethodMono& method, MonoClass* klass, Object* context);

    // Indexed by fixed slot, in step with gValidateMethodCallbacks: OnRenderImage is entry 12 in
    // both tables. Start and Main each appear twice, at 4 and 10 and at 5 and 11, because plain
    // and coroutine forms have separate slots. A null name marks a slot that FillFixedSlots passes
    // over.
    const char* gMethodNames[kFixedSlotCount + 1] = {
        "Update", "LateUpdate", "FixedUpdate", "Awake", "Start", "Main", "OnRenderObject", "OnEnable", "OnDisable",
        "OnDisableINTERNAL", "Start", "Main", "OnRenderImage", "OnDrawGizmos", "OnGUI", "OnValidate", "OnSerializeNetworkView",
        "OnNetworkInstantiate", "OnDestroy", "OnAudioFilterRead", "OnDidApplyAnimationProperties",
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

    // A null entry means the standard rule of FillFixedSlots: no parameters, and no coroutine
    // outside the coroutine slots.
    ValidateMethodCallback gValidateMethodCallbacks[kFixedSlotCount + 1] = {
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        RenderImageFilterValidateCallback, nullptr, nullptr, nullptr, SerializeNetViewValidateCallback,
        NetworkInstantiateValidateCallback, nullptr, AudioFilterReadValidateCallback, nullptr,
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

    // A null argument falls back to the global scripting manager; without one the ID is 0.
    int ScriptManagerInstanceID(Object* monoManager)
    {
        if (monoManager == nullptr)
            monoManager = GetScriptingManagerPtr();
        return monoManager != nullptr ? monoManager->GetInstanceID() : 0;
    }

    void LogScriptError(const std::string& message, Object* contextObject)
    {
        DebugStringToFile(message, 0, __FILE__, __LINE__, kScriptErrorMode, contextObject ? contextObject->GetInstanceID() : 0,
                          ScriptManagerInstanceID(nullptr));
    }

    MonoClass* IEnumeratorClass()
    {
        return mono_class_from_name(mono_get_corlib(), "System.Collections", "IEnumerator");
    }

    MonoClass* ParameterClass(const ScriptingMethodMono& method, int index)
    {
        MonoType* type = scripting_method_get_nth_argumenttype(method, index);
        return type != nullptr ? scripting_class_from_type(type) : nullptr;
    }

    MonoClass* ReturnClass(const ScriptingMethodMono& method)
    {
        MonoType* type = scripting_method_get_returntype(method);
        return type != nullptr ? scripting_class_from_type(type) : nullptr;
    }

    // Null on either side gives false, even when both are null. An expected engine class that
    // could not be found therefore never counts as a match.
    bool IsSubclassOrSame(MonoClass* klass, MonoClass* base)
    {
        return klass != nullptr && base != nullptr && (klass == base || scripting_class_is_subclass_of(klass, base));
    }

    // The class's methods, then its bases', up to and including the
    // engine's Object.
    void CollectMethods(MonoClass* klass, std::vector<ScriptingMethodMono>& methods)
    {
        MonoClass* engineObject = GetCoreScriptingClasses().object;
        for (MonoClass* current = klass; current != nullptr; current = scripting_class_get_parent(current))
        {
            scripting_class_get_methods(current, methods);
            // The test follows the collecting, so the engine's Object is still included while the
            // classes above it are not. A class that does not derive from it is walked up to its
            // root.
            if (current == engineObject)
                break;
        }
    }

    // Compares the text instead of the pointers, since equal names may lie at different addresses.
    // The map borrows its keys from the runtime and copies no names.
    struct NameLess
    {
        bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
    };
    typedef std::map<const char*, ScriptingMethodMono, NameLess> MethodsByName;

    // Per name the first instance method of the most derived declaring class.
    void BuildMethodMap(const std::vector<ScriptingMethodMono>& methods, MethodsByName& byName)
    {
        // Derived classes come first in the list, so running backwards lets their entries
        // overwrite those of the bases. With Derived.Update at 0 and Base.Update at 5, Base is
        // written first and Derived replaces it. The loop condition also copes with an empty list,
        // although the index is unsigned.
        for (size_t i = methods.size(); i-- > 0;)
        {
            // A static method is skipped before it can overwrite anything, so a static Update in a
            // derived class leaves the base's instance Update in the map.
            if (scripting_method_is_instance(methods[i]))
                byName[scripting_method_get_name(methods[i])] = methods[i];
        }
    }

    // Expects cache.methods to be sized already and filled with Null, as a slot without a fitting
    // method is in most cases just left alone.
    void FillFixedSlots(MonoScriptCache& cache, const MethodsByName& byName, Object* contextObject)
    {
        MonoClass* ienumerator = IEnumeratorClass();
        const char* className = scripting_class_get_name(cache.klass);
        for (int slot = 0; slot < kFixedSlotCount; ++slot)
        {
            const char* name = gMethodNames[slot];
            if (name == nullptr)
                continue;
            MethodsByName::const_iterator found = byName.find(name);
            if (found == byName.end())
                continue;
            const ScriptingMethodMono& method = found->second;
            if (gValidateMethodCallbacks[slot] != nullptr)
            {
                // The callback alone decides here, and its answer is stored even if it is Null.
                // The checks below would refuse OnRenderImage, which has to take two parameters.
                cache.methods[size_t(slot)] = gValidateMethodCallbacks[slot](method, cache.klass, contextObject);
                continue;
            }
            if (scripting_method_get_argument_count(method) != 0)
            {
                LogScriptError(std::string("Script error (") + className + "): " + name + "() can not take parameters.", contextObject);
                continue;
            }
            // Only the exact IEnumerator class counts as a coroutine. A void Start passes in both
            // of its slots, while an IEnumerator Start is kept in the coroutine slot alone.
            if (ReturnClass(method) == ienumerator && slot != kCoroutineStart && slot != kCoroutineMain)
            {
                // For Start and Main the refusal is silent, because the coroutine slot holds the
                // method. An Update that returns IEnumerator has no such slot and is reported.
                if (slot != kStart && slot != kMain)
                    LogScriptError(std::string("Script error (") + className + "): " + name + "() can not be a coroutine.", contextObject);
                continue;
            }
            cache.methods[size_t(slot)] = method;
        }
    }

    // The engine class ID of a managed class or its nearest mapped base; -1.
    int NativeClassIDOfScriptingClass(ScriptingManager* manager, MonoClass* klass)
    {
        for (MonoClass* current = klass; manager != nullptr && current != nullptr; current = scripting_class_get_parent(current))
        {
            int classID = manager->ClassIDForScriptingClass(current);
            // IDs from kClassIDCount upwards are not engine classes, so the walk goes on to the
            // base. A script class without an ID of its own thus gets that of its nearest engine
            // base.
            if (classID != -1 && classID < kClassIDCount)
                return classID;
        }
        return -1;
    }

    // Tries the ways to fit one after another: the engine class named by the message, plain
    // object, an engine class derived from the expected one, then an exact scripting class ID. If
    // none applies, only a message declared with kMessageParamScriptObject still accepts the
    // parameter.
    bool MessageParameterFits(MonoClass* parameter, const MessageIdentifier& message)
    {
        const int expected = message.parameterClassId;
        if (message.scriptParamName != nullptr && GetEngineAssemblyImage() != nullptr &&
            parameter == scripting_class_from_name(GetEngineAssemblyImage(), "NorvoEngine", message.scriptParamName))
            return true;
        if (parameter == mono_get_object_class())
            return true;
        ScriptingManager* manager = GetScriptingManagerPtr();
        if (expected >= 0 && expected < kClassIDCount)
        {
            const int classID = NativeClassIDOfScriptingClass(manager, parameter);
            // The declared class has to derive from the expected one. This is the other direction
            // from CheckMethodParameters, where the declared class may be a base of the expected
            // one.
            if (classID != -1 && Object::IsClassDerivedFrom(classID, expected))
                return true;
        }
        if (expected >= kScriptingClassIDInt32 && manager != nullptr && manager->ClassIDForScriptingClass(parameter) == expected)
            return true;
        return expected == kMessageParamScriptObject;
    }

    void FillMessageSlots(MonoScriptCache& cache, const MethodsByName& byName, Object* contextObject)
    {
        // CreateMonoScriptCache reserves no message slots without a handler, so there is nothing
        // to fill.
        if (Norvo::GameObject::s_MessageHandler == nullptr)
            return;
        MessageHandler& handler = Norvo::GameObject::GetMessageHandler();
        // The table was sized from the same message count. Messages must not be added between that
        // sizing and this loop, or the higher IDs would be written past its end.
        for (int id = 0; id < handler.GetMessageCount(); ++id)
        {
            const MessageIdentifier message = handler.MessageIDToMessageIdentifier(id);
            if (!message.HasOption(MessageIdentifier::kOptionScriptVisible))
                continue;
            MethodsByName::const_iterator found = byName.find(message.messageName);
            if (found == byName.end())
                continue;
            const ScriptingMethodMono& method = found->second;
            const std::string name = message.messageName;
            const int parameterCount = scripting_method_get_argument_count(method);
            if (parameterCount > 1)
            {
                LogScriptError("Script error: " + name + "\nThe message must have 0 or 1 parameters.\nThe message will be ignored.",
                               contextObject);
                continue;
            }
            // A method may leave out the parameter even if the message carries one, so this form
            // needs no type check.
            if (parameterCount == 0)
            {
                cache.methods[size_t(kMessageSlotBase + id)] = method;
                continue;
            }
            // The message carries no value, so a method that declares a parameter has nothing to
            // receive and is refused whatever its type is.
            if (handler.MessageIDToParameter(id) == 0)
            {
                LogScriptError("Script error: " + name + "\nThe message may not have any parameters.\nThe message will be ignored.",
                               contextObject);
                continue;
            }
            if (MessageParameterFits(ParameterClass(method, 0), message))
            {
                cache.methods[size_t(kMessageSlotBase + id)] = method;
                continue;
            }
            const int expected = message.parameterClassId;
            std::string typeName;
            // Prefers the engine class name, then the name given with the message. If neither is
            // known, the error shows an empty type.
            if (expected >= 0 && expected < kClassIDCount && Object::ClassIDToString(expected) != nullptr)
                typeName = Object::ClassIDToString(expected);
            else if (message.scriptParamName != nullptr)
                typeName = message.scriptParamName;
            LogScriptError("Script error: " + name + "\nThis message parameter has to be of type: " + typeName +
                               "\nThe message will be ignored.",
                           contextObject);
        }
    }

    // Reports names to the registered hook and leaves the cache alone. It collects the methods
    // afresh because the name map keeps one method per name, while here each marked overload or
    // base method counts. The hook can therefore receive the same name more than once and has to
    // accept that.
    void ReportRemoteProcedures(MonoClass* klass)
    {
        MonoClass* rpc = GetCoreScriptingClasses().rpc;
        const RegisterMonoRPCCallback registerRPC = gRegisterMonoRPCHook.Get();
        if (registerRPC == nullptr || rpc == nullptr)
            return;
        std::vector<ScriptingMethodMono> methods;
        CollectMethods(klass, methods);
        for (const ScriptingMethodMono& method : methods)
        {
            if (scripting_method_is_instance(method) && scripting_method_has_attribute(method, rpc))
                registerRPC(scripting_method_get_name(method));
        }
    }

    // The order decides: an abstract class that derives from MonoBehaviour is classed as abstract,
    // and a generic one as generic, so neither gets a method table. A null class gives
    // kMonoScriptTypeMissing, not kMonoScriptTypeClassNotFound.
    MonoScriptType Classify(MonoClass* klass)
    {
        if (klass == nullptr)
            return kMonoScriptTypeMissing;
        if (scripting_class_is_abstract(klass))
            return kMonoScriptTypeAbstract;
        if (scripting_class_is_generic(klass) || scripting_class_is_inflated(klass))
            return kMonoScriptTypeGeneric;
        const CoreScriptingClasses& core = GetCoreScriptingClasses();
        if (core.monoBehaviour != nullptr && scripting_class_is_subclass_of(klass, core.monoBehaviour))
            return kMonoScriptTypeMonoBehaviour;
        if (core.scriptableObject != nullptr && scripting_class_is_subclass_of(klass, core.scriptableObject))
            return kMonoScriptTypeScriptableObject;
        return kMonoScriptTypeNothingDerived;
    }

    // Joins the names for an error text: two classes A and B give "A and B.", and a null class
    // adds an empty name.
    std::string ExpectedClassNames(MonoClass* const* expected, int count)
    {
        std::string names;
        for (int i = 0; i < count; ++i)
        {
            if (i != 0)
                names += " and ";
            names += expected[i] != nullptr ? scripting_class_get_name(expected[i]) : "";
        }
        return names + ".";
    }

    ScriptingMethodMono Checked(bool fits, const ScriptingMethodMono& method)
    {
        return fits ? method : ScriptingMethodMono::Null;
    }

    // Both parameters are checked against the render texture class. The null manager makes the
    // error carry the global scripting manager's ID.
    ScriptingMethodMono RenderImageFilterValidateCallback(const ScriptingMethodMono& method, MonoClass* klass, Object* context)
    {
        MonoClass* texture = GetCoreScriptingClasses().renderTexture;
        return Checked(Check2MethodParameters(method, klass, texture, texture, context, nullptr), method);
    }

    ScriptingMethodMono SerializeNetViewValidateCallback(const ScriptingMethodMono& method, MonoClass* klass, Object* context)
    {
        const CoreScriptingClasses& core = GetCoreScriptingClasses();
        // The message info is optional, so one parameter is checked as the bit stream alone. Any
        // other count goes to the two-parameter check, which refuses 0 or 3 with an error asking
        // for exactly 2.
        if (scripting_method_get_argument_count(method) == 1)
            return Checked(Check1MethodParameters(method, klass, core.bitStream, context, nullptr), method);
        return Checked(Check2MethodParameters(method, klass, core.bitStream, core.networkMessageInfo, context, nullptr), method);
    }

    ScriptingMethodMono NetworkInstantiateValidateCallback(const ScriptingMethodMono& method, MonoClass* klass, Object* context)
    {
        return Checked(Check1MethodParameters(method, klass, GetCoreScriptingClasses().networkMessageInfo, context, nullptr), method);
    }

    ScriptingMethodMono AudioFilterReadValidateCallback(const ScriptingMethodMono& method, MonoClass* klass, Object* context)
    {
        // Rank 1 over the single class gives float[], so the expected signature is (float[], int).
        MonoClass* floatArray = mono_array_class_get(mono_get_single_class(), 1);
        return Checked(Check2MethodParameters(method, klass, floatArray, mono_get_int32_class(), context, nullptr), method);
    }
}

// The count starts at 1, a reference that belongs to whoever creates the cache. The method table
// is empty until CreateMonoScriptCache sizes it, so no slot may be read before that.
MonoScriptCache::MonoScriptCache()
    : refCount(1), klass(nullptr), methods(kMemDynamicArray), scriptType(kMonoScriptTypeNotInitialized), classIdHash(0),
      isStateMachineBehaviour(false), isSharedBetweenAnimators(false), serializationCache(nullptr)
{
}

// The serialization cache is the managed serialization's to free; it stays
// null until that layer builds one.
constinit HookSlot<CachedSerializationDataDeleter> gCachedSerializationDataDeleterHook;
// While this is unset, ReportRemoteProcedures returns before it collects any methods.
constinit HookSlot<RegisterMonoRPCCallback> gRegisterMonoRPCHook;

MonoScriptCache::~MonoScriptCache()
{
    const CachedSerializationDataDeleter deleter = gCachedSerializationDataDeleterHook.Get();
    if (serializationCache != nullptr && deleter != nullptr)
        deleter(serializationCache);
}

void MonoScriptCache::NoPlainThunk(MonoObject*, MonoException**) {}

// The slot has to lie within the method table, which is empty for a class that is not a valid
// script type.
ScriptingPlainThunk MonoScriptCache::MakePlainThunk(int slot) const
{
    // Two threads may both make it: the runtime hands both the same entry.
    const ScriptingPlainThunk thunk = scripting_method_get_plain_thunk(methods[size_t(slot)]);
    // A method without a thunk is stored as kNoPlainThunk, because null in this table means not
    // made yet. The caller still gets null in that case.
    plainThunks[size_t(slot)].store(thunk != nullptr ? thunk : kNoPlainThunk, std::memory_order_release);
    return thunk;
}

// The caller needs a reference or the cache mutex already; otherwise the cache could be freed
// before the count goes up.
void MonoScriptCache::Retain()
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr)
    {
        AtomicIncrement(&refCount);
        return;
    }
    Mutex::AutoLock lock(manager->GetScriptCacheMutex());
    AtomicIncrement(&refCount);
    // Runs on every retain made with a manager, so registering has to cope with a cache that is
    // registered already.
    manager->RegisterScriptCache(this);
}

// The caller must not touch the cache afterwards, since this may have been its last reference. The
// destructor, and with it the serialization data deleter, can run while the mutex is held.
void MonoScriptCache::Release()
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr)
    {
        if (AtomicDecrement(&refCount) == 0)
            delete_internal(this, kMemScriptManager);
        return;
    }
    // The decrement and the registry's decision are one step, so a find on
    // another thread cannot retain a cache that is being freed.
    Mutex::AutoLock lock(manager->GetScriptCacheMutex());
    // Read while the caller's reference still keeps the cache alive. The manager is told the hash,
    // not the pointer.
    const unsigned int hash = classIdHash;
    if (AtomicDecrement(&refCount) == 0)
        delete_internal(this, kMemScriptManager);
    else
        manager->NotifyScriptCacheRelease(hash);
}

// Decides whether CreateMonoScriptCache builds a method table at all. Classify itself returns only
// the first two of these types.
bool IsValidScriptType(int type)
{
    return type == kMonoScriptTypeMonoBehaviour || type == kMonoScriptTypeScriptableObject ||
           type == kMonoScriptTypeEditorScriptableObject;
}

// The valid script types fall to the default and give an empty string, so an empty result means
// there is no error to show. The text for a missing script leaves the class name out.
std::string FormatScriptTypeError(int type, const std::string& className)
{
    const char* name = className.empty() ? "Unknown" : className.c_str();
    switch (type)
    {
        case kMonoScriptTypeNotInitialized: return Format("The class named '%s' is not yet initialized!", name);
        case kMonoScriptTypeNothingDerived: return Format("The class named '%s' is not derived from MonoBehaviour or ScriptableObject!", name);
        case kMonoScriptTypeClassNotFound: return Format("The class named '%s' does not exist!", name);
        case kMonoScriptTypeAbstract: return Format("The class named '%s' is abstract. The script class can't be abstract!", name);
        case kMonoScriptTypeInterface: return Format("The class named '%s' is an interface. The script can't be an interface!", name);
        case kMonoScriptTypeGeneric: return Format("The class named '%s' is generic. Generic MonoBehaviours are not supported!", name);
        case kMonoScriptTypeMissing: return "The referenced script on this Behaviour is missing!";
        default: return std::string();
    }
}

// Must keep the same seed and hash the same bytes as the NorvoStr overload. Otherwise one
// identifier would give two hashes, and a lookup would depend on the string type used.
unsigned int GenerateMonoScriptCacheHash(const std::string& classIdentifier)
{
    return MurmurHash2A(classIdentifier.data(), int(classIdentifier.size()), 0xD00DD00D);
}

unsigned int GenerateMonoScriptCacheHash(const NorvoStr& classIdentifier)
{
    return MurmurHash2A(classIdentifier.data(), int(classIdentifier.size()), 0xD00DD00D);
}

// Returns an unregistered cache with a count of 1; registering happens in Retain. The context
// object is used only for errors logged during the build and may be null.
MonoScriptCache* CreateMonoScriptCache(const std::string& classIdentifier, MonoClass* klass, int, Object* contextObject)
{
    MonoScriptCache* cache = NORVO_NEW(MonoScriptCache, kMemScriptManager)();
    cache->klass = klass;
    cache->classIdHash = GenerateMonoScriptCacheHash(classIdentifier);
    cache->scriptType = Classify(klass);
    // An invalid type keeps its class, hash and type so that the reason can be reported, but has
    // no method or thunk slots.
    if (!IsValidScriptType(cache->scriptType))
        return cache;

    int messageCount = 0;
    if (Norvo::GameObject::s_MessageHandler != nullptr)
        messageCount = Norvo::GameObject::GetMessageHandler().GetMessageCount();
    // Has to come before the fill functions, which write by index. With 3 messages the last three
    // slots belong to message IDs 0 to 2.
    cache->methods.resize_initialized(size_t(kMessageSlotBase + messageCount), ScriptingMethodMono::Null);
    // Has the length of the method table, so one slot number serves both. The trailing parentheses
    // set the entries to null, which MakePlainThunk relies on to mean not made yet.
    cache->plainThunks.reset(new std::atomic<ScriptingPlainThunk>[cache->methods.size()]());

    std::vector<ScriptingMethodMono> methods;
    CollectMethods(klass, methods);
    MethodsByName byName;
    BuildMethodMap(methods, byName);
    FillFixedSlots(*cache, byName, contextObject);
    FillMessageSlots(*cache, byName, contextObject);
    ReportRemoteProcedures(klass);

    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    // The core class may be null, in which case the flag is simply false.
    cache->isStateMachineBehaviour = core.stateMachineBehaviour != nullptr && scripting_class_is_subclass_of(klass, core.stateMachineBehaviour);
    cache->isSharedBetweenAnimators =
        core.sharedBetweenAnimatorsAttribute != nullptr && scripting_class_has_attribute(klass, core.sharedBetweenAnimatorsAttribute);
    return cache;
}

// Adds no reference to a cache it finds, so with a manager the caller has to hold the cache mutex
// until it has retained the result. A null class uses a fixed identifier, which lets scripts with
// missing classes share one cache.
MonoScriptCache* FindOrCreateMonoScriptCache(MonoClass* klass, int initKind, Object* contextObject)
{
    const std::string identifier = klass != nullptr ? BuildScriptClassId(klass) : std::string("ClassNotFound");
    if (ScriptingManager* manager = GetScriptingManagerPtr())
    {
        if (MonoScriptCache* cache = manager->GetMonoScriptCache(GenerateMonoScriptCacheHash(identifier)))
            return cache;
    }
    return CreateMonoScriptCache(identifier, klass, initKind, contextObject);
}

// Signature errors are logged only when the cache is built, against the script that asked first;
// later scripts of the same class find the finished cache and log nothing.
MonoScriptCache* FindOrCreateAndRetainMonoScriptCache(MonoClass* klass, int initKind, Object* contextObject)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    // Without a manager nothing is shared: each call builds a new cache, and its initial count of
    // 1 is already the caller's reference, so no Retain follows.
    if (manager == nullptr)
        return FindOrCreateMonoScriptCache(klass, initKind, contextObject);
    // Finding and retaining under one lock keeps another thread from freeing the cache in between.
    // Retain takes the same mutex again on this thread, so it has to be one that can be
    // re-entered.
    Mutex::AutoLock lock(manager->GetScriptCacheMutex());
    MonoScriptCache* cache = FindOrCreateMonoScriptCache(klass, initKind, contextObject);
    cache->Retain();
    return cache;
}

// Affects only caches built afterwards. The name pointer is stored, not copied, and has to outlive
// the table. A null callback brings back the standard check, and a null name turns the slot off.
// Slots out of range are ignored.
void RegisterValidateMethodCallback(int slot, ValidateMethodCallback callback, const char* name)
{
    if (slot < 0 || slot >= kFixedSlotCount)
        return;
    gValidateMethodCallbacks[slot] = callback;
    gMethodNames[slot] = name;
}

// Covers the fixed slots only. A message slot gives null, as its name is held by the message
// handler.
const char* GetMonoScriptMethodName(int slot)
{
    return slot >= 0 && slot < kFixedSlotCount ? gMethodNames[slot] : nullptr;
}

// Logs at most one error per call, since it returns at the first mismatch. The array must hold at
// least count classes.
bool CheckMethodParameters(const ScriptingMethodMono& method, MonoClass* scriptClass, MonoClass* const* expectedClasses, int count,
                           Object* contextObject, Object* monoManager)
{
    const char* className = scriptClass != nullptr ? scripting_class_get_name(scriptClass) : "";
    const char* methodName = scripting_method_get_name(method);
    const int context = contextObject != nullptr ? contextObject->GetInstanceID() : 0;
    if (scripting_method_get_argument_count(method) != count)
    {
        const std::string prefix = Format("Script error (%s): %s.\n", className, methodName);
        DebugStringToFile(Format("%sThe function must have exactly %i parameters.\n%s", prefix.c_str(), count, "The function will be ignored."),
                          0, __FILE__, __LINE__, kScriptErrorMode, context, ScriptManagerInstanceID(monoManager));
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        MonoClass* declared = ParameterClass(method, i);
        // A parameter may be declared as object, as the expected class or as one of its bases,
        // because the value passed then still fits. For an expected int, int and object pass while
        // long does not.
        if (declared == mono_get_object_class() || IsSubclassOrSame(expectedClasses[i], declared))
            continue;
        DebugStringToFile(Format("Script error(%s): %s.\n", className, methodName) + "The function parameters have to be of type: " +
                              ExpectedClassNames(expectedClasses, count) + "\nThe function will be ignored.",
                          0, __FILE__, __LINE__, kScriptErrorMode, context, ScriptManagerInstanceID(monoManager));
        return false;
    }
    return true;
}

bool Check1MethodParameters(const ScriptingMethodMono& method, MonoClass* scriptClass, MonoClass* a, Object* contextObject,
                            Object* monoManager)
{
    // The array lives on the stack, which is enough because CheckMethodParameters reads it only
    // during the call.
    MonoClass* expected[] = {a};
    return CheckMethodParameters(method, scriptClass, expected, 1, contextObject, monoManager);
}

bool Check2MethodParameters(const ScriptingMethodMono& method, MonoClass* scriptClass, MonoClass* a, MonoClass* b,
                            Object* contextObject, Object* monoManager)
{
    MonoClass* expected[] = {a, b};
    return CheckMethodParameters(method, scriptClass, expected, 2, contextObject, monoManager);
}

bool Check3MethodParameters(const ScriptingMethodMono& method, MonoClass* scriptClass, MonoClass* a, MonoClass* b, MonoClass* c,
                            Object* contextObject, Object* monoManager)
{
    MonoClass* expected[] = {a, b, c};
    return CheckMethodParameters(method, scriptClass, expected, 3, contextObject, monoManager);
}

bool Check4MethodParameters(const ScriptingMethodMono& method, MonoClass* scriptClass, MonoClass* a, MonoClass* b, MonoClass* c,
                            MonoClass* d, Object* contextObject, Object* monoManager)
{
    // The count passed next has to equal the length of this array: it is both the number of
    // entries read and the number of parameters demanded.
    MonoClass* expected[] = {a, b, c, d};
    return CheckMethodParameters(method, scriptClass, expected, 4, contextObject, monoManager);
}

#pragma once
// The digest of one script class, built once and shared by every script
// asset and script component of that class: its kind, the engine callbacks
// and messages it implements (checked when the cache is built, so nothing
// with a wrong signature is ever called) and, later, its serialization
// queues. Reference counted; registered with the scripting manager by hash.
#include "Runtime/Core/Hook.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <atomic>
#include <memory>
#include <string>

class Object;
struct CachedSerializationData;

enum MonoScriptType
{
    kMonoScriptTypeMonoBehaviour = 0,
    kMonoScriptTypeScriptableObject = 1,
    kMonoScriptTypeEditorScriptableObject = 2,
    kMonoScriptTypeNotInitialized = -1,
    kMonoScriptTypeNothingDerived = -2,
    kMonoScriptTypeClassNotFound = -3,
    kMonoScriptTypeAbstract = -4,
    kMonoScriptTypeInterface = -5,
    kMonoScriptTypeGeneric = -6,
    kMonoScriptTypeMissing = -7
};

// The fixed method slots; message slots follow, at kMessageSlotBase + ID.
enum MonoScriptMethodSlot
{
    kUpdate = 0,
    kLateUpdate,
    kFixedUpdate,
    kAwake,
    kStart,
    kMain,
    kRenderObject,
    kAddToManager,
    kRemoveFromManager,
    kRemoveFromManagerInternal,
    kCoroutineStart,
    kCoroutineMain,
    kRenderImageFilter,
    kDrawGizmos,
    kGUI,
    kValidateProperties,
    kSerializeNetView,
    kNetworkInstantiate,
    kOnDestroy,
    kAudioFilterRead,
    kOnDidApplyAnimationProperties,
    kStateEnter,
    kStateExit,
    kStateUpdate,
    kStateMove,
    kStateIK,
    kStateMachineEnter,
    kStateMachineExit,
    kMessageSlotBase = 28
};

typedef ScriptingMethodMono (*ValidateMethodCallback)(const ScriptingMethodMono& method, MonoClass* scriptClass, Object* contextObject);
typedef void (*RegisterMonoRPCCallback)(const char* methodName);

struct MonoScriptCache
{
    volatile int refCount;
    MonoClass* klass;
    dynamic_array<ScriptingMethodMono> methods;
    MonoScriptType scriptType;
    unsigned int classIdHash;
    bool isStateMachineBehaviour;
    bool isSharedBetweenAnimators;
    CachedSerializationData* serializationCache;
    // Per slot, the method's thunk once a plain call asked for it
    // (kNoPlainThunk where its shape has none); any attached thread may ask.
    std::unique_ptr<std::atomic<ScriptingPlainThunk>[]> plainThunks;

    MonoScriptCache();
    ~MonoScriptCache();
    MonoScriptCache(const MonoScriptCache&) = delete;
    MonoScriptCache& operator=(const MonoScriptCache&) = delete;

    // Raises the count and enters the cache in the registry.
    void Retain();
    // Lowers the count; the registry lets go once it is the last holder, and
    // the cache frees itself at zero.
    void Release();
    int RefCount() const { return refCount; }
    const ScriptingMethodMono& GetMethod(int slot) const { return methods[size_t(slot)]; }
    // The slot's thunk (scripting_method_get_plain_thunk), made on the first
    // ask; null where the method takes the general invocation.
    ScriptingPlainThunk GetPlainThunk(int slot) const
    {
        const ScriptingPlainThunk thunk = plainThunks[size_t(slot)].load(std::memory_order_acquire);
        if (thunk == nullptr)
            return MakePlainThunk(slot);
        return thunk != kNoPlainThunk ? thunk : nullptr;
    }

private:
    static void NoPlainThunk(MonoObject*, MonoException**);
    static constexpr ScriptingPlainThunk kNoPlainThunk = &NoPlainThunk;
    ScriptingPlainThunk MakePlainThunk(int slot) const;
};

// The managed serializer frees a cache's serialization queues through this
// when the cache goes; without it installed there are none.
typedef void (*CachedSerializationDataDeleter)(CachedSerializationData* data);
extern HookSlot<CachedSerializationDataDeleter> gCachedSerializationDataDeleterHook;

bool IsValidScriptType(int type);
// Empty for values without a text; "Unknown" stands for an empty name.
std::string FormatScriptTypeError(int type, const std::string& className);

unsigned int GenerateMonoScriptCacheHash(const NorvoStr& classIdentifier);
unsigned int GenerateMonoScriptCacheHash(const std::string& classIdentifier);

// A new cache with one reference, not registered. initKind does not change
// what is built; contextObject names the object of build-time messages.
MonoScriptCache* CreateMonoScriptCache(const std::string& classIdentifier, MonoClass* klass, int initKind, Object* contextObject);
// The registered cache of the class, else a new one; takes no reference.
MonoScriptCache* FindOrCreateMonoScriptCache(MonoClass* klass, int initKind, Object* contextObject);
// The same with the reference taken under the registry's lock.
MonoScriptCache* FindOrCreateAndRetainMonoScriptCache(MonoClass* klass, int initKind, Object* contextObject);

// Other modules add callback slots (the animator's 21 to 27) before the
// first cache is built.
void RegisterValidateMethodCallback(int slot, ValidateMethodCallback callback, const char* name);
const char* GetMonoScriptMethodName(int slot);
// The legacy network views' list of remote procedure names.
extern HookSlot<RegisterMonoRPCCallback> gRegisterMonoRPCHook;

// Whether the method's parameters are the expected classes (or bases of
// them, or System.Object); logs the mismatch otherwise.
bool CheckMethodParameters(const ScriptingMethodMono& method, MonoClass* scriptClass, MonoClass* const* expectedClasses, int count,
                           Object* contextObject, Object* monoManager);
bool Check1MethodParameters(const ScriptingMethodMono& method, MonoClass* scriptClass, MonoClass* a, Object* contextObject,
                            Object* monoManager);
bool Check2MethodParameters(const ScriptingMethodMono& method, MonoClass* scriptClass, MonoClass* a, MonoClass* b,
                            Object* contextObject, Object* monoManager);
bool Check3MethodParameters(const ScriptingMethodMono& method, MonoClass* scriptClass, MonoClass* a, MonoClass* b, MonoClass* c,
                            Object* contextObject, Object* monoManager);
bool Check4MethodParameters(const ScriptingMethodMono& method, MonoClass* scriptClass, MonoClass* a, MonoClass* b, MonoClass* c,
                            MonoClass* d, Object* contextObject, Object* monoManager);

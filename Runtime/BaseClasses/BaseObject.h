#pragma once
// The root class of every engine object: identity (instance ID and cached
// class ID), the process-wide object table that maps instance IDs to live
// objects, creation by class ID, two-step destruction, the per-object event
// list and the link to the object's script wrapper. The class registry's
// declarations are here too, as statics of Object; ClassRegistry.cpp and
// FindObjectsOfType.cpp define them.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/BaseClasses/LocalSerializedObjectIdentifier.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/BaseClasses/ScriptingObjectSeam.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstddef>
#include <cstdint>

class InstanceIdToObjectPtrHashMap;

class Object
{
public:
    typedef Object* FactoryFunction(MemLabelId label, ObjectCreationMode mode);

    // One registration record per class.
    struct RTTI
    {
        // Null for Object, and for a class whose base was not registered first.
        RTTI* base;
        // Null for Object; abstract classes have one that returns null.
        FactoryFunction* factory;
        ClassIDType classID;
        // Also the type name of the class's root node in type trees.
        const char* className;
        int size;
        bool isAbstract;
        bool isSealed;
        bool isDeprecated;
    };

    static constexpr ClassIDType kClassID = 0;
    static constexpr const char* GetClassStringStatic() { return "Object"; }

    Object(MemLabelId label, ObjectCreationMode mode);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Virtual operations, in slot order.
    // On the main thread in destruction step 1.
    virtual void MainThreadCleanup() {}
    // After loading, creation, cloning, activation or reset.
    virtual void AwakeFromLoad(AwakeFromLoadMode) {}
    // On the loading thread once the object's data was read.
    virtual void AwakeFromLoadThreaded() {}
    // Repairs inconsistent loaded data.
    virtual void CheckConsistency() {}
    virtual void Reset() {}
    virtual void SmartReset() {}
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char*) {}
    virtual bool ShouldIgnoreInGarbageDependencyTracking() { return false; }
    virtual void SetHideFlags(int flags) { SetHideFlagsObjectOnly(flags); }
    // The memory profiler's size of the object and of what it owns.
    virtual size_t GetRuntimeMemorySize() const;
    // Each registered class returns its own ID.
    virtual ClassIDType GetClassIDVirtualInternal() const { return kClassID; }
    // With a wrapper: holds it through a pinned strong handle. With null:
    // detaches and lets go of the cached wrapper.
    virtual void SetCachedScriptingObject(ScriptingObjectPtr wrapper);
    virtual bool GetNeedsPerObjectTypeTree() const { return false; }
    virtual void VirtualRedirectTransfer(StreamedBinaryWrite<false>&) {}
    virtual void VirtualRedirectTransfer(StreamedBinaryRead<false>&) {}
    virtual void VirtualRedirectTransfer(RemapPPtrTransfer&) {}
    virtual void VirtualRedirectTransfer(ProxyTransfer&) {}
    virtual void VirtualRedirectTransfer(StreamedBinaryRead<true>&) {}
    virtual void VirtualRedirectTransfer(SafeBinaryRead&) {}
    // No class overrides it: writing in swapped byte order writes nothing.
    virtual void VirtualRedirectTransfer(StreamedBinaryWrite<true>&) {}

    // Object has no serialized fields.
    template<class TransferFunction>
    void Transfer(TransferFunction&) {}

    // Identity.
    int GetInstanceID() const { return m_InstanceID; }
    // The class ID cached when the object entered the table (0 before).
    ClassIDType GetClassID() const { return ClassIDType(m_CachedClassID); }
    // The registered name of the cached class.
    const char* GetClassName() const;
    bool IsDerivedFrom(ClassIDType baseClassID) const { return IsClassDerivedFrom(GetClassID(), baseClassID); }

    // The label the object was allocated under; when the allocator keeps a
    // profiler header for it, the object itself is the label's root.
    MemLabelId GetMemoryLabel() const;
    bool HasProfilerHeader() const { return m_HasProfilerHeader != 0; }

    int GetHideFlags() const { return int(m_HideFlags); }
    void SetHideFlagsObjectOnly(int flags) { m_HideFlags = uint32_t(flags) & 0x3F; }
    // Scratch mark an algorithm sets and clears again.
    bool GetTemporaryFlag() const { return m_TemporaryFlag != 0; }
    void SetTemporaryFlag(bool value) { m_TemporaryFlag = value ? 1 : 0; }

    bool IsPersistent() const { return m_IsPersistent != 0; }
    // For the persistent manager and the file reader only.
    void SetIsPersistent(bool persistent);

    int GetProfilerStatsIndex() const { return m_ProfilerStatsIndex; }
    void SetProfilerStatsIndex(int index) { m_ProfilerStatsIndex = index; }

    // Script wrapper.
    ScriptingObjectPtr GetCachedScriptingObject() const { return m_CachedScriptingObject; }
    ScriptingGCHandle GetScriptingGCHandle() const { return m_ScriptingGCHandle; }
    // Trades the strong handle for a weak one (the wrapper may be collected);
    // false without a handle.
    bool SetupWeakHandle();
    // Frees the weak handle and caches the wrapper again when it still lives.
    bool RevertWeakHandle();

    // Listeners (main thread only).
    void AddEvent(EventCallback* callback, void* userData);
    void RemoveEvent(EventCallback* callback, void* userData);
    bool HasEvent(EventCallback* callback, const void* userData) const;
    // Most recently added listener first.
    void InvokeEvent(int eventKind);
    bool HasEvents() const { return m_EventList != nullptr; }

    // Creation and the object table.
    // Creates an object of the class through its factory. With an ID it is
    // stored and the object entered (mode 0 with the lock, 2 without, 1 not
    // at all); with 0 the object gets a runtime ID. Null for an unregistered
    // class, a class without factory, or an ID that cannot be entered.
    static Object* Produce(ClassIDType classID, int instanceID, MemLabelId label, ObjectCreationMode mode);
    // Next runtime ID, class ID cached, entered into the table. Null, with
    // an error, when runtime IDs are used up; the object is then left as it
    // was and still belongs to the caller.
    static Object* AllocateAndAssignInstanceID(Object* object);
    static Object* AllocateAndAssignInstanceIDNoLock(Object* object);
    // Enters an object that already has its ID: under the lock; the NoLock
    // form also caches the class ID. False when the ID cannot be a key.
    static bool RegisterInstanceID(Object* object);
    static bool RegisterInstanceIDNoLock(Object* object);
    // Makes room for that many more objects at once, so registering a batch
    // does not grow the table (copying it) step by step. Under the lock.
    static void ReserveInstanceIDsNoLock(size_t additional);
    // Table entry and profiler registration only.
    static bool InsertObjectInMap(Object* object);
    static void CalculateCachedClassID(Object* object);
    // After the global managers are loaded: runtime IDs continue below
    // -10000 unless they already are.
    static void DoneLoadingManagers();

    // The table's object, without loading; null when absent.
    static Object* IDToPointer(int instanceID);
    // Zeroes every ID that is in the table, so the caller loads the rest.
    static void CheckInstanceIDsLoaded(int* instanceIDs, int count);
    // Called with the instance ID in destruction step 1 (gObjectDestroyedHook).
    typedef void DestroyedCallback(int instanceID);

    // The object table, between runtime start-up and shutdown. Written only
    // under the object-creation lock; read without it on the main thread.
    static InstanceIdToObjectPtrHashMap* ms_IDToPointer;
    static size_t GetLoadedObjectCount();
    // The table's bucket count (a power of two).
    static size_t GetObjectTableBucketCount();

    // The class registry (ClassRegistry.cpp).
    static const int ms_MaxClassID = kClassIDCount;
    static const uint32_t* ms_IsDerivedFromBitMap;

    // Registers Object itself.
    static void RegisterClass();
    // The first registration of a class ID wins.
    static void RegisterClass(ClassIDType classID, ClassIDType baseClassID, const char* name, int size, FactoryFunction* factory,
                              bool isAbstract, bool isSealed);
    static void InitializeAllClasses();
    static void CallInitializeClass();
    static void CallPostInitializeClass();
    static void CleanupAllClasses();
    static void MarkDeprecated(ClassIDType classID);

    static RTTI* ClassIDToRTTI(ClassIDType classID);
    static const char* ClassIDToString(ClassIDType classID);
    static ClassIDType StringToClassID(const char* name);
    // Any string with c_str().
    template<class String>
        requires requires(const String& text) { text.c_str(); }
    static ClassIDType StringToClassID(const String& name)
    {
        return StringToClassID(name.c_str());
    }
    static ClassIDType StringToClassIDCaseInsensitive(const char* name);
    static ClassIDType GetSuperClassID(ClassIDType classID);
    static bool IsClassIDSealed(ClassIDType classID);
    static bool IsClassIDDeprecated(ClassIDType classID);
    // False for any ID outside 0..326: IDs read from files reach it.
    static bool IsClassDerivedFrom(ClassIDType derivedClassID, ClassIDType baseClassID)
    {
        if (uint32_t(derivedClassID) >= uint32_t(kClassIDCount) || uint32_t(baseClassID) >= uint32_t(kClassIDCount) ||
            ms_IsDerivedFromBitMap == nullptr)
            return false;
        uint32_t bit = uint32_t(derivedClassID) * kClassIDCount + uint32_t(baseClassID);
        return (ms_IsDerivedFromBitMap[bit >> 5] >> (bit & 31)) & 1;
    }
    // Every registered class deriving from the base (the base included), in
    // ascending ID, appended.
    static void FindAllDerivedClasses(ClassIDType baseClassID, dynamic_array<ClassIDType>& result, bool onlyNonAbstract);

    // Live objects by class (main thread; the table is read without the lock).
    static void FindObjectsOfType(ClassIDType classID, dynamic_array<Object*>& result, bool sorted = false);
    static void FindInstanceIDsOfType(ClassIDType classID, dynamic_array<int>& result, bool sorted = false);
    // The class IDs end with -1; each object is appended once, in table order.
    static void FindObjectsOfTypes(dynamic_array<Object*>& result, ClassIDType classID, ...);
    static void FindInstanceIDsOfTypes(dynamic_array<int>& result, ClassIDType classID, ...);
    static bool FindAnyObjectOfType(ClassIDType classID);

private:
    friend void delete_object_internal_step1(Object* object);
    friend void delete_object_internal_step2(Object* object);

    void ReleaseScriptingHandle();

    int m_InstanceID;
    // The flags word.
    uint32_t m_MemLabelIdentifier : 12;
    uint32_t m_HasProfilerHeader : 1;
    uint32_t m_TemporaryFlag : 1;
    uint32_t m_HideFlags : 6;
    uint32_t m_IsPersistent : 1;
    uint32_t m_CachedClassID : 11;
    EventEntry* m_EventList;
    ScriptingGCHandle m_ScriptingGCHandle;
    ScriptingObjectPtr m_CachedScriptingObject;
    int m_ProfilerStatsIndex;
};

// Nothing watches destructions in a game; null for none.
extern HookSlot<Object::DestroyedCallback*> gObjectDestroyedHook;

// The main-thread dereference of an instance ID (no lock): the table's
// object, else for a positive ID the persistent manager's; null for 0.
Object* InstanceIDToObject(int instanceID);
// Null for 0 and below; else the persistent manager's ReadObject.
Object* ReadObjectFromPersistentManager(int instanceID);
// Threaded: the table under the lock, then an object the loading thread has
// created but not finished. Otherwise the main-thread dereference.
Object* InstanceIDToObjectPartiallyLoadedThreadSafe(int instanceID, bool threaded);
Object* PreallocateObjectFromPersistentManager(int instanceID, bool threaded);
bool IsObjectAvailable(int instanceID);
// (0, 0) and 0 without a persistent manager.
void InstanceIDToLocalSerializedObjectIdentifier(int instanceID, LocalSerializedObjectIdentifier& identifier);
void LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier, int& instanceID);

// The next runtime ID without creating an object (scene handles take theirs
// from here); 0, with an error, once runtime IDs are used up.
int AllocateNextLowestInstanceID();
// The counter itself: the last runtime ID handed out (-10 at start).
int GetLowestInstanceIDCounter();
// For tests that need known IDs; under the lock.
void SetLowestInstanceIDCounterForTesting(int value);

// The recursive lock guarding the object table, the runtime-ID counter and
// destruction step 1.
void LockObjectCreation();
void UnlockObjectCreation();
class ObjectCreationLock
{
public:
    ObjectCreationLock() { LockObjectCreation(); }
    ~ObjectCreationLock() { UnlockObjectCreation(); }
    ObjectCreationLock(const ObjectCreationLock&) = delete;
    ObjectCreationLock& operator=(const ObjectCreationLock&) = delete;
};

// Destruction. Step 1 (caller holds the lock, main thread) takes the object
// out of every table; step 2 runs the destructors and frees the memory and
// may run on a worker thread.
void delete_object_internal_step1(Object* object);
void delete_object_internal_step2(Object* object);
void delete_object_internal(Object* object);
// The persistent manager forgets a persistent object and its file's copy.
void DestroySingleObject(Object* object);
// Leaves memory; the object can be loaded again from its file.
void UnloadObject(Object* object);
// Never loads the object; keeps its file's copy.
void DestroyWithoutLoadingButDontDestroyFromFile(int instanceID);
// Set while script callbacks run inside an engine operation.
void SetDisableImmediateDestruction(bool disable);
bool GetDisableImmediateDestruction();

// Registration helpers for classes derived from Object. A class declares
// kClassID, GetClassStringStatic, GetClassIDVirtualInternal, a Super typedef
// and a static RegisterClass that calls RegisterObjectClass<Class>.
template<class T>
Object* ProduceObjectOfClass(MemLabelId label, ObjectCreationMode mode)
{
    T* object = new (label, alignof(T) < 16 ? 16 : int(alignof(T)), "Objects", nullptr, __FILE__, __LINE__) T(label, mode);
    pop_allocation_root();
    return object;
}

inline Object* ProduceNothing(MemLabelId, ObjectCreationMode)
{
    return nullptr;
}

enum ClassKind
{
    kClassConcrete = 0,
    kClassAbstract = 1,
    kClassSealed = 2
};

// Registers T's base first when missing, then T.
template<class T>
void RegisterObjectClass(ClassKind kind)
{
    if (Object::ClassIDToRTTI(T::Super::kClassID) == nullptr)
        T::Super::RegisterClass();
    bool isAbstract = kind == kClassAbstract;
    Object::RegisterClass(T::kClassID, T::Super::kClassID, T::GetClassStringStatic(), int(sizeof(T)),
                          isAbstract ? &ProduceNothing : &ProduceObjectOfClass<T>, isAbstract, kind == kClassSealed);
}

// In the body of a class derived from Object.
#define DECLARE_OBJECT_CLASS(ClassName, BaseClassName, ClassIDValue)                          \
public:                                                                                      \
    typedef BaseClassName Super;                                                             \
    static constexpr ClassIDType kClassID = ClassIDValue;                                    \
    static constexpr const char* GetClassStringStatic() { return #ClassName; }               \
    ClassIDType GetClassIDVirtualInternal() const override { return ClassIDValue; }          \
    static void RegisterClass();

// In the body of a class with serialized fields; the class's .cpp then says
// IMPLEMENT_OBJECT_SERIALIZE (ObjectSerialization.h).
#define DECLARE_OBJECT_SERIALIZE()                                             \
public:                                                                        \
    using Object::VirtualRedirectTransfer;                                     \
    template<class TransferFunction>                                           \
    void Transfer(TransferFunction& transfer);                                 \
    void VirtualRedirectTransfer(ProxyTransfer& transfer) override;             \
    void VirtualRedirectTransfer(SafeBinaryRead& transfer) override;            \
    void VirtualRedirectTransfer(RemapPPtrTransfer& transfer) override;         \
    void VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer) override; \
    void VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer) override;  \
    void VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer) override;

/*
 * Destroys objects in two steps: the first detaches the object from listeners, the object table
 * and its scripting wrapper, and the second runs the destructor and frees the memory. UnloadObject
 * wraps both in the object-creation lock, while delete_object_internal takes no lock itself. The
 * two Destroy functions first make the object unpersistent and then go through UnloadObject.
 */
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/InstanceIDHashMap.h"
#include "Runtime/BaseClasses/ObjectTableVersion.h"
#include "Runtime/BaseClasses/PersistentObjectSeam.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Profiler/MemoryProfilerStats.h"

namespace
{
    bool gDisableImmediateDestruction = false;
}

constinit HookSlot<Object::DestroyedCallback*> gObjectDestroyedHook;

void SetDisableImmediateDestruction(bool disable)
{
    gDisableImmediateDestruction = disable;
}

bool GetDisableImmediateDestruction()
{
    return gDisableImmediateDestruction;
}

namespace
{
    // The pointer is compared as well as the ID, because another object may hold the entry under
    // the same ID.
    bool IsInObjectTable(const Object* object, int instanceID)
    {
        if (Object::ms_IDToPointer == nullptr || !IsInstanceIDTableKey(instanceID))
            return false;
        InstanceIdToObjectPtrHashMap::const_iterator found = Object::ms_IDToPointer->find(instanceID);
        return found != Object::ms_IDToPointer->end() && found->second == object;
    }
}

void delete_object_internal_step1(Object* object)
{
    // Only objects that entered the table were counted. One that never
    // entered it (loading-thread creation) must not take out the entry of
    // another object under its ID.
    int instanceID = object->m_InstanceID;
    const bool inTable = IsInObjectTable(object, instanceID);
    if (inTable)
        profiler_unregister_object(object);

    const bool listenersRan = object->m_EventList != nullptr;
    if (listenersRan)
    {
        object->InvokeEvent(kEventWillDestroy);
        // Listeners may have removed themselves meanwhile.
        object->m_EventList = GetEventManager().RemoveEvent(object->m_EventList);
    }

    // Listeners may have created or destroyed objects meanwhile (moving
    // entries), so then the entry is looked up again rather than trusted
    // from above; without listeners nothing ran in between.
    if (inTable && (!listenersRan || IsInObjectTable(object, instanceID)))
    {
        Object::ms_IDToPointer->erase(instanceID);
        BumpObjectTableVersion();
    }

    // Runs after the table entry is gone, and also for objects that never had one.
    if (Object::DestroyedCallback* const destroyed = gObjectDestroyedHook.Get())
        destroyed(instanceID);

    // The ID is cleared after the cleanup, which can therefore still read it.
    object->MainThreadCleanup();
    object->m_InstanceID = 0;

    if (object->m_CachedScriptingObject != nullptr)
    {
        // The wrapper can outlive the object, so its ID is zeroed before the link to it is
        // dropped.
        objectscripting::SetInstanceIDOnScriptingWrapper(object->m_CachedScriptingObject, 0);
        object->SetCachedScriptingObject(nullptr);
    }
}

void delete_object_internal_step2(Object* object)
{
    // The label is read out first, since the field holding it ends with the destructor and the
    // free still needs it.
    MemLabelId label = MakeMemLabel(MemLabelIdentifier(object->m_MemLabelIdentifier));
    object->~Object();
    free_alloc_internal(object, label);
}

void delete_object_internal(Object* object)
{
    if (object == nullptr)
        return;
    delete_object_internal_step1(object);
    delete_object_internal_step2(object);
}

void UnloadObject(Object* object)
{
    if (object == nullptr)
        return;
    ObjectCreationLock lock;
    delete_object_internal(object);
}

void DestroySingleObject(Object* object)
{
    if (object == nullptr)
        return;
    // This must come before the unload, while the object still has its ID.
    if (object->IsPersistent())
    {
        if (PersistentObjectSeam* seam = GetPersistentObjectSeam())
            seam->MakeObjectUnpersistent(object->GetInstanceID(), kDestroyFromFile);
    }
    UnloadObject(object);
}

void DestroyWithoutLoadingButDontDestroyFromFile(int instanceID)
{
    if (PersistentObjectSeam* seam = GetPersistentObjectSeam())
        seam->MakeObjectUnpersistent(instanceID, kDontDestroyFromFile);
    // If no object is found under the ID, the null pointer makes UnloadObject return at once.
    UnloadObject(Object::IDToPointer(instanceID));
}

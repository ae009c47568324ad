/*
 * Ties engine objects to managed wrappers in both directions: the wrapper stores the object's
 * address and instance ID, and the object caches the wrapper. Lookups answer from that cache first
 * and allocate only on a miss, and a new pairing goes through BindUnderLock while the
 * object-creation lock is held. The plain functions take that lock themselves, while the
 * CreationLocked ones rely on the caller holding it. TrackedReferenceBase records use a separate
 * link: a GC handle in the record, and the record's address written into the managed object's
 * first instance field.
 */
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include <cstring>
#include <vector>

namespace
{
    // Needs the object-creation lock and two non-null arguments. The first binding wins: if the
    // object already has a wrapper, that one is returned and the wrapper passed in is left
    // untouched, so callers must go on with the result and not with their own argument.
    MonoObject* BindUnderLock(MonoObject* wrapper, Object* object)
    {
        if (MonoObject* existing = object->GetCachedScriptingObject())
            return existing;
        Scripting::SetCachedPtrOnScriptingWrapper(wrapper, object);
        Scripting::SetInstanceIDOnScriptingWrapper(wrapper, object->GetInstanceID());
        object->SetCachedScriptingObject(wrapper);
        return wrapper;
    }

    MonoObject* NewWrapperFor(Object* object)
    {
        MonoManager* manager = GetMonoManagerPtr();
        return manager != nullptr ? manager->InstantiateScriptingWrapperForClassID(int(object->GetClassID())) : nullptr;
    }

    // The byte offset of the class's first instance field, inherited ones
    // first (a sealed subclass may declare none of its own); -1 when none.
    int FirstInstanceFieldOffset(MonoClass* klass)
    {
        const uint32_t kFieldStatic = 0x10;
        if (klass == nullptr)
            return -1;
        // The recursion climbs to the root before any class looks at its own fields, so the field
        // nearest the root wins. If a base has its first instance field at 16 and the subclass
        // adds one at 24, the answer is 16. Offset 0 would count as found; only a negative value
        // means none.
        const int inherited = FirstInstanceFieldOffset(scripting_class_get_parent(klass));
        if (inherited >= 0)
            return inherited;
        std::vector<MonoClassField*> fields;
        scripting_class_get_fields(klass, fields);
        for (MonoClassField* field : fields)
        {
            if ((scripting_field_get_flags(field) & kFieldStatic) == 0)
                return int(scripting_field_get_offset(field));
        }
        return -1;
    }

    void WriteNativePtr(MonoObject* object, void* native)
    {
        // A class without instance fields gives -1 and the object stays unwritten.
        int offset = FirstInstanceFieldOffset(scripting_object_get_class(object));
        if (offset >= 0)
            memcpy(reinterpret_cast<char*>(object) + offset, &native, sizeof(native));
    }
}

namespace Scripting
{
    MonoObject* ScriptingWrapperFor(Object* object)
    {
        if (object == nullptr)
            return nullptr;
        if (MonoObject* cached = object->GetCachedScriptingObject())
            return cached;
        // This test has to follow the cache lookup: a script component that has an instance was
        // answered above, so only one without an instance ends here with null.
        if (object->GetClassID() == kMonoBehaviourClassID)
            return nullptr;
        // The wrapper is allocated before the lock is taken, so two threads can each make one for
        // the same object. BindUnderLock checks the cache again, and the later thread gets the
        // earlier thread's wrapper.
        MonoObject* wrapper = NewWrapperFor(object);
        if (wrapper == nullptr)
            return nullptr;
        // The wrapper sits on this stack only: the collector scans stacks
        // conservatively, so it stays put until the handle pins it.
        ObjectCreationLock lock;
        return BindUnderLock(wrapper, object);
    }

    MonoObject* ScriptingWrapperForObjectCreationLocked(Object* object)
    {
        if (object == nullptr)
            return nullptr;
        if (MonoObject* cached = object->GetCachedScriptingObject())
            return cached;
        if (object->GetClassID() == kMonoBehaviourClassID)
            return nullptr;
        MonoObject* wrapper = NewWrapperFor(object);
        return wrapper != nullptr ? BindUnderLock(wrapper, object) : nullptr;
    }

    MonoObject* ConnectScriptingWrapperToObject(MonoObject* wrapper, Object* object)
    {
        ObjectCreationLock lock;
        return ConnectScriptingWrapperToObjectCreationLocked(wrapper, object);
    }

    MonoObject* ConnectScriptingWrapperToObjectCreationLocked(MonoObject* wrapper, Object* object)
    {
        // With no wrapper to bind, the answer is whatever the object already has, which may be
        // null.
        if (object == nullptr || wrapper == nullptr)
            return object != nullptr ? object->GetCachedScriptingObject() : nullptr;
        return BindUnderLock(wrapper, object);
    }

    MonoObject* GetScriptingWrapperForInstanceID(int instanceID)
    {
        if (instanceID == 0)
            return nullptr;
        Object* object = Object::IDToPointer(instanceID);
        // An ID without a loaded object falls back to the persistent manager; if that yields null
        // too, ScriptingWrapperFor passes the null on.
        if (object == nullptr)
            object = ReadObjectFromPersistentManager(instanceID);
        return ScriptingWrapperFor(object);
    }

    MonoArray* CreateScriptingArrayFromScriptingObjects(MonoObject** objects, int count, MonoClass* klass)
    {
        MonoArray* array = scripting_array_new(klass, sizeof(MonoObject*), uint32_t(count));
        for (int i = 0; i < count; ++i)
            SetScriptingArrayObjectElementImpl(array, uint32_t(i), objects[i]);
        return array;
    }

    MonoObject* TrackedReferenceBaseToScriptingObjectImpl(TrackedReferenceBase* reference, MonoClass* klass)
    {
        if (reference == nullptr)
            return nullptr;
        if (reference->m_MonoObjectReference != 0)
        {
            // While the handle has a target, repeated calls return that same managed object and
            // klass is not looked at.
            if (MonoObject* target = scripting_gchandle_get_target(reference->m_MonoObjectReference))
                return target;
            // A handle without a target is freed and zeroed before a new object is made. If the
            // allocation then fails, the record holds 0, which means no object, and the next call
            // tries again.
            scripting_gchandle_free(reference->m_MonoObjectReference);
            reference->m_MonoObjectReference = 0;
        }
        MonoObject* object = scripting_object_new(klass);
        if (object == nullptr)
            return nullptr;
        reference->m_MonoObjectReference = scripting_gchandle_new(object);
        WriteNativePtr(object, reference);
        return object;
    }
}

TrackedReferenceBase::~TrackedReferenceBase()
{
    ReleaseScriptingObject();
}

void TrackedReferenceBase::ReleaseScriptingObject()
{
    // Makes a second call do nothing, so an explicit release followed by the destructor frees the
    // handle once.
    if (m_MonoObjectReference == 0)
        return;
    // The target has to be fetched and its pointer cleared while the handle still exists, because
    // the handle is the record's only way to the object.
    if (MonoObject* target = scripting_gchandle_get_target(m_MonoObjectReference))
        WriteNativePtr(target, nullptr);
    scripting_gchandle_free(m_MonoObjectReference);
    m_MonoObjectReference = 0;
}

#pragma once
// The managed wrappers of engine objects: made on first request and cached
// on the object (pinned by the object's strong handle), or bound when
// managed code made the wrapper itself. Script components are their own
// script instance and never get a wrapper here.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include <cstdint>

class Object;

namespace Scripting
{
    // Null for null, for a script component without instance and for a
    // class without managed class.
    MonoObject* ScriptingWrapperFor(Object* object);
    // For callers that already hold the object-creation lock.
    MonoObject* ScriptingWrapperForObjectCreationLocked(Object* object);
    // Returns the wrapper the object ends up with: its own when it had one.
    MonoObject* ConnectScriptingWrapperToObject(MonoObject* wrapper, Object* object);
    MonoObject* ConnectScriptingWrapperToObjectCreationLocked(MonoObject* wrapper, Object* object);
    // Loads the object when it is not in memory; null for 0 or none.
    MonoObject* GetScriptingWrapperForInstanceID(int instanceID);
    inline MonoObject* GetComponentObjectToScriptingObject(Object* component, Object* /*gameObject*/, int /*classID*/)
    {
        return ScriptingWrapperFor(component);
    }
    MonoArray* CreateScriptingArrayFromScriptingObjects(MonoObject** objects, int count, MonoClass* klass);
}

// A native record that managed code sees through an object whose first
// instance field (nativePtr) holds the record's address. The record holds
// that object by a strong, pinning handle; when the record dies the handle
// is freed and nativePtr zeroed, so managed code never reaches freed memory.
struct TrackedReferenceBase
{
    uint32_t m_MonoObjectReference = 0;

    TrackedReferenceBase() = default;
    ~TrackedReferenceBase();
    TrackedReferenceBase(const TrackedReferenceBase&) = delete;
    TrackedReferenceBase& operator=(const TrackedReferenceBase&) = delete;

    // Frees the handle and detaches the managed object.
    void ReleaseScriptingObject();
};

namespace Scripting
{
    MonoObject* TrackedReferenceBaseToScriptingObjectImpl(TrackedReferenceBase* reference, MonoClass* klass);
}

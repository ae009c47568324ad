#pragma once
// What the object model asks of the script runtime about an object's script
// wrapper, and the few script facts loading needs. The runtime installs
// itself at start-up; without it there are no wrappers and garbage-collector
// handles are inert (0).
#include <cstdint>
#include <string>

class Object;

// Spelled as the runtime's own headers spell it, so both may be included.
typedef struct _MonoObject MonoObject;
typedef MonoObject* ScriptingObjectPtr;
typedef uint32_t ScriptingGCHandle;

class ScriptingObjectSeam
{
public:
    virtual ~ScriptingObjectSeam() {}

    // Null detaches the wrapper from its native object.
    virtual void SetCachedPtrOnScriptingWrapper(ScriptingObjectPtr wrapper, void* native) = 0;
    // 0 marks the wrapper's object destroyed.
    virtual void SetInstanceIDOnScriptingWrapper(ScriptingObjectPtr wrapper, int instanceID) = 0;
    // A strong, pinned handle.
    virtual ScriptingGCHandle NewStrongHandle(ScriptingObjectPtr wrapper) = 0;
    // A weak handle that tracks resurrection.
    virtual ScriptingGCHandle NewWeakHandle(ScriptingObjectPtr wrapper) = 0;
    // Null when a weak handle's object was collected.
    virtual ScriptingObjectPtr GetHandleTarget(ScriptingGCHandle handle) = 0;
    virtual void FreeHandle(ScriptingGCHandle handle) = 0;
    // Bytes of an instance of the object's managed class; type-tree
    // generation bounds a script's field offsets by it.
    virtual int GetInstanceSize(ScriptingObjectPtr) { return 0; }

    // Script facts the awake order uses; runtimes without them answer 0.
    // The instance ID of a script component's script asset (m_Script).
    virtual int GetBehaviourScriptInstanceID(const Object&) { return 0; }
    // A script asset's m_ExecutionOrder.
    virtual int GetScriptExecutionOrder(const Object&) { return 0; }
    // A script asset's class name with its namespace ("Game.Player");
    // empty when unknown.
    virtual std::string GetScriptFullClassName(const Object&) { return std::string(); }
    // A script component's class name with its namespace, from its script
    // asset or, without one, from its class; empty when unknown.
    virtual std::string GetBehaviourScriptFullClassName(const Object&) { return std::string(); }
    // Before a script component's fields are read: its m_Script becomes the
    // script asset's ID and it gets a new managed instance of the script's
    // class (none when script is null).
    virtual void RebuildMonoInstance(Object& /*behaviour*/, int /*scriptInstanceID*/, Object* /*script*/) {}
};

// Null uninstalls. The seam must outlive its installation.
void SetScriptingObjectSeam(ScriptingObjectSeam* seam);
ScriptingObjectSeam* GetScriptingObjectSeam();

// The calls the object model makes, neutral without a runtime.
namespace objectscripting
{
    void SetCachedPtrOnScriptingWrapper(ScriptingObjectPtr wrapper, void* native);
    void SetInstanceIDOnScriptingWrapper(ScriptingObjectPtr wrapper, int instanceID);
    ScriptingGCHandle NewStrongHandle(ScriptingObjectPtr wrapper);
    ScriptingGCHandle NewWeakHandle(ScriptingObjectPtr wrapper);
    ScriptingObjectPtr GetHandleTarget(ScriptingGCHandle handle);
    void FreeHandle(ScriptingGCHandle handle);
    // 0 for null or without a runtime.
    int GetInstanceSize(ScriptingObjectPtr instance);
    int GetBehaviourScriptInstanceID(const Object& behaviour);
    int GetScriptExecutionOrder(const Object& script);
    std::string GetScriptFullClassName(const Object& script);
    std::string GetBehaviourScriptFullClassName(const Object& behaviour);
    void RebuildMonoInstance(Object& behaviour, int scriptInstanceID, Object* script);
}

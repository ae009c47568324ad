#include "Runtime/BaseClasses/ScriptingObjectSeam.h"
#include <atomic>

namespace
{
    std::atomic<ScriptingObjectSeam*> gScriptingObjectSeam(nullptr);
}

void SetScriptingObjectSeam(ScriptingObjectSeam* seam)
{
    gScriptingObjectSeam.store(seam, std::memory_order_release);
}

ScriptingObjectSeam* GetScriptingObjectSeam()
{
    return gScriptingObjectSeam.load(std::memory_order_acquire);
}

namespace objectscripting
{
    void SetCachedPtrOnScriptingWrapper(ScriptingObjectPtr wrapper, void* native)
    {
        if (ScriptingObjectSeam* seam = GetScriptingObjectSeam())
            seam->SetCachedPtrOnScriptingWrapper(wrapper, native);
    }

    void SetInstanceIDOnScriptingWrapper(ScriptingObjectPtr wrapper, int instanceID)
    {
        if (ScriptingObjectSeam* seam = GetScriptingObjectSeam())
            seam->SetInstanceIDOnScriptingWrapper(wrapper, instanceID);
    }

    ScriptingGCHandle NewStrongHandle(ScriptingObjectPtr wrapper)
    {
        ScriptingObjectSeam* seam = GetScriptingObjectSeam();
        return seam ? seam->NewStrongHandle(wrapper) : 0;
    }

    ScriptingGCHandle NewWeakHandle(ScriptingObjectPtr wrapper)
    {
        ScriptingObjectSeam* seam = GetScriptingObjectSeam();
        return seam ? seam->NewWeakHandle(wrapper) : 0;
    }

    ScriptingObjectPtr GetHandleTarget(ScriptingGCHandle handle)
    {
        ScriptingObjectSeam* seam = GetScriptingObjectSeam();
        return seam && handle != 0 ? seam->GetHandleTarget(handle) : nullptr;
    }

    void FreeHandle(ScriptingGCHandle handle)
    {
        ScriptingObjectSeam* seam = GetScriptingObjectSeam();
        if (seam && handle != 0)
            seam->FreeHandle(handle);
    }

    int GetInstanceSize(ScriptingObjectPtr instance)
    {
        ScriptingObjectSeam* seam = GetScriptingObjectSeam();
        return seam && instance != nullptr ? seam->GetInstanceSize(instance) : 0;
    }

    int GetBehaviourScriptInstanceID(const Object& behaviour)
    {
        ScriptingObjectSeam* seam = GetScriptingObjectSeam();
        return seam ? seam->GetBehaviourScriptInstanceID(behaviour) : 0;
    }

    int GetScriptExecutionOrder(const Object& script)
    {
        ScriptingObjectSeam* seam = GetScriptingObjectSeam();
        return seam ? seam->GetScriptExecutionOrder(script) : 0;
    }

    std::string GetScriptFullClassName(const Object& script)
    {
        ScriptingObjectSeam* seam = GetScriptingObjectSeam();
        return seam ? seam->GetScriptFullClassName(script) : std::string();
    }

    std::string GetBehaviourScriptFullClassName(const Object& behaviour)
    {
        ScriptingObjectSeam* seam = GetScriptingObjectSeam();
        return seam ? seam->GetBehaviourScriptFullClassName(behaviour) : std::string();
    }

    void RebuildMonoInstance(Object& behaviour, int scriptInstanceID, Object* script)
    {
        if (ScriptingObjectSeam* seam = GetScriptingObjectSeam())
            seam->RebuildMonoInstance(behaviour, scriptInstanceID, script);
    }
}

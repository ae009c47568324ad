#include "Runtime/Scripting/MonoScriptingObjectSeam.h"

#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"

void MonoScriptingObjectSeam::SetCachedPtrOnScriptingWrapper(ScriptingObjectPtr wrapper, void* native)
{
    if (wrapper != nullptr)
        Scripting::SetCachedPtrOnScriptingWrapper(wrapper, native);
}

void MonoScriptingObjectSeam::SetInstanceIDOnScriptingWrapper(ScriptingObjectPtr wrapper, int instanceID)
{
    if (wrapper != nullptr)
        Scripting::SetInstanceIDOnScriptingWrapper(wrapper, instanceID);
}

ScriptingGCHandle MonoScriptingObjectSeam::NewStrongHandle(ScriptingObjectPtr wrapper)
{
    return wrapper != nullptr ? scripting_gchandle_new(wrapper) : 0;
}

ScriptingGCHandle MonoScriptingObjectSeam::NewWeakHandle(ScriptingObjectPtr wrapper)
{
    return wrapper != nullptr ? scripting_gchandle_weak_new(wrapper) : 0;
}

ScriptingObjectPtr MonoScriptingObjectSeam::GetHandleTarget(ScriptingGCHandle handle)
{
    return handle != 0 ? scripting_gchandle_get_target(handle) : nullptr;
}

void MonoScriptingObjectSeam::FreeHandle(ScriptingGCHandle handle)
{
    if (handle != 0)
        scripting_gchandle_free(handle);
}

int MonoScriptingObjectSeam::GetInstanceSize(ScriptingObjectPtr instance)
{
    return instance != nullptr ? scripting_class_instance_size(scripting_object_get_class(instance)) : 0;
}

namespace
{
    MonoScriptingObjectSeam gMonoObjectSeam;
}

bool InstallMonoScriptingObjectSeam()
{
    if (GetScriptingObjectSeam() != nullptr)
        return false;
    SetScriptingObjectSeam(&gMonoObjectSeam);
    return true;
}

void UninstallMonoScriptingObjectSeam(bool installed)
{
    if (installed && GetScriptingObjectSeam() == &gMonoObjectSeam)
        SetScriptingObjectSeam(nullptr);
}

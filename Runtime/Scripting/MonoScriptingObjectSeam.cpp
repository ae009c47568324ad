/*
 * Forwards the object model's wrapper, handle and script questions to the scripting backend and to
 * MonoBehaviour and MonoScript. Null wrappers and zero handles are stopped here and do not reach
 * the backend, and objects of another class get 0 or an empty string. One static instance serves
 * the process, put in place and removed by the install pair at the end.
 */
#include "Runtime/Scripting/MonoScriptingObjectSeam.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"

#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"

void MonoScriptingObjectSeam::SetCachedPtrOnScriptingWrapper(ScriptingObjectPtr wrapper, void* native)
{
    // The Scripting:: qualifier is needed: the bare name would find this member and recurse
    // without end.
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
    // 0 stands for no handle; GetHandleTarget and FreeHandle accept it, so a caller can pass the
    // result on unchecked.
    return wrapper != nullptr ? scripting_gchandle_new(wrapper) : 0;
}

ScriptingGCHandle MonoScriptingObjectSeam::NewWeakHandle(ScriptingObjectPtr wrapper)
{
    return wrapper != nullptr ? scripting_gchandle_weak_new(wrapper) : 0;
}

ScriptingObjectPtr MonoScriptingObjectSeam::GetHandleTarget(ScriptingGCHandle handle)
{
    // A weak handle does not keep its target, so null can also come back for a handle that is not
    // 0.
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

    const MonoScript* AsScript(const Object& object)
    {
        return object.GetClassID() == MonoScript::kClassID ? static_cast<const MonoScript*>(&object) : nullptr;
    }
}

int MonoScriptingObjectSeam::GetBehaviourScriptInstanceID(const Object& behaviour)
{
    return behaviour.IsDerivedFrom(MonoBehaviour::kClassID) ? static_cast<const MonoBehaviour&>(behaviour).GetScript().GetInstanceID() : 0;
}

std::string MonoScriptingObjectSeam::GetBehaviourScriptFullClassName(const Object& behaviour)
{
    return behaviour.IsDerivedFrom(MonoBehaviour::kClassID)
               ? static_cast<const MonoBehaviour&>(behaviour).GetScriptFullClassName()
               : std::string();
}

int MonoScriptingObjectSeam::GetScriptExecutionOrder(const Object& script)
{
    const MonoScript* asset = AsScript(script);
    return asset != nullptr ? asset->GetExecutionOrder() : 0;
}

std::string MonoScriptingObjectSeam::GetScriptFullClassName(const Object& script)
{
    const MonoScript* asset = AsScript(script);
    if (asset == nullptr)
        return std::string();
    const std::string nameSpace = asset->GetNameSpace().c_str();
    const std::string name = asset->GetScriptClassName().c_str();
    // Namespace "Game" and class "Player" give "Game.Player"; without a namespace the result is
    // "Player", with no leading dot.
    return nameSpace.empty() ? name : nameSpace + "." + name;
}

void MonoScriptingObjectSeam::RebuildMonoInstance(Object& behaviour, int scriptInstanceID, Object* script)
{
    if (!behaviour.IsDerivedFrom(MonoBehaviour::kClassID))
        return;
    // A script object of another class is passed as null, but the rebuild still goes ahead with
    // the instance ID as given.
    MonoScript* asset = script != nullptr && script->GetClassID() == MonoScript::kClassID ? static_cast<MonoScript*>(script) : nullptr;
    static_cast<MonoBehaviour&>(behaviour).RebuildMonoInstanceForLoad(scriptInstanceID, asset);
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
    // Needs the token from the install: false leaves the seam in, and so does a different seam
    // being set.
    if (installed && GetScriptingObjectSeam() == &gMonoObjectSeam)
        SetScriptingObjectSeam(nullptr);
}

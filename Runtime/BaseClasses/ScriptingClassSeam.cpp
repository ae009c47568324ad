#include "Runtime/BaseClasses/ScriptingClassSeam.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include <atomic>

namespace
{
    std::atomic<ScriptingClassSeam*> gScriptingClassSeam(nullptr);
}

void SetScriptingClassSeam(ScriptingClassSeam* seam)
{
    gScriptingClassSeam.store(seam, std::memory_order_release);
}

ScriptingClassSeam* GetScriptingClassSeam()
{
    return gScriptingClassSeam.load(std::memory_order_acquire);
}

namespace scriptingclasses
{
    std::string GetClassName(MonoClass* klass)
    {
        ScriptingClassSeam* seam = GetScriptingClassSeam();
        return seam && klass ? seam->GetClassName(klass) : std::string();
    }

    std::string GetClassNamespace(MonoClass* klass)
    {
        ScriptingClassSeam* seam = GetScriptingClassSeam();
        return seam && klass ? seam->GetClassNamespace(klass) : std::string();
    }

    bool IsSubclassOf(MonoClass* derived, MonoClass* base)
    {
        ScriptingClassSeam* seam = GetScriptingClassSeam();
        return seam && derived && base && seam->IsSubclassOf(derived, base);
    }

    MonoClass* ClassIDToScriptingClass(ClassIDType classID)
    {
        ScriptingClassSeam* seam = GetScriptingClassSeam();
        return seam ? seam->ClassIDToScriptingClass(classID) : nullptr;
    }

    std::vector<MonoClass*> RequiredComponentsOf(MonoClass* klass)
    {
        ScriptingClassSeam* seam = GetScriptingClassSeam();
        return seam && klass ? seam->RequiredComponentsOf(klass) : std::vector<MonoClass*>();
    }

    MonoClass* GetParentTypeDisallowingMultipleInclusion(MonoClass* klass)
    {
        ScriptingClassSeam* seam = GetScriptingClassSeam();
        return seam && klass ? seam->GetParentTypeDisallowingMultipleInclusion(klass) : nullptr;
    }

    Object* FindRuntimeScript(MonoClass* klass)
    {
        ScriptingClassSeam* seam = GetScriptingClassSeam();
        return seam && klass ? seam->FindRuntimeScript(klass) : nullptr;
    }

    Object* FindRuntimeScriptByName(const std::string& className)
    {
        ScriptingClassSeam* seam = GetScriptingClassSeam();
        return seam ? seam->FindRuntimeScriptByName(className) : nullptr;
    }

    MonoClass* GetScriptClass(Object& script)
    {
        ScriptingClassSeam* seam = GetScriptingClassSeam();
        return seam ? seam->GetScriptClass(script) : nullptr;
    }

    int GetScriptType(Object& script)
    {
        ScriptingClassSeam* seam = GetScriptingClassSeam();
        return seam ? seam->GetScriptType(script) : kScriptTypeNotCompiled;
    }

    bool IsEditorScript(Object& script)
    {
        ScriptingClassSeam* seam = GetScriptingClassSeam();
        return seam && seam->IsEditorScript(script);
    }

    std::string GetScriptClassName(Object& script)
    {
        ScriptingClassSeam* seam = GetScriptingClassSeam();
        return seam ? seam->GetScriptClassName(script) : std::string();
    }

    MonoClass* GetBehaviourClass(Object& behaviour)
    {
        ScriptingClassSeam* seam = GetScriptingClassSeam();
        return seam ? seam->GetBehaviourClass(behaviour) : nullptr;
    }

    void SetScript(Object& behaviour, Object* script)
    {
        if (ScriptingClassSeam* seam = GetScriptingClassSeam())
            seam->SetScript(behaviour, script);
    }

    void SetClass(Object& behaviour, MonoClass* klass)
    {
        if (ScriptingClassSeam* seam = GetScriptingClassSeam())
            seam->SetClass(behaviour, klass);
    }

    void SetScriptingDataFrom(Object& behaviour, Object& other)
    {
        if (ScriptingClassSeam* seam = GetScriptingClassSeam())
            seam->SetScriptingDataFrom(behaviour, other);
    }

    bool IsBehaviourDestroying(Object& behaviour)
    {
        ScriptingClassSeam* seam = GetScriptingClassSeam();
        return seam ? seam->IsBehaviourDestroying(behaviour) : false;
    }

    bool BehaviourHasInstance(Object& behaviour)
    {
        ScriptingClassSeam* seam = GetScriptingClassSeam();
        return seam ? seam->BehaviourHasInstance(behaviour) : false;
    }

    void RaiseNullException(const std::string& message)
    {
        if (ScriptingClassSeam* seam = GetScriptingClassSeam())
            seam->RaiseNullException(message);
    }

    void RaiseMonoException(const std::string& message)
    {
        if (ScriptingClassSeam* seam = GetScriptingClassSeam())
            seam->RaiseMonoException(message);
    }

    MonoClass* GetComponentScriptingClass(Object& component)
    {
        if (component.IsDerivedFrom(kMonoBehaviourClassID))
            return GetBehaviourClass(component);
        return ClassIDToScriptingClass(component.GetClassID());
    }
}

#pragma once
// What the object model asks about managed classes, script assets and script
// components, answered by the script manager's classes. Installed with the
// script manager. Exceptions the object model raises are kept for the
// binding that made the engine call: it raises them once that call returned.
#include "Runtime/BaseClasses/ScriptingClassSeam.h"

class MonoScriptingClassSeam : public ScriptingClassSeam
{
public:
    std::string GetClassName(MonoClass* klass) override;
    std::string GetClassNamespace(MonoClass* klass) override;
    bool IsSubclassOf(MonoClass* derived, MonoClass* base) override;
    MonoClass* ClassIDToScriptingClass(ClassIDType classID) override;
    std::vector<MonoClass*> RequiredComponentsOf(MonoClass* klass) override;
    MonoClass* GetParentTypeDisallowingMultipleInclusion(MonoClass* klass) override;
    Object* FindRuntimeScript(MonoClass* klass) override;
    Object* FindRuntimeScriptByName(const std::string& className) override;
    MonoClass* GetScriptClass(Object& script) override;
    int GetScriptType(Object& script) override;
    bool IsEditorScript(Object& script) override;
    std::string GetScriptClassName(Object& script) override;
    MonoClass* GetBehaviourClass(Object& behaviour) override;
    void SetScript(Object& behaviour, Object* script) override;
    void SetClass(Object& behaviour, MonoClass* klass) override;
    void SetScriptingDataFrom(Object& behaviour, Object& other) override;
    bool IsBehaviourDestroying(Object& behaviour) override;
    bool BehaviourHasInstance(Object& behaviour) override;
    void RaiseNullException(const std::string& message) override;
    void RaiseMonoException(const std::string& message) override;
};

bool InstallMonoScriptingClassSeam();
void UninstallMonoScriptingClassSeam(bool installed);

namespace Scripting
{
    // The exception an engine call left for its binding; false when none.
    // isNullReference tells the two kinds apart. Clears it.
    bool TakePendingEngineException(std::string& message, bool& isNullReference);
}

#pragma once
// The object model's view of wrappers over Mono: wrapper fields written in
// place, strong handles that pin (the collector moves objects), weak handles
// that track resurrection. The script manager installs it while it lives.
#include "Runtime/BaseClasses/ScriptingObjectSeam.h"

class MonoScriptingObjectSeam : public ScriptingObjectSeam
{
public:
    void SetCachedPtrOnScriptingWrapper(ScriptingObjectPtr wrapper, void* native) override;
    void SetInstanceIDOnScriptingWrapper(ScriptingObjectPtr wrapper, int instanceID) override;
    ScriptingGCHandle NewStrongHandle(ScriptingObjectPtr wrapper) override;
    ScriptingGCHandle NewWeakHandle(ScriptingObjectPtr wrapper) override;
    ScriptingObjectPtr GetHandleTarget(ScriptingGCHandle handle) override;
    void FreeHandle(ScriptingGCHandle handle) override;
    int GetInstanceSize(ScriptingObjectPtr instance) override;
    int GetBehaviourScriptInstanceID(const Object& behaviour) override;
    int GetScriptExecutionOrder(const Object& script) override;
    std::string GetScriptFullClassName(const Object& script) override;
    std::string GetBehaviourScriptFullClassName(const Object& behaviour) override;
    void RebuildMonoInstance(Object& behaviour, int scriptInstanceID, Object* script) override;
};

// Installs the process's one seam unless another is installed; the returned
// token says whether this call installed it, for the matching uninstall.
bool InstallMonoScriptingObjectSeam();
void UninstallMonoScriptingObjectSeam(bool installed);

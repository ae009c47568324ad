#pragma once
// A script asset: names one managed script class (assembly file, namespace,
// class) with its execution order, and holds one counted reference to that
// class's script class cache, through which script components reach it.
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Utilities/Hash128.h"

class MonoScript : public TextAsset
{
    DECLARE_OBJECT_CLASS(MonoScript, TextAsset, 115)
    DECLARE_OBJECT_SERIALIZE()
public:
    MonoScript(MemLabelId label, ObjectCreationMode mode);
    ~MonoScript() override;

    void MainThreadCleanup() override { Release(); }
    // Rebuilt here unless the loading thread already did it (mode bit 2).
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override { RebuildFromAwake(); }
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }
    const NorvoStr& GetScriptClassName() const override { return m_ClassName; }

    MonoClass* GetClass() const { return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr; }
    int GetScriptType() const { return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kMonoScriptTypeNotInitialized; }
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    ScriptingMethodMono FindMethod(const char* name) const;
    // "Namespace.Class", or the class name alone without a namespace.
    std::string GetScriptFullClassName() const;
    const NorvoStr& GetNameSpace() const { return m_Namespace; }
    const NorvoStr& GetAssemblyName() const { return m_AssemblyName; }
    bool IsEditorScript() const { return m_IsEditorScript; }
    int GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int order) { m_ExecutionOrder = order; }
    Hash128 GetPropertiesHash() const { return m_PropertiesHash; }

    void Release();
    void CleanupScriptCache() { Release(); }
    // Takes the class's cache without letting go of a held one.
    void Renew(MonoClass* klass);
    void Rebuild(MonoClass* klass);
    void RebuildFromAwake();

    void InitializeAndRegisterScript(MonoClass* klass);
    void InitializeAndRegisterScript(const NorvoStr& scriptText, const NorvoStr& className, const NorvoStr& nameSpace,
                                     const NorvoStr& assemblyName, bool isEditorScript);

    void ThreadedCleanup() {}

private:
    int m_ExecutionOrder;
    Hash128 m_PropertiesHash;
    MonoScriptCache* m_ScriptCache;
    NorvoStr m_ClassName;
    NorvoStr m_Namespace;
    NorvoStr m_AssemblyName;
    bool m_IsEditorScript;
};

// A run-time script asset for a class, initialised, registered and awake.
MonoScript* CreateMonoScriptFromScriptingType(MonoClass* klass);

void RegisterClass_MonoScript();

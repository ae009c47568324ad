/*
 * Turns a stored assembly, namespace and class name into a live script class cache, and fills
 * those names from a class when a script is made at run time. Awaking looks the class up through
 * the MonoManager and rebuilds the cache, so the names have to be in place, from Transfer or
 * InitializeAndRegisterScript, before the awake. Renew takes a counted reference, Release gives it
 * up, and Rebuild runs Release before Renew. FindMethod answers from the held cache and finds
 * nothing until one exists.
 */
#include "Runtime/Mono/MonoScript.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptClassIdentifier.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Serialize/Hash128Serialization.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <type_traits>

namespace
{
    const int kMonoScriptVersion = 4;
    const TransferMetaFlags kScriptNameFlags = TransferMetaFlags(0x10);
}

MonoScript::MonoScript(MemLabelId label, ObjectCreationMode mode)
    : TextAsset(label, mode), m_ExecutionOrder(0), m_ScriptCache(nullptr), m_IsEditorScript(false)
{
}

// The cache reference is not dropped here, since ThreadedCleanup is empty; MainThreadCleanup gives
// it up through Release.
MonoScript::~MonoScript()
{
    ThreadedCleanup();
}

void MonoScript::RegisterClass()
{
    RegisterObjectClass<MonoScript>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION(MonoScript)

void MonoScript::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kAwakeLoadedOnThread) == 0)
        RebuildFromAwake();
}

// The walk starts at the script's own class and stops at the first hit, so a derived method hides
// a base's method of the same name. Without a class the result is the Null method.
ScriptingMethodMono MonoScript::FindMethod(const char* name) const
{
    MonoClass* klass = GetClass();
    if (m_ScriptCache == nullptr || klass == nullptr)
        return ScriptingMethodMono::Null;
    for (; klass != nullptr; klass = scripting_class_get_parent(klass))
    {
        ScriptingMethodMono method =
            scripting_class_get_method_from_name_filter(klass, name, -1, ScriptingMethodFiltering::kFilterInstanceOnly);
        if (!method.IsNull())
            return method;
    }
    return ScriptingMethodMono::Null;
}

std::string MonoScript::GetScriptFullClassName() const
{
    const std::string className(m_ClassName.c_str(), m_ClassName.size());
    if (m_Namespace.empty())
        return className;
    return std::string(m_Namespace.c_str(), m_Namespace.size()) + "." + className;
}

void MonoScript::Release()
{
    if (m_ScriptCache == nullptr)
        return;
    m_ScriptCache->Release();
    // Clearing the pointer makes a second Release do nothing, so cleanup and Rebuild may both call
    // it.
    m_ScriptCache = nullptr;
}

void MonoScript::Renew(MonoClass* klass)
{
    m_ScriptCache = FindOrCreateAndRetainMonoScriptCache(klass, m_IsEditorScript, this);
}

void MonoScript::Rebuild(MonoClass* klass)
{
    // Has to come first: Renew overwrites the pointer, and the old reference would be lost with
    // it.
    Release();
    Renew(klass);
}

void MonoScript::RebuildFromAwake()
{
    // Without a manager klass stays null, and the rebuild still yields a cache, one of type
    // kMonoScriptTypeMissing, instead of a null pointer.
    MonoClass* klass = nullptr;
    if (MonoManager* manager = GetMonoManagerPtr())
        klass = manager->GetMonoClassWithAssemblyName(m_ClassName.c_str(), m_Namespace.c_str(), m_AssemblyName.c_str());
    Rebuild(klass);
}

void MonoScript::InitializeAndRegisterScript(MonoClass* klass)
{
    // A nested class is named as its identifier names it (Outer+Inner, the
    // outermost class's namespace), so the awake finds the class itself.
    std::string assemblyName, nameSpace, className;
    GetScriptClassIdComponents(klass, assemblyName, nameSpace, className);
    SetScript(NorvoStr());
    m_ClassName = NorvoStr(className.c_str(), className.size());
    m_Namespace = NorvoStr(nameSpace.c_str(), nameSpace.size());
    // The stored name is that of the assembly file, so "Game" is kept as "Game.dll".
    m_AssemblyName = AppendPathNameExtension(assemblyName, "dll");
    m_IsEditorScript = false;
    m_PropertiesHash.Reset();
    if (ScriptingManager* manager = GetScriptingManagerPtr())
        manager->GetMonoScriptManager().RegisterRuntimeScript(*this);
}

void MonoScript::InitializeAndRegisterScript(const NorvoStr& scriptText, const NorvoStr& className, const NorvoStr& nameSpace,
                                             const NorvoStr& assemblyName, bool isEditorScript)
{
    SetScript(scriptText);
    m_ClassName = className;
    m_Namespace = nameSpace;
    // Kept as given, with no extension added, unlike in the overload that takes a class.
    m_AssemblyName = assemblyName;
    m_IsEditorScript = isEditorScript;
    m_PropertiesHash.Reset();
    if (ScriptingManager* manager = GetScriptingManagerPtr())
        manager->GetMonoScriptManager().RegisterRuntimeScript(*this);
}

MonoScript* CreateMonoScriptFromScriptingType(MonoClass* klass)
{
    MonoScript* script = NORVO_NEW(MonoScript, kMemBaseObject)(kMemBaseObject, kObjectCreationMainThread);
    // The instance ID comes first because script errors logged while the awake builds the cache
    // refer to this object by it. The names must be set before AwakeFromLoad, which looks the
    // class up by them.
    if (Object::AllocateAndAssignInstanceID(script) == nullptr)
    {
        delete_object_internal_step2(script);
        return nullptr;
    }
    script->Reset();
    script->InitializeAndRegisterScript(klass);
    script->AwakeFromLoad(kAwakeCreatedByCode);
    return script;
}

template<class TransferFunction>
void MonoScript::Transfer(TransferFunction& transfer)
{
    // The text asset's own fields are not stored with a script asset.
    NamedObject::Transfer(transfer);
    transfer.SetVersion(kMonoScriptVersion);
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", kScriptNameFlags);
    transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", kScriptNameFlags);
    transfer.Transfer(m_ClassName, "m_ClassName", kScriptNameFlags);
    transfer.Transfer(m_Namespace, "m_Namespace", kScriptNameFlags);
    transfer.Transfer(m_AssemblyName, "m_AssemblyName", kScriptNameFlags);
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", kMetaHidden);

    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
    {
        if (!transfer.IsVersionSmallerOrEqual(1))
            return;
        // Data of version 1 or lower names the assembly by an identifier. The two special names
        // also set the namespace; another one is wrapped, so "CSharp" becomes "Assembly -
        // CSharp.dll" and the namespace stays as read.
        transfer.Transfer(m_AssemblyName, "m_AssemblyIdentifier");
        if (m_AssemblyName == "Norvo Engine Special")
        {
            m_AssemblyName = "NorvoEngine.dll";
            m_Namespace = "NorvoEngine";
        }
        else if (m_AssemblyName == "Norvo Editor Special")
        {
            m_AssemblyName = "NorvoEditor.dll";
            m_Namespace = "NorvoEditor";
        }
        else
            m_AssemblyName = "Assembly - " + m_AssemblyName + ".dll";
    }
}

IMPLEMENT_OBJECT_SERIALIZE(MonoScript)

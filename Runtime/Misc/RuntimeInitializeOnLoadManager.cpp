#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

namespace
{
    const int kLoadFirstScene = 2;
    const int kLoadAwakeOnly = 4;

    bool RunsInMode(int loadingMode)
    {
        return loadingMode == kLoadFirstScene || loadingMode == kLoadAwakeOnly;
    }

    template<class T>
    const T* At(const dynamic_array<T>& array, int32_t index)
    {
        return index >= 0 && size_t(index) < array.size() ? &array[size_t(index)] : nullptr;
    }
}

RuntimeInitializeOnLoadManager::RuntimeInitializeOnLoadManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_AssemblyNames(kMemManager), m_NamespaceNames(kMemManager), m_ClassInfos(kMemManager),
      m_ClassMethodInfos(kMemManager), m_BeforeNorvoMethodExecutionOrders(kMemManager), m_AfterNorvoMethodExecutionOrders(kMemManager),
      m_BeforeMethodExecutionOrders(kMemManager), m_AfterMethodExecutionOrders(kMemManager)
{
}

RuntimeInitializeOnLoadManager::~RuntimeInitializeOnLoadManager()
{
}

Object* RuntimeInitializeOnLoadManager::PRODUCE(MemLabelId label, ObjectCreationMode mode)
{
    return ProduceObjectOfClass<RuntimeInitializeOnLoadManager>(label, mode);
}

void RuntimeInitializeOnLoadManager::RegisterClass()
{
    if (Object::ClassIDToRTTI(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClass();
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(RuntimeInitializeOnLoadManager)), &PRODUCE,
                          false, false);
}

void RuntimeInitializeOnLoadManager::InitializeClass()
{
    GlobalCallbacks::Get().willCompleteAwakeSequence.Register(&RuntimeInitializeOnSceneLoadedBeforeAwake);
    GlobalCallbacks::Get().didCompleteAwakeSequence.Register(&RuntimeInitializeOnSceneLoadedAfterAwake);
}

void RuntimeInitializeOnLoadManager::CleanupClass()
{
    GlobalCallbacks::Get().willCompleteAwakeSequence.Unregister(&RuntimeInitializeOnSceneLoadedBeforeAwake);
    GlobalCallbacks::Get().didCompleteAwakeSequence.Unregister(&RuntimeInitializeOnSceneLoadedAfterAwake);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(RuntimeInitializeOnLoadManager)

template<class TransferFunction>
void RuntimeInitializeOnLoadManager::ClassInfo::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_AssemblyNameIndex);
    TRANSFER(m_NamespaceIndex);
    transfer.Align();
    TRANSFER(m_ClassName);
    transfer.Align();
    TRANSFER(m_NumOfMethods);
    TRANSFER(m_MethodIndex);
    transfer.Align();
    TRANSFER(m_IsNorvoClass);
    transfer.Align();
}

template<class TransferFunction>
void RuntimeInitializeOnLoadManager::ClassMethodInfo::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_ClassIndex);
    TRANSFER(m_MethodName);
    transfer.Align();
    TRANSFER(m_OrderNumber);
    transfer.Align();
}

template<class TransferFunction>
void RuntimeInitializeOnLoadManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_AssemblyNames);
    TRANSFER(m_NamespaceNames);
    transfer.Align();
    TRANSFER(m_ClassInfos);
    transfer.Align();
    TRANSFER(m_ClassMethodInfos);
    transfer.Align();
    TRANSFER(m_BeforeNorvoMethodExecutionOrders);
    TRANSFER(m_AfterNorvoMethodExecutionOrders);
    TRANSFER(m_BeforeMethodExecutionOrders);
    TRANSFER(m_AfterMethodExecutionOrders);
    transfer.Align();
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(RuntimeInitializeOnLoadManager)

void RuntimeInitializeOnLoadManager::ExecuteInitializeOnLoad(RuntimeInitializeLoadType loadType)
{
    if (loadType == kRuntimeInitializeBeforeSceneLoad)
    {
        ExecuteInitializeOnLoad(m_BeforeNorvoMethodExecutionOrders);
        ExecuteInitializeOnLoad(m_BeforeMethodExecutionOrders);
    }
    else
    {
        ExecuteInitializeOnLoad(m_AfterNorvoMethodExecutionOrders);
        ExecuteInitializeOnLoad(m_AfterMethodExecutionOrders);
    }
}

// By value: a called method may reach the manager.
void RuntimeInitializeOnLoadManager::ExecuteInitializeOnLoad(dynamic_array<int32_t> methodIndices)
{
    for (int32_t index : methodIndices)
    {
        const ClassMethodInfo* method = At(m_ClassMethodInfos, index);
        const ClassInfo* klass = method != nullptr ? At(m_ClassInfos, method->m_ClassIndex) : nullptr;
        const NorvoStr* assembly = klass != nullptr ? At(m_AssemblyNames, klass->m_AssemblyNameIndex) : nullptr;
        const NorvoStr* nameSpace = klass != nullptr ? At(m_NamespaceNames, klass->m_NamespaceIndex) : nullptr;
        if (assembly == nullptr || nameSpace == nullptr)
            continue;
        MonoClass* scriptClass = scripting_class_from_fullname(assembly->c_str(), nameSpace->c_str(), klass->m_ClassName.c_str());
        if (scriptClass == nullptr)
            continue;
        ScriptingMethodMono found = scripting_class_get_method_from_name(scriptClass, method->m_MethodName.c_str(), -1);
        if (found.IsNull())
            continue;
        // Checked: a method that wants arguments is reported, not called.
        ScriptingInvocation invocation(found);
        invocation.InvokeChecked();
    }
}

void RuntimeInitializeOnSceneLoadedBeforeAwake(int, AwakeFromLoadQueue&, int loadingMode)
{
    if (!RunsInMode(loadingMode))
        return;
    if (RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManagerPtr())
        manager->ExecuteInitializeOnLoad(kRuntimeInitializeBeforeSceneLoad);
}

void RuntimeInitializeOnSceneLoadedAfterAwake(int, AwakeFromLoadQueue&, int loadingMode)
{
    if (!RunsInMode(loadingMode))
        return;
    if (RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManagerPtr())
        manager->ExecuteInitializeOnLoad(kRuntimeInitializeAfterSceneLoad);
}

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManagerPtr()
{
    return static_cast<RuntimeInitializeOnLoadManager*>(GetManagerPtrFromContext(ManagerContext::kRuntimeInitializeOnLoadManager));
}

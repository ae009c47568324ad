/*
 * Moves a script component's script reference, name and instance fields through the serializer's
 * transfer kinds, and resolves object references to managed wrappers. The transfer functions reach
 * the engine through a hook table that is installed at runtime start and removed at cleanup.
 * Script data comes before instance fields because the script decides which class, and so which
 * fields, follow. Reading and remapping may therefore rebind the behaviour halfway through.
 */
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/MonoBehaviourSerialization.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourTransferHooks.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/CachedSerializationData.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferKinds.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferScriptingObject.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    void TransferInstance(MonoBehaviour& behaviour, auto& transfer)
    {
        // A behaviour without an instance transfers no script fields, so its data ends after the
        // name.
        if (MonoObject* instance = behaviour.GetInstance())
            TransferScriptingObject(transfer, instance, behaviour.GetClass(), behaviour.GetScriptCache());
    }

    template<class TF>
    void TransferNameAndScript(MonoBehaviour& behaviour, TF& transfer, PPtr<MonoScript>& script)
    {
        transfer.Transfer(script, "m_Script");
        NorvoStr name(behaviour.GetName());
        transfer.Transfer(name, "m_Name");
        // The name travels through a local string, so only the reading kinds have to hand it back
        // to the behaviour.
        if constexpr (kIsReadKind<TF>)
            behaviour.SetName(name.c_str());
        // A name may end off a word boundary: "ab" is a length and two bytes, and two bytes of
        // padding bring the script fields to the next word.
        transfer.Align();
    }

    void WriteScriptData(MonoBehaviour& behaviour, StreamedBinaryWrite<false>& transfer)
    {
        PPtr<MonoScript> script = behaviour.GetScript();
        TransferNameAndScript(behaviour, transfer, script);
        TransferInstance(behaviour, transfer);
    }

    // The stored script is bound (and its instance made) before the stored
    // fields are read, so they are read with that script's queue.
    template<class TF>
    void ReadScriptData(MonoBehaviour& behaviour, TF& transfer)
    {
        PPtr<MonoScript> script = behaviour.GetScript();
        TransferNameAndScript(behaviour, transfer, script);
        // Loading bound the stored script when it made the object; only
        // another stored script rebinds.
        if (script.GetInstanceID() != behaviour.GetScript().GetInstanceID())
            behaviour.SetScript(script);
        if constexpr (std::is_same_v<TF, SafeBinaryRead>)
        {
            // This has to follow the rebinding above, since the root's type name is taken from the
            // class that is bound by now.
            if (behaviour.GetInstance() != nullptr)
                transfer.OverrideRootTypeName(scripting_class_get_name(behaviour.GetClass()));
        }
        TransferInstance(behaviour, transfer);
    }

    void DeclareScriptData(MonoBehaviour& behaviour, ProxyTransfer& transfer)
    {
        PPtr<MonoScript> script = behaviour.GetScript();
        TransferNameAndScript(behaviour, transfer, script);
        TransferInstance(behaviour, transfer);
    }

    void RemapScriptData(MonoBehaviour& behaviour, RemapPPtrTransfer& transfer)
    {
        PPtr<MonoScript> script = behaviour.GetScript();
        transfer.Transfer(script, "m_Script");
        // A pass that only collects references leaves the script alone. Rebinding comes before the
        // fields, so that TransferInstance sees the instance and class the behaviour has
        // afterwards.
        if (transfer.IsWritingBack() && script.GetInstanceID() != behaviour.GetScript().GetInstanceID())
            behaviour.SetScript(script);
        TransferInstance(behaviour, transfer);
    }

    // The entries are matched by position, so their order has to follow the members of
    // MonoBehaviourTransferHooks.
    const MonoBehaviourTransferHooks kHooks = {
        &WriteScriptData,
        &ReadScriptData<StreamedBinaryRead<false>>,
        &ReadScriptData<StreamedBinaryRead<true>>,
        &ReadScriptData<SafeBinaryRead>,
        &DeclareScriptData,
        &RemapScriptData,
    };

    void InstallManagedSerializer(void*)
    {
        gMonoBehaviourTransferHooks.Install(&kHooks);
        gCachedSerializationDataDeleterHook.Install(&DeleteCachedSerializationData);
    }

    void RemoveManagedSerializer(void*)
    {
        gMonoBehaviourTransferHooks.Install(nullptr);
        gCachedSerializationDataDeleterHook.Install(nullptr);
    }

    RegisterRuntimeInitializeAndCleanup gManagedSerializer(InstallManagedSerializer, RemoveManagedSerializer);
}

MonoObject* TransferPPtrToMonoObjectUnChecked(int instanceID, TransferInstructionFlags flags)
{
    if ((flags & kInstrLoadingThread) == 0)
        return Scripting::GetScriptingWrapperForInstanceID(instanceID);
    if (instanceID == 0)
        return nullptr;
    {
        // Bound while the lock is held, so the object cannot go meanwhile.
        ObjectCreationLock lock;
        if (Object* object = Object::IDToPointer(instanceID))
            return Scripting::ScriptingWrapperForObjectCreationLocked(object);
    }
    // The lock is released by now. No live object has this ID, so the persistent manager is asked
    // to preallocate one; without a manager, or when it makes none, the result is null.
    PersistentManager* manager = GetPersistentManagerPtr();
    Object* object = manager != nullptr ? manager->PreallocateObjectThreaded(instanceID) : nullptr;
    return object != nullptr ? Scripting::ScriptingWrapperFor(object) : nullptr;
}

MonoObject* TransferPPtrToMonoObject(int instanceID, MonoClass* expectedClass, void*, TransferInstructionFlags flags)
{
    MonoObject* wrapper = TransferPPtrToMonoObjectUnChecked(instanceID, flags);
    // A null expectedClass accepts a wrapper of whatever class.
    if (wrapper == nullptr || expectedClass == nullptr)
        return wrapper;
    return scripting_class_has_parent(scripting_object_get_class(wrapper), expectedClass) ? wrapper : nullptr;
}

std::string GetMonoBehaviourDebugDescription(const MonoBehaviour& behaviour)
{
    return Format("id:%d, script:%s", behaviour.GetInstanceID(), behaviour.GetScriptClassName().c_str());
}

void SetMonoBehaviourInstanceNULLAndCreateBackup(MonoBehaviour& behaviour)
{
    if (behaviour.GetInstance() == nullptr)
        return;
    // Pending calls are cancelled by instance ID before the instance is let go, while the
    // behaviour still has the object they were meant for.
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelAllCallDelayed(PPtr<Object>(behaviour.GetInstanceID()));
    behaviour.ReleaseMonoInstance();
}

#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferScriptingObject.h"

#include "Runtime/Mono/ScriptDomainAllocationRoot.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/CachedSerializationData.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/SerializationCommandQueueBuilder.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/SerializationScriptingClasses.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferKinds.h"

void TransferScriptingObjectWith(void* transfer, MonoObject* instance, MonoClass* klass, MonoScriptCache* scriptCache,
                                 TransferRequestSignature signature, SerializationQueueBuildFunction build)
{
    bool depthLimitReported = false;
    const CachedSerializationEntry* entry = FindEntryInCache(scriptCache, signature, depthLimitReported);

    RuntimeSerializationCommandInfo info{};
    info.object = GeneralMonoObject{true, instance, klass};
    info.transfer = transfer;
    if (entry != nullptr)
    {
        // Queues that allocate nothing skip the push.
        ScriptDomainAllocationRoot root(entry->mayAllocate);
        RunSerializationCommands(entry->commands.data(), int(entry->commands.size()), info);
        return;
    }
    // Not cached (the swapped reader, uncached callers): built for this call only.
    ScriptDomainAllocationRoot root;
    SerializationCommandQueueBuilder temporary;
    const SerializationScriptingClasses classes = LookUpSerializationScriptingClasses();
    BuildSerializationCommandQueueArgs args{klass, klass, &classes, 0, signature};
    build(args, temporary, false);
    RunSerializationCommands(temporary.commands.data(), int(temporary.commands.size()), info);
}

template<class TF>
void TransferScriptingObject(TF& transfer, MonoObject* instance, MonoClass* klass, MonoScriptCache* scriptCache)
{
    TransferScriptingObjectWith(&transfer, instance, klass, scriptCache, TransferKindTraits<TF>::kSignature,
                                &BuildSerializationCommandQueueFor<TF>);
}

#define NORVO_INSTANTIATE_TRANSFER_SCRIPTING_OBJECT(Kind) \
    template void TransferScriptingObject<Kind>(Kind&, MonoObject*, MonoClass*, MonoScriptCache*);
NORVO_FOR_EACH_SCRIPT_TRANSFER_KIND(NORVO_INSTANTIATE_TRANSFER_SCRIPTING_OBJECT)
#undef NORVO_INSTANTIATE_TRANSFER_SCRIPTING_OBJECT

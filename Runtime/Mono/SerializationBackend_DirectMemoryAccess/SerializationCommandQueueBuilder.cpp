#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/SerializationCommandQueueBuilderTemplates.h"

#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/ScriptTransferCommands.h"

#define NORVO_INSTANTIATE_QUEUE_BUILDER(Kind)                                                                               \
    template void BuildSerializationCommandQueueFor<Kind>(const BuildSerializationCommandQueueArgs&, SerializationCommandQueueBuilder&, \
                                                          bool);                                                            \
    template void EmitSerializationCommandsForField<Kind>(const TransferField_Info&, SerializationCommandQueueBuilder&);
NORVO_FOR_EACH_SCRIPT_TRANSFER_KIND(NORVO_INSTANTIATE_QUEUE_BUILDER)
#undef NORVO_INSTANTIATE_QUEUE_BUILDER

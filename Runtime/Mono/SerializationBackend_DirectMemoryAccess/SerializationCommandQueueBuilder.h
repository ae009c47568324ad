#pragma once
// Building a class's command queue for one transfer kind: the serialized
// fields of the topmost serialized base class first, down to the class
// itself, with the serialization callbacks around them.
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/FieldSelection.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/SerializationCommand.h"

struct SerializationScriptingClasses;

struct BuildSerializationCommandQueueArgs
{
    MonoClass* klass;
    MonoClass* queueClass;
    const SerializationScriptingClasses* coreClasses;
    int depth;
    TransferRequestSignature signature;
};

// One instance per transfer kind (StreamedBinaryRead<false> ...
// RemapPPtrTransfer). A base-class walk leaves the callbacks out.
template<class TransferFunction>
void BuildSerializationCommandQueueFor(const BuildSerializationCommandQueueArgs& args, SerializationCommandQueueBuilder& builder,
                                       bool isBaseClassWalk);

// The field's commands (none, one, or a block).
template<class TransferFunction>
void EmitSerializationCommandsForField(const TransferField_Info& field, SerializationCommandQueueBuilder& builder);

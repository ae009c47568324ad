#pragma once
// Moves the serialized fields of a managed instance with the command queue
// of its class for the transfer's kind: the cached queue, or one built for
// this call when the cache has none (the byte-swapping reader's).
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/SerializationCommand.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

struct MonoScriptCache;

// One instance per transfer kind (StreamedBinaryRead<false> ...
// RemapPPtrTransfer).
template<class TransferFunction>
void TransferScriptingObject(TransferFunction& transfer, MonoObject* instance, MonoClass* klass, MonoScriptCache* scriptCache);

// The walk of every kind: the cached queue of the signature, or one that
// build makes for this call. transfer is the kind's transfer object.
void TransferScriptingObjectWith(void* transfer, MonoObject* instance, MonoClass* klass, MonoScriptCache* scriptCache,
                                 TransferRequestSignature signature, SerializationQueueBuildFunction build);

#pragma once
// Moves the serialized fields of a managed instance with the command queue
// of its class for the transfer's kind: the cached queue, or one built for
// this call when the cache has none (the byte-swapping reader's).
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

struct MonoScriptCache;

// One instance per transfer kind (StreamedBinaryRead<false> ...
// RemapPPtrTransfer).
template<class TransferFunction>
void TransferScriptingObject(TransferFunction& transfer, MonoObject* instance, MonoClass* klass, MonoScriptCache* scriptCache);

#pragma once
// Reading and storing reference fields of a holder, which is a managed
// object or value-type data inside one. Every reference store goes through
// the collector's write barrier.
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/SerializationCommand.h"

MonoObject* LoadReferenceAt(const char* address);
void StoreReferenceAt(const GeneralMonoObject& holder, char* address, MonoObject* value);

// The object in the holder's field; when it is null, a new object of the
// field's class with its parameterless constructor run (an exception is
// logged), stored into the field only when store is set.
MonoObject* GetOrCreateObjectStoredInField(MonoClassField* field, MonoClass* fieldClass, const GeneralMonoObject& holder, bool store);

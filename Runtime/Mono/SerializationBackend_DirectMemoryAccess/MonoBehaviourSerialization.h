#pragma once
// A script component's serialized data after its Behaviour fields: the
// script reference, the name, then the managed instance's fields, and the
// lookup that turns a stored object reference into a script object.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include <string>

// Null for 0 or no object. On the loading thread the object is looked up
// under the object-creation lock, or preallocated; elsewhere it is loaded.
MonoObject* TransferPPtrToMonoObjectUnChecked(int instanceID, TransferInstructionFlags flags);
// The same, null for a wrapper whose class is not expectedClass or derived
// from it (a typed field never holds an object of another class).
MonoObject* TransferPPtrToMonoObject(int instanceID, MonoClass* expectedClass, void* nullWrapperData, TransferInstructionFlags flags);

class MonoBehaviour;

// "id:%d, script:%s": the instance ID and the script class's name.
std::string GetMonoBehaviourDebugDescription(const MonoBehaviour& behaviour);
// With a managed instance: cancels the behaviour's delayed calls and lets
// the instance go.
void SetMonoBehaviourInstanceNULLAndCreateBackup(MonoBehaviour& behaviour);

// The code-generated serialization does not exist here: both do nothing.
inline void InitializeSerializationByCodeGenerationThread() {}
inline void CleanupSerializationByCodeGenerationThread() {}

#pragma once
// Handing native operations to scripts as NorvoEngine.AsyncOperation objects.
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

namespace bindings
{
    // A new script AsyncOperation (no constructor runs) that takes over the
    // caller's reference; its finalizer gives it back. Null operation, null
    // object.
    MonoObject* AsyncOperationToScript(AsyncOperation* operation);
    // The operation in the object's native-pointer field; raises
    // System.NullReferenceException "GetRef" when there is none.
    AsyncOperation& AsyncOperationOrRaise(MonoObject* object);
}

#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferCollectionCommands.h"

#include "Runtime/Scripting/ScriptingInvocation.h"

void InvokeSerializationCallback(const SerializationCommandArguments& arguments, const RuntimeSerializationCommandInfo& info)
{
    if (info.object.instance == nullptr)
        return;
    // A throw is logged by the invocation; the transfer goes on.
    ScriptingInvocationNoArgs invocation(arguments.method);
    invocation.target = static_cast<MonoObject*>(info.object.instance);
    invocation.profilerNamesTarget = info.object.isManagedObject;
    invocation.Invoke();
}

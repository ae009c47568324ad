// Registers the base-class area: system information, then coroutines and
// scriptable objects, then the profiler (62 entries).
#include "Runtime/Bindings/BaseClassBindings.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

void ExportBaseClassBindings()
{
    for (auto part : {&bindings::GetSystemInfoICalls, &bindings::GetCoroutineAndScriptableObjectICalls, &bindings::GetProfilerICalls})
    {
        size_t count = 0;
        const bindings::ICallEntry* entries = part(count);
        for (size_t i = 0; i < count; ++i)
            scripting_add_internal_call(entries[i].name, entries[i].function);
    }
}

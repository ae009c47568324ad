// Registers the base-class area: system information, then coroutines and
// scriptable objects, then the profiler (62 entries).
#include "Runtime/Bindings/BaseClassBindings.h"
#include "Runtime/Export/ExportBindingsRegistration.h"

#include <span>

void ExportBaseClassBindings()
{
    for (auto part : {&bindings::GetSystemInfoICalls, &bindings::GetCoroutineAndScriptableObjectICalls, &bindings::GetProfilerICalls})
    {
        size_t count = 0;
        const bindings::ICallEntry* entries = part(count);
        bindings::RegisterICalls(std::span(entries, count));
    }
}

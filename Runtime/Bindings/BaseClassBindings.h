#pragma once
// The base-class area of the script API, in three units: system information,
// coroutines with scriptable objects, and the profiler. Each unit hands its
// entries, in registration order, to ExportBaseClassBindings.
#include <cstddef>

namespace bindings
{
    struct ICallEntry
    {
        const char* name;
        const void* function;
    };

    // 37, 5 and 20 entries.
    const ICallEntry* GetSystemInfoICalls(size_t& count);
    const ICallEntry* GetCoroutineAndScriptableObjectICalls(size_t& count);
    const ICallEntry* GetProfilerICalls(size_t& count);
}

#define NORVO_ICALL(name, function) {name, reinterpret_cast<const void*>(&function)}

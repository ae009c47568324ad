#pragma once
// The base-class area of the script API, in three units: system information,
// coroutines with scriptable objects, and the profiler. Each unit hands its
// entries, in registration order, to ExportBaseClassBindings.
#include "Runtime/Bindings/ICallEntry.h"

#include <cstddef>

namespace bindings
{
    // 37, 5 and 20 entries.
    const ICallEntry* GetSystemInfoICalls(size_t& count);
    const ICallEntry* GetCoroutineAndScriptableObjectICalls(size_t& count);
    const ICallEntry* GetProfilerICalls(size_t& count);
}

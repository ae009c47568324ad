#pragma once
// The 2D physics module's internal calls, in registration order.
#include "Runtime/Bindings/ICallEntry.h"
#include <cstddef>

struct Physics2DBindingEntry
{
    bindings::ICallEntry call;
    // The engine function's own name, so the naming rule can be checked.
    const char* functionName;
};

const Physics2DBindingEntry* GetPhysics2DBindings(size_t& count);
void ExportPhysics2DBindings();

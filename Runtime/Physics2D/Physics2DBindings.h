#pragma once
// The 2D physics module's internal calls, in registration order.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include <cstddef>

// The generated unit the 2D physics calls' error entries come from.
inline constexpr char kPhysics2DUnit[] = NORVO_BINDINGS_UNIT("Physics2D");

struct Physics2DBindingEntry
{
    // A Get, Set or Invoke row, named from the naming rule.
    Physics2DBindingEntry(const char* name, const void* function, const InternalCallShape* shape)
        : call{name, function, shape}, functionName(nullptr)
    {}
    Physics2DBindingEntry(bindings::ICallEntry row, const char* function) : call(row), functionName(function) {}

    bindings::ICallEntry call;
    // The engine function's own name, so the naming rule can be checked.
    const char* functionName;
};

const Physics2DBindingEntry* GetPhysics2DBindings(size_t& count);
void ExportPhysics2DBindings();

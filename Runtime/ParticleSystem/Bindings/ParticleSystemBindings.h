#pragma once
// The particle system's internal calls: registration with the script
// runtime, and the ordered table of names for the suites.

struct InternalCallShape;

// Registers all of them, in table order.
void ExportParticleSystemBindings();

namespace particlebindings
{
    enum { kInternalCallCount = 270 };
    // Name i of the table, its function and the function's native shape, i
    // below kInternalCallCount.
    const char* InternalCallName(int index);
    const void* InternalCallFunction(int index);
    const InternalCallShape* InternalCallShapeAt(int index);
    // The function registered under a name, null when none is.
    const void* FindInternalCall(const char* name);
}

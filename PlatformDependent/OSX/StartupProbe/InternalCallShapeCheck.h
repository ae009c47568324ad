#pragma once
// Compares each bound internal call's managed declaration with the native
// shape its function was registered with: every parameter (the instance
// first, for an instance method) and the result, by value, by reference or
// out, struct results included. The script runtime passes what the
// declaration says, so a function that expects something else reads and
// writes through whatever the registers hold.
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Scripting/Backend/InternalCallShape.h"
#include <string>
#include <vector>

namespace startupprobe
{
    struct InternalCallShapeReport
    {
        int compared = 0;
        // Each names the call, both sides' shapes, or a function registered
        // without a shape; empty when every call agrees.
        std::vector<std::string> problems;
    };

    // The shape each function was registered with, null when it has none.
    typedef const InternalCallShape* (*NativeShapeLookup)(const void* function);

    InternalCallShapeReport CheckInternalCallShapes(const bindingstest::InternalCallWalk& walk,
                                                    NativeShapeLookup lookup);
}

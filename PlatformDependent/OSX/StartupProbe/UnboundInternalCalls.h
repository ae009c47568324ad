#pragma once
// The internal calls of the engine assembly that the player leaves without a
// native function on purpose, by the name Mono looks them up by, each with
// why. A script that runs one gets a MissingMethodException. The start-up
// probe fails on an entry that resolves or that the assembly no longer
// declares, so the list stays true. Every call is bound today.
#include <array>

namespace startupprobe
{
    struct UnboundInternalCall
    {
        const char* name; // "Namespace.Class::method"
        const char* reason;
    };

    inline constexpr std::array<UnboundInternalCall, 0> kUnboundInternalCalls{};
}

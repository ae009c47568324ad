#pragma once
// Compares a walk of an assembly's internal calls with the list of those left
// unbound on purpose: every call without a native function must be listed,
// and every listed call must be declared and still be without one.
#include "PlatformDependent/OSX/StartupProbe/UnboundInternalCalls.h"
#include "Runtime/Bindings/InternalCallCensus.h"
#include <string>
#include <vector>

namespace startupprobe
{
    // Each problem names the call and what is wrong; empty when the walk and
    // the list agree.
    std::vector<std::string> CheckInternalCalls(const bindingstest::InternalCallWalk& walk,
                                                const std::vector<UnboundInternalCall>& unbound);
}

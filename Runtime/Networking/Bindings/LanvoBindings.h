#pragma once
// The transport's script API: the configuration wrappers' calls first, then
// NetworkTransport's, registered in that order.
#include "Runtime/Bindings/ICallEntry.h"
#include <cstddef>

namespace lanvobindings
{
    // The script name's members check the thread against this prefix.
    const bindings::ICallEntry* ConfigCalls(size_t& count);
    const bindings::ICallEntry* TransportCalls(size_t& count);
}

// Registers all 83 calls.
void ExportLanvoworkingBindings();

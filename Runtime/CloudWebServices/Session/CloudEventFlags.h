#pragma once
// How the session event manager batches a queued event; the analytics events
// carry the same flags for whoever queues them.
#include <cstdint>

namespace NorvoEngine
{
namespace CloudWebService
{
    enum CloudEventFlags : uint32_t
    {
        kCloudEventFlagsNone = 0,
        // Close the active container right after this event (wins over kArchiveOnAdd).
        kCloseContainer = 1,
        // Write the active container to disk after this event; it stays open.
        kArchiveOnAdd = 2
    };
}
}

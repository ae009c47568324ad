#pragma once
// The data dispatcher's settings. The handler owns one for its whole life and
// the dispatcher reads it through a pointer.
#include "Runtime/Utilities/NorvoStr.h"
#include <cstdint>
#include <vector>

namespace NorvoEngine
{
namespace CloudWebService
{
    struct CloudServiceConfig
    {
        // Most events in one POST body; 0 sends every event of the container.
        int32_t m_MaxEventsPerDataBlock = 1;
        // Archived sessions older than this are dropped unsent; 0 keeps all.
        int32_t m_ArchivedSessionExpirySeconds = 2592000;
        // After this many back-to-back requests the dispatcher pauses ...
        int32_t m_MaxContinuousRequests = 20;
        // ... for this long.
        int32_t m_ContinuousRequestPauseSeconds = 60;
        NorvoStr m_SessionHeaderKey = "header";
        NorvoStr m_EventsKey = "events";
        NorvoStr m_EventsUrl;
        // Wait before each retry of a failed POST; empty means 60 s each time.
        std::vector<int32_t> m_NetworkRetryTimeoutSeconds;
    };
}
}

#pragma once
// The error code every transport operation reports, and the kind of event
// every receive call returns; both reach scripts unchanged.
#include <cstdint>

namespace Lanvo
{
    enum NetErrorCode : uint8_t
    {
        kNetErrOk = 0,
        kNetErrBadHost = 1,
        kNetErrBadConnection = 2,
        kNetErrBadChannel = 3,
        kNetErrNoResources = 4,
        kNetErrBadMessage = 5,
        kNetErrTimeout = 6,
        kNetErrMessageTooLong = 7,
        kNetErrWrongOperation = 8,
        kNetErrVersionMismatch = 9,
        kNetErrConfigMismatch = 10,
    };

    enum RecEventType : int32_t
    {
        kRecData = 0,
        kRecConnect = 1,
        kRecDisconnect = 2,
        kRecNothing = 3,
        kRecBroadcast = 4,
    };
}

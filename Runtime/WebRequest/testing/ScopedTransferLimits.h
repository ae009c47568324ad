#pragma once
// Sets the transfer limits for one test and restores the defaults after it.
#include "Runtime/WebRequest/Transports/CurlTransferLimits.h"

struct ScopedTransferLimits
{
    ScopedTransferLimits(double idleTimeoutSeconds, std::uint64_t bufferLimit)
    {
        CurlTransferLimits::SetIdleTimeoutSeconds(idleTimeoutSeconds);
        CurlTransferLimits::SetBufferLimit(bufferLimit);
    }
    ~ScopedTransferLimits()
    {
        CurlTransferLimits::SetIdleTimeoutSeconds(0.0);
        CurlTransferLimits::SetBufferLimit(0);
    }
    ScopedTransferLimits(const ScopedTransferLimits&) = delete;
    ScopedTransferLimits& operator=(const ScopedTransferLimits&) = delete;
};

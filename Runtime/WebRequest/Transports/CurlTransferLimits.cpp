/*
 * Holds the process-wide idle time-out and buffer limit as atomics, so threads can read and set
 * them without a lock, and times the silence of a single transfer. CurlIdleWatch takes its
 * time-out once in Start, so a later change of the setting does not reach a transfer already under
 * way.
 */
#include "Runtime/WebRequest/Transports/CurlTransferLimits.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <atomic>
#include <chrono>

namespace
{
    std::atomic<double> gIdleTimeoutSeconds{CurlTransferLimits::kDefaultIdleTimeoutSeconds};
    std::atomic<std::uint64_t> gBufferLimit{CurlTransferLimits::kDefaultBufferLimit};

    double SteadySeconds()
    {
        // The steady clock does not jump when the system time is changed.
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
}

double CurlTransferLimits::GetIdleTimeoutSeconds()
{
    return gIdleTimeoutSeconds.load();
}

void CurlTransferLimits::SetIdleTimeoutSeconds(double seconds)
{
    // A NaN fails the comparison too and restores the default.
    gIdleTimeoutSeconds.store(seconds > 0.0 ? seconds : kDefaultIdleTimeoutSeconds);
}

std::uint64_t CurlTransferLimits::GetBufferLimit()
{
    return gBufferLimit.load();
}

void CurlTransferLimits::SetBufferLimit(std::uint64_t bytes)
{
    gBufferLimit.store(bytes != 0 ? bytes : kDefaultBufferLimit);
}

bool CurlTransferLimits::StatusHasBody(long status)
{
    return status >= 200 && status != 204 && status != 304;
}

void CurlTransferLimits::LogBodyOverLimit(const char* url, std::uint64_t bytes, std::uint64_t limit)
{
    ErrorString(Format("Download of %s stopped: the body reaches %llu bytes, over its limit of %llu bytes",
                       url != nullptr && url[0] != '\0' ? url : "a response", static_cast<unsigned long long>(bytes),
                       static_cast<unsigned long long>(limit)));
}

void CurlIdleWatch::Start(double ownTimeoutSeconds)
{
    m_TimeoutSeconds = ownTimeoutSeconds > 0.0 ? ownTimeoutSeconds : CurlTransferLimits::GetIdleTimeoutSeconds();
    m_LastActivity = SteadySeconds();
    // No real count is -1, so the first HasExpired call counts as movement and restarts the clock.
    m_Downloaded = -1;
    m_Uploaded = -1;
    m_Expired = false;
}

bool CurlIdleWatch::HasExpired(long long downloadNow, long long uploadNow)
{
    const double now = SteadySeconds();
    // The callback may first run when the next byte is already in: a gap
    // longer than the time-out before it was silence all the same.
    if (now - m_LastActivity >= m_TimeoutSeconds)
        m_Expired = true;
    // This comes after the time test, or new bytes would hide the gap: with a limit of 30 and the
    // last activity at 10, a byte seen at 41 still expires the watch. Once set, m_Expired stays
    // until Start.
    if (downloadNow != m_Downloaded || uploadNow != m_Uploaded)
    {
        m_Downloaded = downloadNow;
        m_Uploaded = uploadNow;
        m_LastActivity = now;
    }
    return m_Expired;
}

#pragma once
// The bounds every libcurl transfer of the web requests and the legacy
// downloads keeps: an idle time-out (no byte either way for that long fails
// the transfer) and the most a download may buffer in memory. Process-wide
// settings, read when a transfer or a handler starts; a web request with a
// time-out of its own is silent for at most that time-out instead.
#include <cstdint>

namespace CurlTransferLimits
{
    const double kDefaultIdleTimeoutSeconds = 30.0;
    const std::uint64_t kDefaultBufferLimit = 256ull * 1024 * 1024;

    double GetIdleTimeoutSeconds();
    // 0 or less restores the default.
    void SetIdleTimeoutSeconds(double seconds);

    std::uint64_t GetBufferLimit();
    // 0 restores the default.
    void SetBufferLimit(std::uint64_t bytes);

    // Whether a response of that status has a body its Content-Length
    // describes: not an informational one, 204 or 304.
    bool StatusHasBody(long status);

    // The error line for a body that outgrows its limit.
    void LogBodyOverLimit(const char* url, std::uint64_t bytes, std::uint64_t limit);
}

// Watches one transfer's progress for silence. Fed from libcurl's progress
// callback, which runs at least once a second even while nothing arrives.
class CurlIdleWatch
{
public:
    // Starts the clock with the transfer's own limit (a request's time-out,
    // seconds), or without one the process-wide limit.
    void Start(double ownTimeoutSeconds = 0.0);
    // True once neither count has moved for the time-out, seen at this call
    // or as the gap before it.
    bool HasExpired(long long downloadNow, long long uploadNow);
    bool Expired() const { return m_Expired; }

private:
    double m_TimeoutSeconds = CurlTransferLimits::kDefaultIdleTimeoutSeconds;
    double m_LastActivity = 0.0;
    long long m_Downloaded = -1;
    long long m_Uploaded = -1;
    bool m_Expired = false;
};

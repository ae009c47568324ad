#include "Runtime/Network/NetworkPing.h"
#include "Platform/LegacyNetKit/KitTime.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Threads/AtomicOps.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <linux/icmp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

Ping::Ping(const std::string& ip) : m_Time(-1), m_IsDone(false), m_IP(ip), m_ReferenceCount(1)
{
}

int Ping::GetTime()
{
    Mutex::AutoLock lock(m_Lock);
    return m_Time;
}

bool Ping::GetIsDone()
{
    Mutex::AutoLock lock(m_Lock);
    return m_IsDone;
}

std::string Ping::GetIP()
{
    Mutex::AutoLock lock(m_Lock);
    return m_IP;
}

void Ping::SetTime(int time)
{
    Mutex::AutoLock lock(m_Lock);
    m_Time = time;
}

void Ping::SetIsDone(bool done)
{
    Mutex::AutoLock lock(m_Lock);
    m_IsDone = done;
}

void Ping::Finish(int time)
{
    Mutex::AutoLock lock(m_Lock);
    m_Time = time;
    m_IsDone = true;
}

void Ping::Retain()
{
    Mutex::AutoLock lock(m_Lock);
    AtomicIncrement(&m_ReferenceCount);
}

void Ping::Release()
{
    if (AtomicDecrement(&m_ReferenceCount) == 0)
        delete this;
}

namespace
{
enum { kEchoRequestSize = 64 };

void BuildEchoRequest(unsigned char (&packet)[kEchoRequestSize])
{
    std::memset(packet, 0, sizeof(packet));
    packet[0] = 8; // echo request, code 0, identifier and sequence 0
    std::memset(packet + 8, 'X', 55);
    packet[63] = 0;
    const uint16_t checksum = MakeChecksum(packet, sizeof(packet));
    std::memcpy(packet + 2, &checksum, 2);
}

// How long a ping waits for its reply; past it the ping ends as a time-out.
const int kReplyWaitMs = 1000;

// A datagram ICMP socket where the kernel lets this user have one (its
// ping_group_range), else a raw one where the process may open it; -1 when
// neither. raw tells which: a raw socket also hears other ICMP traffic.
int OpenIcmpSocket(bool& raw)
{
    raw = false;
    int handle = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (handle >= 0)
        return handle;
    const int refusal = errno;
    handle = socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    if (handle < 0)
    {
        errno = refusal;
        PrintSystemError("Ping: Error creating socket");
        return -1;
    }
    raw = true;
    // Only echo replies are queued: a raw socket hears every ICMP message,
    // and a burst of others (port unreachables) could fill its buffer.
    icmp_filter onlyReplies{~(1u << ICMP_ECHOREPLY)};
    setsockopt(handle, SOL_RAW, ICMP_FILTER, &onlyReplies, sizeof(onlyReplies));
    return handle;
}

// Whether a datagram read from a raw socket is the echo reply to our request
// (the raw socket hands the IP header over too, and our own request on
// loopback).
bool IsEchoReply(const unsigned char* bytes, ssize_t length, const unsigned char (&request)[kEchoRequestSize])
{
    if (length < 20)
        return false;
    const size_t header = size_t(bytes[0] & 0x0F) * 4;
    if (header < 20 || size_t(length) < header + kEchoRequestSize)
        return false;
    const unsigned char* icmp = bytes + header;
    return icmp[0] == 0 && icmp[1] == 0 && std::memcmp(icmp + 4, request + 4, kEchoRequestSize - 4) == 0;
}

// Waits for the reply until the wait is up; the reply's byte count, 0 when
// none came.
ssize_t ReceiveReply(int handle, bool raw, const unsigned char (&request)[kEchoRequestSize], uint64_t start)
{
    unsigned char reply[20 + 60 + kEchoRequestSize];
    for (;;)
    {
        // A reply already queued counts even when the thread ran late.
        const int64_t left = std::max<int64_t>(0, int64_t(kReplyWaitMs) - int64_t(legacynet::GetTime() - start));
        pollfd waiting{handle, POLLIN, 0};
        const int ready = poll(&waiting, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return 0;
        const ssize_t received = recv(handle, reply, raw ? sizeof(reply) : size_t(kEchoRequestSize), 0);
        if (received < 0)
            return 0;
        if (!raw || IsEchoReply(reply, received, request))
            return received;
        if (left == 0)
            return 0;
    }
}

// The round trip in milliseconds, or -1 when no reply came in time or the
// echo could not be sent (each failure printed).
int MeasureRoundTrip(const std::string& ip)
{
    bool raw = false;
    const int handle = OpenIcmpSocket(raw);
    if (handle < 0)
        return -1;
    sockaddr_in target {};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = inet_addr(ip.c_str());
    int result = -1;
    unsigned char packet[kEchoRequestSize];
    BuildEchoRequest(packet);
    if (connect(handle, reinterpret_cast<sockaddr*>(&target), sizeof(target)) != 0)
        PrintSystemError("Ping: Error during connect");
    else
    {
        const uint64_t start = legacynet::GetTime();
        if (send(handle, packet, sizeof(packet), MSG_NOSIGNAL) < ssize_t(sizeof(packet)))
            PrintSystemError("Ping: Error sending ICMP packet");
        else if (ReceiveReply(handle, raw, packet, start) <= 0)
        {
            errno = EAGAIN;
            PrintSystemError("Ping: Error receiving ICMP packet response. Possibly a timeout.");
        }
        else
            result = int(legacynet::GetTime() - start);
    }
    if (close(handle) != 0)
        PrintSystemError("Ping: Error closing socket");
    return result;
}
}

void PingImpl(Ping* ping)
{
    ping->SetTime(-1);
    ping->SetIsDone(false);
    const std::string ip = ping->GetIP();
    if (ip.empty())
    {
        ErrorString("No IP present in PingTime structure.");
        ping->Release();
        return;
    }
    // Every measurement ends, a failed one as a time-out: a script that
    // waits for isDone never waits for ever.
    ping->Finish(MeasureRoundTrip(ip));
    ping->Release();
}

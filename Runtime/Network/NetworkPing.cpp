#include "Runtime/Network/NetworkPing.h"
#include "Platform/LegacyNetKit/KitTime.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Threads/AtomicOps.h"
#include "Runtime/Utilities/LogAssert.h"
#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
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

// The measurement itself; false when it was abandoned before a result.
bool MeasureRoundTrip(const std::string& ip, int& result)
{
    const int handle = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (handle < 0)
    {
        PrintSystemError("Ping: Error creating socket");
        return false;
    }
    timeval timeout {1, 0};
    if (setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0)
    {
        PrintSystemError("Ping: Error setting socket options");
        close(handle);
        return false;
    }
    sockaddr_in target {};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = inet_addr(ip.c_str());
    if (connect(handle, reinterpret_cast<sockaddr*>(&target), sizeof(target)) != 0)
    {
        PrintSystemError("Ping: Error during connect");
        close(handle);
        return false;
    }
    unsigned char packet[kEchoRequestSize];
    BuildEchoRequest(packet);
    const uint64_t start = legacynet::GetTime();
    if (send(handle, packet, sizeof(packet), MSG_NOSIGNAL) < ssize_t(sizeof(packet)))
    {
        PrintSystemError("Ping: Error sending ICMP packet");
        close(handle);
        return false;
    }
    unsigned char reply[kEchoRequestSize];
    const ssize_t received = recv(handle, reply, sizeof(reply), 0);
    if (received < 0)
    {
        PrintSystemError("Ping: Error receiving ICMP packet response. Possibly a timeout.");
        result = -1;
    }
    else if (received == 0)
    {
        printf_console("Ping: Nothing to receive");
        close(handle);
        return false;
    }
    else
        result = int(legacynet::GetTime() - start);
    if (close(handle) != 0)
        PrintSystemError("Ping: Error closing socket");
    return true;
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
    int result = -1;
    if (MeasureRoundTrip(ip, result))
        ping->Finish(result);
    ping->Release();
}

#include "Runtime/Network/SocketAddress.h"
#include "Runtime/Network/Socket.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>
#include <vector>

namespace
{
    // Datagram addresses of host and port; the port goes as decimal text.
    int ResolveDatagram(const char* host, unsigned short port, int flags, int family, addrinfo** results)
    {
        char service[8];
        snprintf(service, sizeof(service), "%hu", port);
        addrinfo hints = {};
        hints.ai_flags = flags;
        hints.ai_family = family;
        hints.ai_socktype = SOCK_DGRAM;
        *results = nullptr;
        return getaddrinfo(host, service, &hints, results);
    }
}

int CreateUdpSocket(const char* host, unsigned short port, int& family)
{
    addrinfo* results = nullptr;
    int status = ResolveDatagram(host, port, AI_PASSIVE, AF_UNSPEC, &results);
    if (status != 0)
    {
        printf_console("getaddrinfo: %s\n", gai_strerror(status));
        return -1;
    }
    int handle = -1;
    addrinfo* used = nullptr;
    for (addrinfo* entry = results; entry; entry = entry->ai_next)
    {
        handle = socket(entry->ai_family, entry->ai_socktype, entry->ai_protocol);
        if (handle < 0)
            continue;
        if (entry->ai_family == AF_INET6 && handle > 0)
        {
            int off = 0;
            if (setsockopt(handle, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof(off)) != 0)
            {
                printf_console("Cannot switch socket in dual mode");
                close(handle);
                handle = -1;
                continue;
            }
        }
        used = entry;
        break;
    }
    if (!used)
    {
        printf_console("Error: cannot bind socket\n");
        freeaddrinfo(results);
        return -1;
    }
    if (bind(handle, used->ai_addr, used->ai_addrlen) != 0)
    {
        printf_console("Socket: bind failed, error: Only one usage of each socket address (protocol/network address/port) is normally permitted.\n");
        close(handle);
        freeaddrinfo(results);
        return -1;
    }
    family = used->ai_family;
    freeaddrinfo(results);
    return handle;
}

int PrepareUDPAddress(const char* host, unsigned short port, sockaddr* out, socklen_t outLength, int family, unsigned char)
{
    if (!host || !out)
        return -1;
    addrinfo* results = nullptr;
    int status;
    if (family == AF_INET6)
    {
        status = ResolveDatagram(host, port, AI_NUMERICHOST, family, &results);
        if (status != 0)
        {
            char mapped[64];
            snprintf(mapped, sizeof(mapped), "::FFFF:%.45s", host);
            status = ResolveDatagram(mapped, port, AI_NUMERICHOST, family, &results);
        }
    }
    else if (family == AF_INET)
        status = ResolveDatagram(host, port, AI_NUMERICHOST, family, &results);
    else
    {
        printf_console("invalid address {%s} or port {%d}\n", host, int(port));
        return -1;
    }
    if (status != 0)
    {
        printf_console("getaddrinfo: %s\n", gai_strerror(status));
        return -1;
    }
    int length = -1;
    // The caller's room bounds the copy: a short buffer is a failure, not an overrun.
    if (results && socklen_t(results->ai_addrlen) <= outLength)
    {
        memset(out, 0, outLength);
        memcpy(out, results->ai_addr, results->ai_addrlen);
        length = int(results->ai_addrlen);
    }
    freeaddrinfo(results);
    return length;
}

std::string ConvertAddressToString(const sockaddr* address, socklen_t length)
{
    char host[1024];
    char service[20];
    int status = address ? getnameinfo(address, length, host, sizeof(host), service, sizeof(service), NI_NUMERICHOST | NI_NUMERICSERV)
                         : EAI_FAMILY;
    if (status != 0)
    {
        printf_console("getnameinfo: %s\n", gai_strerror(status));
        return "xxxx:xx";
    }
    return std::string(host) + ":" + service;
}

void ExtractAddress(const sockaddr* address, socklen_t length, char* host, int hostSize, int* port)
{
    char service[20];
    int status = address && host && hostSize > 0
        ? getnameinfo(address, length, host, socklen_t(hostSize), service, sizeof(service), NI_NUMERICHOST | NI_NUMERICSERV)
        : EAI_FAMILY;
    if (status != 0)
    {
        printf_console("getnameinfo: %s\n", gai_strerror(status));
        if (port)
            *port = -1;
        return;
    }
    if (port)
        *port = atoi(service);
}

int GetHostBroadcastAddresses(in_addr* out, int maxCount)
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return -1;
    std::vector<uint32_t> found;
    for (ifaddrs* entry = interfaces; entry; entry = entry->ifa_next)
    {
        if (!(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & (IFF_LOOPBACK | IFF_POINTOPOINT)))
            continue;
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !entry->ifa_netmask)
            continue;
        uint32_t ip = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr;
        uint32_t mask = reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr;
        found.push_back(ip | ~mask);
    }
    freeifaddrs(interfaces);
    // Ordered by the raw value as stored, repeats removed.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    int count = 0;
    for (uint32_t value : found)
    {
        if (count >= maxCount)
            break;
        out[count++].s_addr = value;
    }
    return count;
}

unsigned short GetSocketPort(int handle)
{
    sockaddr_storage address = {};
    socklen_t length = sizeof(address);
    if (handle < 0 || getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0xFFFF;
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    return 0xFFFF;
}

namespace
{
    // Family, port and the 16 address bytes, IPv4 in its mapped form.
    bool CanonicalEndpoint(const sockaddr* address, socklen_t length, unsigned short& port, unsigned char (&bytes)[16])
    {
        if (address == nullptr)
            return false;
        if (address->sa_family == AF_INET && length >= socklen_t(sizeof(sockaddr_in)))
        {
            const sockaddr_in* v4 = reinterpret_cast<const sockaddr_in*>(address);
            std::memset(bytes, 0, 10);
            bytes[10] = bytes[11] = 0xFF;
            std::memcpy(bytes + 12, &v4->sin_addr, 4);
            port = v4->sin_port;
            return true;
        }
        if (address->sa_family == AF_INET6 && length >= socklen_t(sizeof(sockaddr_in6)))
        {
            const sockaddr_in6* v6 = reinterpret_cast<const sockaddr_in6*>(address);
            std::memcpy(bytes, &v6->sin6_addr, 16);
            port = v6->sin6_port;
            return true;
        }
        return false;
    }
}

bool SameSocketAddress(const sockaddr* a, socklen_t aLength, const sockaddr* b, socklen_t bLength)
{
    unsigned short aPort = 0, bPort = 0;
    unsigned char aBytes[16], bBytes[16];
    if (!CanonicalEndpoint(a, aLength, aPort, aBytes) || !CanonicalEndpoint(b, bLength, bPort, bBytes))
        return false;
    return aPort == bPort && std::memcmp(aBytes, bBytes, 16) == 0;
}

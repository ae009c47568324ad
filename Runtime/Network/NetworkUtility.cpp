#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

const char* const kLocalIPProbeAddress = "8.8.8.8";

void PrintSystemError(const char* text)
{
    // Saved first because printing may itself change errno. Callers must likewise call this before
    // close or another system call.
    const int error = errno;
    printf_console("%s: %s\n", text, std::strerror(error));
}

bool NetworkInitialize()
{
    return true;
}

void NetworkCleanup()
{
}

int GetIPs(char addresses[kMaxLocalIPs][kLocalIPLength])
{
    // The array parameter is really a pointer, so the size is spelled out: 10 * 16 = 160 bytes.
    std::memset(addresses, 0, kMaxLocalIPs * kLocalIPLength);
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
    {
        PrintSystemError("Error getting interface addresses");
        return 0;
    }
    int count = 0;
    for (ifaddrs* entry = list; entry != nullptr && count < kMaxLocalIPs; entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_UP) == 0 || entry->ifa_addr->sa_family != AF_INET)
            continue;
        const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, addresses[count], kLocalIPLength) == nullptr)
        {
            printf_console("%s: inet_ntop failed!\n", entry->ifa_name);
            continue;
        }
        if (std::strcmp(addresses[count], "127.0.0.1") == 0)
        {
            // The slot is reused, and cleared in case no later address fills it.
            std::memset(addresses[count], 0, kLocalIPLength);
            continue;
        }
        ++count;
    }
    freeifaddrs(list);
    return count;
}

namespace
{
std::string FirstLocalIP()
{
    char addresses[kMaxLocalIPs][kLocalIPLength];
    return GetIPs(addresses) > 0 ? std::string(addresses[0]) : std::string("0.0.0.0");
}
}

std::string GetLocalIP()
{
    int handle = socket(AF_INET, SOCK_DGRAM, 0);
    if (handle <= 0)
    {
        PrintSystemError("GetLocalIP: Error setting socket");
        if (handle == 0)
            close(handle);
        return "0.0.0.0";
    }
    sockaddr_in probe {};
    probe.sin_family = AF_INET;
    probe.sin_port = htons(80);
    probe.sin_addr.s_addr = inet_addr(kLocalIPProbeAddress);
    // Connecting a datagram socket only makes the system choose a route and a source address,
    // which getsockname then reads back.
    if (connect(handle, reinterpret_cast<sockaddr*>(&probe), sizeof(probe)) != 0)
    {
        PrintSystemError("GetLocalIP: Error during connect");
        close(handle);
        return FirstLocalIP();
    }
    sockaddr_in local {};
    socklen_t length = sizeof(local);
    if (getsockname(handle, reinterpret_cast<sockaddr*>(&local), &length) != 0)
    {
        PrintSystemError("GetLocalIP: Error using getsockname");
        close(handle);
        return FirstLocalIP();
    }
    close(handle);
    return InAddrToIP(&local);
}

std::string GetHostName()
{
    // The last byte stays zero whatever gethostname writes, so a name of up to 127 characters is
    // terminated.
    char name[128] = {};
    if (gethostname(name, sizeof(name) - 1) != 0)
    {
        printf_console("Failed to get host name - returning IP\n");
        return GetLocalIP();
    }
    return name;
}

std::string InAddrToIP(const sockaddr_in* address)
{
    char text[INET_ADDRSTRLEN] = {};
    if (address == nullptr || inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text)) == nullptr)
        return "0.0.0.0";
    return text;
}

bool CompareToPrivateRange(uint32_t networkOrderAddress)
{
    struct Range { uint32_t low, high; };
    static const Range kPrivate[] = {
        {0x0A000001u, 0x0AFFFFFEu}, // 10.0.0.1 - 10.255.255.254
        {0xAC100001u, 0xAC1FFFFEu}, // 172.16.0.1 - 172.31.255.254
        {0xC0A80001u, 0xC0A8FFFEu}, // 192.168.0.1 - 192.168.255.254
        {0xA9FE0001u, 0xA9FEFFFEu}, // 169.254.0.1 - 169.254.255.254
        {0x7F000001u, 0x7F000001u}, // 127.0.0.1 only
    };
    const uint32_t address = ntohl(networkOrderAddress);
    for (const Range& range : kPrivate)
        if (address >= range.low && address <= range.high)
            return false;
    return true;
}

bool CheckForPublicAddress()
{
    char addresses[kMaxLocalIPs][kLocalIPLength];
    const int count = GetIPs(addresses);
    for (int i = 0; i < count; ++i)
        if (CompareToPrivateRange(inet_addr(addresses[i])))
            return true;
    return false;
}

uint16_t MakeChecksum(const void* data, size_t length)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 1 < length; i += 2)
    {
        uint16_t word;
        // Copied instead of cast because data may start at any address.
        std::memcpy(&word, bytes + i, 2);
        sum += word;
    }
    if (i < length)
        sum += bytes[i];
    // Two folds are needed, as the first can carry again: 0x1FFFF gives 0xFFFF + 1 = 0x10000, and
    // the second turns that into 0x10001, whose low 16 bits are 1.
    sum = (sum & 0xFFFFu) + (sum >> 16);
    sum += sum >> 16;
    return uint16_t(~sum & 0xFFFFu);
}

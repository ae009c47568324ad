/*
 * Converts IPv4 addresses and short strings between their text, memory and wire forms. The address
 * is held in network byte order, as the socket calls use it, while the port is an ordinary number.
 * The readers change their output only when the whole value could be read.
 */
#include "Platform/LegacyNetKit/SystemAddress.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>

namespace legacynet
{
// Accepts only a dotted IPv4 address, not a host name; for anything else it returns false and
// leaves address and port as they were.
bool SystemAddress::SetFromText(const char* dotted, uint16_t newPort)
{
    in_addr parsed;
    if (dotted == nullptr || inet_pton(AF_INET, dotted, &parsed) != 1)
        return false;
    binaryAddress = parsed.s_addr;
    port = newPort;
    return true;
}

std::string SystemAddress::ToString(bool withPort) const
{
    in_addr address;
    address.s_addr = binaryAddress;
    char text[INET_ADDRSTRLEN + 8] = {};
    inet_ntop(AF_INET, &address, text, INET_ADDRSTRLEN);
    if (!withPort)
        return text;
    std::string result(text);
    result += ':';
    result += std::to_string(port);
    return result;
}

void SystemAddress::Write(BitStream& stream) const
{
    const unsigned char* octets = reinterpret_cast<const unsigned char*>(&binaryAddress);
    for (int i = 0; i < 4; ++i)
        stream.Write(uint8_t(~octets[i]));
    stream.Write(port);
}

bool SystemAddress::Read(BitStream& stream)
{
    unsigned char octets[4];
    uint16_t readPort = 0;
    // Asks for all 48 bits at the start, so the reads below can't run short and a failure consumes
    // nothing.
    if (stream.GetNumberOfUnreadBits() < 48)
        return false;
    for (unsigned char& octet : octets)
    {
        stream.Read(octet);
        octet = uint8_t(~octet);
    }
    stream.Read(readPort);
    std::memcpy(&binaryAddress, octets, 4);
    port = readPort;
    return true;
}

// Looks the name up, which can block, and uses the first IPv4 result. On failure dotted keeps its
// value.
bool DomainNameToIP(const char* name, std::string& dotted)
{
    if (name == nullptr || *name == '\0')
        return false;
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    char text[INET_ADDRSTRLEN] = {};
    const bool ok = inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, text, sizeof(text)) != nullptr;
    // Must come after inet_ntop, which reads the address out of this list.
    freeaddrinfo(found);
    if (ok)
        dotted = text;
    return ok;
}

// Text past kMaxWireStringLength is cut without notice, so the length always matches the bytes
// that follow.
void WriteWireString(BitStream& stream, const std::string& text)
{
    const uint16_t length = uint16_t(text.size() > kMaxWireStringLength ? kMaxWireStringLength : text.size());
    stream.Write(length);
    stream.WriteBytes(text.data(), length);
}

bool ReadWireString(BitStream& stream, std::string& text)
{
    uint16_t length = 0;
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    const size_t start = stream.GetReadOffset();
    stream.Read(length);
    if (length > kMaxWireStringLength || size_t(length) * 8 > stream.GetNumberOfUnreadBits())
    {
        // Goes back to where the string began, so a refused string leaves the read position as it
        // was. A length of 9 with one byte left, 72 bits against 8, ends up here.
        stream.ResetReadPointer();
        stream.IgnoreBits(start);
        return false;
    }
    std::string result(length, '\0');
    stream.ReadBytes(result.data(), length);
    text.swap(result);
    return true;
}
}

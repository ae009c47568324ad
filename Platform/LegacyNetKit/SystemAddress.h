#pragma once
// A peer's IPv4 address and port as the legacy net kit names it, and its
// form on the wire: the four address octets complemented, then the port.
#include <cstdint>
#include <string>

namespace legacynet
{
class BitStream;

struct SystemAddress
{
    uint32_t binaryAddress = 0xFFFFFFFFu; // network byte order
    uint16_t port = 0xFFFF;               // host byte order

    static SystemAddress Unassigned() { return SystemAddress(); }
    // A service whose host is not resolved yet (address 0) on a known port.
    static SystemAddress UnresolvedService(uint16_t servicePort)
    {
        SystemAddress address;
        address.binaryAddress = 0;
        address.port = servicePort;
        return address;
    }
    // Dotted text; false (address left as it was) when it does not parse.
    bool SetFromText(const char* dotted, uint16_t newPort);
    void SetBinaryAddress(uint32_t networkOrder) { binaryAddress = networkOrder; }
    std::string ToString(bool withPort = true) const;
    bool IsUnassigned() const { return binaryAddress == 0xFFFFFFFFu && port == 0xFFFF; }

    void Write(BitStream& stream) const;
    bool Read(BitStream& stream);

    bool operator==(const SystemAddress& other) const { return binaryAddress == other.binaryAddress && port == other.port; }
    bool operator!=(const SystemAddress& other) const { return !(*this == other); }
    bool operator<(const SystemAddress& other) const
    {
        return binaryAddress != other.binaryAddress ? binaryAddress < other.binaryAddress : port < other.port;
    }
};

// Resolves a host name to its first IPv4 address as dotted text; false when
// it does not resolve.
bool DomainNameToIP(const char* name, std::string& dotted);

// Strings travel as a 16-bit byte count of at most kMaxWireStringLength, then
// the bytes; a longer string is cut there on writing and refused on reading.
inline constexpr size_t kMaxWireStringLength = 4095;
void WriteWireString(BitStream& stream, const std::string& text);
bool ReadWireString(BitStream& stream, std::string& text);
}

/*
 * Resolves host names to dotted IPv4 text and fills in addresses that are still unset.
 */
#include "Runtime/Network/NetworkAddressLookup.h"
#include "Platform/LegacyNetKit/SystemAddress.h"
#include "Runtime/Utilities/LogAssert.h"

std::string DNSLookup(const std::string& name)
{
    std::string dotted;
    return legacynet::DomainNameToIP(name.c_str(), dotted) ? dotted : std::string();
}

void ResolveAddress(legacynet::SystemAddress& address, const std::string& hostName, const std::string& errorText)
{
    if (address.binaryAddress != 0)
        return;
    const std::string dotted = DNSLookup(hostName);
    legacynet::SystemAddress resolved;
    // Parsing into a separate address leaves the caller's untouched on failure; on success only
    // the binary part is copied, so the port stays.
    if (dotted.empty() || !resolved.SetFromText(dotted.c_str(), address.port))
    {
        ErrorString(errorText);
        return;
    }
    address.SetBinaryAddress(resolved.binaryAddress);
}

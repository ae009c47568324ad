#pragma once
// Host-name lookups of the legacy network layer's services.
#include <string>

namespace legacynet { struct SystemAddress; }

// Dotted IPv4 text of the name, or empty when it does not resolve.
std::string DNSLookup(const std::string& name);
// Fills an unset address (IPv4 part 0) from the host name, keeping its port;
// logs the error text when the name does not resolve. A set address stays.
void ResolveAddress(legacynet::SystemAddress& address, const std::string& hostName, const std::string& errorText);

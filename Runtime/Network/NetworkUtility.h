#pragma once
// Kit-free helpers of the legacy network layer and the development-host link:
// local IPv4 addresses, host name, the public-address test and the Internet
// checksum. Main thread only.
#include <cstddef>
#include <cstdint>
#include <string>

struct sockaddr_in;

enum { kMaxLocalIPs = 10, kLocalIPLength = 16 };

// Socket start-up and clean-up hooks: nothing to do on this platform.
bool NetworkInitialize();
void NetworkCleanup();

// Writes the up, non-loopback IPv4 addresses into the buffer (zero padded) and
// returns how many (0 to 10).
int GetIPs(char addresses[kMaxLocalIPs][kLocalIPLength]);
// The address the routing table prefers for outgoing traffic, or "0.0.0.0".
std::string GetLocalIP();
std::string GetHostName();
std::string InAddrToIP(const sockaddr_in* address);

// True when the IPv4 address (network byte order) lies outside the private,
// link-local and loopback ranges.
bool CompareToPrivateRange(uint32_t networkOrderAddress);
bool CheckForPublicAddress();

// RFC 1071 checksum of a block, words taken in memory order.
uint16_t MakeChecksum(const void* data, size_t length);

// "<text>: <system error>" in the player log, for failed system calls.
void PrintSystemError(const char* text);

// The routable address GetLocalIP connects its probe socket to; nothing is sent.
extern const char* const kLocalIPProbeAddress;

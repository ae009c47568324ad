#pragma once
// Address helpers over getaddrinfo and getnameinfo: numeric addresses only,
// IPv4 or IPv6 (IPv4 mapped into IPv6 where the socket is dual-stack).
#include <string>
#include <sys/socket.h>

struct in_addr;

// A bound datagram socket on host (null: every interface) and port; family
// gets the address family used. -1 on failure.
int CreateUdpSocket(const char* host, unsigned short port, int& family);
// Fills out with the numeric address; its length, or -1.
int PrepareUDPAddress(const char* host, unsigned short port, sockaddr* out, socklen_t outLength, int family,
                      unsigned char unused = 0);
// "host:port", or "xxxx:xx" when the address cannot be printed.
std::string ConvertAddressToString(const sockaddr* address, socklen_t length);
// port is -1 when the address cannot be printed.
void ExtractAddress(const sockaddr* address, socklen_t length, char* host, int hostSize, int* port);
// The directed broadcast addresses of the interfaces that are up, without
// loopback and point-to-point links, ascending, no repeats; -1 on failure.
int GetHostBroadcastAddresses(in_addr* out, int maxCount);
// Whether both name the same host and port; an IPv4 address and its IPv4-mapped
// IPv6 form are the same.
bool SameSocketAddress(const sockaddr* a, socklen_t aLength, const sockaddr* b, socklen_t bLength);
// 0xFFFF when the handle has no readable local address.
unsigned short GetSocketPort(int handle);

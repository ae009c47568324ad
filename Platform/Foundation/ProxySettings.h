#pragma once
// The proxy the environment names for a URL: http_proxy for "http",
// https_proxy (or HTTPS_PROXY) for "https", all_proxy (or ALL_PROXY) for
// those and every other scheme; a host listed in no_proxy (or NO_PROXY), or
// "*" there, goes direct.
#include <string>

struct ProxyEntry
{
    std::string host;
    int port = 0;
    bool hasUser = false;
    std::string user;
    bool hasPassword = false;
    std::string password;
};

// False for a direct connection, and for a URL that is not ASCII text with
// a scheme.
bool FindProxyForURL(const std::string& url, ProxyEntry& entry);

// "[scheme://][user[:password]@]host[:port][/...]"; a missing port is 1080.
// False when there is no host or the port is not a number from 1 to 65535.
bool ParseProxyAddress(const std::string& address, ProxyEntry& entry);

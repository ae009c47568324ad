#include "Platform/Foundation/ProxySettings.h"
#include <cstdlib>
#include <sstream>

namespace
{
    const int kDefaultProxyPort = 1080;

    std::string Environment(const char* lower, const char* upper)
    {
        const char* value = getenv(lower);
        if ((value == nullptr || value[0] == '\0') && upper != nullptr)
            value = getenv(upper);
        return value != nullptr ? value : "";
    }

    // ASCII's letters only, whatever the locale: the names are protocol words.
    std::string Lower(std::string text)
    {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        return text;
    }

    std::string Trim(const std::string& text)
    {
        const size_t begin = text.find_first_not_of(" \t");
        if (begin == std::string::npos)
            return std::string();
        return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
    }

    bool IsAscii(const std::string& text)
    {
        for (unsigned char c : text)
            if (c >= 0x80 || c == 0)
                return false;
        return true;
    }

    // Host of a URL "scheme://[user@]host[:port]/...", lower case, brackets kept.
    std::string UrlHost(const std::string& url)
    {
        const size_t start = url.find("://") + 3;
        std::string authority = url.substr(start, url.find_first_of("/?#", start) - start);
        const size_t at = authority.rfind('@');
        if (at != std::string::npos)
            authority = authority.substr(at + 1);
        if (!authority.empty() && authority[0] == '[')
            return Lower(authority.substr(0, authority.find(']') + 1));
        return Lower(authority.substr(0, authority.find(':')));
    }

    bool IsExcluded(const std::string& host, const std::string& noProxy)
    {
        std::stringstream list(noProxy);
        std::string item;
        while (std::getline(list, item, ','))
        {
            item = Lower(Trim(item));
            if (item == "*")
                return true;
            if (!item.empty() && item[0] == '.')
                item = item.substr(1);
            if (item.empty())
                continue;
            if (host == item)
                return true;
            if (host.size() > item.size() && host.compare(host.size() - item.size(), item.size(), item) == 0 &&
                host[host.size() - item.size() - 1] == '.')
                return true;
        }
        return false;
    }
}

bool ParseProxyAddress(const std::string& address, ProxyEntry& entry)
{
    entry = ProxyEntry();
    std::string rest = Trim(address);
    const size_t scheme = rest.find("://");
    if (scheme != std::string::npos)
        rest = rest.substr(scheme + 3);
    rest = rest.substr(0, rest.find('/'));

    const size_t at = rest.rfind('@');
    if (at != std::string::npos)
    {
        const std::string credentials = rest.substr(0, at);
        rest = rest.substr(at + 1);
        const size_t colon = credentials.find(':');
        entry.hasUser = true;
        entry.user = credentials.substr(0, colon);
        if (colon != std::string::npos)
        {
            entry.hasPassword = true;
            entry.password = credentials.substr(colon + 1);
        }
    }

    size_t portColon = rest.rfind(':');
    // The colons of a bracketed IPv6 address are not the port's.
    if (portColon != std::string::npos && rest.find(']') != std::string::npos && portColon < rest.find(']'))
        portColon = std::string::npos;
    entry.host = rest.substr(0, portColon);
    entry.port = kDefaultProxyPort;
    if (portColon != std::string::npos)
    {
        const std::string port = rest.substr(portColon + 1);
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
            return false;
        entry.port = atoi(port.c_str());
        if (entry.port < 1 || entry.port > 65535)
            return false;
    }
    return !entry.host.empty();
}

bool FindProxyForURL(const std::string& url, ProxyEntry& entry)
{
    entry = ProxyEntry();
    const size_t schemeEnd = url.find("://");
    if (!IsAscii(url) || schemeEnd == std::string::npos || schemeEnd == 0)
        return false;
    const std::string scheme = Lower(url.substr(0, schemeEnd));
    if (IsExcluded(UrlHost(url), Environment("no_proxy", "NO_PROXY")))
        return false;

    std::string address;
    // Only the lower-case http_proxy: the upper-case one can be set by a web
    // server's request headers in CGI programs.
    if (scheme == "http")
        address = Environment("http_proxy", nullptr);
    else if (scheme == "https")
        address = Environment("https_proxy", "HTTPS_PROXY");
    if (address.empty())
        address = Environment("all_proxy", "ALL_PROXY");
    return !address.empty() && ParseProxyAddress(address, entry);
}

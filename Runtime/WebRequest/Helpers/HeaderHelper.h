#pragma once
// Headers of a request or of one response: names compare without regard to
// ASCII case and keep the case they were first stored with.
#include "Runtime/WebRequest/WebError.h"

#include <cstddef>
#include <map>
#include <string>

class HeaderHelper
{
public:
    struct NameLess
    {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    typedef std::map<std::string, std::string, NameLess> Map;

    // The names only the system may set.
    static const char* const kReservedNames[];
    static const size_t kReservedNameCount;

    // Null when absent.
    const std::string* Get(const std::string& name) const;
    // Validated: 32 for a bad or empty name, 33 for a bad value, 34 for a
    // reserved name.
    WebError Set(const std::string& name, const std::string& value);
    WebError SetUnvalidated(const std::string& name, const std::string& value);
    // "name: value\r\n" for every entry in order.
    std::string GetAllHeaders() const;
    // Stores each "name: value" line of received header text.
    WebError SetAllHeaders(const char* text);
    WebError SetAllHeaders(const char* data, size_t length);

    size_t GetCount() const { return m_Headers.size(); }
    const Map& GetHeaders() const { return m_Headers; }
    void Clear() { m_Headers.clear(); }

    static bool IsReservedName(const std::string& name);

private:
    Map m_Headers;
};

#pragma once
// The platform's text object: UTF-8 that has been checked. Bytes that are
// not valid UTF-8 make an empty string, never a missing one.
#include <cstddef>
#include <string>

class PlatformString
{
public:
    PlatformString() = default;
    // Empty for null or invalid bytes.
    static PlatformString FromUTF8(const char* bytes, size_t length);
    static PlatformString FromUTF8(const char* text);

    const std::string& UTF8() const { return m_Text; }
    bool IsEmpty() const { return m_Text.empty(); }
    // Length in UTF-16 code units, as the platform counts it.
    size_t Length() const;

private:
    std::string m_Text;
};

// Well-formed UTF-8: no overlong forms, surrogates or values past U+10FFFF.
bool IsValidUTF8(const char* bytes, size_t length);

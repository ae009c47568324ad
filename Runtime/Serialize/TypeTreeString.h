#pragma once
// A name or type name read from a type tree: a pointer into the common-string
// buffer or into the tree's own buffer, null when the node has none.
#include "Runtime/Containers/CommonString.h"
#include <cstring>
#include <ostream>

class TypeTreeString
{
public:
    TypeTreeString() : m_Text(nullptr) {}
    explicit TypeTreeString(const char* text) : m_Text(text) {}

    const char* c_str() const { return m_Text; }
    bool IsNull() const { return m_Text == nullptr; }
    bool IsCommonString() const { return Norvo::CommonString::IsInBuffer(m_Text); }

    // Null equals only null. Two common strings are equal only as the same
    // entry; anything else compares characters.
    bool operator==(const TypeTreeString& other) const { return Equals(m_Text, other.m_Text); }
    bool operator!=(const TypeTreeString& other) const { return !(*this == other); }
    bool operator==(const char* text) const { return Equals(m_Text, text); }
    bool operator!=(const char* text) const { return !Equals(m_Text, text); }

    static bool Equals(const char* a, const char* b)
    {
        if (a == nullptr || b == nullptr)
            return a == b;
        if (Norvo::CommonString::IsInBuffer(a) && Norvo::CommonString::IsInBuffer(b))
            return a == b;
        return std::strcmp(a, b) == 0;
    }

private:
    const char* m_Text;
};

inline bool operator==(const char* text, const TypeTreeString& string) { return string == text; }
inline bool operator!=(const char* text, const TypeTreeString& string) { return string != text; }

// Writing a null text sets the stream's bad bit, as for a null char pointer.
inline std::ostream& operator<<(std::ostream& stream, const TypeTreeString& string)
{
    if (string.IsNull())
        stream.setstate(std::ios_base::badbit);
    else
        stream << string.c_str();
    return stream;
}

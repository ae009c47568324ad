#pragma once
// Standard strings over labelled memory.
//   NorvoStr:   the string that objects, managers and serialized data hold
//               (label String).
//   TempString: short-lived text of one function (label TempAlloc), freed on
//               the thread that made it.
#include "Runtime/Allocator/STLAllocator.h"
#include <string>

typedef std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemStringId, 16>> NorvoStrBase;
typedef std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemTempAllocId, 16>> TempString;

class NorvoStr : public NorvoStrBase
{
public:
    using NorvoStrBase::NorvoStrBase;
    using NorvoStrBase::operator=;

    NorvoStr() = default;
    NorvoStr(const NorvoStr&) = default;
    NorvoStr(NorvoStr&&) = default;
    NorvoStr& operator=(const NorvoStr&) = default;
    NorvoStr& operator=(NorvoStr&&) = default;

    NorvoStr(const NorvoStrBase& other) : NorvoStrBase(other) {}
    NorvoStr(NorvoStrBase&& other) : NorvoStrBase(std::move(other)) {}

    // Standard strings on any other allocator copy their characters.
    template<typename Alloc>
    NorvoStr(const std::basic_string<char, std::char_traits<char>, Alloc>& other)
        : NorvoStrBase(other.data(), other.size())
    {
    }
    template<typename Alloc>
    NorvoStr& operator=(const std::basic_string<char, std::char_traits<char>, Alloc>& other)
    {
        // assign copes with characters that lie inside our own buffer.
        assign(other.data(), other.size());
        return *this;
    }
};

// The same characters in a standard string, for code that takes std::string.
inline std::string ToStdString(const NorvoStr& text)
{
    return std::string(text.c_str(), text.size());
}

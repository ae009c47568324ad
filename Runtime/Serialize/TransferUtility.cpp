/*
 * Packs strings into byte arrays as characters plus a zero byte, unpacks them again while moving a
 * read position, and walks a type tree by dotted path, one recursion per segment.
 */
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTreeQueries.h"
#include <cstring>

void WriteString(const NorvoStr& s, dynamic_array<std::uint8_t>& data)
{
    const size_t start = data.size();
    data.resize_uninitialized(start + s.size() + 1, true);
    if (!s.empty())
        std::memcpy(data.data() + start, s.data(), s.size());
    data[start + s.size()] = 0;
}

bool ReadString(NorvoStr& s, const std::uint8_t*& position, const std::uint8_t* end)
{
    // memchr needs a valid range, so a null or reversed one is refused and position stays as it
    // was.
    if (position == nullptr || end == nullptr || position > end)
    {
        s.clear();
        return false;
    }
    const std::uint8_t* terminator = static_cast<const std::uint8_t*>(std::memchr(position, 0, size_t(end - position)));
    const std::uint8_t* stop = terminator != nullptr ? terminator : end;
    s.assign(reinterpret_cast<const char*>(position), size_t(stop - position));
    if (terminator == nullptr)
    {
        position = end;
        return false;
    }
    position = terminator + 1;
    return true;
}

TypeTreeIterator FindAttributeInTypeTreeNoArrays(const TypeTreeIterator& node, const char* path)
{
    if (node.IsNull() || path == nullptr)
        return TypeTreeIterator();
    const size_t length = size_t(FindTypeTreeSeperator(path));
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
    {
        const char* name = child.Name().c_str();
        // Both tests make the match exact: for the segment "m_Inn" the name "m_Inner" passes
        // strncmp on 5 characters but fails because name[5] is 'e'.
        if (name == nullptr || std::strncmp(name, path, length) != 0 || name[length] != '\0')
            continue;
        if (path[length] == '\0')
            return child;
        // The first child that matches decides; later namesakes are not tried.
        return FindAttributeInTypeTreeNoArrays(child, path + length + 1);
    }
    return TypeTreeIterator();
}

#include "Runtime/Serialize/TypeTreeQueries.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include <cstring>

namespace
{
    bool NodesMatch(const TypeTreeIterator& a, const TypeTreeIterator& b, bool compareIndices)
    {
        const TypeTreeNode& x = *a.GetNode();
        const TypeTreeNode& y = *b.GetNode();
        if (x.m_ByteSize != y.m_ByteSize || x.m_Version != y.m_Version)
            return false;
        if (((x.m_MetaFlag ^ y.m_MetaFlag) & kMetaAlignAfter) != 0)
            return false;
        if (compareIndices && x.m_Index != y.m_Index)
            return false;
        if (a.Name() != b.Name() || a.Type() != b.Type())
            return false;

        TypeTreeIterator childA = a.Children();
        TypeTreeIterator childB = b.Children();
        for (; !childA.IsNull() && !childB.IsNull(); childA = childA.Next(), childB = childB.Next())
            if (!NodesMatch(childA, childB, compareIndices))
                return false;
        return childA.IsNull() && childB.IsNull();
    }

    // The class name inside "PPtr<" ... ">" from the character at start on.
    core::string ExtractBetween(const char* type, size_t start)
    {
        const size_t length = std::strlen(type);
        if (length <= start)
            return core::string();
        return core::string(type + start, length - start - 1);
    }
}

bool IsStreamedBinaryCompatible(const TypeTreeIterator& a, const TypeTreeIterator& b)
{
    return NodesMatch(a, b, false);
}

bool IsStreamedBinaryCompatibleAndIndices(const TypeTreeIterator& a, const TypeTreeIterator& b)
{
    return NodesMatch(a, b, true);
}

TypeTreeIterator GetContainerElementType(const TypeTreeIterator& container)
{
    const TypeTreeIterator array = container.Children();
    if (array.IsNull())
        return TypeTreeIterator();
    const TypeTreeIterator size = array.Children();
    if (size.IsNull())
        return TypeTreeIterator();
    return size.Next();
}

int GetContainerArraySize(const TypeTreeIterator&, const void* address)
{
    int size;
    std::memcpy(&size, address, sizeof(size));
    return size;
}

int FindTypeTreeSeperator(const char* path)
{
    const char* separator = std::strchr(path, '.');
    return int(separator != nullptr ? separator - path : std::strlen(path));
}

core::string ExtractPPtrClassName(const TypeTreeIterator& node)
{
    const char* type = node.Type().c_str();
    if (type == nullptr || std::strncmp(type, "PPtr<", 5) != 0 || type[5] == '\0' || type[5] == '$')
        return core::string();
    return ExtractBetween(type, 5);
}

core::string ExtractMonoPPtrClassName(const TypeTreeIterator& node)
{
    const char* type = node.Type().c_str();
    if (type == nullptr || std::strncmp(type, "PPtr<$", 6) != 0 || type[6] == '\0')
        return core::string();
    return ExtractBetween(type, 6);
}

void GetTypePath(const TypeTreeIterator& node, std::string& text)
{
    if (node.IsNull())
        return;
    const TypeTreeIterator father = node.Father();
    if (!father.IsNull())
    {
        text += " -> ";
        GetTypePath(father, text);
    }
    const TypeTreeString name = node.Name();
    const TypeTreeString type = node.Type();
    text += name.IsNull() ? "" : name.c_str();
    text += "(";
    text += type.IsNull() ? "" : type.c_str();
    text += ") ";
}

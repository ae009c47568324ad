/*
 * Converts type trees to and from bytes in either byte order. One form is a blob of two counts,
 * the flat node records and the string buffer, which BlobRead checks completely before it changes
 * the tree. The other is recursive: each node is followed by its children, and the reader builds
 * the tree while it parses. ReadTypeTree picks the form by format version;
 * ReadVersionedTypeTreeFromVector expects a version in front of recursive data. The readers move
 * the caller's cursor only on success.
 */
#include "Runtime/Serialize/TypeTreeIO.h"
#include "Runtime/Containers/CommonString.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cstring>

namespace
{
    const size_t kNodeRecordSize = sizeof(TypeTreeNode);
    const char kInvalidHeaderMessage[] = "Fatal error while reading file. Header is invalid!";
    // Limits of the recursive form: a larger count or deeper nesting can only
    // come from damaged data.
    const int kMaxRecursiveChildCount = 5000;
    const int kMaxRecursiveLevel = 50;

    template<class T>
    T ReadValue(const std::uint8_t* source, bool swap)
    {
        T value;
        // memcpy, because values in the input may lie at any alignment.
        std::memcpy(&value, source, sizeof(T));
        if (swap)
            SwapEndianBytes(value);
        return value;
    }

    template<class T>
    void AppendValue(dynamic_array<std::uint8_t>& bytes, T value, bool swap)
    {
        if (swap)
            SwapEndianBytes(value);
        const std::uint8_t* raw = reinterpret_cast<const std::uint8_t*>(&value);
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
    }

    TypeTreeNode DecodeNode(const std::uint8_t* record, bool swap)
    {
        TypeTreeNode node;
        std::memcpy(&node, record, kNodeRecordSize);
        if (swap)
        {
            // Depth and array mark are single bytes without a byte order, so they are left out
            // here.
            SwapEndianBytes(node.m_Version);
            SwapEndianBytes(node.m_Type);
            SwapEndianBytes(node.m_Name);
            SwapEndianBytes(node.m_ByteSize);
            SwapEndianBytes(node.m_Index);
            SwapEndianBytes(node.m_MetaFlag);
        }
        return node;
    }

    // A reference must name the start of a string inside its buffer; the
    // buffer's last byte is known to be a NUL.
    bool IsValidStringReference(std::uint32_t reference, const char* strings, std::uint32_t stringsSize)
    {
        if ((reference & TypeTree::kCommonStringBit) != 0)
        {
            strings = Norvo::CommonString::BufferBegin;
            stringsSize = std::uint32_t(Norvo::CommonString::BufferEnd - Norvo::CommonString::BufferBegin);
            reference &= ~std::uint32_t(TypeTree::kCommonStringBit);
        }
        // For a buffer of "ab", zero, "c", zero the references 0 and 3 are valid; 1 is refused
        // since the byte before it is 'a'. Testing for 0 first keeps the index from going below
        // the buffer.
        return reference < stringsSize && (reference == 0 || strings[reference - 1] == '\0');
    }

    bool IsWellFormed(const std::uint8_t* records, std::uint32_t count, const char* strings, std::uint32_t stringsSize,
                      bool swap)
    {
        int previousDepth = -1;
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const TypeTreeNode node = DecodeNode(records + size_t(i) * kNodeRecordSize, swap);
            // One root at depth 0; below it every node is at most one level
            // deeper than the one before.
            const int depth = node.m_Depth;
            // Depths 0 1 2 1 pass. 0 2 skips a level and 0 1 0 has a second root; in both, walking
            // down from the root would miss nodes.
            if (i == 0 ? depth != 0 : (depth < 1 || depth > previousDepth + 1))
                return false;
            previousDepth = depth;
            if (!IsValidStringReference(node.m_Type, strings, stringsSize) ||
                !IsValidStringReference(node.m_Name, strings, stringsSize))
                return false;
        }
        return true;
    }

    // Parses one tree with a cursor of its own. Nodes are added depth-first as they are read,
    // which keeps the node array in pre-order.
    class RecursiveTypeTreeReader
    {
    public:
        RecursiveTypeTreeReader(TypeTree& tree, const std::uint8_t* cursor, const std::uint8_t* end, int version, bool swap)
            : m_Tree(tree), m_Cursor(cursor), m_End(end), m_Version(version), m_Swap(swap) {}

        // Reads the node at position and its subtree; level counts from the root.
        bool ReadNode(size_t position, int level)
        {
            // These point into the input, and ReadText has found their zero byte, so strcmp stays
            // in range.
            const char* type = nullptr;
            const char* name = nullptr;
            if (!ReadText(type) || !ReadText(name))
                return false;
            // Old data names 32-bit integers by their sized names.
            if (std::strcmp(type, "SInt32") == 0)
                type = "int";
            else if (std::strcmp(type, "UInt32") == 0)
                type = "unsigned int";
            const TypeTreeIterator node(&m_Tree, position);
            m_Tree.AssignTypeString(node, type);
            m_Tree.AssignNameString(node, name);

            std::int32_t byteSize = 0, skipped = 0, index = -1, isArray = 0, version = 0, childCount = 0;
            std::uint32_t metaFlags = 0;
            // The order of the reads is the order in the data, and the version tests skip fields
            // that a version lacks. Version 2 has one more integer, read and dropped; version 3
            // has no index or meta flags, which keep -1 and 0. That makes 28 bytes for version 2,
            // 16 for version 3 and 24 for the others.
            if (!ReadInt(byteSize) || (m_Version == 2 && !ReadInt(skipped)) || (m_Version != 3 && !ReadInt(index)) ||
                !ReadInt(isArray) || !ReadInt(version) || (m_Version != 3 && !ReadInt(metaFlags)) || !ReadInt(childCount))
                return false;

            // This reference must not be used after AddChild, which can move the node array; the
            // loop below works with position instead.
            TypeTreeNode& record = m_Tree.GetNode(position);
            record.m_ByteSize = byteSize;
            record.m_Index = index;
            record.m_IsArray = std::uint8_t(isArray);
            record.m_Version = std::uint16_t(version);
            record.m_MetaFlag = metaFlags;

            // The root is level 0, so levels 0 to 49 are accepted and a node at level 50 fails
            // even without children. This bounds the recursion.
            if (childCount < 0 || childCount > kMaxRecursiveChildCount || level >= kMaxRecursiveLevel)
            {
                ErrorString(kInvalidHeaderMessage);
                return false;
            }
            for (std::int32_t i = 0; i < childCount; ++i)
                if (!ReadNode(m_Tree.AddChild(position), level + 1))
                    return false;
            return true;
        }

        const std::uint8_t* GetCursor() const { return m_Cursor; }

    private:
        bool ReadText(const char*& text)
        {
            if (m_Cursor >= m_End)
                return false;
            const void* terminator = std::memchr(m_Cursor, '\0', size_t(m_End - m_Cursor));
            if (terminator == nullptr)
                return false;
            text = reinterpret_cast<const char*>(m_Cursor);
            m_Cursor = static_cast<const std::uint8_t*>(terminator) + 1;
            return true;
        }

        template<class T>
        bool ReadInt(T& value)
        {
            // Compares the bytes left instead of advancing first, so m_Cursor never passes m_End.
            if (size_t(m_End - m_Cursor) < sizeof(T))
                return false;
            value = ReadValue<T>(m_Cursor, m_Swap);
            m_Cursor += sizeof(T);
            return true;
        }

        TypeTree& m_Tree;
        const std::uint8_t* m_Cursor;
        const std::uint8_t* m_End;
        int m_Version;
        bool m_Swap;
    };

    // The tree is emptied before parsing, so after a failure it holds whatever was read until
    // then, while the caller's cursor has not moved.
    bool ReadRecursiveTypeTree(TypeTree& tree, const std::uint8_t*& cursor, const std::uint8_t* end, int version,
                               bool swap)
    {
        tree.Reset();
        if (cursor > end)
            return false;
        RecursiveTypeTreeReader reader(tree, cursor, end, version, swap);
        if (!reader.ReadNode(0, 0))
            return false;
        cursor = reader.GetCursor();
        return true;
    }
}

// Fields are written one by one so that each can be swapped; 2 + 1 + 1 + 5 * 4 bytes make up the
// 24-byte record that BlobRead expects. Byte offsets are not part of the blob.
void TypeTree::BlobWrite(dynamic_array<std::uint8_t>& bytes, bool swap) const
{
    AppendValue(bytes, std::uint32_t(m_Nodes.size()), swap);
    AppendValue(bytes, std::uint32_t(m_StringBuffer.size()), swap);
    for (const TypeTreeNode& node : m_Nodes)
    {
        AppendValue(bytes, node.m_Version, swap);
        bytes.push_back(node.m_Depth);
        bytes.push_back(node.m_IsArray);
        AppendValue(bytes, node.m_Type, swap);
        AppendValue(bytes, node.m_Name, swap);
        AppendValue(bytes, node.m_ByteSize, swap);
        AppendValue(bytes, node.m_Index, swap);
        AppendValue(bytes, node.m_MetaFlag, swap);
    }
    const std::uint8_t* strings = reinterpret_cast<const std::uint8_t*>(m_StringBuffer.data());
    bytes.insert(bytes.end(), strings, strings + m_StringBuffer.size());
}

bool TypeTree::BlobRead(const std::uint8_t*& cursor, const std::uint8_t* end, bool swap)
{
    if (cursor > end || size_t(end - cursor) < 8)
        return false;
    const std::uint32_t nodeCount = ReadValue<std::uint32_t>(cursor, swap);
    const std::uint32_t stringsSize = ReadValue<std::uint32_t>(cursor + 4, swap);
    // In 64 bits: 24 * n + s wraps in 32.
    const std::uint64_t needed = std::uint64_t(kNodeRecordSize) * nodeCount + stringsSize;
    // With 2 nodes and 10 string bytes, 58 bytes must follow the 8-byte header.
    if (nodeCount == 0 || std::uint64_t(end - cursor - 8) < needed)
        return false;

    const std::uint8_t* records = cursor + 8;
    const char* strings = reinterpret_cast<const char*>(records + size_t(nodeCount) * kNodeRecordSize);
    // The final zero keeps a later strlen or strcmp on these strings inside the buffer.
    if (stringsSize > 0 && strings[stringsSize - 1] != '\0')
        return false;
    if (!IsWellFormed(records, nodeCount, strings, stringsSize, swap))
        return false;

    // The checks all come before this first change, so refused data leaves the old nodes and
    // strings in place.
    m_Nodes.resize_uninitialized(nodeCount);
    for (std::uint32_t i = 0; i < nodeCount; ++i)
        m_Nodes[i] = DecodeNode(records + size_t(i) * kNodeRecordSize, swap);
    m_StringBuffer.assign(strings, strings + stringsSize);
    cursor = reinterpret_cast<const std::uint8_t*>(strings) + stringsSize;
    return true;
}

void WriteTypeTree(const TypeTree& tree, dynamic_array<std::uint8_t>& bytes, bool swap)
{
    tree.BlobWrite(bytes, swap);
}

bool ReadTypeTree(TypeTree& tree, const std::uint8_t*& cursor, const std::uint8_t* end, int formatVersion, bool swap)
{
    // Version 10 and those from 12 upwards use the blob; 11 and those below 10 are recursive.
    if (formatVersion == 10 || formatVersion >= 12)
        return tree.BlobRead(cursor, end, swap);
    return ReadRecursiveTypeTree(tree, cursor, end, formatVersion, swap);
}

bool ReadVersionedTypeTreeFromVector(TypeTree& tree, const std::uint8_t*& cursor, const std::uint8_t* end, bool swap)
{
    if (cursor >= end)
    {
        tree.Reset();
        return false;
    }
    // One to three bytes leave the tree as it was, unlike empty input, which resets it.
    if (size_t(end - cursor) < 4)
        return false;
    const std::int32_t version = ReadValue<std::int32_t>(cursor, swap);
    // A separate cursor, so the caller's moves past the version only when the tree was read too.
    const std::uint8_t* afterVersion = cursor + 4;
    if (!ReadRecursiveTypeTree(tree, afterVersion, end, version, swap))
        return false;
    cursor = afterVersion;
    return true;
}

#pragma once
// A type tree describes the serialized layout of one type: a tree of fields
// with name, type name, byte size (-1 when it depends on the data), version,
// array mark and meta flags.
//
// The tree is held flat: node records in depth-first pre-order, the shape
// given only by each node's depth. Names are references into the built-in
// common-string buffer (bit 31 set) or into the tree's own string buffer.
// The node array and the string buffer are exactly the binary form stored in
// files.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Serialize/TypeTreeString.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstddef>
#include <cstdint>
#include <string>

struct TypeTreeNode
{
    std::uint16_t m_Version;
    std::uint8_t m_Depth;
    // Non-zero on the node that holds a container's elements.
    std::uint8_t m_IsArray;
    std::uint32_t m_Type;
    std::uint32_t m_Name;
    std::int32_t m_ByteSize;
    std::int32_t m_Index;
    std::uint32_t m_MetaFlag;
};

// The record is the on-disk form: the layout may never change.
static_assert(sizeof(TypeTreeNode) == 24, "type-tree nodes are stored as 24-byte records");
static_assert(offsetof(TypeTreeNode, m_Type) == 4 && offsetof(TypeTreeNode, m_Name) == 8 &&
              offsetof(TypeTreeNode, m_ByteSize) == 12 && offsetof(TypeTreeNode, m_Index) == 16 &&
              offsetof(TypeTreeNode, m_MetaFlag) == 20);

class TypeTree;

// (tree, node position); a plain value that stays valid while the tree is not
// rebuilt. Navigation scans depths: there are no child or sibling links.
class TypeTreeIterator
{
public:
    TypeTreeIterator() : m_Tree(nullptr), m_Position(0) {}
    TypeTreeIterator(const TypeTree* tree, size_t position) : m_Tree(tree), m_Position(position) {}

    bool IsNull() const { return m_Tree == nullptr; }
    const TypeTree* GetTypeTree() const { return m_Tree; }
    size_t GetPosition() const { return m_Position; }

    const TypeTreeNode* GetNode() const;
    const TypeTreeNode* operator->() const { return GetNode(); }
    TypeTreeString Name() const;
    TypeTreeString Type() const;

    // First child, or null.
    TypeTreeIterator Children() const;
    // Next sibling, or null.
    TypeTreeIterator Next() const;
    // Parent, or null for the root.
    TypeTreeIterator Father() const;
    // Last sibling; the node itself when no sibling follows it.
    TypeTreeIterator Last() const;
    // The field's place in the live object as generation recorded it;
    // 0xFFFFFFFF when none was recorded.
    std::uint32_t ByteOffset() const;

    // One line per node of the subtree, indented by level tabs.
    void DebugPrint(std::string& text, int level = 0) const;

    bool operator==(const TypeTreeIterator& other) const
    {
        return m_Tree == other.m_Tree && (m_Tree == nullptr || m_Position == other.m_Position);
    }
    bool operator!=(const TypeTreeIterator& other) const { return !(*this == other); }

private:
    const TypeTree* m_Tree;
    size_t m_Position;
};

class TypeTree
{
public:
    enum : std::uint32_t
    {
        kCommonStringBit = 0x80000000u,
        // Byte offsets of script fields are offsets in the script instance.
        kScriptingByteOffsetBit = 0x80000000u,
        kNoByteOffset = 0xFFFFFFFFu
    };

    explicit TypeTree(const MemLabelId& label = kMemTypeTree);
    TypeTree(const TypeTree& other) = default;
    TypeTree& operator=(const TypeTree& other) = default;

    // Back to one root without name or type and empty buffers.
    void Reset();

    TypeTreeIterator Root() const { return TypeTreeIterator(this, 0); }
    size_t GetNodeCount() const { return m_Nodes.size(); }
    const TypeTreeNode& GetNode(size_t position) const { return m_Nodes[position]; }
    TypeTreeNode& GetNode(size_t position) { return m_Nodes[position]; }
    const dynamic_array<TypeTreeNode>& GetNodes() const { return m_Nodes; }
    const dynamic_array<char>& GetStringBuffer() const { return m_StringBuffer; }
    const dynamic_array<std::uint32_t>& GetByteOffsets() const { return m_ByteOffsets; }
    const MemLabelId& GetMemoryLabel() const { return m_Nodes.get_memory_label(); }

    // Appends a node one level below the parent. The parent's subtree must be
    // the last part of the node array, or the new node lands elsewhere.
    size_t AddChild(size_t parentPosition);
    TypeTreeIterator AddChild(const TypeTreeIterator& parent);

    // The reference for text: the common string's offset with bit 31, else the
    // position of the text in the own buffer, appended when not yet there.
    std::uint32_t CreateString(const char* text);
    // The text a reference names; null for a reference outside its buffer.
    const char* GetString(std::uint32_t reference) const;

    void AssignTypeString(const TypeTreeIterator& node, const char* text);
    void AssignNameString(const TypeTreeIterator& node, const char* text);
    void AssignByteOffset(const TypeTreeIterator& node, std::uint32_t offset);
    std::uint32_t GetByteOffset(size_t position) const;

    // Copies all children of source (of any tree) under this tree's root.
    void AppendChildren(const TypeTreeIterator& source);
    // Copies source's children numbered begin <= i < end under the root, and
    // with copyRoot also source's own name, type and values into the root;
    // then renumbers the tree and recomputes its byte sizes.
    void AppendChildrenRange(const TypeTreeIterator& source, int begin, int end, bool copyRoot);

    // Binary form: node count, string buffer size, the node records, the
    // strings. With swap every multi-byte integer is in the other byte order.
    void BlobWrite(dynamic_array<std::uint8_t>& bytes, bool swap) const;
    // Replaces the nodes and strings by the binary form at cursor and moves
    // the cursor past it. False, leaving the tree unchanged, for data that is
    // short or does not describe a well-formed tree: no nodes, a root below
    // depth 0, a depth jump of more than one, a string reference that is not
    // the start of a string inside its buffer, or strings without a final NUL.
    bool BlobRead(const std::uint8_t*& cursor, const std::uint8_t* end, bool swap);

    void DumpToConsole() const;

private:
    void RecurseCopy(const TypeTreeIterator& source, size_t destination);
    void CopyNodeValues(const TypeTreeIterator& source, size_t destination);

    dynamic_array<TypeTreeNode> m_Nodes;
    dynamic_array<char> m_StringBuffer;
    dynamic_array<std::uint32_t> m_ByteOffsets;
};

int GetTypeChildrenCount(const TypeTreeIterator& node);

// Numbers the subtree in pre-order from counter and recomputes the byte sizes
// of nodes with children: the sum of theirs, -1 once one is variable or for
// an array. Alignment padding is not counted.
void RecalculateTypeTreeByteSize(TypeTree& tree, const TypeTreeIterator& node, int& counter);

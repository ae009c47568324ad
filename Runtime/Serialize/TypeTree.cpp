/*
 * Builds, navigates and copies a type tree held as one flat array of node records. Iterators find
 * children, siblings and parents by comparing the depths of nodes, so nodes must be appended in
 * pre-order: a subtree is finished before its next sibling starts. Type and name are stored as
 * 32-bit references that CreateString makes and GetString resolves. Copying between trees
 * therefore makes new references, and afterwards the byte sizes are recomputed from the leaves up.
 */
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Containers/CommonStringTable.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cstdio>
#include <cstring>

namespace
{
    // Reference 0 is the start of the tree's own string buffer, so both texts read as null while
    // that buffer is empty and as its first string later on, until they are assigned.
    TypeTreeNode MakeNewNode(int depth)
    {
        TypeTreeNode node;
        node.m_Version = 1;
        node.m_Depth = std::uint8_t(depth);
        node.m_IsArray = 0;
        node.m_Type = 0;
        node.m_Name = 0;
        node.m_ByteSize = -1;
        node.m_Index = -1;
        node.m_MetaFlag = 0;
        return node;
    }

    const char* FindCommonString(const char* text)
    {
        if (gCommonStringTable != nullptr)
            return gCommonStringTable->FindCommonString(text);
        // Before start-up: the same answer by a plain scan.
        if (text == nullptr || Norvo::CommonString::IsInBuffer(text))
            return text;
        for (const char* entry = Norvo::CommonString::BufferBegin; entry < Norvo::CommonString::BufferEnd;
             entry += std::strlen(entry) + 1)
            if (std::strcmp(entry, text) == 0)
                return entry;
        return nullptr;
    }
}

// --- TypeTreeIterator ---------------------------------------------------------

const TypeTreeNode* TypeTreeIterator::GetNode() const
{
    // The pointer goes into the tree's node array, so adding nodes can leave it dangling; the
    // iterator, which holds a position, still names the same node.
    return m_Tree != nullptr ? &m_Tree->GetNode(m_Position) : nullptr;
}

TypeTreeString TypeTreeIterator::Name() const
{
    return TypeTreeString(m_Tree != nullptr ? m_Tree->GetString(GetNode()->m_Name) : nullptr);
}

TypeTreeString TypeTreeIterator::Type() const
{
    return TypeTreeString(m_Tree != nullptr ? m_Tree->GetString(GetNode()->m_Type) : nullptr);
}

TypeTreeIterator TypeTreeIterator::Children() const
{
    if (m_Tree == nullptr || m_Position + 1 >= m_Tree->GetNodeCount())
        return TypeTreeIterator();
    // In pre-order a first child directly follows its parent. With depths 0 1 2 2 1, node 1 has
    // node 2 as its child, while node 2 is followed by an equal depth and so is a leaf.
    if (m_Tree->GetNode(m_Position + 1).m_Depth != GetNode()->m_Depth + 1)
        return TypeTreeIterator();
    return TypeTreeIterator(m_Tree, m_Position + 1);
}

TypeTreeIterator TypeTreeIterator::Next() const
{
    if (m_Tree == nullptr)
        return TypeTreeIterator();
    const int depth = GetNode()->m_Depth;
    for (size_t i = m_Position + 1; i < m_Tree->GetNodeCount(); ++i)
    {
        const int other = m_Tree->GetNode(i).m_Depth;
        // Deeper nodes belong to this node's own subtree and are skipped. With depths 0 1 2 2 1,
        // Next of node 1 is node 4; from node 3, node 4 is shallower, so the parent's subtree has
        // ended and the result is null.
        if (other <= depth)
            return other == depth ? TypeTreeIterator(m_Tree, i) : TypeTreeIterator();
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Father() const
{
    if (m_Tree == nullptr)
        return TypeTreeIterator();
    const int depth = GetNode()->m_Depth;
    // Tests i before decrementing it, so the scan runs from the node before this one down to 0
    // without wrapping. The root looks for depth -1 and finds none.
    for (size_t i = m_Position; i-- > 0;)
        if (m_Tree->GetNode(i).m_Depth == depth - 1)
            return TypeTreeIterator(m_Tree, i);
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Last() const
{
    TypeTreeIterator last = *this;
    for (TypeTreeIterator next = Next(); !next.IsNull(); next = next.Next())
        last = next;
    return last;
}

std::uint32_t TypeTreeIterator::ByteOffset() const
{
    return m_Tree != nullptr ? m_Tree->GetByteOffset(m_Position) : std::uint32_t(TypeTree::kNoByteOffset);
}

void TypeTreeIterator::DebugPrint(std::string& text, int level) const
{
    if (m_Tree == nullptr)
        return;
    const TypeTreeNode& node = *GetNode();
    text.append(size_t(level), '\t');
    const TypeTreeString name = Name();
    const TypeTreeString type = Type();
    if (!name.IsNull())
        text += name.c_str();
    text += " Type:";
    if (!type.IsNull())
        text += type.c_str();
    char numbers[96];
    std::snprintf(numbers, sizeof(numbers), " ByteSize:%d MetaFlag:%d", node.m_ByteSize, int(node.m_MetaFlag));
    text += numbers;
    if (node.m_IsArray != 0)
        text += " IsArray";
    std::snprintf(numbers, sizeof(numbers), " (node index: %zu)\n", m_Position);
    text += numbers;
    for (TypeTreeIterator child = Children(); !child.IsNull(); child = child.Next())
        child.DebugPrint(text, level + 1);
}

// --- TypeTree -----------------------------------------------------------------

TypeTree::TypeTree(const MemLabelId& label) : m_Nodes(label), m_StringBuffer(label), m_ByteOffsets(label)
{
    m_Nodes.push_back(MakeNewNode(0));
}

void TypeTree::Reset()
{
    m_Nodes.clear();
    m_Nodes.push_back(MakeNewNode(0));
    m_StringBuffer.clear();
    m_ByteOffsets.clear();
}

size_t TypeTree::AddChild(size_t parentPosition)
{
    m_Nodes.push_back(MakeNewNode(m_Nodes[parentPosition].m_Depth + 1));
    return m_Nodes.size() - 1;
}

TypeTreeIterator TypeTree::AddChild(const TypeTreeIterator& parent)
{
    return TypeTreeIterator(this, AddChild(parent.GetPosition()));
}

std::uint32_t TypeTree::CreateString(const char* text)
{
    if (text == nullptr)
        text = "";
    // Common strings come first, so a text found there takes no room in the own buffer. An entry
    // at offset 5 gives the reference 0x80000005.
    if (const char* common = FindCommonString(text))
        return std::uint32_t(common - Norvo::CommonString::BufferBegin) | kCommonStringBit;

    const size_t length = std::strlen(text);
    // Steps from string to string by length plus the zero. In a buffer holding "m_Inner" and then
    // "m_Value", the second is found at 8.
    for (size_t start = 0; start < m_StringBuffer.size();)
    {
        const char* stored = m_StringBuffer.data() + start;
        const size_t storedLength = std::strlen(stored);
        if (storedLength == length && std::memcmp(stored, text, length) == 0)
            return std::uint32_t(start);
        start += storedLength + 1;
    }

    const size_t start = m_StringBuffer.size();
    // insert copes with a text that is the tail of one of our own strings.
    m_StringBuffer.insert(m_StringBuffer.end(), text, text + length + 1);
    return std::uint32_t(start);
}

const char* TypeTree::GetString(std::uint32_t reference) const
{
    if ((reference & kCommonStringBit) != 0)
    {
        const std::uint32_t offset = reference & ~kCommonStringBit;
        if (offset >= std::uint32_t(Norvo::CommonString::BufferEnd - Norvo::CommonString::BufferBegin))
            return nullptr;
        return Norvo::CommonString::BufferBegin + offset;
    }
    if (reference >= m_StringBuffer.size())
        return nullptr;
    // Valid only until the next string is added, since the buffer may move.
    return m_StringBuffer.data() + reference;
}

void TypeTree::AssignTypeString(const TypeTreeIterator& node, const char* text)
{
    m_Nodes[node.GetPosition()].m_Type = CreateString(text);
}

void TypeTree::AssignNameString(const TypeTreeIterator& node, const char* text)
{
    m_Nodes[node.GetPosition()].m_Name = CreateString(text);
}

void TypeTree::AssignByteOffset(const TypeTreeIterator& node, std::uint32_t offset)
{
    const size_t position = node.GetPosition();
    // Grows only as far as needed: a first offset for node 3 makes four entries, with 0 to 2 set
    // to kNoByteOffset, the answer GetByteOffset also gives past the end.
    if (m_ByteOffsets.size() <= position)
        m_ByteOffsets.resize_initialized(position + 1, std::uint32_t(kNoByteOffset));
    m_ByteOffsets[position] = offset;
}

std::uint32_t TypeTree::GetByteOffset(size_t position) const
{
    return position < m_ByteOffsets.size() ? m_ByteOffsets[position] : std::uint32_t(kNoByteOffset);
}

void TypeTree::AppendChildren(const TypeTreeIterator& source)
{
    AppendChildrenRange(source, 0, GetTypeChildrenCount(source), false);
}

void TypeTree::AppendChildrenRange(const TypeTreeIterator& source, int begin, int end, bool copyRoot)
{
    if (source.IsNull())
        return;
    if (source.GetTypeTree() == this)
    {
        // Copying out of ourselves would read nodes and strings while they move.
        const TypeTree copy(*this);
        AppendChildrenRange(TypeTreeIterator(&copy, source.GetPosition()), begin, end, copyRoot);
        return;
    }

    if (copyRoot)
        CopyNodeValues(source, 0);
    int number = 0;
    for (TypeTreeIterator child = source.Children(); !child.IsNull(); child = child.Next(), ++number)
    {
        if (number < begin || number >= end)
            continue;
        // The root's subtree is the whole array, so a child can be appended to it at any time;
        // RecurseCopy then completes that child's subtree before the next one is added.
        const size_t added = AddChild(size_t(0));
        RecurseCopy(child, added);
    }

    // The recalculation leaves a root without children alone, so a size just copied by copyRoot is
    // cleared here.
    m_Nodes[0].m_ByteSize = -1;
    int counter = 0;
    RecalculateTypeTreeByteSize(*this, Root(), counter);
}

// References may be offsets into the source's own buffer, so the texts are looked up and
// registered anew. The depth is not copied, as the destination node already has the one for its
// new place.
void TypeTree::CopyNodeValues(const TypeTreeIterator& source, size_t destination)
{
    const TypeTreeNode& from = *source.GetNode();
    m_Nodes[destination].m_Type = CreateString(source.Type().c_str());
    m_Nodes[destination].m_Name = CreateString(source.Name().c_str());
    TypeTreeNode& to = m_Nodes[destination];
    to.m_ByteSize = from.m_ByteSize;
    to.m_Index = from.m_Index;
    to.m_IsArray = from.m_IsArray;
    to.m_Version = from.m_Version;
    to.m_MetaFlag = from.m_MetaFlag;
}

void TypeTree::RecurseCopy(const TypeTreeIterator& source, size_t destination)
{
    CopyNodeValues(source, destination);
    for (TypeTreeIterator child = source.Children(); !child.IsNull(); child = child.Next())
        RecurseCopy(child, AddChild(destination));
}

void TypeTree::DumpToConsole() const
{
    std::string text;
    Root().DebugPrint(text, 0);
    printf_console("%s\n", text.c_str());
}

// --- Free functions -------------------------------------------------------------

int GetTypeChildrenCount(const TypeTreeIterator& node)
{
    int count = 0;
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        ++count;
    return count;
}

void RecalculateTypeTreeByteSize(TypeTree& tree, const TypeTreeIterator& node, int& counter)
{
    tree.GetNode(node.GetPosition()).m_Index = counter++;
    TypeTreeIterator child = node.Children();
    if (child.IsNull())
        return;

    int byteSize = 0;
    bool variable = false;
    for (; !child.IsNull(); child = child.Next())
    {
        // Children come first because their sizes feed the sum. Two 4-byte fields give 8; leaves
        // keep the size they have.
        RecalculateTypeTreeByteSize(tree, child, counter);
        const int childSize = child.GetNode()->m_ByteSize;
        if (childSize == -1)
            variable = true;
        else if (!variable)
            byteSize += childSize;
    }
    TypeTreeNode& updated = tree.GetNode(node.GetPosition());
    // For an array the sum would not cover the number of elements, so the size is -1 even when
    // each child's is fixed.
    updated.m_ByteSize = (variable || updated.m_IsArray != 0) ? -1 : byteSize;
}

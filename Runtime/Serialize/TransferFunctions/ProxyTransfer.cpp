/*
 * Builds a type tree by running a type's own Transfer code and turning each visited field into a
 * node. BeginTransfer opens a node under the active one, the field's code sets its size or opens
 * children, and EndTransfer closes it and folds its size and alignment mark into the parent, so
 * the calls must nest strictly. The active node ties the methods together; it is null before the
 * root opens and after it closes.
 */
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

ProxyTransfer::ProxyTransfer(TypeTree& tree, TransferInstructionFlags flags, void* objectStart, int objectSize)
    : TransferFunctionBase(flags)
    , m_Tree(&tree)
    , m_ObjectStart(static_cast<char*>(objectStart))
    , m_ObjectSize(objectSize)
    , m_ScriptingObjectStart(nullptr)
    , m_ScriptingObjectSize(0)
    , m_NextIndex(0)
    , m_AlignedPosition(0)
    , m_DidTransferTypeless(false)
{
}

void ProxyTransfer::SetScriptingObject(void* start, int size)
{
    m_ScriptingObjectStart = static_cast<char*>(start);
    m_ScriptingObjectSize = size;
}

void ProxyTransfer::BeginTransfer(const char* name, const char* typeName, char* fieldAddress, TransferMetaFlags flags)
{
    TypeTreeIterator node;
    std::uint32_t metaFlags = flags;
    if (m_ActiveNode.IsNull())
    {
        node = m_Tree->Root();
    }
    else
    {
        // A child inherits its parent's flags, so a debug-only field passes that mark to
        // everything inside it. kMetaChildAligns is dropped because it tells of children the
        // parent already has, not of this one.
        metaFlags = (metaFlags | ActiveNode().m_MetaFlag) & ~std::uint32_t(kMetaChildAligns);
        node = m_Tree->AddChild(m_ActiveNode);
    }

    m_Tree->AssignTypeString(node, typeName);
    m_Tree->AssignNameString(node, name);
    TypeTreeNode& record = m_Tree->GetNode(node.GetPosition());
    record.m_MetaFlag = metaFlags;
    record.m_ByteSize = 0;
    // An unnumbered node leaves m_NextIndex alone, so the next numbered field takes the number
    // this one would have had.
    const bool unnumbered = (metaFlags & kMetaDebugOnly) != 0 && (m_Flags & kInstrNoIndexForDebugFields) != 0;
    record.m_Index = unnumbered ? -1 : m_NextIndex++;

    RecordByteOffset(node, fieldAddress);
    m_ActiveNode = node;
}

void ProxyTransfer::RecordByteOffset(const TypeTreeIterator& node, const char* fieldAddress)
{
    if (fieldAddress == nullptr || m_ObjectStart == nullptr)
        return;
    // Compared as addresses: fields of temporaries lie anywhere.
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(fieldAddress);
    const std::uintptr_t object = reinterpret_cast<std::uintptr_t>(m_ObjectStart);
    // Testing address >= object first keeps the unsigned subtraction from wrapping. A field 8
    // bytes into a 16-byte object passes with 8 < 16 and is recorded as 8.
    if (address >= object && address - object < std::uintptr_t(m_ObjectSize))
    {
        m_Tree->AssignByteOffset(node, std::uint32_t(address - object));
        return;
    }
    const std::uintptr_t script = reinterpret_cast<std::uintptr_t>(m_ScriptingObjectStart);
    if (m_ScriptingObjectStart != nullptr && address >= script && address - script < std::uintptr_t(m_ScriptingObjectSize))
        m_Tree->AssignByteOffset(node, std::uint32_t(address - script) | TypeTree::kScriptingByteOffsetBit);
}

void ProxyTransfer::EndTransfer()
{
    if (m_ActiveNode.IsNull())
    {
        ErrorString("ProxyTransfer: EndTransfer without an open node");
        return;
    }
    const TypeTreeIterator closed = m_ActiveNode;
    m_ActiveNode = closed.Father();
    if (m_ActiveNode.IsNull())
        return;

    const TypeTreeNode& child = *closed.GetNode();
    TypeTreeNode& parent = ActiveNode();
    // A size of -1 means variable and sticks: 4 + 1 gives 5, but one string field turns the
    // parent, and in turn its ancestors, to -1. Alignment padding is not counted.
    if (parent.m_ByteSize == -1 || child.m_ByteSize == -1)
        parent.m_ByteSize = -1;
    else
        parent.m_ByteSize += child.m_ByteSize;
    if ((child.m_MetaFlag & kMetaChildAligns) != 0)
        parent.m_MetaFlag |= kMetaChildAligns;
}

void ProxyTransfer::BeginArrayTransfer(const char* name, const char* typeName, int& size, TransferMetaFlags flags)
{
    BeginTransfer(name, typeName, nullptr, flags);
    ActiveNode().m_IsArray = 1;
    Transfer(size, "size");
}

void ProxyTransfer::EndArrayTransfer()
{
    if (m_ActiveNode.IsNull())
    {
        ErrorString("ProxyTransfer: EndArrayTransfer without an open array");
        return;
    }
    // Overwrites the sum of the count and one element, such as 4 + 1 for bytes, before EndTransfer
    // hands the size to the parent.
    ActiveNode().m_ByteSize = -1;
    EndTransfer();
}

void ProxyTransfer::SetVersion(int version)
{
    if (!m_ActiveNode.IsNull())
        ActiveNode().m_Version = std::uint16_t(version);
}

void ProxyTransfer::MarkActiveNode(TransferMetaFlags flags)
{
    if (!m_ActiveNode.IsNull())
        ActiveNode().m_MetaFlag |= flags;
}

void ProxyTransfer::SetByteSize(int byteSize)
{
    if (!m_ActiveNode.IsNull())
        ActiveNode().m_ByteSize = byteSize;
}

void ProxyTransfer::Align()
{
    m_AlignedPosition = (m_AlignedPosition + 3) & ~3;
    if (m_ActiveNode.IsNull())
        return;
    // The padding follows the child added last, so Align has to come after that field; with no
    // child yet there is nothing to mark.
    const TypeTreeIterator firstChild = m_ActiveNode.Children();
    if (firstChild.IsNull())
        return;
    m_Tree->GetNode(firstChild.Last().GetPosition()).m_MetaFlag |= kMetaAlignAfter;
    ActiveNode().m_MetaFlag |= kMetaChildAligns;
}

void ProxyTransfer::TransferTypeless(unsigned*, const char* name, TransferMetaFlags flags)
{
    int size = 0;
    BeginArrayTransfer(name, "TypelessData", size, kNoTransferFlags);
    std::uint8_t element = 0;
    Transfer(element, "data", flags);
    EndArrayTransfer();
    // The array is closed by now, so the mark lands on the array node itself, as the parent's last
    // child.
    Align();
    m_DidTransferTypeless = true;
}

void ProxyTransfer::TransferTypelessData(unsigned, void*, TransferMetaFlags)
{
    if (!m_DidTransferTypeless)
        ErrorString("ProxyTransfer: TransferTypelessData without TransferTypeless");
    // Cleared so that each data call needs its own TransferTypeless; the bytes themselves add no
    // node.
    m_DidTransferTypeless = false;
}

void ProxyTransfer::TransferResourceImage(ActiveResourceImage, const char* name, StreamingInfo& info, void*, unsigned)
{
    Transfer(info, name);
}

/*
 * Reads an object from stored bytes by following the type tree saved with it, so fields may have
 * moved, been renamed or changed type. BeginTransfer finds a child of the innermost open field by
 * name and pushes an entry with its node and position; EndTransfer pops it. The tree holds no
 * positions, so Walk works them out by stepping over the fields in between, reading array counts
 * from the data. A second stack tracks open arrays and their next element. Counts are checked
 * against the bytes left, and a failed read yields zeros.
 */
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Utilities/LogAssert.h"
#include <climits>

namespace
{
    // True when elements can be skipped by multiplication. A negative size marks a varying one,
    // and alignment makes the stride differ from m_ByteSize: a 1-byte element that aligns after
    // itself can take 4 bytes.
    bool HasFixedSize(const TypeTreeNode& node)
    {
        return node.m_ByteSize >= 0 && (node.m_MetaFlag & (kMetaAlignAfter | kMetaChildAligns)) == 0;
    }

    bool NameIn(const AllowNameConversions::OldNames* names, const char* name)
    {
        return names != nullptr && name != nullptr && names->count(name) != 0;
    }

    // Values stored in a 16-bit field are signed.
    int StoredVersion(const TypeTreeIterator& node)
    {
        // A stored 0xFFFF becomes -1 here and so compares as smaller than version 1.
        return std::int16_t(node->m_Version);
    }
}

SafeBinaryRead::SafeBinaryRead()
    : m_MemLabel(kMemSerialization)
    , m_BaseBytePosition(0)
    , m_BaseByteSize(0)
    , m_Stack(kMemSerialization)
    , m_ArrayStack(kMemSerialization)
    , m_TypelessDataPosition(0)
    , m_DidReadLastProperty(false)
    , m_AllowNameConversions(nullptr)
{
    m_Stack.reserve(64);
    m_ArrayStack.reserve(64);
}

// Clears the state left by an earlier object, so one reader can be used again. The range is only
// recorded here; the cache is returned without being started, while the overload for a field calls
// InitRead itself.
CachedReader& SafeBinaryRead::Init(const TypeTreeIterator& storedRoot, unsigned long start, unsigned long size,
                                   TransferInstructionFlags flags, const MemLabelId& label)
{
    m_OldBaseType = storedRoot;
    m_BaseBytePosition = std::int64_t(start);
    m_BaseByteSize = std::int64_t(size);
    m_Flags = flags;
    m_MemLabel = label;
    m_Stack.clear();
    m_ArrayStack.clear();
    m_TypelessDataPosition = 0;
    m_DidReadLastProperty = false;
    m_AllowNameConversions = nullptr;
    return m_Cache;
}

CachedReader& SafeBinaryRead::Init(SafeBinaryRead& parent)
{
    if (parent.m_Stack.empty() || parent.m_Cache.GetCacher() == nullptr)
    {
        ErrorString("SafeBinaryRead: a field reader needs a parent with an open field");
        return Init(TypeTreeIterator(), 0, 0, parent.m_Flags, parent.m_MemLabel);
    }
    const StackEntry& field = parent.CurrentEntry();
    const std::int64_t start = field.position;
    // The range runs from the field to the end of the parent's range, not to the end of the field:
    // a field at 180 with RangeEnd at 300 gets 120 bytes.
    const std::int64_t size = start < parent.RangeEnd() ? parent.RangeEnd() - start : 0;
    Init(field.storedNode, (unsigned long)start, (unsigned long)size, parent.m_Flags, parent.m_MemLabel);
    // Has to follow Init, which resets the renames to null.
    m_AllowNameConversions = parent.m_AllowNameConversions;
    m_Cache.InitRead(*parent.m_Cache.GetCacher(), (unsigned long)start, (unsigned long)size);
    return m_Cache;
}

void SafeBinaryRead::PushEntry(const TypeTreeIterator& node, const char* typeName, std::int64_t position)
{
    StackEntry entry;
    entry.storedNode = node;
    entry.expectedTypeName = typeName;
    entry.position = position;
    entry.expectedVersion = 1;
    // The first child starts where its parent starts, so the cached pair is valid before any
    // lookup.
    entry.cachedPosition = position;
    entry.cachedChild = node.Children();
    m_Stack.push_back(entry);
}

// Opens a field. Only kNotFound leaves the stack as it was; after any other result,
// kNeedsConversion included, the caller must call EndTransfer. With kNeedsConversion the converter
// may still be null, so it has to be checked before use.
int SafeBinaryRead::BeginTransfer(const char* name, const char* typeName, ConversionFunction** converter,
                                  bool ignoreTypeMismatch)
{
    if (converter != nullptr)
        *converter = nullptr;
    m_DidReadLastProperty = false;

    if (m_Stack.empty())
        return BeginRootTransfer(name, typeName);

    TypeTreeIterator child;
    std::int64_t position = 0;
    if (!FindChild(name, child, position))
        return kNotFound;

    StackEntry& parent = CurrentEntry();
    // The cache keeps the child just found, not the one after it, so array elements can be asked
    // for repeatedly under one name. A lookup of the next field steps over this child first: from
    // a 4-byte field at 100 it arrives at 104.
    parent.cachedChild = child;
    parent.cachedPosition = position;
    if (ArrayPosition* array = CurrentArrayOfCurrentEntry())
    {
        // Any child of an array but its count is the element asked for next.
        if (child != parent.storedNode.Children())
            position = ArrayElementPosition(*array, child, position);
    }

    // Pushed last, since growing the stack may move the entries that parent refers to.
    PushEntry(child, typeName, position);
    const TypeTreeNode& stored = *child.GetNode();
    if (ignoreTypeMismatch || TypeTreeString::Equals(child.Type().c_str(), typeName))
        return HasFixedSize(stored) ? kFastPathMatchesType : kMatchesType;
    if (converter != nullptr && !child.Type().IsNull() && typeName != nullptr)
        *converter = FindConverter(child.Type().c_str(), typeName);
    return kNeedsConversion;
}

int SafeBinaryRead::BeginRootTransfer(const char* name, const char* typeName)
{
    if (m_OldBaseType.IsNull())
        return kNotFound;
    // A different root name is only logged; reading goes on, and the root's type name is not
    // compared either.
    if (m_OldBaseType.Name() != name)
        ErrorString("name != m_OldBaseType.Name ()");
    PushEntry(m_OldBaseType, typeName, m_BaseBytePosition);
    return kMatchesType;
}

bool SafeBinaryRead::FindChild(const char* name, TypeTreeIterator& child, std::int64_t& position)
{
    StackEntry& entry = CurrentEntry();

    // Fields read in stored order are found at the cached child at once.
    std::int64_t at = entry.cachedPosition;
    for (TypeTreeIterator candidate = entry.cachedChild; !candidate.IsNull(); candidate = candidate.Next())
    {
        if (candidate.Name() == name)
        {
            child = candidate;
            position = at;
            return true;
        }
        Walk(candidate, &at);
    }

    // Out of order, renamed or absent: from the first child, with renames.
    const AllowNameConversions::OldNames* ownRenames =
        ::GetAllowNameConversions(m_AllowNameConversions, entry.expectedTypeName, name);
    const AllowNameConversions::OldNames* globalRenames =
        ::GetAllowNameConversions(GetGlobalAllowNameConversions(), entry.expectedTypeName, name);
    // The second search starts over at the parent's own position, because the first one moved past
    // the fields it rejected.
    at = entry.position;
    for (TypeTreeIterator candidate = entry.storedNode.Children(); !candidate.IsNull(); candidate = candidate.Next())
    {
        const char* storedName = candidate.Name().c_str();
        if (candidate.Name() == name || NameIn(ownRenames, storedName) || NameIn(globalRenames, storedName))
        {
            child = candidate;
            position = at;
            return true;
        }
        Walk(candidate, &at);
    }
    return false;
}

// Returns the open array only when the innermost entry is the array itself. With the array at
// depth 2 and an element open, the stack has 4 entries and 2 + 1 does not match, so fields inside
// an element do not use up an element index. The same test keeps an inner array's count from
// advancing the outer array.
SafeBinaryRead::ArrayPosition* SafeBinaryRead::CurrentArrayOfCurrentEntry()
{
    if (m_ArrayStack.empty() || !CurrentEntry().storedNode->m_IsArray)
        return nullptr;
    ArrayPosition& array = CurrentArray();
    return array.entryDepth + 1 == m_Stack.size() ? &array : nullptr;
}

std::int64_t SafeBinaryRead::ArrayElementPosition(ArrayPosition& array, const TypeTreeIterator& element,
                                                  std::int64_t dataStart)
{
    // Each request moves on to the next element. With fixed 12-byte elements from 104, index 3
    // lies at 140.
    const int index = array.elementIndex++;
    const TypeTreeNode& node = *element.GetNode();
    if (HasFixedSize(node))
        return dataStart + std::int64_t(index) * node.m_ByteSize;

    // Variable-size elements: step over the ones before, from the element
    // found last when it does not lie beyond.
    int at = 0;
    std::int64_t position = dataStart;
    if (array.cachedElementIndex <= index)
    {
        at = array.cachedElementIndex;
        position = array.cachedPosition;
    }
    for (; at < index && position < RangeEnd(); ++at)
        Walk(element, &position);
    // Remembering this element means that reading in order costs one Walk per element; going back
    // to a lower index starts again from dataStart.
    array.cachedElementIndex = index;
    array.cachedPosition = position;
    return position;
}

void SafeBinaryRead::EndTransfer()
{
    if (m_Stack.empty())
    {
        ErrorString("SafeBinaryRead: EndTransfer without an open field");
        return;
    }
    m_Stack.pop_back();
    m_DidReadLastProperty = true;
}

// On success the array's entry stays open for the elements and EndArrayTransfer must close it; on
// false nothing is open. The size keeps the caller's value if the count is missing or has no
// converter.
bool SafeBinaryRead::BeginArrayTransfer(const char* name, const char* typeName, int& size)
{
    if (BeginTransfer(name, typeName, nullptr, false) == kNotFound)
        return false;

    const TypeTreeIterator arrayNode = CurrentEntry().storedNode;
    std::int64_t dataStart = CurrentEntry().position;
    ConversionFunction* converter = nullptr;
    const int result = BeginTransfer("size", "int", &converter, false);
    if (result != kNotFound)
    {
        const std::int64_t countPosition = CurrentEntry().position;
        const std::int32_t storedSize = CurrentEntry().storedNode->m_ByteSize;
        dataStart = countPosition + (storedSize > 0 ? storedSize : 0);
        if (result > 0)
        {
            std::int32_t count = 0;
            ReadStoredValue(count);
            size = count;
        }
        else if (converter != nullptr)
        {
            converter(&size, *this);
        }
        EndTransfer();

        // The container is resized to the count before any element is read:
        // the count must fit in what is left of the object.
        const TypeTreeIterator element = arrayNode.Children().IsNull() ? TypeTreeIterator() : arrayNode.Children().Next();
        // Elements of varying size count as one byte each. With 20 bytes left and 8-byte elements
        // at most 2 fit, so a count of 3 turns the array into an empty one.
        const std::int32_t elementSize = element.IsNull() ? 1 : element->m_ByteSize;
        if (size < 0 || !FitsInRange(std::uint32_t(size), elementSize > 0 ? std::uint64_t(elementSize) : 1, dataStart))
            size = 0;
    }

    ArrayPosition array;
    // The count's entry is closed by now, so the top of the stack is the array itself.
    array.entryDepth = m_Stack.size() - 1;
    array.dataStart = dataStart;
    array.elementIndex = 0;
    array.cachedPosition = -1;
    // No index lies beyond INT_MAX, so the first lookup of a varying-size element normally starts
    // at dataStart instead of at the unset position.
    array.cachedElementIndex = INT_MAX;
    m_ArrayStack.push_back(array);
    return true;
}

void SafeBinaryRead::EndArrayTransfer()
{
    if (!m_ArrayStack.empty())
        m_ArrayStack.pop_back();
    EndTransfer();
}

// Chooses the element the next BeginTransfer will open. It has an effect only while the array is
// the innermost entry, not while an element is open.
void SafeBinaryRead::SetArrayElementIndex(int index)
{
    if (ArrayPosition* array = CurrentArrayOfCurrentEntry())
        array->elementIndex = index < 0 ? 0 : index;
}

void SafeBinaryRead::SetVersion(int version)
{
    if (!m_Stack.empty())
        CurrentEntry().expectedVersion = version;
}

// With no field open this is true and the two checks below are false, so code that upgrades old
// versions does not run.
bool SafeBinaryRead::IsCurrentVersion() const
{
    if (m_Stack.empty())
        return true;
    const StackEntry& entry = m_Stack.back();
    return StoredVersion(entry.storedNode) == entry.expectedVersion;
}

bool SafeBinaryRead::IsOldVersion(int version) const
{
    return !m_Stack.empty() && StoredVersion(m_Stack.back().storedNode) == version;
}

bool SafeBinaryRead::IsVersionSmallerOrEqual(int version) const
{
    return !m_Stack.empty() && StoredVersion(m_Stack.back().storedNode) <= version;
}

// Changes the type name of the innermost open field, which FindChild uses to look up renames for
// its children.
void SafeBinaryRead::OverrideRootTypeName(const char* typeName)
{
    if (!m_Stack.empty())
        CurrentEntry().expectedTypeName = typeName;
}

TypeTreeIterator SafeBinaryRead::GetActiveOldTypeTree() const
{
    return m_Stack.empty() ? TypeTreeIterator() : m_Stack.back().storedNode;
}

std::int64_t SafeBinaryRead::GetActivePosition() const
{
    return m_Stack.empty() ? m_BaseBytePosition : m_Stack.back().position;
}

// Moves the position past one stored value. Sizes known from the tree are added directly; a node
// whose children align is walked child by child, since padding depends on where each child lands.
void SafeBinaryRead::Walk(const TypeTreeIterator& node, std::int64_t* position)
{
    const TypeTreeNode& stored = *node.GetNode();
    if (stored.m_ByteSize >= 0 && (stored.m_MetaFlag & kMetaChildAligns) == 0)
    {
        *position += stored.m_ByteSize;
    }
    else if (stored.m_IsArray)
    {
        const std::uint32_t count = ReadCount(*position);
        *position += 4;
        const TypeTreeIterator first = node.Children();
        const TypeTreeIterator element = first.IsNull() ? TypeTreeIterator() : first.Next();
        if (!element.IsNull() && count != 0)
        {
            const TypeTreeNode& elementNode = *element.GetNode();
            const bool fixed = HasFixedSize(elementNode);
            // Every element takes at least one byte, so the count is bounded
            // by the bytes left before any element is stepped over.
            if (!FitsInRange(count, fixed && elementNode.m_ByteSize > 0 ? std::uint64_t(elementNode.m_ByteSize) : 1, *position))
            {
                *position = RangeEnd();
                return;
            }
            if (fixed)
            {
                *position += std::int64_t(count) * elementNode.m_ByteSize;
            }
            else
            {
                // Stops once the position has passed the end, so a damaged count inside an element
                // cannot keep the loop going.
                for (std::uint32_t i = 0; i < count && *position <= RangeEnd(); ++i)
                    Walk(element, position);
            }
        }
    }
    else
    {
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
            Walk(child, position);
    }
    // Rounds the absolute position up to a multiple of 4: 5 becomes 8, while 8 stays 8.
    if ((stored.m_MetaFlag & kMetaAlignAfter) != 0)
        *position = (*position + 3) & ~std::int64_t(3);
}

bool SafeBinaryRead::FitsInRange(std::uint64_t count, std::uint64_t elementSize, std::int64_t position)
{
    if (count == 0)
        return true;
    if (elementSize == 0)
        elementSize = 1;
    // Dividing the bytes left avoids multiplying before the count is known to fit: 20 bytes left
    // and a size of 8 allow 2. A position at or past the end leaves 0, so any count but 0 fails.
    const std::uint64_t left = position < RangeEnd() ? std::uint64_t(RangeEnd() - position) : 0;
    if (count <= left / elementSize)
        return true;
    // Both factors come from 32-bit values: the product cannot wrap.
    if (m_Cache.GetCacher() != nullptr)
        m_Cache.OutOfBoundsError(std::uint64_t(position), count * elementSize);
    return false;
}

void SafeBinaryRead::ReadBytes(void* dst, size_t size, std::int64_t position)
{
    if (size == 0)
        return;
    // The cacher is tested before the cache is asked about bounds. On failure the destination is
    // zeroed, so ReadCount returns 0 and Walk sees an empty array.
    if (position < 0 || m_Cache.GetCacher() == nullptr || m_Cache.OutOfBoundsError(std::uint64_t(position), size))
    {
        std::memset(dst, 0, size);
        return;
    }
    m_Cache.SetPosition((unsigned long)position);
    m_Cache.Read(dst, size);
}

std::uint32_t SafeBinaryRead::ReadCount(std::int64_t position)
{
    std::uint32_t count = 0;
    ReadBytes(&count, sizeof(count), position);
    // ReadBytes copies raw bytes, so the byte order is corrected here; otherwise a count of 1
    // could read as 16777216.
    if (IsSwappingBytes())
        SwapEndianBytes(count);
    return count;
}

// First half of a pair: it reports the byte count and remembers where the bytes start, and
// TransferTypelessData then reads them. Only one position is kept, so a second call before the
// bytes are read replaces it.
void SafeBinaryRead::TransferTypeless(unsigned* byteCount, const char* name, TransferMetaFlags)
{
    int size = 0;
    if (!BeginArrayTransfer(name, "TypelessData", size))
    {
        *byteCount = 0;
        return;
    }
    // Has to be taken before EndArrayTransfer, which drops the array's record.
    m_TypelessDataPosition = CurrentArray().dataStart;
    *byteCount = unsigned(size);
    EndArrayTransfer();
}

void SafeBinaryRead::TransferTypelessData(unsigned byteCount, void* data, TransferMetaFlags)
{
    if (byteCount == 0 || data == nullptr)
        return;
    ReadBytes(data, byteCount, m_TypelessDataPosition);
}

// Reads only the StreamingInfo field; the image buffer and its size are ignored.
void SafeBinaryRead::TransferResourceImage(ActiveResourceImage, const char* name, StreamingInfo& info, void*, unsigned)
{
    TransferWithTypeString(info, name, "StreamingInfo");
}

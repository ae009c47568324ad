/*
 * Hands out instance IDs for objects in files and answers lookups in both directions. A lookup
 * tries the preallocated block first, then a pair of maps that are filled and emptied together, so
 * each entry in one has its mirror in the other. New IDs outside an arithmetic block come from one
 * counter, which the block also moves when it reserves its range. Removing mappings or clearing
 * the block never lowers that counter, which is why no ID returns for another object.
 */
#include "Runtime/Serialize/Remapper.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // libstdc++'s node of either map; both hold a 24-byte pair.
    const int kRemapperNodeSize = int(sizeof(std::_Rb_tree_node<std::pair<const SerializedObjectIdentifier, int> >));
    // The pool is sized from one map's node. If the other node were larger, the allocator would
    // send it to the general heap instead of the pool.
    static_assert(sizeof(std::_Rb_tree_node<std::pair<const int, SerializedObjectIdentifier> >) == size_t(kRemapperNodeSize),
                  "both maps share the pool's block size");
    const int kRemapperPoolBubbleSize = 16384;
}

// m_Pool is declared before the maps, so it exists when their allocators take its address. The
// counter starts at 0, which makes 2 the first ID and leaves 0 free to mean failure.
Remapper::Remapper()
    : m_Pool(false, "Remapper pool", kRemapperNodeSize, kRemapperPoolBubbleSize, kMemPoolAlloc),
      m_SerializedObjectIdentifierToInstanceID(std::less<SerializedObjectIdentifier>(),
                                               SerializedObjectIdentifierToInstanceIDMap::allocator_type(m_Pool)),
      m_InstanceIDToSerializedObjectIdentifier(std::less<int>(), InstanceIDToSerializedObjectIdentifierMap::allocator_type(m_Pool)),
      m_HighestInstanceID(0), m_PreallocatedFirstID(0), m_PreallocatedLastID(0), m_PreallocatedFileIndex(-1),
      m_PreallocatedHighestLocalID(0), m_BlockIsArithmetic(false)
{
}

Remapper::~Remapper()
{
    // The nodes go back to the pool before the pool frees its bubbles.
    m_SerializedObjectIdentifierToInstanceID.clear();
    m_InstanceIDToSerializedObjectIdentifier.clear();
}

int Remapper::TakeNextInstanceID()
{
    // The sum is made in 64 bits because at kMaxInstanceID it is 2147483648, which an int cannot
    // hold. From 2147483644 the step still succeeds and yields the last ID.
    if (int64_t(m_HighestInstanceID) + 2 > kMaxInstanceID)
    {
        ErrorString("Instance IDs of file objects are used up: no further object of a file can be mapped");
        return 0;
    }
    m_HighestInstanceID += 2;
    return m_HighestInstanceID;
}

// Leaves identifier untouched on failure, so the caller can go on to the maps.
bool Remapper::FindInBlock(int instanceID, SerializedObjectIdentifier& identifier) const
{
    if (m_PreallocatedFileIndex == -1)
        return false;
    if (m_BlockIsArithmetic)
    {
        if (instanceID < m_PreallocatedFirstID || instanceID > m_PreallocatedLastID)
            return false;
        const int64_t offset = int64_t(instanceID) - m_PreallocatedFirstID;
        // Block IDs lie two apart from the first one. With a first ID of 20002, 20012 has offset
        // 10 and is local ID 5, while 20013 has offset 11 and belongs to nothing.
        if (offset % 2 != 0)
            return false;
        identifier = SerializedObjectIdentifier(m_PreallocatedFileIndex, offset / 2);
        return true;
    }
    std::map<int, int64_t>::const_iterator found = m_BlockInstanceIDToLocal.find(instanceID);
    if (found == m_BlockInstanceIDToLocal.end())
        return false;
    identifier = SerializedObjectIdentifier(m_PreallocatedFileIndex, found->second);
    return true;
}

bool Remapper::InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& identifier) const
{
    if (FindInBlock(instanceID, identifier))
        return true;
    InstanceIDToSerializedObjectIdentifierMap::const_iterator found = m_InstanceIDToSerializedObjectIdentifier.find(instanceID);
    if (found == m_InstanceIDToSerializedObjectIdentifier.end())
    {
        // Overwrites whatever the caller passed in, so a failed lookup cannot leave an earlier
        // answer behind.
        identifier = SerializedObjectIdentifier(-1, 0);
        return false;
    }
    identifier = found->second;
    return true;
}

bool Remapper::IsMapped(int instanceID) const
{
    SerializedObjectIdentifier identifier;
    return InstanceIDToSerializedObjectIdentifier(instanceID, identifier);
}

// For an arithmetic block, localID must lie within 0 to m_PreallocatedHighestLocalID; the caller
// checks this, and it keeps the narrowing to int in range.
int Remapper::GetOrCreateBlockInstanceID(int64_t localID)
{
    if (m_BlockIsArithmetic)
        return int(m_PreallocatedFirstID + 2 * localID);
    std::map<int64_t, int>::iterator found = m_BlockLocalToInstanceID.find(localID);
    if (found != m_BlockLocalToInstanceID.end())
        return found->second;
    const int instanceID = TakeNextInstanceID();
    // A failed request stores nothing, so 0 never becomes a key and the next request tries again.
    if (instanceID != 0)
    {
        m_BlockLocalToInstanceID[localID] = instanceID;
        m_BlockInstanceIDToLocal[instanceID] = localID;
    }
    return instanceID;
}

int Remapper::GetOrCreateInstanceID(const SerializedObjectIdentifier& identifier)
{
    // The test against -1 matters when no block is active: an identifier with file index -1 would
    // otherwise match the cleared block.
    if (identifier.serializedFileIndex == m_PreallocatedFileIndex && m_PreallocatedFileIndex != -1)
    {
        // Arithmetic only inside the block: outside it the IDs would belong
        // to other objects.
        if (!m_BlockIsArithmetic || (identifier.localFileID >= 0 && identifier.localFileID <= m_PreallocatedHighestLocalID))
            return GetOrCreateBlockInstanceID(identifier.localFileID);
    }

    SerializedObjectIdentifierToInstanceIDMap::iterator found = m_SerializedObjectIdentifierToInstanceID.find(identifier);
    if (found != m_SerializedObjectIdentifierToInstanceID.end())
        return found->second;

    const int instanceID = TakeNextInstanceID();
    if (instanceID == 0)
        return 0;
    // Both directions are added together; Remove and RemoveCompletePathID rely on finding the
    // mirror entry.
    m_SerializedObjectIdentifierToInstanceID.insert(std::make_pair(identifier, instanceID));
    m_InstanceIDToSerializedObjectIdentifier.insert(std::make_pair(instanceID, identifier));
    return instanceID;
}

// An ID of an arithmetic block is in none of the maps, so removing it changes nothing and it keeps
// resolving until the block is cleared.
void Remapper::Remove(int instanceID)
{
    InstanceIDToSerializedObjectIdentifierMap::iterator found = m_InstanceIDToSerializedObjectIdentifier.find(instanceID);
    if (found != m_InstanceIDToSerializedObjectIdentifier.end())
    {
        // The mirror entry goes first because its key is read from the node that found points to.
        m_SerializedObjectIdentifierToInstanceID.erase(found->second);
        m_InstanceIDToSerializedObjectIdentifier.erase(found);
        return;
    }
    std::map<int, int64_t>::iterator inBlock = m_BlockInstanceIDToLocal.find(instanceID);
    if (inBlock != m_BlockInstanceIDToLocal.end())
    {
        m_BlockLocalToInstanceID.erase(inBlock->second);
        m_BlockInstanceIDToLocal.erase(inBlock);
    }
}

void Remapper::RemoveCompletePathID(int fileIndex, std::vector<int>& removed)
{
    // INT64_MIN is the lowest local ID, so the search lands on the file's first entry even when
    // local IDs are negative. The scan then relies on entries of one file being adjacent.
    SerializedObjectIdentifierToInstanceIDMap::iterator begin =
        m_SerializedObjectIdentifierToInstanceID.lower_bound(SerializedObjectIdentifier(fileIndex, INT64_MIN));
    SerializedObjectIdentifierToInstanceIDMap::iterator end = begin;
    while (end != m_SerializedObjectIdentifierToInstanceID.end() && end->first.serializedFileIndex == fileIndex)
        ++end;

    for (SerializedObjectIdentifierToInstanceIDMap::iterator i = begin; i != end; ++i)
    {
        if (i->first.serializedFileIndex != fileIndex)
            ErrorString("i->first.serializedFileIndex != serializedFileIndex");
        // The reverse entries are erased while i->second is still readable; the forward range goes
        // only after the loop.
        m_InstanceIDToSerializedObjectIdentifier.erase(i->second);
        removed.push_back(i->second);
    }
    // When the file owns every entry, clear drops the whole tree without rebalancing it node by
    // node.
    if (begin == m_SerializedObjectIdentifierToInstanceID.begin() && end == m_SerializedObjectIdentifierToInstanceID.end())
        m_SerializedObjectIdentifierToInstanceID.clear();
    else
        m_SerializedObjectIdentifierToInstanceID.erase(begin, end);
}

void Remapper::GetAllLoadedObjectsAtPath(int fileIndex, std::set<int>* out) const
{
    SerializedObjectIdentifierToInstanceIDMap::const_iterator i =
        m_SerializedObjectIdentifierToInstanceID.lower_bound(SerializedObjectIdentifier(fileIndex, INT64_MIN));
    // Walks the general map only, so IDs answered by the preallocated block are not reported.
    for (; i != m_SerializedObjectIdentifierToInstanceID.end() && i->first.serializedFileIndex == fileIndex; ++i)
    {
        if (Object::IDToPointer(i->second) != nullptr)
            out->insert(i->second);
    }
}

void Remapper::PreallocateIDs(int fileIndex, int64_t highestLocalID)
{
    // A new block replaces the old one, including its mappings, but starts above the old range
    // because the counter stays.
    ClearPreallocatedIDs();
    if (highestLocalID < 0)
        highestLocalID = 0;
    // 64-bit: a path ID of 2^40 must not wrap into other objects' IDs.
    const int64_t first = int64_t(m_HighestInstanceID) + 2;
    const int64_t last = first + 2 * highestLocalID;
    m_PreallocatedFileIndex = fileIndex;
    m_PreallocatedHighestLocalID = highestLocalID;
    // With a counter of 0, first is 2 and the highest local ID that fits is (2147483646 - 2) / 2 =
    // 1073741822.
    m_BlockIsArithmetic = highestLocalID <= (int64_t(kMaxInstanceID) - first) / 2 && last <= kMaxInstanceID;
    if (m_BlockIsArithmetic)
    {
        m_PreallocatedFirstID = int(first);
        m_PreallocatedLastID = int(last);
        // Reserves the whole range at once. Without an arithmetic block the counter stays put and
        // IDs are taken one by one on request.
        m_HighestInstanceID = m_PreallocatedLastID;
    }
}

void Remapper::ClearPreallocatedIDs()
{
    // m_HighestInstanceID is deliberately not reset here, or the block's IDs would be handed out
    // again.
    m_PreallocatedFirstID = 0;
    m_PreallocatedLastID = 0;
    m_PreallocatedFileIndex = -1;
    m_PreallocatedHighestLocalID = 0;
    m_BlockIsArithmetic = false;
    m_BlockLocalToInstanceID.clear();
    m_BlockInstanceIDToLocal.clear();
}

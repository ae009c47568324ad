#pragma once
// The persistent manager's two-way map between instance IDs of file objects
// and their place in a file, plus the preallocated block that numbers a
// whole scene by arithmetic. IDs are positive, even and never handed out
// twice. Not thread-safe: the manager's main mutex guards it.
#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Serialize/SerializedObjectIdentifier.h"
#include <map>
#include <set>
#include <vector>

// Map nodes come from one fixed-size pool, one node per block.
template<class T>
class RemapperPoolAllocator
{
public:
    typedef T value_type;

    explicit RemapperPoolAllocator(MemoryPool& pool) : m_Pool(&pool) {}
    template<class U>
    RemapperPoolAllocator(const RemapperPoolAllocator<U>& other) : m_Pool(other.m_Pool) {}

    T* allocate(size_t count)
    {
        if (count == 1 && sizeof(T) <= size_t(m_Pool->GetBlockSize()))
            return static_cast<T*>(m_Pool->Allocate());
        return static_cast<T*>(NORVO_MALLOC(kMemSerialization, count * sizeof(T)));
    }
    void deallocate(T* block, size_t count)
    {
        if (count == 1 && sizeof(T) <= size_t(m_Pool->GetBlockSize()))
            m_Pool->Deallocate(block);
        else
            NORVO_FREE(kMemSerialization, block);
    }

    template<class U>
    bool operator==(const RemapperPoolAllocator<U>& other) const { return m_Pool == other.m_Pool; }
    template<class U>
    bool operator!=(const RemapperPoolAllocator<U>& other) const { return m_Pool != other.m_Pool; }

    MemoryPool* m_Pool;
};

class Remapper
{
public:
    typedef std::map<SerializedObjectIdentifier, int, std::less<SerializedObjectIdentifier>,
                     RemapperPoolAllocator<std::pair<const SerializedObjectIdentifier, int> > >
        SerializedObjectIdentifierToInstanceIDMap;
    typedef std::map<int, SerializedObjectIdentifier, std::less<int>,
                     RemapperPoolAllocator<std::pair<const int, SerializedObjectIdentifier> > >
        InstanceIDToSerializedObjectIdentifierMap;

    // The largest instance ID a file object can get: the last even number
    // below INT32_MAX.
    static constexpr int kMaxInstanceID = 0x7FFFFFFE;

    Remapper();
    ~Remapper();
    Remapper(const Remapper&) = delete;
    Remapper& operator=(const Remapper&) = delete;

    // The preallocated block first, then the maps. False, with (-1, 0),
    // when unmapped.
    bool InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& identifier) const;
    // The identifier's ID, made when it has none. 0, with an error, once
    // file object IDs are used up.
    int GetOrCreateInstanceID(const SerializedObjectIdentifier& identifier);
    bool IsMapped(int instanceID) const;

    // Forgets a mapped ID; block IDs have no entries.
    void Remove(int instanceID);
    // Every mapping of the file, in ascending local ID; the IDs are not
    // given back.
    void RemoveCompletePathID(int fileIndex, std::vector<int>& removed);
    // The mapped IDs of the file whose object is in the object table.
    void GetAllLoadedObjectsAtPath(int fileIndex, std::set<int>* out) const;

    // Numbers local IDs 0 to highestLocalID of the file by arithmetic until
    // ClearPreallocatedIDs. When that many IDs would pass kMaxInstanceID the
    // block instead maps each identifier it is asked for to a new ID, and
    // those mappings go with the block too.
    void PreallocateIDs(int fileIndex, int64_t highestLocalID);
    void ClearPreallocatedIDs();
    bool HasPreallocatedIDs() const { return m_PreallocatedFileIndex != -1; }
    bool IsArithmeticBlock() const { return HasPreallocatedIDs() && m_BlockIsArithmetic; }

    int GetHighestInstanceID() const { return m_HighestInstanceID; }
    void SetHighestInstanceID(int instanceID) { m_HighestInstanceID = instanceID; }
    int GetPreallocatedFirstID() const { return m_PreallocatedFirstID; }
    int GetPreallocatedLastID() const { return m_PreallocatedLastID; }
    int GetPreallocatedFileIndex() const { return m_PreallocatedFileIndex; }

    size_t GetMappedCount() const { return m_InstanceIDToSerializedObjectIdentifier.size(); }

private:
    int TakeNextInstanceID();
    bool FindInBlock(int instanceID, SerializedObjectIdentifier& identifier) const;
    int GetOrCreateBlockInstanceID(int64_t localID);

    MemoryPool m_Pool;
    SerializedObjectIdentifierToInstanceIDMap m_SerializedObjectIdentifierToInstanceID;
    InstanceIDToSerializedObjectIdentifierMap m_InstanceIDToSerializedObjectIdentifier;
    int m_HighestInstanceID;
    int m_PreallocatedFirstID;
    int m_PreallocatedLastID;
    int m_PreallocatedFileIndex;
    int64_t m_PreallocatedHighestLocalID;
    bool m_BlockIsArithmetic;
    // The block's own mappings when it is not arithmetic.
    std::map<int64_t, int, std::less<int64_t>, stl_allocator<std::pair<const int64_t, int>, kMemSerializationId> >
        m_BlockLocalToInstanceID;
    std::map<int, int64_t, std::less<int>, stl_allocator<std::pair<const int, int64_t>, kMemSerializationId> >
        m_BlockInstanceIDToLocal;
};

#include "Runtime/Director/Core/ConnectionPool.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <cmath>

ConnectionList::ConnectionList() : m_FreeNode(), m_Inputs(kMemDirector), m_Outputs(kMemDirector) {}

namespace
{
    ConnectionList* RecordOf(AtomicNode* node)
    {
        // The node header is the record's first member.
        return reinterpret_cast<ConnectionList*>(node);
    }

    void DestroyRecord(ConnectionList* record)
    {
        record->m_Inputs.clear_and_free();
        record->m_Outputs.clear_and_free();
        NORVO_DELETE(record, kMemDirector);
    }
}

DirectorConnectionPool::DirectorConnectionPool() { InitializePool(0, 1.0f); }

// The process pool outlives everything that could still free into it; the
// manager's clean-up clears it explicitly.
DirectorConnectionPool::~DirectorConnectionPool() = default;

void DirectorConnectionPool::InitializePool(int, float growthFactor)
{
    for (int bucket = 0; bucket < kConnectionBucketCount; ++bucket)
    {
        m_CreatedCount[bucket].store(0);
        m_InFlightCount[bucket].store(0);
    }
    m_GrowthFactor = growthFactor;
    m_NeedsGrowth.store(0);
}

ConnectionList* DirectorConnectionPool::CreateItem(int bucket)
{
    ConnectionList* record = NORVO_NEW_ALIGNED(ConnectionList, kMemDirector, 16)();
    record->m_Inputs.reserve(ConnectionBucketCapacity(bucket));
    record->m_Outputs.reserve(ConnectionBucketCapacity(bucket));
    record->m_Bucket = bucket;
    m_CreatedCount[bucket].fetch_add(1);
    m_InFlightCount[bucket].fetch_add(1);
    return record;
}

ConnectionList* DirectorConnectionPool::Take(int bucket)
{
    ConnectionList* record = nullptr;
    if (AtomicNode* node = m_FreeLists[bucket].Pop())
    {
        record = RecordOf(node);
        m_InFlightCount[bucket].fetch_add(1);
    }
    else
    {
        record = CreateItem(bucket);
        m_NeedsGrowth.store(1);
    }
    record->m_Inputs.clear();
    record->m_Outputs.clear();
    return record;
}

ConnectionList* DirectorConnectionPool::Allocate(int bucket)
{
    if (bucket < 0)
        bucket = 0;
    if (bucket >= kConnectionBucketCount)
        bucket = kConnectionBucketCount - 1;
    return Take(bucket);
}

void DirectorConnectionPool::Free(ConnectionList* record)
{
    if (record == nullptr)
        return;
    // A last-bucket record that doubled goes back at its bucket's size, so
    // records of a bucket always start with the same capacity.
    const size_t capacity = ConnectionBucketCapacity(record->m_Bucket);
    if (record->m_Inputs.capacity() > capacity || record->m_Outputs.capacity() > capacity)
    {
        record->m_Inputs.clear_and_free();
        record->m_Outputs.clear_and_free();
        record->m_Inputs.reserve(capacity);
        record->m_Outputs.reserve(capacity);
    }
    m_InFlightCount[record->m_Bucket].fetch_sub(1);
    m_FreeLists[record->m_Bucket].Push(&record->m_FreeNode);
}

ConnectionList* DirectorConnectionPool::SwitchBucket(ConnectionList* record)
{
    const int bucket = record->m_Bucket;
    if (bucket >= kConnectionBucketCount - 1)
    {
        record->m_Inputs.reserve(record->m_Inputs.capacity() * 2);
        record->m_Outputs.reserve(record->m_Outputs.capacity() * 2);
        return record;
    }
    ConnectionList* larger = Take(bucket + 1);
    larger->m_Inputs.assign(record->m_Inputs.begin(), record->m_Inputs.end());
    larger->m_Outputs.assign(record->m_Outputs.begin(), record->m_Outputs.end());
    Free(record);
    return larger;
}

void DirectorConnectionPool::GrowEmptyBuckets()
{
    if (m_NeedsGrowth.load() == 0)
        return;
    for (int bucket = 0; bucket < kConnectionBucketCount; ++bucket)
    {
        const int created = m_CreatedCount[bucket].load();
        if (created <= 0 || !m_FreeLists[bucket].IsEmpty())
            continue;
        const int count = int(std::trunc(float(created) * m_GrowthFactor));
        for (int i = 0; i < count; ++i)
        {
            ConnectionList* record = CreateItem(bucket);
            m_InFlightCount[bucket].fetch_sub(1);
            m_FreeLists[bucket].Push(&record->m_FreeNode);
        }
    }
    m_NeedsGrowth.store(0);
}

int DirectorConnectionPool::NumInFlightConnections() const
{
    int total = 0;
    for (int bucket = 0; bucket < kConnectionBucketCount; ++bucket)
        total += m_InFlightCount[bucket].load();
    return total;
}

int DirectorConnectionPool::CountFree(int bucket) const
{
    // Walks the links without popping: only safe while no other thread uses the list.
    AtomicStack& list = const_cast<AtomicStack&>(m_FreeLists[bucket]);
    AtomicNode* chain = list.PopAll();
    int count = 0;
    AtomicNode* last = nullptr;
    for (AtomicNode* node = chain; node != nullptr; node = node->Next())
    {
        ++count;
        last = node;
    }
    if (chain != nullptr)
        list.PushAll(chain, last);
    return count;
}

void DirectorConnectionPool::ClearUnsafe()
{
    for (AtomicStack& list : m_FreeLists)
    {
        while (AtomicNode* node = list.Pop())
            DestroyRecord(RecordOf(node));
    }
}

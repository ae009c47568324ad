#include "Runtime/Director/Core/ConnectionPool.h"
#include "Platform/POSIX/ThreadEndCallback.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <cmath>
#include <mutex>

ConnectionList::ConnectionList() : m_FreeNode(), m_Inputs(kMemDirector), m_Outputs(kMemDirector) {}

namespace
{
    const int kCacheDepth = 8;

    // Binding and unbinding caches, and every reading of another thread's cache.
    std::mutex gCacheLock;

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

    // Only the owning thread writes its cache's counters, so a plain load and
    // store keeps them exact without a locked instruction.
    void BumpOwnCounter(std::atomic<std::int32_t>& counter, std::int32_t by)
    {
        counter.store(counter.load(std::memory_order_relaxed) + by, std::memory_order_relaxed);
    }
}

// Free records of one pool kept by one thread. Records taken from it count as
// in flight in the cache's own counter (negative when more were given back
// than taken), which the pool adds to its shared ones when asked.
struct ThreadRecordCache
{
    // At the thread's end.
    void Release()
    {
        std::lock_guard<std::mutex> lock(gCacheLock);
        if (DirectorConnectionPool* owner = pool.load(std::memory_order_relaxed))
            Unbind(*owner);
    }

    void Bind(DirectorConnectionPool& owner)
    {
        std::lock_guard<std::mutex> lock(gCacheLock);
        next = owner.m_Caches;
        owner.m_Caches = this;
        pool.store(&owner, std::memory_order_relaxed);
    }

    // With the lock held: records back to the pool's free lists, counts into its own.
    void Unbind(DirectorConnectionPool& owner)
    {
        for (int bucket = 0; bucket < kConnectionBucketCount; ++bucket)
        {
            const int cached = count[bucket].load(std::memory_order_relaxed);
            for (int i = 0; i < cached; ++i)
                owner.m_FreeLists[bucket].Push(&records[bucket][i]->m_FreeNode);
            count[bucket].store(0, std::memory_order_relaxed);
            owner.m_InFlightCount[bucket].fetch_add(inFlight[bucket].load(std::memory_order_relaxed));
            inFlight[bucket].store(0, std::memory_order_relaxed);
        }
        ThreadRecordCache** link = &owner.m_Caches;
        while (*link != nullptr && *link != this)
            link = &(*link)->next;
        if (*link == this)
            *link = next;
        next = nullptr;
        pool.store(nullptr, std::memory_order_relaxed);
    }

    // Owner thread: a record of the bucket, or null when the cache has none.
    ConnectionList* Take(int bucket)
    {
        const int cached = count[bucket].load(std::memory_order_relaxed);
        if (cached == 0)
            return nullptr;
        count[bucket].store(cached - 1, std::memory_order_relaxed);
        BumpOwnCounter(inFlight[bucket], 1);
        return records[bucket][cached - 1];
    }

    // Owner thread. A full cache first moves its older half to the pool's list in one push.
    void Give(DirectorConnectionPool& owner, ConnectionList* record)
    {
        const int bucket = record->m_Bucket;
        int cached = count[bucket].load(std::memory_order_relaxed);
        if (cached == kCacheDepth)
        {
            const int spilled = kCacheDepth / 2;
            for (int i = 0; i + 1 < spilled; ++i)
                records[bucket][i]->m_FreeNode.SetNext(&records[bucket][i + 1]->m_FreeNode);
            owner.m_FreeLists[bucket].PushAll(&records[bucket][0]->m_FreeNode, &records[bucket][spilled - 1]->m_FreeNode);
            for (int i = spilled; i < kCacheDepth; ++i)
                records[bucket][i - spilled] = records[bucket][i];
            cached -= spilled;
        }
        records[bucket][cached] = record;
        count[bucket].store(cached + 1, std::memory_order_relaxed);
        BumpOwnCounter(inFlight[bucket], -1);
    }

    std::atomic<DirectorConnectionPool*> pool{nullptr};
    std::atomic<std::int32_t> count[kConnectionBucketCount] = {};
    std::atomic<std::int32_t> inFlight[kConnectionBucketCount] = {};
    ConnectionList* records[kConnectionBucketCount][kCacheDepth] = {};
    ThreadRecordCache* next = nullptr;
};

namespace
{
    // Trivially destructible: released by a thread-end callback, which says
    // when it finds no room, where a destructor's record would abort.
    thread_local ThreadRecordCache t_RecordCache;

    void ReleaseRecordCache()
    {
        t_RecordCache.Release();
    }
    ThreadEndCallback g_RecordCacheRelease(ReleaseRecordCache);

    // The calling thread's cache when it belongs to the pool (binding a free
    // one first), else null: a thread caches for the first pool it uses.
    ThreadRecordCache* CacheFor(DirectorConnectionPool& pool)
    {
        ThreadRecordCache& cache = t_RecordCache;
        DirectorConnectionPool* owner = cache.pool.load(std::memory_order_relaxed);
        if (owner == &pool)
            return &cache;
        if (owner != nullptr || !g_RecordCacheRelease.Arm())
            return nullptr;
        cache.Bind(pool);
        return &cache;
    }
}

DirectorConnectionPool::DirectorConnectionPool() { InitializePool(0, 1.0f); }

// The process pool outlives everything that could still free into it; the
// manager's clean-up clears it explicitly. Records stay alive either way.
DirectorConnectionPool::~DirectorConnectionPool()
{
    std::lock_guard<std::mutex> lock(gCacheLock);
    while (m_Caches != nullptr)
        m_Caches->Unbind(*this);
}

void DirectorConnectionPool::InitializePool(int, float growthFactor)
{
    for (int bucket = 0; bucket < kConnectionBucketCount; ++bucket)
    {
        m_CreatedCount[bucket].store(0);
        m_InFlightCount[bucket].store(0);
    }
    m_GrowthFactor = growthFactor;
    m_NeedsGrowth.store(0);
    std::lock_guard<std::mutex> lock(gCacheLock);
    for (ThreadRecordCache* cache = m_Caches; cache != nullptr; cache = cache->next)
    {
        for (std::atomic<std::int32_t>& counter : cache->inFlight)
            counter.store(0, std::memory_order_relaxed);
    }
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
    if (ThreadRecordCache* cache = CacheFor(*this))
    {
        if (ConnectionList* record = cache->Take(bucket))
        {
            record->m_Inputs.clear();
            record->m_Outputs.clear();
            return record;
        }
    }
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
    if (ThreadRecordCache* cache = CacheFor(*this))
        cache->Give(*this, record);
    else
        PushFree(record);
}

void DirectorConnectionPool::PushFree(ConnectionList* record)
{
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
    ConnectionList* larger = Allocate(bucket + 1);
    larger->m_Inputs.assign(record->m_Inputs.begin(), record->m_Inputs.end());
    larger->m_Outputs.assign(record->m_Outputs.begin(), record->m_Outputs.end());
    Free(record);
    return larger;
}

void DirectorConnectionPool::GrowEmptyBuckets()
{
    if (m_NeedsGrowth.load() == 0)
        return;
    std::lock_guard<std::mutex> lock(gCacheLock);
    for (int bucket = 0; bucket < kConnectionBucketCount; ++bucket)
    {
        const int created = m_CreatedCount[bucket].load();
        if (created <= 0 || !m_FreeLists[bucket].IsEmpty())
            continue;
        // Records a thread keeps are free too: the bucket has not run dry.
        bool cached = false;
        for (ThreadRecordCache* cache = m_Caches; cache != nullptr && !cached; cache = cache->next)
            cached = cache->count[bucket].load(std::memory_order_relaxed) > 0;
        if (cached)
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

int DirectorConnectionPool::GetInFlightCount(int bucket) const
{
    std::lock_guard<std::mutex> lock(gCacheLock);
    int total = m_InFlightCount[bucket].load();
    for (const ThreadRecordCache* cache = m_Caches; cache != nullptr; cache = cache->next)
        total += cache->inFlight[bucket].load(std::memory_order_relaxed);
    return total;
}

int DirectorConnectionPool::NumInFlightConnections() const
{
    int total = 0;
    for (int bucket = 0; bucket < kConnectionBucketCount; ++bucket)
        total += GetInFlightCount(bucket);
    return total;
}

int DirectorConnectionPool::CountFree(int bucket) const
{
    // Walks the links without popping: only safe while no other thread uses the
    // list.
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
    std::lock_guard<std::mutex> lock(gCacheLock);
    for (const ThreadRecordCache* cache = m_Caches; cache != nullptr; cache = cache->next)
        count += cache->count[bucket].load(std::memory_order_relaxed);
    return count;
}

void DirectorConnectionPool::ClearUnsafe()
{
    {
        std::lock_guard<std::mutex> lock(gCacheLock);
        for (ThreadRecordCache* cache = m_Caches; cache != nullptr; cache = cache->next)
        {
            for (int bucket = 0; bucket < kConnectionBucketCount; ++bucket)
            {
                const int cached = cache->count[bucket].load(std::memory_order_relaxed);
                for (int i = 0; i < cached; ++i)
                    DestroyRecord(cache->records[bucket][i]);
                cache->count[bucket].store(0, std::memory_order_relaxed);
            }
        }
    }
    for (AtomicStack& list : m_FreeLists)
    {
        while (AtomicNode* node = list.Pop())
            DestroyRecord(RecordOf(node));
    }
}

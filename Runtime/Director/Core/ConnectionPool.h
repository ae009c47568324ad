#pragma once
// Lock-free pool of connection records in five buckets of growing capacity
// (4, 8, 16, 32, 64 ports), so playables are made, connected and destroyed
// during a frame, on any thread, without allocating in the common case. A
// record that fills up is exchanged for one of the next bucket; the last
// bucket grows in place. Once per frame the main thread refills dry buckets.
// Each thread keeps a few free records of one pool in its own cache, so the
// common take-and-give-back costs no atomic read-modify-write at all.
#include "Runtime/Director/Core/ConnectionList.h"
#include "Runtime/Threads/AtomicStack.h"

#include <atomic>
#include <cstdint>

struct ThreadRecordCache;

class DirectorConnectionPool
{
public:
    DirectorConnectionPool();
    // Threads' caches bound to the pool give their records to its free lists.
    ~DirectorConnectionPool();
    DirectorConnectionPool(const DirectorConnectionPool&) = delete;
    DirectorConnectionPool& operator=(const DirectorConnectionPool&) = delete;

    // Empty lists, counters 0, the growth flag clear; the size is unused.
    void InitializePool(int initialSize, float growthFactor);

    // A record of the bucket with both counts 0; created (and growth flagged)
    // when the bucket's free list is empty.
    ConnectionList* Allocate(int bucket);
    void Free(ConnectionList* record);
    // Before an append that would fill the record: its ports moved into a
    // record of the next bucket, or, in the last bucket, its arrays doubled.
    ConnectionList* SwitchBucket(ConnectionList* record);
    // Main thread, at frame start: every bucket that ran dry gets as many new
    // records as it has ever created, times the growth factor.
    void GrowEmptyBuckets();

    int NumInFlightConnections() const;
    int GetCreatedCount(int bucket) const { return m_CreatedCount[bucket].load(); }
    // Exact once the threads that used the pool are quiescent.
    int GetInFlightCount(int bucket) const;
    bool NeedsGrowth() const { return m_NeedsGrowth.load() != 0; }
    // Free records of the bucket, cached ones included (a snapshot; main thread).
    int CountFree(int bucket) const;

    // Frees every free record; records in use stay. No other thread may use the pool.
    void ClearUnsafe();

private:
    friend struct ThreadRecordCache;

    ConnectionList* CreateItem(int bucket);
    ConnectionList* Take(int bucket);
    void PushFree(ConnectionList* record);

    float m_GrowthFactor = 1.0f;
    std::atomic<std::int32_t> m_NeedsGrowth{0};
    std::atomic<std::int32_t> m_CreatedCount[kConnectionBucketCount];
    std::atomic<std::int32_t> m_InFlightCount[kConnectionBucketCount];
    AtomicStack m_FreeLists[kConnectionBucketCount];
    // Caches of the threads bound to this pool; guarded by one process-wide lock.
    ThreadRecordCache* m_Caches = nullptr;
};

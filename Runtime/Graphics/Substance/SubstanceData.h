#pragma once
// The linked graph of one batch of procedural materials, shared by counted
// references between the materials' records and the copies that travel to
// the worker: the linked binary, its engine handle, how many materials of
// the batch are still loading, and the package's memory-budget setting.
#include "Runtime/Graphics/Substance/SubstanceCountedRef.h"

#include <atomic>
#include <cstdint>

struct SubstanceHandle_;

class SubstanceData
{
public:
    // A fresh data on the procedural label, with no references yet.
    static SubstanceData* Create();

    SubstanceData() { Init(); }
    SubstanceData(const SubstanceData&) = delete;
    SubstanceData& operator=(const SubstanceData&) = delete;

    void Init();
    void AddRef();
    // The release that brings the count to 0 forgets the data in the
    // procedural system, releases the handle, frees the binary unless the
    // package owns it, and frees the data.
    void Release();
    int GetRefCount() const;

    void OnMaterialBeginLoading();
    void OnMaterialFinishedLoading();
    bool AreMaterialsLoading() const;

    // Stores the cache size and derives the budget level from it: 1, 2, 3, 3
    // for the sizes 0 to 3, 0 for any other.
    void SetProceduralMemoryBudget(int cacheSize);
    int GetCacheSize() const { return m_CacheSize.load(); }
    // The budget level (0 to 3).
    int GetMemoryBudget() const { return m_MemoryBudget.load(); }
    // An out-of-memory report raised the level by one.
    void RaiseMemoryBudget() { ++m_MemoryBudget; }

    // The binary, allocated on the procedural label; notOwned when it
    // belongs to the package and must not be freed here.
    void SetBinary(void* binary, bool notOwned);
    void* GetBinary() const { return m_Binary; }
    SubstanceHandle_* GetHandle() const { return m_Handle; }
    void SetHandle(SubstanceHandle_* handle) { m_Handle = handle; }

private:
    void* m_Binary;
    SubstanceHandle_* m_Handle;
    volatile int m_References;
    volatile int m_LoadingMaterials;
    bool m_BinaryNotOwned;
    // Set by scripts on the main thread, read and raised by the worker.
    std::atomic<int> m_MemoryBudget;
    std::atomic<int> m_CacheSize;
};

using SubstanceDataRef = SubstanceCountedRef<SubstanceData>;

// The engine's memory budget in bytes for a cache size or budget level:
// 128, 256, 512 MiB for 0 to 2, 0 (no limit) for 3 and 1 byte for any
// other value.
uint32_t GetProceduralMemoryBudget(int value);

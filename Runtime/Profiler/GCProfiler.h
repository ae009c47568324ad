#pragma once
// Times the script runtime's garbage collections: how many finished, their
// total time and, on request, one console line of phase times per collection.
// Installed into the script runtime by its constructor.
#include <cstdint>

class GCProfiler
{
public:
    // The collector's event numbers.
    enum GCEvent
    {
        kCollectionStart = 0,
        kMarkStart = 1,
        kMarkEnd = 2,
        kReclaimStart = 3,
        kReclaimEnd = 4,
        kCollectionEnd = 5,
        kPreStopWorld = 6,
        kPostStopWorld = 7,
        kPreStartWorld = 8,
        kPostStartWorld = 9
    };

    GCProfiler();
    ~GCProfiler();
    GCProfiler(const GCProfiler&) = delete;
    GCProfiler& operator=(const GCProfiler&) = delete;

    void RegisterEvent(int event, int generation);
    void ResetStats();
    void PrintDetailedStats(bool print) { m_PrintDetailedStats = print; }

    uint64_t GetTotalGCTime() const { return m_TotalGCTime; }
    uint32_t GetGCCount() const { return m_GCCount; }
    // The five phase values, zero between collections: total, mark, reclaim,
    // stop-the-world, start-the-world.
    bool DetailsAreClear() const;

private:
    uint64_t m_MarkStart = 0;
    uint64_t m_TotalGCTime = 0;
    uint32_t m_GCCount = 0;
    bool m_PrintDetailedStats = false;
    uint64_t m_DetailTotal = 0;
    uint64_t m_DetailMark = 0;
    uint64_t m_DetailReclaim = 0;
    uint64_t m_DetailStopWorld = 0;
    uint64_t m_DetailStartWorld = 0;
};

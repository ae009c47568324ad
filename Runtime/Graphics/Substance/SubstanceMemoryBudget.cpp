/*
 * Turns the processor setting and a package's level or cache size into the record and byte budget
 * given to the engine, without keeping state.
 */
#include "Runtime/Graphics/Substance/SubstanceMemoryBudget.h"
#include "Runtime/Graphics/Substance/SubstanceData.h"

#include <algorithm>
#include <cstring>

SubstanceHardResources MakeSubstanceHardResources(int processorUsage, int processorCount, uint32_t memoryBudget)
{
    // With usage 2, 7 processors give 3 cores; a count of 1 or 0 still gives 1.
    int allowedCores;
    if (processorUsage == 1)
        allowedCores = 1;
    else if (processorUsage == 2)
        allowedCores = std::max(1, processorCount > 0 ? processorCount / 2 : 0);
    else
        allowedCores = SubstanceHardResources::kCoreCount;

    SubstanceHardResources record;
    // Cleared first, so bytes outside the core and budget fields are 0 and not leftovers.
    std::memset(record.bytes, 0, sizeof(record.bytes));
    for (int core = 0; core < SubstanceHardResources::kCoreCount; ++core)
        record.bytes[SubstanceHardResources::kCoreOffset + core] =
            core < allowedCores ? SubstanceHardResources::kCoreAllowed : SubstanceHardResources::kCoreForbidden;
    std::memcpy(record.bytes + SubstanceHardResources::kBudgetOffset, &memoryBudget, sizeof(memoryBudget));
    return record;
}

uint32_t GetSubstanceBudgetBytes(const SubstanceData& data, bool raised)
{
    if (!raised)
        return GetProceduralMemoryBudget(data.GetCacheSize());
    const uint32_t budget = GetProceduralMemoryBudget(data.GetMemoryBudget());
    return budget == 1u ? 134217728u : budget;
}

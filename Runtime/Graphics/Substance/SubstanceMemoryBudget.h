#pragma once
// What one linked package may use of the machine: the hard-resources record
// handed to the engine (cores and memory budget) and the budget in bytes a
// package runs with while generating or afterwards.
#include <cstddef>
#include <cstdint>

class SubstanceData;

// The engine's 88-byte record: one byte per core at 4 + core (9 lets the
// engine use the core, 1 forbids it), the memory budget as a 32-bit
// unsigned at 68; every other byte zero.
struct SubstanceHardResources
{
    enum
    {
        kSize = 88,
        kCoreOffset = 4,
        kCoreCount = 32,
        kBudgetOffset = 68,
        kCoreAllowed = 9,
        kCoreForbidden = 1,
    };
    uint8_t bytes[kSize];

    uint32_t GetMemoryBudget() const;
    bool IsCoreAllowed(int core) const { return bytes[kCoreOffset + core] == kCoreAllowed; }
};
static_assert(sizeof(SubstanceHardResources) == SubstanceHardResources::kSize, "the engine reads 88 bytes");

// Usage 1 allows core 0; usage 2 the lower half of processorCount (at least
// one core); any other usage all 32.
SubstanceHardResources MakeSubstanceHardResources(int processorUsage, int processorCount, uint32_t memoryBudget);

// Raised: the budget of the data's level, where "1 byte" becomes 128 MiB so
// a package always generates with room; plain: the budget of its cache size.
uint32_t GetSubstanceBudgetBytes(const SubstanceData& data, bool raised);

#pragma once
// What one linked package may use of the machine: the hard-resources record
// handed to the engine (cores and memory budget) and the budget in bytes a
// package runs with while generating or afterwards.
#include "Platform/ProceduralKit/SubstanceKitTypes.h"

#include <cstddef>
#include <cstdint>

class SubstanceData;

// SubstanceHardResources is the kit's record (SubstanceKitTypes.h).

// Usage 1 allows core 0; usage 2 the lower half of processorCount (at least
// one core); any other usage all 32.
SubstanceHardResources MakeSubstanceHardResources(int processorUsage, int processorCount, uint32_t memoryBudget);

// Raised: the budget of the data's level, where "1 byte" becomes 128 MiB so
// a package always generates with room; plain: the budget of its cache size.
uint32_t GetSubstanceBudgetBytes(const SubstanceData& data, bool raised);

#pragma once
// How a cost per item grows with the work: one figure per size, then
//   figure <name>-<n>: <cost per item> <unit>
//   bench <name>-growth: <cost at the smallest / cost at the largest size>
//       (ours <cost at the largest> <unit>/<item>, linear <cost at the smallest> <unit>/<item>)
// so that 1 grows linearly and above 1 grows better than linear.
#include "Benchmarks/BenchLine.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>
#include <vector>

// measure(size) returns one pass's cost per item at that size; a measure that
// keeps something per size takes measure(size, index of the size) instead. The
// sizes take turns, pass after pass, so that every size is measured under the
// same load; the best pass of each size counts.
template <class MeasurePerItem>
std::vector<double> MeasureBestPerItemBySize(const std::vector<int>& sizes, int passes, MeasurePerItem&& measure)
{
    std::vector<double> best(sizes.size(), 1e300);
    for (int pass = 0; pass < passes; ++pass)
        for (size_t i = 0; i < sizes.size(); ++i)
        {
            if constexpr (std::is_invocable_v<MeasurePerItem&, int, size_t>)
                best[i] = std::min(best[i], double(measure(sizes[i], i)));
            else
                best[i] = std::min(best[i], double(measure(sizes[i])));
        }
    return best;
}

// A size whose measure is not above 0 could not be measured: then only
// "bench <name>-growth: FAILED (<why> at <n>)", and false.
inline bool EveryBenchGrowthSizeMeasured(const char* name, const std::vector<int>& sizes,
                                         const std::vector<double>& perItem, const char* why)
{
    for (size_t i = 0; i < sizes.size(); ++i)
    {
        if (!(perItem[i] > 0.0))
        {
            char growthName[96];
            std::snprintf(growthName, sizeof(growthName), "%s-growth", name);
            PrintBenchFailure(growthName, "%s at %d", why, sizes[i]);
            return false;
        }
    }
    return true;
}

// The growth comparison alone, for a benchmark that prints its own line per size.
inline void PrintBenchGrowthLine(const char* name, double smallestPerItem, double largestPerItem, const char* unit,
                                 const char* item)
{
    char growthName[96];
    char growthUnit[64];
    std::snprintf(growthName, sizeof(growthName), "%s-growth", name);
    std::snprintf(growthUnit, sizeof(growthUnit), "%s/%s", unit, item);
    PrintBenchComparison(growthName, BenchSense::kLowerIsBetter, growthUnit, largestPerItem, "linear", smallestPerItem);
}

inline void PrintBenchGrowth(const char* name, const std::vector<int>& sizes, const std::vector<double>& perItem,
                             const char* unit, const char* item)
{
    for (size_t i = 0; i < sizes.size(); ++i)
    {
        char figureName[96];
        std::snprintf(figureName, sizeof(figureName), "%s-%d", name, sizes[i]);
        PrintBenchFigure(figureName, perItem[i], unit);
    }
    PrintBenchGrowthLine(name, perItem.front(), perItem.back(), unit, item);
}

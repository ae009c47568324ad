#pragma once
// How a cost per item grows with the work: one figure per size (its median
// pass), then
//   figure <name>-<n>: <cost per item> <unit>
//   bench <name>-growth: <median of the passes' cost at the smallest / cost at the largest size>
//       (±<spread>; ours <cost at the largest> <unit>/<item>, linear <cost at the smallest> <unit>/<item>)
// so that 1 grows linearly and above 1 grows better than linear.
#include "Benchmarks/BenchLine.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>
#include <vector>

// Each pass's cost per item at each size: passes[size index][pass].
struct BenchPerItem
{
    std::vector<std::vector<double>> passes;

    // The median pass of each size.
    std::vector<double> Medians() const
    {
        std::vector<double> medians;
        for (const std::vector<double>& size : passes)
            medians.push_back(BenchQuantile(size, 0.5));
        return medians;
    }
};

// measure(size) returns one pass's cost per item at that size; a measure that
// keeps something per size takes measure(size, index of the size) instead. The
// sizes take turns, pass after pass (at least kMinBenchRounds), so that every
// size is measured under the same load; more passes until the growth, the
// smallest size's cost over the largest's, is settled.
template <class MeasurePerItem>
BenchPerItem MeasurePerItemBySize(const std::vector<int>& sizes, int passes, MeasurePerItem&& measure)
{
    BenchPerItem perItem;
    perItem.passes.resize(sizes.size());
    std::vector<double> growths;
    while (BenchWantsAnotherRound(passes, growths))
    {
        for (size_t i = 0; i < sizes.size(); ++i)
        {
            if constexpr (std::is_invocable_v<MeasurePerItem&, int, size_t>)
                perItem.passes[i].push_back(double(measure(sizes[i], i)));
            else
                perItem.passes[i].push_back(double(measure(sizes[i])));
        }
        growths.push_back(
            BenchSpeedRatio(BenchSense::kLowerIsBetter, perItem.passes.back().back(), perItem.passes.front().back()));
    }
    return perItem;
}

// A size with a pass not above 0 could not be measured: then only
// "bench <name>-growth: FAILED (<why> at <n>)", and false.
inline bool EveryBenchGrowthSizeMeasured(const char* name, const std::vector<int>& sizes, const BenchPerItem& perItem,
                                         const char* why)
{
    for (size_t i = 0; i < sizes.size(); ++i)
    {
        const std::vector<double>& passes = perItem.passes[i];
        if (passes.empty() || !(*std::min_element(passes.begin(), passes.end()) > 0.0))
        {
            char growthName[96];
            std::snprintf(growthName, sizeof(growthName), "%s-growth", name);
            PrintBenchFailure(growthName, "%s at %d", why, sizes[i]);
            return false;
        }
    }
    return true;
}

// The growth comparison alone, pass by pass, for a benchmark that prints its
// own line per size.
inline void PrintBenchGrowthRounds(const char* name, const std::vector<double>& smallestPerItem,
                                   const std::vector<double>& largestPerItem, const char* unit, const char* item)
{
    char growthName[96];
    char growthUnit[64];
    std::snprintf(growthName, sizeof(growthName), "%s-growth", name);
    std::snprintf(growthUnit, sizeof(growthUnit), "%s/%s", unit, item);
    PrintBenchRounds(growthName, BenchSense::kLowerIsBetter, growthUnit, PairRounds(largestPerItem, smallestPerItem), "linear");
}

inline void PrintBenchGrowth(const char* name, const std::vector<int>& sizes, const BenchPerItem& perItem, const char* unit,
                             const char* item)
{
    const std::vector<double> medians = perItem.Medians();
    for (size_t i = 0; i < sizes.size(); ++i)
    {
        char figureName[96];
        std::snprintf(figureName, sizeof(figureName), "%s-%d", name, sizes[i]);
        PrintBenchFigure(figureName, medians[i], unit);
    }
    PrintBenchGrowthRounds(name, perItem.passes.front(), perItem.passes.back(), unit, item);
}

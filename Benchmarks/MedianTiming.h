#pragma once
// Wall-clock helpers of the benchmarks that time many rounds and report the
// median, which shrugs off rounds slowed by other processes.
#include <algorithm>
#include <chrono>
#include <vector>

inline double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The middle value of an odd number of rounds.
inline double MedianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

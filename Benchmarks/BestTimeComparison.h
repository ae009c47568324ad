#pragma once
// Times our code and its peer side by side, keeping each one's best time, and
// prints the comparison line "bench <name>: <peer / ours> (ours <ms> ms,
// <peer> <ms> ms)".
#include "Benchmarks/BenchLine.h"

#include <chrono>
#include <functional>
#include <initializer_list>

struct BenchCandidate
{
    std::function<void()> run;
    double bestMs = 1e30;
};

// Alternates the candidates for several rounds so that load from other
// processes falls on all alike; each gets the same number of rounds.
inline void MeasureBestOf(int rounds, std::initializer_list<BenchCandidate*> candidates)
{
    for (int round = 0; round < rounds; ++round)
        for (BenchCandidate* c : candidates)
        {
            auto start = std::chrono::steady_clock::now();
            c->run();
            std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
            if (elapsed.count() < c->bestMs)
                c->bestMs = elapsed.count();
        }
}

inline void MeasureBestOf(int rounds, BenchCandidate& ours, BenchCandidate& peer)
{
    MeasureBestOf(rounds, {&ours, &peer});
}

inline void ReportBestTimes(const char* name, const BenchCandidate& ours, const char* peerName, const BenchCandidate& peer)
{
    PrintBenchComparison(name, BenchSense::kLowerIsBetter, "ms", ours.bestMs, peerName, peer.bestMs);
}

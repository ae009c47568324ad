#pragma once
// Times our code and its peer round by round, interleaved, and prints the
// comparison line "bench <name>: <median of peer / ours> (±<spread>; ours
// <ms> ms, <peer> <ms> ms)" from the rounds' times.
#include "Benchmarks/BenchLine.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

struct BenchCandidate
{
    std::function<void()> run;
    // Each round's time, and the best of them.
    std::vector<double> roundMs{};
    double bestMs = 1e30;
};

// Runs the candidates in turn for the rounds, so that load from other
// processes falls on all alike; every other round runs them in reverse
// order. A comparison of two or more takes at least kMinBenchRounds, and
// more until the first one's ratio to each other one is settled.
inline void MeasureRounds(int rounds, const std::vector<BenchCandidate*>& order)
{
    std::vector<std::vector<double>> ratios(order.size());
    const auto another = [&](int round) {
        if (order.size() < 2)
            return round < rounds;
        for (size_t k = 1; k < order.size(); ++k)
            if (BenchWantsAnotherRound(rounds, ratios[k]))
                return true;
        return false;
    };
    for (int round = 0; another(round); ++round)
    {
        for (size_t i = 0; i < order.size(); ++i)
        {
            BenchCandidate* c = order[round % 2 == 0 ? i : order.size() - 1 - i];
            auto start = std::chrono::steady_clock::now();
            c->run();
            std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
            c->roundMs.push_back(elapsed.count());
            c->bestMs = std::min(c->bestMs, elapsed.count());
        }
        for (size_t k = 1; k < order.size(); ++k)
            ratios[k].push_back(
                BenchSpeedRatio(BenchSense::kLowerIsBetter, order[0]->roundMs.back(), order[k]->roundMs.back()));
    }
}

inline void MeasureRounds(int rounds, BenchCandidate& ours, BenchCandidate& peer)
{
    MeasureRounds(rounds, {&ours, &peer});
}

// The two candidates' rounds, each round's time turned into the value the
// line reports (a rate, a time per item) when a conversion is given.
inline BenchRounds RoundsOf(const BenchCandidate& ours, const BenchCandidate& peer,
                            const std::function<double(double)>& value = [](double ms) { return ms; })
{
    BenchRounds rounds;
    for (size_t i = 0; i < ours.roundMs.size() && i < peer.roundMs.size(); ++i)
        rounds.Add(value(ours.roundMs[i]), value(peer.roundMs[i]));
    return rounds;
}

inline void ReportRounds(const char* name, const BenchCandidate& ours, const char* peerName, const BenchCandidate& peer)
{
    PrintBenchRounds(name, BenchSense::kLowerIsBetter, "ms", RoundsOf(ours, peer), peerName);
}

// A pass that may fail (false), measured by the rate it moves its bytes at.
struct BenchRatePass
{
    std::function<bool()> pass;
    std::vector<double> rounds{}; // each round's megabytes per second
    double best = 0;
};

// The passes in MeasureRounds' turns, each round's rate kept; false when a
// pass failed (the later ones then do not run).
inline bool MeasureRateRounds(int rounds, double bytes, const std::vector<BenchRatePass*>& passes)
{
    bool ok = true;
    std::vector<BenchCandidate> timed;
    for (BenchRatePass* rate : passes)
        timed.push_back(BenchCandidate{[rate, &ok] { ok = ok && rate->pass(); }});
    std::vector<BenchCandidate*> order;
    for (BenchCandidate& candidate : timed)
        order.push_back(&candidate);
    MeasureRounds(rounds, order);
    for (size_t i = 0; i < passes.size(); ++i)
        for (double ms : timed[i].roundMs)
        {
            const double rate = bytes / (ms / 1000.0) / 1e6;
            passes[i]->rounds.push_back(rate);
            passes[i]->best = std::max(passes[i]->best, rate);
        }
    return ok;
}

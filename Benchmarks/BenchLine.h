#pragma once
// Every benchmark line takes one of two forms, so that a reader or a script
// tells good from bad at a glance:
//   bench <name>: <ratio> (±<spread>; ours <value> <unit>, <peer> <value> <unit>)
//       ours and the peer measured round by round, interleaved: the ratio
//       is the median of the rounds' ratios, the spread half the range of
//       their middle half, the values those of the median round; above 1
//       always means ours is faster
//   figure <name>: <value> <unit>
//       a measure with no peer to compare against
// A benchmark that cannot measure says why on stderr, as
// "bench <name>: FAILED (<why>)" or "bench <name>: skipped (<why>)", and
// scripts/run-benchmarks.sh counts those apart.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <vector>

// Rounds a comparison takes at least, and at most: between the two it
// takes rounds until its median ratio is settled (BenchRatiosSettled).
const int kMinBenchRounds = 11;
const int kMaxBenchRounds = 4 * kMinBenchRounds;

enum class BenchSense
{
    kLowerIsBetter,  // times, nanoseconds per operation
    kHigherIsBetter  // rates: MB/s, frames or calls per second
};

// Few enough digits to read, enough to tell values apart.
inline int BenchValueDecimals(double value)
{
    double magnitude = std::fabs(value);
    if (magnitude >= 100.0)
        return 0;
    if (magnitude >= 10.0)
        return 1;
    if (magnitude >= 0.1)
        return 2;
    return 4;
}

// How many times faster ours is: the peer's time over ours, or our rate over
// the peer's. A zero or missing measure gives 0.
inline double BenchSpeedRatio(BenchSense sense, double ours, double peer)
{
    double numerator = sense == BenchSense::kLowerIsBetter ? peer : ours;
    double denominator = sense == BenchSense::kLowerIsBetter ? ours : peer;
    if (!(denominator > 0.0) || !std::isfinite(numerator) || !std::isfinite(denominator))
        return 0.0;
    return numerator / denominator;
}

// Each round's measure of ours and of the peer, taken back to back so that
// load from other processes falls on both alike.
class BenchRounds
{
public:
    void Add(double ours, double peer)
    {
        m_Ours.push_back(ours);
        m_Peer.push_back(peer);
    }
    size_t Count() const { return m_Ours.size(); }
    const std::vector<double>& Ours() const { return m_Ours; }
    const std::vector<double>& Peer() const { return m_Peer; }

private:
    std::vector<double> m_Ours;
    std::vector<double> m_Peer;
};

// Two sides' values taken round by round, as rounds.
inline BenchRounds PairRounds(const std::vector<double>& ours, const std::vector<double>& peer)
{
    BenchRounds rounds;
    for (size_t i = 0; i < ours.size() && i < peer.size(); ++i)
        rounds.Add(ours[i], peer[i]);
    return rounds;
}

// The value at fraction q (0..1) of the sorted values, between neighbours.
inline double BenchQuantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const double at = q * double(values.size() - 1);
    const size_t below = size_t(at);
    const size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - double(below));
}

// How closely two runs of one build at rest are to agree on a line's ratio:
// 0.05, or 5 % of a ratio above 1.
inline double BenchAgreement(double ratio)
{
    return 0.05 * std::max(1.0, ratio);
}

// Whether the rounds' ratios fix their median closely enough that another
// run would agree within BenchAgreement, with 95 % odds: the median's
// standard error, taken from the quartiles (1.2533 x IQR / 1.349 / sqrt n),
// times 1.96 x sqrt 2 for the difference of two runs.
inline bool BenchRatiosSettled(const std::vector<double>& ratios)
{
    if (ratios.size() < 2)
        return true;
    const double quartileRange = BenchQuantile(ratios, 0.75) - BenchQuantile(ratios, 0.25);
    const double medianError = 1.2533 * quartileRange / 1.349 / std::sqrt(double(ratios.size()));
    return 2.77 * medianError <= BenchAgreement(BenchQuantile(ratios, 0.5));
}

// Whether a comparison with these rounds so far takes another one.
inline bool BenchWantsAnotherRound(int roundsAtLeast, const std::vector<double>& ratios)
{
    const int taken = int(ratios.size());
    if (taken < std::max(roundsAtLeast, kMinBenchRounds))
        return true;
    return taken < kMaxBenchRounds && !BenchRatiosSettled(ratios);
}

// The same for rounds kept as pairs of values read in the given sense.
inline bool BenchWantsAnotherRound(int roundsAtLeast, const BenchRounds& rounds, BenchSense sense)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < rounds.Count(); ++i)
        ratios.push_back(BenchSpeedRatio(sense, rounds.Ours()[i], rounds.Peer()[i]));
    return BenchWantsAnotherRound(roundsAtLeast, ratios);
}

struct BenchRatio
{
    // The middle round by its ratio (the lower of two middle ones): its
    // ratio and its two values.
    double median = 0.0;
    double ours = 0.0;
    double peer = 0.0;
    // Half the distance between the first and the third quartile.
    double spread = 0.0;
};

inline BenchRatio BenchRoundRatio(BenchSense sense, const BenchRounds& rounds)
{
    BenchRatio ratio;
    if (rounds.Count() == 0)
        return ratio;
    std::vector<double> ratios;
    std::vector<size_t> order;
    for (size_t i = 0; i < rounds.Count(); ++i)
    {
        ratios.push_back(BenchSpeedRatio(sense, rounds.Ours()[i], rounds.Peer()[i]));
        order.push_back(i);
    }
    std::sort(order.begin(), order.end(), [&ratios](size_t a, size_t b) { return ratios[a] < ratios[b]; });
    const size_t middle = order[(order.size() - 1) / 2];
    ratio.median = ratios[middle];
    ratio.ours = rounds.Ours()[middle];
    ratio.peer = rounds.Peer()[middle];
    ratio.spread = (BenchQuantile(ratios, 0.75) - BenchQuantile(ratios, 0.25)) / 2.0;
    return ratio;
}

// Measures ours and the peer in turn for the given number of rounds (at
// least kMinBenchRounds, more until the median is settled), the first of
// each round alternating, each call returning its round's value, read in
// the given sense.
inline BenchRounds MeasureBenchRounds(int rounds, const std::function<double()>& ours,
                                      const std::function<double()>& peer,
                                      BenchSense sense = BenchSense::kLowerIsBetter)
{
    BenchRounds measured;
    for (int round = 0; BenchWantsAnotherRound(rounds, measured, sense); ++round)
    {
        double oursValue = 0.0, peerValue = 0.0;
        if (round % 2 == 0)
        {
            oursValue = ours();
            peerValue = peer();
        }
        else
        {
            peerValue = peer();
            oursValue = ours();
        }
        measured.Add(oursValue, peerValue);
    }
    return measured;
}

// "bench <name>: <median ratio> (±<spread>; ours <value> <unit>, <peer>
// <value> <unit>)", the values those of the middle round.
inline void PrintBenchRounds(const char* name, BenchSense sense, const char* unit, const BenchRounds& rounds, const char* peerName)
{
    const BenchRatio ratio = BenchRoundRatio(sense, rounds);
    const double ours = ratio.ours;
    const double peer = ratio.peer;
    const int ratioDecimals = ratio.median >= 0.1 || ratio.median == 0.0 ? 2 : 4;
    std::printf("bench %s: %.*f (\u00b1%.*f; ours %.*f %s, %s %.*f %s)\n", name, ratioDecimals, ratio.median, ratioDecimals,
                ratio.spread, BenchValueDecimals(ours), ours, unit, peerName, BenchValueDecimals(peer), peer, unit);
    std::fflush(stdout);
}

inline void PrintBenchFigure(const char* name, double value, const char* unit)
{
    std::printf("figure %s: %.*f %s\n", name, BenchValueDecimals(value), value, unit);
    std::fflush(stdout);
}

inline void PrintBenchProblem(const char* name, const char* kind, const char* whyFormat, va_list args)
{
    std::fflush(stdout);
    std::fprintf(stderr, "bench %s: %s (", name, kind);
    std::vfprintf(stderr, whyFormat, args);
    std::fprintf(stderr, ")\n");
}

// "bench <name>: FAILED (<why>)" on stderr: the benchmark ran but could not
// measure, or the two sides disagree.
inline void PrintBenchFailure(const char* name, const char* whyFormat, ...) __attribute__((format(printf, 2, 3)));
inline void PrintBenchFailure(const char* name, const char* whyFormat, ...)
{
    va_list args;
    va_start(args, whyFormat);
    PrintBenchProblem(name, "FAILED", whyFormat, args);
    va_end(args);
}

// "bench <name>: skipped (<why>)" on stderr, for a machine that lacks what the
// benchmark needs.
inline void PrintBenchSkipped(const char* name, const char* whyFormat, ...) __attribute__((format(printf, 2, 3)));
inline void PrintBenchSkipped(const char* name, const char* whyFormat, ...)
{
    va_list args;
    va_start(args, whyFormat);
    PrintBenchProblem(name, "skipped", whyFormat, args);
    va_end(args);
}

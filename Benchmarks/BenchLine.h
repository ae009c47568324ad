#pragma once
// Every benchmark line takes one of two forms, so that a reader or a script
// tells good from bad at a glance:
//   bench <name>: <ratio> (ours <value> <unit>, <peer> <value> <unit>)
//       ratio above 1 always means ours is faster
//   figure <name>: <value> <unit>
//       a measure with no peer to compare against
// A benchmark that cannot measure says why on stderr, as
// "bench <name>: FAILED (<why>)" or "bench <name>: skipped (<why>)", and
// scripts/run-benchmarks.sh counts those apart.
#include <cmath>
#include <cstdarg>
#include <cstdio>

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

inline void PrintBenchComparison(const char* name, BenchSense sense, const char* unit, double ours, const char* peerName,
                                 double peer)
{
    double ratio = BenchSpeedRatio(sense, ours, peer);
    std::printf("bench %s: %.*f (ours %.*f %s, %s %.*f %s)\n", name, ratio >= 0.1 || ratio == 0.0 ? 2 : 4, ratio,
                BenchValueDecimals(ours), ours, unit, peerName, BenchValueDecimals(peer), peer, unit);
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

#pragma once
// Every benchmark line takes one of two forms, so that a reader or a script
// tells good from bad at a glance:
//   bench <name>: <ratio> (ours <value> <unit>, <peer> <value> <unit>)
//       ratio above 1 always means ours is faster
//   figure <name>: <value> <unit>
//       a measure with no peer to compare against
// A benchmark that cannot measure says why on stderr, as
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

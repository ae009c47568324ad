// The cost of one PROFILER_AUTO pair (begin and end of a sample) with the
// calling thread's recorder active, inactive, and with no recorder, against
// the clock reads an active pair cannot avoid. All measured in one run.
#include "Benchmarks/BenchLine.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerFrameData.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

namespace
{
    // Below the default sample budget, so every frame is kept.
    const int kPairsPerFrame = 200000;
    const int kFrames = 10;

    ProfilerInformation gBenchMarker("Bench.Marker", kGroupOther);
    std::atomic<uint64_t> gSink(0);

    double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

    void Pairs(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            PROFILER_AUTO(gBenchMarker);
            asm volatile("" ::: "memory");
        }
    }

    void EmptyLoop(int count)
    {
        for (int i = 0; i < count; ++i)
            asm volatile("" ::: "memory");
    }

    void ClockReads(int count)
    {
        uint64_t sum = 0;
        for (int i = 0; i < count; ++i)
        {
            timespec now;
            clock_gettime(CLOCK_MONOTONIC, &now);
            sum += uint64_t(now.tv_nsec);
        }
        gSink += sum;
    }

    // Nanoseconds per iteration over kFrames frames.
    template <class Body>
    double Nanoseconds(Body body)
    {
        double spent = 0;
        for (int frame = 0; frame < kFrames; ++frame)
            spent += body();
        return spent * 1e9 / (double(kFrames) * kPairsPerFrame);
    }

    // Nanoseconds per iteration of a loop timed on its own, outside any frame.
    double LoopNanoseconds(void (*loop)(int count))
    {
        return Nanoseconds([loop] {
            const double start = Now();
            loop(kPairsPerFrame);
            return Now() - start;
        });
    }

    std::vector<double> Scaled(const std::vector<double>& values, double factor)
    {
        std::vector<double> scaled;
        for (double value : values)
            scaled.push_back(factor * value);
        return scaled;
    }

    // Times `work` inside a profiler frame; the frame's bookkeeping is not timed.
    template <class Work>
    double InFrame(bool active, Work work)
    {
        NorvoProfiler::StartNewFrame(kModePlaying);
        if (!active)
            NorvoProfiler::Get().SetIsActive(false);
        const double start = Now();
        work();
        const double spent = Now() - start;
        if (!active)
            NorvoProfiler::Get().SetIsActive(true);
        NorvoProfiler::RecordPreviousFrame(kModePlaying);
        return spent;
    }
}

int main()
{
    NorvoProfiler::Initialize();
    NorvoProfiler& profiler = NorvoProfiler::Get();
    profiler.SetEnabled(true);

    // The measures take turns, round by round, so that load from other
    // processes falls on all alike.
    std::vector<double> empty, clock, active, inactive, none, bareClock;
    bool recorded = true;
    // More rounds while any comparison's median is unsettled.
    const auto another = [&] {
        return BenchWantsAnotherRound(kMinBenchRounds, PairRounds(active, Scaled(clock, 6)),
                                      BenchSense::kLowerIsBetter) ||
               BenchWantsAnotherRound(kMinBenchRounds, PairRounds(inactive, clock), BenchSense::kLowerIsBetter) ||
               BenchWantsAnotherRound(kMinBenchRounds, PairRounds(none, bareClock), BenchSense::kLowerIsBetter);
    };
    while (another())
    {
        empty.push_back(LoopNanoseconds(EmptyLoop));
        clock.push_back(LoopNanoseconds(ClockReads));
        active.push_back(Nanoseconds([] { return InFrame(true, [] { Pairs(kPairsPerFrame); }); }));
        // The active frames were kept (not overflowed) and so really recorded.
        recorded = recorded && profiler.GetCurrentFrame() != nullptr &&
                   profiler.GetCurrentFrame()->m_Threads[0].m_Samples.size() > size_t(kPairsPerFrame);
        inactive.push_back(Nanoseconds([] { return InFrame(false, [] { Pairs(kPairsPerFrame); }); }));
        // The thread without a recorder reads the clock too, so that the
        // pair and its peer run on the same core.
        std::thread bare([&] {
            none.push_back(LoopNanoseconds(Pairs));
            bareClock.push_back(LoopNanoseconds(ClockReads));
        });
        bare.join();
    }
    if (!recorded)
    {
        PrintBenchFailure("profiler-active-pair", "no frame was recorded");
        return 1;
    }
    PrintBenchFigure("profiler-empty-loop", BenchQuantile(empty, 0.5), "ns/iteration");
    PrintBenchFigure("profiler-clock-read", BenchQuantile(clock, 0.5), "ns/read");
    PrintBenchRounds("profiler-active-pair", BenchSense::kLowerIsBetter, "ns/pair",
                     PairRounds(active, Scaled(clock, 6)), "three-times-two-clock-reads");
    PrintBenchRounds("profiler-inactive-pair", BenchSense::kLowerIsBetter, "ns/pair", PairRounds(inactive, clock), "one-clock-read");
    PrintBenchRounds("profiler-no-recorder-pair", BenchSense::kLowerIsBetter, "ns/pair", PairRounds(none, bareClock),
                     "one-clock-read");
    NorvoProfiler::Cleanup();
    return 0;
}

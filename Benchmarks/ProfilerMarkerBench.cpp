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

namespace
{
    // Below the default sample budget, so every frame is kept.
    const int kPairsPerFrame = 200000;
    const int kFrames = 10;
    const int kRepeats = 5;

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

    // Nanoseconds per iteration, the best of a few runs of kFrames frames.
    template <class Body>
    double BestNanoseconds(Body body)
    {
        double best = 0;
        for (int repeat = 0; repeat < kRepeats; ++repeat)
        {
            double spent = 0;
            for (int frame = 0; frame < kFrames; ++frame)
                spent += body();
            const double nanoseconds = spent * 1e9 / (double(kFrames) * kPairsPerFrame);
            if (repeat == 0 || nanoseconds < best)
                best = nanoseconds;
        }
        return best;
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

    const double empty = BestNanoseconds([] {
        const double start = Now();
        EmptyLoop(kPairsPerFrame);
        return Now() - start;
    });
    const double clock = BestNanoseconds([] {
        const double start = Now();
        ClockReads(kPairsPerFrame);
        return Now() - start;
    });
    const double active = BestNanoseconds([] { return InFrame(true, [] { Pairs(kPairsPerFrame); }); });
    // The active frames were kept (not overflowed) and so really recorded.
    const bool recorded = profiler.GetCurrentFrame() != nullptr && profiler.GetCurrentFrame()->m_Threads[0].m_Samples.size() > size_t(kPairsPerFrame);
    const double inactive = BestNanoseconds([] { return InFrame(false, [] { Pairs(kPairsPerFrame); }); });
    double none = 0;
    std::thread bare([&] {
        none = BestNanoseconds([] {
            const double start = Now();
            Pairs(kPairsPerFrame);
            return Now() - start;
        });
    });
    bare.join();

    if (!recorded)
    {
        PrintBenchFailure("profiler-active-pair", "no frame was recorded");
        return 1;
    }
    PrintBenchFigure("profiler-empty-loop", empty, "ns/iteration");
    PrintBenchFigure("profiler-clock-read", clock, "ns/read");
    PrintBenchComparison("profiler-active-pair", BenchSense::kLowerIsBetter, "ns/pair", active, "three-times-two-clock-reads", 6 * clock);
    PrintBenchComparison("profiler-inactive-pair", BenchSense::kLowerIsBetter, "ns/pair", inactive, "one-clock-read", clock);
    PrintBenchComparison("profiler-no-recorder-pair", BenchSense::kLowerIsBetter, "ns/pair", none, "one-clock-read", clock);
    NorvoProfiler::Cleanup();
    return 0;
}

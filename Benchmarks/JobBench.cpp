// The job system against plain std::thread use, with as many threads as the
// job system has participants (its workers and the waiting thread):
//   parallel-for-tiny: parallel-fors of 64 tiny jobs, each waited for, against
//     starting and joining threads for every batch;
//   parallel-for-16M: a CPU-bound pass over 16M floats cut into a few block
//     ranges per participant (the job-count helper's cap of 16 would leave
//     one thread two ranges on a machine of 15), against a static split over
//     threads.
// Prints one line per case:
//   bench <name>: <std-thread time / ours> (±<spread>; ours <us> us/batch, std-thread <us> us/batch)
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/RoundComparison.h"
#include "Runtime/Jobs/BlockRangeJob.h"
#include "Runtime/Jobs/Jobs.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace
{
    typedef std::chrono::steady_clock Clock;

    struct Candidate
    {
        std::function<void()> batch;
        int batches;
        std::vector<double> rounds{}; // each round's microseconds per batch
    };

    std::vector<double> MicrosecondsPerBatch(const BenchCandidate& timed, int batches)
    {
        std::vector<double> perBatch;
        for (double ms : timed.roundMs)
            perBatch.push_back(ms * 1000.0 / batches);
        return perBatch;
    }

    // Ours and the peer in interleaved rounds until their ratio is settled,
    // each round running its side's batches. Returns the rounds run.
    int Measure(int rounds, Candidate& ours, Candidate& peer)
    {
        const auto batches = [](const Candidate& c) {
            return BenchCandidate{[&c] {
                for (int i = 0; i < c.batches; ++i)
                    c.batch();
            }};
        };
        BenchCandidate oursTimed = batches(ours);
        BenchCandidate peerTimed = batches(peer);
        MeasureRounds(rounds, oursTimed, peerTimed);
        ours.rounds = MicrosecondsPerBatch(oursTimed, ours.batches);
        peer.rounds = MicrosecondsPerBatch(peerTimed, peer.batches);
        return int(oursTimed.roundMs.size());
    }

    void Report(const char* name, const Candidate& ours, const Candidate& peer)
    {
        PrintBenchRounds(name, BenchSense::kLowerIsBetter, "us/batch", PairRounds(ours.rounds, peer.rounds), "std-thread");
    }

    // Runs first..last - 1 of a batch split evenly over threadCount threads.
    template<class Body>
    void StaticSplit(int threadCount, int count, Body body)
    {
        std::vector<std::thread> threads;
        threads.reserve(threadCount);
        for (int t = 0; t < threadCount; ++t)
        {
            const int first = int(int64_t(count) * t / threadCount);
            const int last = int(int64_t(count) * (t + 1) / threadCount);
            threads.emplace_back([=] { body(first, last); });
        }
        for (std::thread& thread : threads)
            thread.join();
    }

    // Tiny jobs: one increment each.
    const int kTinyJobs = 64;
    int gTinySlots[kTinyJobs * 16];  // one cache line per job

    void TinyJob(void*, unsigned index) { ++gTinySlots[index * 16]; }

    bool BenchTinyParallelFor(int participants)
    {
        Candidate ours{[] {
                           JobFence fence;
                           ScheduleJobForEachInternal(fence, TinyJob, nullptr, kTinyJobs, nullptr);
                           SyncFence(fence);
                       },
                       10000};
        Candidate peer{[participants] {
                           StaticSplit(participants, kTinyJobs, [](int first, int last) {
                               for (int i = first; i < last; ++i)
                                   TinyJob(nullptr, unsigned(i));
                           });
                       },
                       1000};
        // Fewer batches when starting threads is slow on this machine.
        Clock::time_point start = Clock::now();
        peer.batch();
        const double once = std::chrono::duration<double>(Clock::now() - start).count();
        peer.batches = std::max(50, std::min(1000, int(0.3 / std::max(once, 1e-7))));

        const int rounds = Measure(3, ours, peer);
        const int expected = rounds * (ours.batches + peer.batches) + 2;  // and the warm-up and timing batches
        for (int i = 0; i < kTinyJobs; ++i)
            if (gTinySlots[i * 16] != expected)
            {
                PrintBenchFailure("parallel-for-tiny", "job %d ran %d times, expected %d", i, gTinySlots[i * 16], expected);
                return false;
            }
        Report("parallel-for-tiny", ours, peer);
        return true;
    }

    // A few dependent square roots per item: compute-bound, barely memory.
    inline float Work(float x)
    {
        for (int i = 0; i < 8; ++i)
            x = std::sqrt(x * x + 1.0f) * 0.5f;
        return x;
    }

    struct LargePass
    {
        std::vector<float> data;
        std::vector<BlockRange> ranges;
        int rangeCount;
    };

    void LargeRangeJob(void* userData, unsigned index)
    {
        LargePass* pass = static_cast<LargePass*>(userData);
        float* data = pass->data.data();
        const int first = int(pass->ranges[index].startIndex);
        const int last = first + int(pass->ranges[index].rangeSize);
        for (int i = first; i < last; ++i)
            data[i] = Work(data[i]);
    }

    // Ranges per participant: enough that a thread slowed by other processes
    // hands its share to the others.
    const int kRangesPerParticipant = 4;

    bool BenchLargeParallelFor(int participants)
    {
        const int kCount = 16 << 20;
        LargePass pass;
        pass.data.assign(kCount, 1.0f);
        pass.ranges.resize(size_t(participants) * kRangesPerParticipant);
        pass.rangeCount = ConfigureBlockRanges(pass.ranges.data(), kCount, int(pass.ranges.size()));

        Candidate ours{[&] {
                           JobFence fence;
                           ScheduleJobForEachInternal(fence, LargeRangeJob, &pass, pass.rangeCount, nullptr);
                           SyncFence(fence);
                       },
                       2};
        Candidate peer{[&] {
                           float* data = pass.data.data();
                           StaticSplit(participants, kCount, [data](int first, int last) {
                               for (int i = first; i < last; ++i)
                                   data[i] = Work(data[i]);
                           });
                       },
                       2};
        Measure(3, ours, peer);

        // Every item took the same number of passes, so all hold one value.
        const float first = pass.data[0];
        for (int i = 0; i < kCount; i += 4093)
            if (pass.data[i] != first)
            {
                PrintBenchFailure("parallel-for-16M", "item %d differs", i);
                return false;
            }
        Report("parallel-for-16M", ours, peer);
        return true;
    }
}

int main()
{
    CreateJobSystem();
    const int participants = GetJobQueueThreadCount() + 1;
    std::printf("job system: %d workers; std-thread peers use %d threads\n", participants - 1, participants);
    // Warms the job pools and wakes every worker once.
    for (int i = 0; i < kTinyJobs; ++i)
        gTinySlots[i * 16] = 0;
    JobFence warm;
    ScheduleJobForEachInternal(warm, TinyJob, nullptr, kTinyJobs, nullptr);
    SyncFence(warm);

    bool ok = BenchTinyParallelFor(participants);
    ok = BenchLargeParallelFor(participants) && ok;
    DestroyJobSystem();
    return ok ? 0 : 1;
}

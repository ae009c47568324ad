// ALLOC_DEFAULT through the engine's entry point against the C library, on
// small blocks: each thread repeatedly allocates a batch, touches it and
// frees it in allocation order. Each case prints its throughput and its
// allocation latency at the 99.9th percentile.
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/MemoryBenchmarks.h"
#include "Benchmarks/SameThreadPhases.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
    const size_t kSizes[] = {16, 32, 64, 128};
    const int kThreadCounts[] = {1, 8};
    const int kBatch = 64;
    const int kRounds = 8000;

    struct EngineDefault
    {
        static void* Allocate(size_t size) { return malloc_internal(size, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__); }
        static void Free(void* block) { free_alloc_internal(block, kMemDefault); }
    };

    struct CLibrary
    {
        static void* Allocate(size_t size) { return malloc(size); }
        static void Free(void* block) { free(block); }
    };

    template<class Heap>
    void Workload(size_t size, int rounds)
    {
        void* blocks[kBatch];
        for (int round = 0; round < rounds; ++round)
        {
            for (int i = 0; i < kBatch; ++i)
            {
                blocks[i] = Heap::Allocate(size);
                static_cast<volatile char*>(blocks[i])[0] = char(i);
            }
            for (int i = 0; i < kBatch; ++i)
                Heap::Free(blocks[i]);
        }
    }

    // Nanoseconds per allocate-and-free pair on each thread, for one run.
    template<class Heap>
    double MeasureOnce(SameThreadPhases& threads, size_t size)
    {
        return threads.Run([size](int) { Workload<Heap>(size, kRounds); }) / (double(kRounds) * kBatch);
    }

    // The slowest one in a thousand, as the mean of the samples ranked
    // between 99.85 % and 99.95 %: the clock may read in steps of 10 ns, and
    // a single rank would then jump a whole step between runs.
    double SlowestInAThousand(std::vector<float>& samples)
    {
        std::sort(samples.begin(), samples.end());
        const size_t count = samples.size();
        const size_t from = size_t(double(count) * 0.9985);
        const size_t to = std::max(from + 1, std::min(count, size_t(double(count) * 0.9995)));
        double sum = 0.0;
        for (size_t i = from; i < to; ++i)
            sum += samples[i];
        return sum / double(to - from);
    }

    // Each thread times every allocation of a shorter workload; the slowest
    // one in a thousand over all threads, in nanoseconds.
    template<class Heap>
    double MeasureAllocationP999(SameThreadPhases& threads, int threadCount, size_t size)
    {
        const int rounds = kRounds / 8;
        std::vector<std::vector<float>> perThread(threadCount);
        threads.Run([&perThread, size, rounds](int thread) {
            std::vector<float>& samples = perThread[thread];
            samples.reserve(size_t(rounds) * kBatch);
            void* blocks[kBatch];
            for (int round = 0; round < rounds; ++round)
            {
                for (int i = 0; i < kBatch; ++i)
                {
                    const auto start = std::chrono::steady_clock::now();
                    blocks[i] = Heap::Allocate(size);
                    const auto stop = std::chrono::steady_clock::now();
                    static_cast<volatile char*>(blocks[i])[0] = char(i);
                    samples.push_back(float(std::chrono::duration<double, std::nano>(stop - start).count()));
                }
                for (int i = 0; i < kBatch; ++i)
                    Heap::Free(blocks[i]);
            }
        });
        std::vector<float> all;
        for (const std::vector<float>& samples : perThread)
            all.insert(all.end(), samples.begin(), samples.end());
        return SlowestInAThousand(all);
    }

    // Ours and the C library take turns on the same threads, the first of
    // each round alternating, so that load from other processes and a slow
    // core fall on both alike; both have warmed their caches and free lists
    // on those threads first.
    template<class Measure>
    BenchRounds Alternate(SameThreadPhases& threads, size_t size, Measure measure)
    {
        threads.Run([size](int) { Workload<EngineDefault>(size, kRounds / 20); });
        threads.Run([size](int) { Workload<CLibrary>(size, kRounds / 20); });
        return MeasureBenchRounds(kMinBenchRounds, [&] { return measure(EngineDefault()); }, [&] { return measure(CLibrary()); });
    }
}

void RunDefaultAllocatorBench()
{
    for (int threadCount : kThreadCounts)
    {
        for (size_t size : kSizes)
        {
            SameThreadPhases threads(threadCount);
            const BenchRounds perOperation = Alternate(
                threads, size, [&](auto heap) { return MeasureOnce<decltype(heap)>(threads, size); });
            const BenchRounds tail = Alternate(threads, size, [&](auto heap) {
                return MeasureAllocationP999<decltype(heap)>(threads, threadCount, size);
            });
            char name[64];
            std::snprintf(name, sizeof(name), "alloc-default-%zu-%dt", size, threadCount);
            PrintBenchRounds(name, BenchSense::kLowerIsBetter, "ns/op", perOperation, "malloc");
            std::snprintf(name, sizeof(name), "alloc-default-%zu-%dt-p99.9", size, threadCount);
            PrintBenchRounds(name, BenchSense::kLowerIsBetter, "ns", tail, "malloc");
        }
    }
}

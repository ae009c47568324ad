// ALLOC_DEFAULT through the engine's entry point against the C library, on
// small blocks: each thread repeatedly allocates a batch, touches it and
// frees it in allocation order. Each case prints its throughput and its
// allocation latency at the 99.9th percentile.
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/MemoryBenchmarks.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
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
    double MeasureOnce(size_t size, int threadCount)
    {
        std::atomic<int> ready(0);
        std::atomic<bool> go(false);
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t)
        {
            threads.emplace_back([&ready, &go, size] {
                Workload<Heap>(size, kRounds / 20);  // warm the caches and the free lists
                ready.fetch_add(1);
                while (!go.load())
                    std::this_thread::yield();
                Workload<Heap>(size, kRounds);
            });
        }
        while (ready.load() < threadCount)
            std::this_thread::yield();
        const auto start = std::chrono::steady_clock::now();
        go = true;
        for (std::thread& thread : threads)
            thread.join();
        const double elapsed = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        return elapsed / (double(kRounds) * kBatch);
    }

    // Each thread times every allocation of a shorter workload; the slowest
    // one in a thousand over all threads, in nanoseconds.
    template<class Heap>
    double MeasureAllocationP999(size_t size, int threadCount)
    {
        const int rounds = kRounds / 8;
        std::vector<std::vector<float>> perThread(threadCount);
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t)
        {
            threads.emplace_back([&perThread, t, size, rounds] {
                Workload<Heap>(size, rounds / 4);
                std::vector<float>& samples = perThread[t];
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
        }
        for (std::thread& thread : threads)
            thread.join();
        std::vector<float> all;
        for (const std::vector<float>& samples : perThread)
            all.insert(all.end(), samples.begin(), samples.end());
        const size_t rank = all.size() - 1 - all.size() / 1000;
        std::nth_element(all.begin(), all.begin() + rank, all.end());
        return all[rank];
    }

    // Ours and the C library take turns, the first of each round
    // alternating, so that load from other processes falls on both alike.
    template<class Measure>
    BenchRounds Alternate(Measure measure)
    {
        return MeasureBenchRounds(kMinBenchRounds, [&] { return measure(EngineDefault()); }, [&] { return measure(CLibrary()); });
    }
}

void RunDefaultAllocatorBench()
{
    for (int threadCount : kThreadCounts)
    {
        for (size_t size : kSizes)
        {
            const BenchRounds perOperation = Alternate([&](auto heap) { return MeasureOnce<decltype(heap)>(size, threadCount); });
            const BenchRounds tail = Alternate([&](auto heap) { return MeasureAllocationP999<decltype(heap)>(size, threadCount); });
            char name[64];
            std::snprintf(name, sizeof(name), "alloc-default-%zu-%dt", size, threadCount);
            PrintBenchRounds(name, BenchSense::kLowerIsBetter, "ns/op", perOperation, "malloc");
            std::snprintf(name, sizeof(name), "alloc-default-%zu-%dt-p99.9", size, threadCount);
            PrintBenchRounds(name, BenchSense::kLowerIsBetter, "ns", tail, "malloc");
        }
    }
}

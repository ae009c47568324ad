// ALLOC_DEFAULT through the engine's entry point against the C library, on
// small blocks: each thread repeatedly allocates a batch, touches it and
// frees it in allocation order.
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/MemoryBenchmarks.h"
#include "Runtime/Allocator/MemoryMacros.h"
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
    const int kRepeats = 3;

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

    // Nanoseconds per allocate-and-free pair on each thread, best of a few runs.
    template<class Heap>
    double MeasureNanosecondsPerOperation(size_t size, int threadCount)
    {
        double best = 0;
        for (int repeat = 0; repeat < kRepeats; ++repeat)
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
            const double perOperation = elapsed / (double(kRounds) * kBatch);
            if (repeat == 0 || perOperation < best)
                best = perOperation;
        }
        return best;
    }
}

void RunDefaultAllocatorBench()
{
    for (int threadCount : kThreadCounts)
    {
        for (size_t size : kSizes)
        {
            const double ours = MeasureNanosecondsPerOperation<EngineDefault>(size, threadCount);
            const double theirs = MeasureNanosecondsPerOperation<CLibrary>(size, threadCount);
            char name[64];
            std::snprintf(name, sizeof(name), "alloc-default-%zu-%dt", size, threadCount);
            PrintBenchComparison(name, BenchSense::kLowerIsBetter, "ns/op", ours, "malloc", theirs);
            fflush(stdout);
        }
    }
}

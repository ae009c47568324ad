#include "Benchmarks/BenchLine.h"
#include "Benchmarks/MemoryBenchmarks.h"
#include "Runtime/Allocator/BucketAllocator.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
    // Each round allocates a batch, touches every block, then frees it in
    // allocation order: small blocks mostly live a little while, not zero time.
    const int kBatchSize = 256;
    const int kRoundsPerThread = 4000;

    std::atomic<unsigned> gSink(0);

    struct BucketSource
    {
        BucketAllocator* allocator;
        void* Allocate(size_t size) { return allocator->Allocate(size, 16); }
        void Free(void* block) { allocator->Deallocate(block); }
    };

    struct MallocSource
    {
        void* Allocate(size_t size) { return malloc(size); }
        void Free(void* block) { free(block); }
    };

    template<class Source>
    void RunRounds(Source source, size_t size)
    {
        void* blocks[kBatchSize];
        unsigned sum = 0;
        for (int round = 0; round < kRoundsPerThread; ++round)
        {
            for (int i = 0; i < kBatchSize; ++i)
            {
                unsigned char* block = static_cast<unsigned char*>(source.Allocate(size));
                block[0] = (unsigned char)i;
                blocks[i] = block;
            }
            for (int i = 0; i < kBatchSize; ++i)
            {
                sum += *static_cast<unsigned char*>(blocks[i]);
                source.Free(blocks[i]);
            }
        }
        gSink += sum;
    }

    // Nanoseconds per allocate-and-free pair as each thread sees it, one run.
    template<class Source>
    double MeasureNanosecondsPerOperation(Source source, size_t size, int threadCount)
    {
        std::atomic<int> ready(0);
        std::atomic<bool> go(false);
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t)
        {
            threads.emplace_back([&] {
                ready.fetch_add(1);
                while (!go.load())
                    std::this_thread::yield();
                RunRounds(source, size);
            });
        }
        while (ready.load() != threadCount)
            std::this_thread::yield();
        const auto start = std::chrono::steady_clock::now();
        go = true;
        for (std::thread& thread : threads)
            thread.join();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return seconds * 1e9 / (double(kRoundsPerThread) * kBatchSize);
    }
}

void RunBucketAllocatorBench()
{
    // The player's configuration of ALLOC_BUCKET.
    BucketAllocator* allocator = NORVO_NEW(BucketAllocator, kMemDefault)("ALLOC_BUCKET", 16, 8, 16 * 1024 * 1024, 1);
    const size_t sizes[] = {16, 32, 64, 128};
    const int threadCounts[] = {1, 8};
    for (int threads : threadCounts)
    {
        for (size_t size : sizes)
        {
            const BenchRounds rounds = MeasureBenchRounds(
                kMinBenchRounds, [&] { return MeasureNanosecondsPerOperation(BucketSource{allocator}, size, threads); },
                [&] { return MeasureNanosecondsPerOperation(MallocSource{}, size, threads); });
            char name[64];
            std::snprintf(name, sizeof(name), "bucket-%zu-%dt", size, threads);
            PrintBenchRounds(name, BenchSense::kLowerIsBetter, "ns/op", rounds, "malloc");
            fflush(stdout);
        }
    }
    NORVO_DELETE(allocator, kMemDefault);
}

#include "Benchmarks/BenchLine.h"
#include "Benchmarks/MemoryBenchmarks.h"
#include "Benchmarks/SameThreadPhases.h"
#include "Runtime/Allocator/BucketAllocator.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include <atomic>
#include <cstdio>
#include <cstdlib>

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
    double MeasureNanosecondsPerOperation(SameThreadPhases& threads, Source source, size_t size)
    {
        return threads.Run([source, size](int) { RunRounds(source, size); }) / (double(kRoundsPerThread) * kBatchSize);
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
            // Both sides on the same threads, so that a slow core falls on
            // both alike; each has filled its caches on them first.
            SameThreadPhases sameThreads(threads);
            MeasureNanosecondsPerOperation(sameThreads, BucketSource{allocator}, size);
            MeasureNanosecondsPerOperation(sameThreads, MallocSource{}, size);
            const BenchRounds rounds = MeasureBenchRounds(
                kMinBenchRounds,
                [&] { return MeasureNanosecondsPerOperation(sameThreads, BucketSource{allocator}, size); },
                [&] { return MeasureNanosecondsPerOperation(sameThreads, MallocSource{}, size); });
            char name[64];
            std::snprintf(name, sizeof(name), "bucket-%zu-%dt", size, threads);
            PrintBenchRounds(name, BenchSense::kLowerIsBetter, "ns/op", rounds, "malloc");
            fflush(stdout);
        }
    }
    NORVO_DELETE(allocator, kMemDefault);
}

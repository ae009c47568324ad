#include "Benchmarks/BenchLine.h"
#include "Benchmarks/MemoryBenchmarks.h"
#include "Runtime/Allocator/StackAllocator.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace
{
    // Scratch buffers as functions take them, a few nested. Buffers below
    // 2000 bytes mostly live on the C stack, so TempAlloc sees the larger
    // ones, with the odd small record in between.
    const size_t kSizes[] = {2048, 64, 4096, 16384, 256, 8192, 3000, 32768};
    const int kDepth = sizeof(kSizes) / sizeof(kSizes[0]);
    const int kRounds = 250000;

    // Keeps the compiler from dropping an allocation whose block is unused.
    inline void Escape(void* block)
    {
        asm volatile("" : : "g"(block) : "memory");
    }

    // One pass, in nanoseconds per allocate-free pair.
    template<class Allocate, class Free>
    double NanosecondsPerPair(Allocate allocate, Free release)
    {
        void* blocks[kDepth];
        const auto start = std::chrono::steady_clock::now();
        for (int round = 0; round < kRounds; ++round)
        {
            for (int i = 0; i < kDepth; ++i)
            {
                blocks[i] = allocate(kSizes[i]);
                static_cast<char*>(blocks[i])[0] = char(i);
                Escape(blocks[i]);
            }
            for (int i = kDepth; i-- > 0;)
                release(blocks[i]);
        }
        const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
        return elapsed.count() / (double(kRounds) * kDepth);
    }
}

void RunTempAllocBench()
{
    StackAllocator stack(512 * 1024, "BenchTempAlloc");
    const BenchRounds rounds = MeasureBenchRounds(
        kMinBenchRounds,
        [&] { return NanosecondsPerPair([&](size_t size) { return stack.Allocate(size, 16); }, [&](void* block) { stack.Deallocate(block); }); },
        [] { return NanosecondsPerPair([](size_t size) { return std::malloc(size); }, [](void* block) { std::free(block); }); });
    PrintBenchRounds("tempalloc-lifo", BenchSense::kLowerIsBetter, "ns/op", rounds, "malloc");
}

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
    const int kRepeats = 5;

    // Keeps the compiler from dropping an allocation whose block is unused.
    inline void Escape(void* block)
    {
        asm volatile("" : : "g"(block) : "memory");
    }

    template<class Allocate, class Free>
    double BestNanosecondsPerPair(Allocate allocate, Free release)
    {
        double best = 1e30;
        void* blocks[kDepth];
        for (int repeat = 0; repeat < kRepeats; ++repeat)
        {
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
            const double perPair = elapsed.count() / (double(kRounds) * kDepth);
            if (perPair < best)
                best = perPair;
        }
        return best;
    }
}

void RunTempAllocBench()
{
    StackAllocator stack(512 * 1024, "BenchTempAlloc");
    const double ours = BestNanosecondsPerPair([&](size_t size) { return stack.Allocate(size, 16); },
                                               [&](void* block) { stack.Deallocate(block); });
    const double system = BestNanosecondsPerPair([](size_t size) { return std::malloc(size); },
                                                 [](void* block) { std::free(block); });
    PrintBenchComparison("tempalloc-lifo", BenchSense::kLowerIsBetter, "ns/op", ours, "malloc", system);
}

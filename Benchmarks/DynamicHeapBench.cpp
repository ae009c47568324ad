// The main-thread heap (TLSF pools, no locking) against the C library's
// malloc on a churning mix of 16 B to 64 KB blocks.
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/MemoryBenchmarks.h"
#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
    const int kSlots = 2048;
    const int kOperations = 1 << 20;
    const int kRounds = kMinBenchRounds;

    struct Operation
    {
        uint32_t size;
        uint32_t slot;
    };

    // Sizes spread evenly over the powers of two from 16 B to 64 KB.
    std::vector<Operation> MakeWorkload()
    {
        std::vector<Operation> operations(kOperations);
        uint64_t state = 0x9E3779B97F4A7C15ull;
        auto next = [&state] {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            return state;
        };
        for (Operation& operation : operations)
        {
            uint64_t r = next();
            uint32_t exponent = 4 + uint32_t(r % 12);
            uint32_t base = 1u << exponent;
            operation.size = base + uint32_t((r >> 8) % base);
            operation.slot = uint32_t((r >> 32) % kSlots);
        }
        return operations;
    }

    // One side of the comparison: its slots stay filled between rounds, so
    // that every round after the first runs on a churned heap.
    template<class Allocate, class Free>
    struct Churn
    {
        Allocate allocate;
        Free release;
        std::vector<void*> slots = std::vector<void*>(kSlots, nullptr);
        std::vector<double> rounds{};

        // Replaces one slot's block per operation; keeps each round's ns per operation.
        void Round(const std::vector<Operation>& operations)
        {
            auto start = std::chrono::steady_clock::now();
            for (const Operation& operation : operations)
            {
                void*& slot = slots[operation.slot];
                if (slot != nullptr)
                    release(slot);
                slot = allocate(operation.size);
                *static_cast<volatile char*>(slot) = 1;
            }
            auto stop = std::chrono::steady_clock::now();
            rounds.push_back(std::chrono::duration<double, std::nano>(stop - start).count() / operations.size());
        }

        void ReleaseAll()
        {
            for (void*& slot : slots)
            {
                if (slot != nullptr)
                    release(slot);
                slot = nullptr;
            }
        }
    };

    template<class Allocate, class Free>
    Churn<Allocate, Free> MakeChurn(Allocate allocate, Free release)
    {
        return Churn<Allocate, Free>{allocate, release};
    }
}

void RunDynamicHeapBench()
{
    std::vector<Operation> operations = MakeWorkload();
    DynamicHeapAllocator<LowLevelAllocator> heap(4 * 1024 * 1024, 1024, false, nullptr, "ALLOC_DEFAULT_MAIN");

    auto ours = MakeChurn([&heap](size_t size) { return heap.Allocate(size, 16); }, [&heap](void* block) { heap.Deallocate(block); });
    auto system = MakeChurn([](size_t size) { return malloc(size); }, [](void* block) { free(block); });
    // The two take turns, so that load from other processes falls on both alike.
    for (int round = 0; round < kRounds; ++round)
    {
        ours.Round(operations);
        system.Round(operations);
    }
    ours.ReleaseAll();
    system.ReleaseAll();
    PrintBenchRounds("tlsf-heap-mix", BenchSense::kLowerIsBetter, "ns/op", PairRounds(ours.rounds, system.rounds), "malloc");
}

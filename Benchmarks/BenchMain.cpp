// Runs every memory benchmark in turn.
#include "Benchmarks/MemoryBenchmarks.h"

int main()
{
    RunDefaultAllocatorBench();
    return 0;
}

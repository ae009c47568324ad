// Runs every memory benchmark in turn.
#include "Benchmarks/MemoryBenchmarks.h"

int main()
{
    RunBucketAllocatorBench();
    RunDefaultAllocatorBench();
    RunTempAllocBench();
    RunDynamicHeapBench();
    return 0;
}

#include "Benchmarks/MemoryBenchmarks.h"

int main()
{
    RunBucketAllocatorBench();
    RunTempAllocBench();
    RunDynamicHeapBench();
    return 0;
}

#include "Benchmarks/MemoryBenchmarks.h"

int main()
{
    RunBucketAllocatorBench();
    RunTempAllocBench();
    return 0;
}

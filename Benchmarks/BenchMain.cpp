#include "Benchmarks/MemoryBenchmarks.h"

int main()
{
    RunBucketAllocatorBench();
    return 0;
}

#include "Benchmarks/MemoryBenchmarks.h"

int main()
{
    RunDynamicHeapBench();
    return 0;
}

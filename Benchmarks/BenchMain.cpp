#include "Benchmarks/MemoryBenchmarks.h"

int main()
{
    RunTempAllocBench();
    return 0;
}

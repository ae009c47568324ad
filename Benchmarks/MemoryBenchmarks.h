#pragma once
// Memory benchmarks run by norvo-bench-memory; each prints its comparison line.
void RunDynamicHeapBench();

#pragma once
// The memory benchmarks of norvo-bench-memory. Each prints one line per case:
// "bench <case>: <ratio> (±<spread>; ours <v> ns/op, malloc <v> ns/op)", where the ratio
// is malloc's time over ours (above 1 means ours is faster).

void RunBucketAllocatorBench();

// ALLOC_DEFAULT through malloc_internal against malloc/free, 16 to 128 bytes, 1 and 8 threads.
void RunDefaultAllocatorBench();

// TempAlloc's per-thread stack against malloc/free on last-in first-out use.
void RunTempAllocBench();

// The main-thread TLSF heap against malloc/free on mixed sizes.
void RunDynamicHeapBench();

#pragma once
// The memory benchmarks; each prints one comparison line per case:
//   bench <case>: <ratio> (ours <v> ns/op, malloc <v> ns/op)
// where the ratio is the C library's time over ours (above 1 is faster).

// The bucket allocator against malloc/free, 16 to 128 bytes, 1 and 8 threads.
void RunBucketAllocatorBench();
// The main-thread dynamic heap against malloc/free on 16 B to 64 KB mixes.
void RunDynamicHeapBench();
// TempAlloc in last-in first-out order against malloc/free.
void RunTempAllocBench();
// ALLOC_DEFAULT through malloc_internal against malloc/free, 16 to 128 bytes, 1 and 8 threads.
void RunDefaultAllocatorBench();

/*
 * Compiles the pooled heap's members with LowLevelAllocator as system heap.
 */
#include "Runtime/Allocator/DynamicHeapAllocatorImpl.h"
#include "Runtime/Allocator/LowLevelAllocator.h"

template class DynamicHeapAllocator<LowLevelAllocator>;

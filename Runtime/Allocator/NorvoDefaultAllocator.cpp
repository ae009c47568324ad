/*
 * Instantiates the allocator's members for the LowLevelAllocator policy in this unit.
 */
#include "Runtime/Allocator/NorvoDefaultAllocatorImpl.h"
#include "Runtime/Allocator/LowLevelAllocator.h"

template class NorvoDefaultAllocator<LowLevelAllocator>;

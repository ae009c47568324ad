/*
 * Passes each request straight to the engine heap under the stored label, and frees each block
 * singly under that same label.
 */
#include "Runtime/kinetra/memory/KinetraAllocator.h"

#include "Runtime/Allocator/MemoryMacros.h"

namespace kinetra
{
namespace memory
{
void* KinetraAllocator::Allocate(std::size_t size, std::size_t align)
{
    return malloc_internal(size, align, m_Label, kAllocateOptionNone, __FILE__, __LINE__);
}

void KinetraAllocator::Deallocate(void* pointer)
{
    free_alloc_internal(pointer, m_Label);
}
} // namespace memory
} // namespace kinetra

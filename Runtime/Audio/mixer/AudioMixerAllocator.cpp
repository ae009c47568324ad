/*
 * Serves a mixer's blocks from the engine heap under one label and counts those still out.
 */
#include "Runtime/Audio/mixer/AudioMixerAllocator.h"
#include "Runtime/Allocator/MemoryMacros.h"

namespace audio
{
namespace mixer
{
void* AudioMixerAllocator::Allocate(std::size_t size, std::size_t align)
{
    // Alignments below 4 are raised to 4. Running out of memory yields null, which is not counted.
    void* block = malloc_internal(size, align < 4 ? 4 : align, m_Label, kAllocateOptionReturnNullIfOutOfMemory,
                                  __FILE__, __LINE__);
    if (block != nullptr)
        ++m_LiveBlocks;
    return block;
}

void AudioMixerAllocator::Deallocate(void* pointer)
{
    if (pointer == nullptr)
        return;
    --m_LiveBlocks;
    free_alloc_internal(pointer, m_Label);
}
} // namespace mixer
} // namespace audio

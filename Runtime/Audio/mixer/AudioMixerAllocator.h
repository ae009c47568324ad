#pragma once
// The allocator a mixer's constant comes from: the engine heap under one
// label, also handed to the offset-pointer readers.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Serialize/Blobification/OffsetPtr.h"
#include "Runtime/kinetra/memory/Allocator.h"
#include <cstddef>

namespace audio
{
namespace mixer
{
class AudioMixerAllocator : public kinetra::memory::Allocator, public OffsetPtrReadAllocator
{
public:
    explicit AudioMixerAllocator(const MemLabelId& label) : m_Label(label) {}
    virtual ~AudioMixerAllocator() = default;

    void* Allocate(std::size_t size, std::size_t align) override;
    void Deallocate(void* pointer) override;
    void* AllocateForRead(size_t size, size_t align) override { return Allocate(size, align); }

    // Blocks handed out and not yet returned.
    int GetLiveBlockCount() const { return m_LiveBlocks; }

private:
    MemLabelId m_Label;
    int m_LiveBlocks = 0;
};
} // namespace mixer
} // namespace audio

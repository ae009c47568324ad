// Recording support of the controller playable: its memory turns into one
// self-contained block the recorder can copy per frame, and a recorded block
// can be played back in place of the live state.
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"

#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Animation/LiveMemoryBlob.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"

#include <cstring>

namespace
{
const std::size_t kBlobAlignment = livememoryblob::kAlignment;

void* CopyBlob(const BlobBytes& blob, kinetra::memory::Allocator& allocator)
{
    void* block = allocator.Allocate(blob.size(), kBlobAlignment);
    if (block == nullptr)
    {
        ErrorString("Could not allocate the animator controller's recorded memory.");
        return nullptr;
    }
    std::memcpy(block, blob.data(), blob.size());
    return block;
}
} // namespace

void AnimatorControllerPlayable::Memory::ReleaseControllerMemory(kinetra::memory::Allocator& allocator)
{
    if (m_ControllerMemorySize != 0)
        (m_BlobAllocator != nullptr ? *m_BlobAllocator : allocator).Deallocate(m_ControllerMemory);
    else
        kinetra::animation::DestroyControllerMemory(m_ControllerMemory, allocator);
    m_ControllerMemory = nullptr;
    m_ControllerMemorySize = 0;
    m_BlobAllocator = nullptr;
}

void AnimatorControllerPlayable::PrepareForPlayback(kinetra::memory::Allocator& allocator)
{
    if (m_Memory.m_ControllerMemory == nullptr || m_Memory.m_ControllerMemorySize != 0)
        return;
    BlobBytes blob(kMemTempAlloc);
    livememoryblob::Write(*m_Memory.m_ControllerMemory, blob);
    void* block = CopyBlob(blob, allocator);
    if (block == nullptr)
        return;
    // The structured memory came from this playable's allocator.
    m_Memory.ReleaseControllerMemory(m_Allocator);
    m_Memory.m_ControllerMemory = static_cast<kinetra::animation::ControllerMemory*>(block);
    m_Memory.m_ControllerMemorySize = std::uint32_t(blob.size());
    m_Memory.m_BlobAllocator = &allocator;
}

void AnimatorControllerPlayable::SetRecorderData(const kinetra::animation::ControllerMemory* recorded, kinetra::memory::Allocator& allocator)
{
    if (recorded == nullptr)
        return;
    BlobBytes blob(kMemTempAlloc);
    livememoryblob::Write(*recorded, blob);

    // The recorded frame replaces the current block in place when it fits;
    // blocks are allocated aligned, so the block's start is where it goes.
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(m_Memory.m_ControllerMemory);
    if (m_Memory.m_ControllerMemory != nullptr && m_Memory.m_ControllerMemorySize != 0 && start % kBlobAlignment == 0 &&
        blob.size() <= m_Memory.m_ControllerMemorySize)
    {
        // The block holds blob bytes, not a constructed object.
        std::memcpy(static_cast<void*>(m_Memory.m_ControllerMemory), blob.data(), blob.size());
    }
    else
    {
        void* block = CopyBlob(blob, allocator);
        if (block == nullptr)
            return;
        m_Memory.ReleaseControllerMemory(m_Allocator);
        m_Memory.m_ControllerMemory = static_cast<kinetra::animation::ControllerMemory*>(block);
        m_Memory.m_BlobAllocator = &allocator;
    }
    m_Memory.m_ControllerMemorySize = std::uint32_t(blob.size());
    m_Memory.m_ControllerMemory->m_InPlayback = true;

    // The state playables follow the recorded states from now on.
    for (std::uint32_t i = 0; m_StateMachineMixers != nullptr && i < m_StateMachineMixerCount; ++i)
        for (std::uint32_t set = 0; m_StateMachineMixers[i].m_Mixers != nullptr && set < m_StateMachineMixers[i].m_Count; ++set)
            if (AnimationMixerPlayable* mixer = m_StateMachineMixers[i].m_Mixers[set])
                for (int side = 1; side >= 0; --side)
                {
                    Playable* state = GetAnimationInput(mixer, side);
                    if (state == nullptr)
                        continue;
                    DisconnectNoTopologyChange(mixer, side);
                    if (auto* animation = dynamic_cast<AnimationPlayable*>(state))
                        animation->DeallocateResourcesRecursive();
                    DestroyAnimationPlayableRecursive(state, m_Allocator);
                }
}

/*
 * Limits how many frames the CPU runs ahead of the GPU by putting a fence into the GL command
 * stream after a present and waiting on the oldest ones. The fences sit in a ring that starts at
 * m_First and holds m_Count entries. AfterPresent adds at the tail, WaitForOldest takes from the
 * head, and Clear empties the ring.
 */
#include "Runtime/GfxDevice/opengl/PresentFenceQueueGL.h"
#include "Runtime/GfxDevice/opengl/LegacyGL.h"
#include <GL/glew.h>

namespace
{
    const int kFenceSlots = PresentFenceQueueGL::kMaxQueuedPresents + 1;
}

bool PresentFenceQueueGL::IsAvailable()
{
    return glFenceSync != nullptr && glClientWaitSync != nullptr && glDeleteSync != nullptr;
}

void PresentFenceQueueGL::AfterPresent(int maxQueued)
{
    if (maxQueued <= 0 || !IsAvailable())
    {
        Clear();
        return;
    }
    if (maxQueued > kMaxQueuedPresents)
        maxQueued = kMaxQueuedPresents;
    __GLsync* fence = legacyGL::FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Never more than kMaxQueuedPresents are kept, so a slot is free.
    if (fence != nullptr)
    {
        // The tail wraps round the 11 slots: with m_First 9 and m_Count 3 the fence goes to slot
        // 12 % 11 = 1.
        m_Fences[(m_First + m_Count) % kFenceSlots] = fence;
        ++m_Count;
    }
    while (m_Count > maxQueued)
        WaitForOldest();
}

void PresentFenceQueueGL::WaitForOldest()
{
    __GLsync* oldest = m_Fences[m_First];
    m_Fences[m_First] = nullptr;
    m_First = (m_First + 1) % kFenceSlots;
    --m_Count;
    // The flush bit makes sure the fence itself reaches the GPU, or the wait could run out its
    // time. After a timeout the fence is still deleted but not counted.
    const unsigned waited = legacyGL::ClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitTimeoutNanoseconds);
    if (waited == GL_ALREADY_SIGNALED || waited == GL_CONDITION_SATISFIED)
        ++m_FinishedWaits;
    legacyGL::DeleteSync(oldest);
}

void PresentFenceQueueGL::Clear()
{
    for (int i = 0; i < m_Count; ++i)
    {
        __GLsync*& fence = m_Fences[(m_First + i) % kFenceSlots];
        if (IsAvailable())
            legacyGL::DeleteSync(fence);
        fence = nullptr;
    }
    m_First = 0;
    m_Count = 0;
}

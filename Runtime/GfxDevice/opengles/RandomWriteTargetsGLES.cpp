/*
 * Keeps the table of images and buffers that shaders may write during draws and binds it before a
 * draw. A slot holds one kind at a time, since setting either kind empties the other.
 * m_HighestSlot bounds the work: slots above it are empty, and both Clear and BindForDraw stop
 * there.
 */
#include "Runtime/GfxDevice/opengles/RandomWriteTargetsGLES.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/ComputeBufferGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeResourcesGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>

bool RandomWriteTargetsGLES::CheckIndex(int index) const
{
    if (index >= 0 && index < kSlotCount)
        return true;
    WarningString("Random write target index out of bounds");
    return false;
}

void RandomWriteTargetsGLES::SetTexture(int index, TextureID texture)
{
    if (!CheckIndex(index))
        return;
    // Grows even when the ID being set is empty, and drops back only in Clear; HasActive therefore
    // tells that a slot was set, not that something is bound.
    m_HighestSlot = std::max(m_HighestSlot, index);
    m_Textures[index] = texture;
    m_Buffers[index] = ComputeBufferID();
}

void RandomWriteTargetsGLES::SetBuffer(int index, ComputeBufferID buffer)
{
    if (!CheckIndex(index))
        return;
    m_HighestSlot = std::max(m_HighestSlot, index);
    m_Buffers[index] = buffer;
    m_Textures[index] = TextureID();
}

void RandomWriteTargetsGLES::Clear()
{
    for (int i = 0; i <= m_HighestSlot; ++i)
    {
        m_Textures[i] = TextureID();
        m_Buffers[i] = ComputeBufferID();
    }
    // With -1 the loops in Clear and BindForDraw run zero times.
    m_HighestSlot = -1;
}

void RandomWriteTargetsGLES::BindForDraw(ApiGLES& api, ComputeHostGLES& host, ComputeBuffersGLES& buffers,
                                         const GpuProgramParameters* activeParams) const
{
    if (!GetGraphicsCaps().supportsComputeShaders)
        return;
    for (int slot = 0; slot <= m_HighestSlot; ++slot)
    {
        if (m_Textures[slot].IsValid())
        {
            gles::SetImageTexture(api, host, m_Textures[slot], slot);
            continue;
        }
        if (!m_Buffers[slot].IsValid())
            continue;
        // The core family's buffer table is indexed by binding.
        ComputeBufferCounter counter;
        // The table may be shorter than the slot number or absent; the counter then keeps its
        // default values.
        if (activeParams != nullptr && size_t(slot) < activeParams->GetBufferParams().size())
        {
            const GpuProgramParameters::BufferParameter& param = activeParams->GetBufferParams()[size_t(slot)];
            counter.bindpoint = param.m_ExtraA;
            counter.offset = param.m_ExtraB;
        }
        buffers.Bind(m_Buffers[slot], slot, counter, true, false, true);
    }
}

/*
 * Recycles GL data buffers so that a new one need not be created for each request. A released
 * buffer waits in a pending list while the GPU may still read it, then moves to a free list for
 * its usage, sorted by size, from which AcquireBuffer serves. GfxDeviceAdvanceFrameGLES drives
 * this once per call: it counts the frame, moves buffers on and now and then deletes those idle
 * for long. A generation number sorts out buffers that outlive a lost context. One shared manager
 * is created on first use.
 */
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include <algorithm>

namespace
{
    BufferManagerGLES* s_BufferManager = nullptr;

    // Idle frames weigh one point each, size up to 50 points: a buffer of
    // 300,000 bytes goes after 9 idle frames, one of 6,000 after 58.
    bool IsIdleTooLong(const DataBufferGLES& buffer)
    {
        const float sizeScore = std::min(float(buffer.GetSize()) * (1.0f / 6000.0f), 50.0f);
        return sizeScore + float(buffer.GetRenderAge()) >= 59.0f;
    }

    // Overwriting a buffer the GPU still reads would stall or corrupt a draw, so ages 0 to 3 count
    // as busy and reuse starts at 4.
    bool MayBeInFlight(const DataBufferGLES& buffer)
    {
        return buffer.GetRenderAge() <= 3;
    }
}

BufferManagerGLES::BufferManagerGLES(ApiGLES& api) : m_Api(api)
{
}

BufferManagerGLES::~BufferManagerGLES()
{
    Clear();
}

// The result may be larger than asked for, and it belongs to the caller until ReleaseBuffer.
DataBufferGLES* BufferManagerGLES::AcquireBuffer(int size, DataBufferGLES::BufferUsage usage, bool clear)
{
    if (usage >= 0 && usage < DataBufferGLES::kBufferUsageCount)
    {
        FreeList& list = m_Free[usage];
        FreeList::iterator found = list.lower_bound(size);
        // lower_bound finds the smallest buffer that fits; the limit keeps a small request from
        // taking a huge one. A request for 1000 accepts 1000 to 1999. The 64-bit product cannot
        // overflow for sizes above 2^30.
        if (found != list.end() && int64_t(found->first) < 2 * int64_t(size))
        {
            DataBufferGLES* buffer = found->second;
            list.erase(found);
            // Clears the whole buffer, including the part beyond the requested size.
            if (clear)
                m_Api.ClearBufferSubData(buffer->GetBuffer(), buffer->GetTarget(), 0, buffer->GetSize());
            return buffer;
        }
    }
    return NORVO_NEW(DataBufferGLES, kMemGfxDevice)(*this, size, usage, clear);
}

void BufferManagerGLES::ReleaseBuffer(DataBufferGLES* buffer)
{
    if (buffer == nullptr)
        return;
    if (buffer->GetGeneration() != m_Generation)
    {
        // Its name died with the lost context; no list may hand it out.
        buffer->Disown();
        NORVO_DELETE(buffer, kMemGfxDevice);
        return;
    }
    if (MayBeInFlight(*buffer))
        m_Pending.push_back(buffer);
    else
        InsertIntoLive(buffer);
}

void BufferManagerGLES::InsertIntoLive(DataBufferGLES* buffer)
{
    const DataBufferGLES::BufferUsage usage = buffer->GetUsage();
    if (usage >= 0 && usage < DataBufferGLES::kBufferUsageCount)
        m_Free[usage].insert(FreeList::value_type(buffer->GetSize(), buffer));
    else
        NORVO_DELETE(buffer, kMemGfxDevice); // No list can hand it out again.
}

void BufferManagerGLES::AdvanceFrame()
{
    ++m_Frame;
    UpdateLiveSetFromPending();
    // Runs after the pending pass, so buffers freed in this frame are judged too.
    if (m_Frame % 10 == 0)
        PruneFreeBuffers();
}

void BufferManagerGLES::UpdateLiveSetFromPending()
{
    for (size_t i = 0; i < m_Pending.size();)
    {
        if (MayBeInFlight(*m_Pending[i]))
        {
            ++i;
            continue;
        }
        DataBufferGLES* buffer = m_Pending[i];
        // The last entry fills the gap and i stays put, so the moved entry is examined next. The
        // order of the list carries no meaning.
        m_Pending[i] = m_Pending.back();
        m_Pending.pop_back();
        InsertIntoLive(buffer);
    }
}

void BufferManagerGLES::PruneFreeBuffers()
{
    for (FreeList& list : m_Free)
    {
        for (FreeList::iterator it = list.begin(); it != list.end();)
        {
            if (!IsIdleTooLong(*it->second))
            {
                ++it;
                continue;
            }
            NORVO_DELETE(it->second, kMemGfxDevice);
            // erase returns the next entry; the old iterator is no longer valid.
            it = list.erase(it);
        }
    }
}

// Counts pending buffers too, unlike GetFreeCount, which covers the free lists alone.
size_t BufferManagerGLES::GetTotalFreeSize() const
{
    size_t total = 0;
    for (const DataBufferGLES* buffer : m_Pending)
        total += size_t(buffer->GetSize());
    for (const FreeList& list : m_Free)
        for (const auto& entry : list)
            total += size_t(entry.second->GetSize());
    return total;
}

size_t BufferManagerGLES::GetFreeCount() const
{
    size_t count = 0;
    for (const FreeList& list : m_Free)
        count += list.size();
    return count;
}

// With disown set, each buffer gives up its GL name before it is deleted, as in ReleaseBuffer.
void BufferManagerGLES::DeleteAll(bool disown)
{
    auto destroy = [disown](DataBufferGLES* buffer) {
        if (disown)
            buffer->Disown();
        NORVO_DELETE(buffer, kMemGfxDevice);
    };
    for (DataBufferGLES* buffer : m_Pending)
        destroy(buffer);
    m_Pending.clear();
    for (FreeList& list : m_Free)
    {
        for (auto& entry : list)
            destroy(entry.second);
        list.clear();
    }
}

void BufferManagerGLES::Clear()
{
    DeleteAll(false);
}

void BufferManagerGLES::InvalidateAll()
{
    DeleteAll(true);
    // Buffers still held by callers keep the old number, by which ReleaseBuffer recognises and
    // discards them. Clear leaves the number alone, so after it they can return to the lists.
    ++m_Generation;
}

// Returns null as long as gGL is null, so callers have to check the result.
BufferManagerGLES* GetBufferManagerGLES()
{
    if (s_BufferManager == nullptr && gGL != nullptr)
        s_BufferManager = NORVO_NEW(BufferManagerGLES, kMemGfxDevice)(*gGL);
    return s_BufferManager;
}

void ReleaseBufferManagerGLES()
{
    NORVO_DELETE(s_BufferManager, kMemGfxDevice);
    s_BufferManager = nullptr;
}

void GfxDeviceAdvanceFrameGLES()
{
    const GfxDevice* device = GetRealGfxDevice();
    if (device == nullptr)
        return;
    const GfxDeviceRenderer renderer = device->GetRenderer();
    // On another renderer this returns before a manager could be created.
    if (renderer != kGfxRendererOpenGLES20 && renderer != kGfxRendererOpenGLES3x && renderer != kGfxRendererOpenGLCore)
        return;
    if (BufferManagerGLES* manager = GetBufferManagerGLES())
        manager->AdvanceFrame();
}

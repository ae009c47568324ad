/*
 * Gathers one frame's rendering counters and times. BeginFrameStats opens collecting and notes the
 * time; the client or render end call closes it and adds the elapsed seconds. Most counters ignore
 * calls made outside that span. Totals grow until a reset, and the two copy methods move the draw
 * and client halves between records separately.
 */
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Utilities/TimeTicks.h"
#include <climits>

namespace
{
    int64_t NoRelatedMemory(uint32_t)
    {
        return 0;
    }

    const unsigned long long gStartTicks = TimeTicks::GetTicks100NanosecondsMonotonic();
}

// constinit gives the hook its default before any dynamic initializer runs, so early users find a
// callable function.
constinit HookSlot<GfxDeviceStats::RelatedMemorySizeFunc> gRelatedIDMemorySizeHook(&NoRelatedMemory);

double GetGfxStatsTimeSinceStartup()
{
    // A tick is 100 ns, so 10,000,000 ticks make 1.0 second.
    return double(TimeTicks::GetTicks100NanosecondsMonotonic() - gStartTicks) * 1e-7;
}

GfxDeviceStats::GfxDeviceStats()
{
    // The sample count 0 is treated as 1, giving 64 * 64 * (4 + 4 + 4) = 49152 screen bytes.
    SetScreenParams(64, 64, 4, 4, 4, 0);
}

int GfxDeviceStats::SetScreenParams(int width, int height, int c, int d, int e, int samples)
{
    m_ScreenWidth = width;
    m_ScreenHeight = height;
    if (c >= 0)
        m_ScreenBytesPerPixelC = c;
    if (d >= 0)
        m_ScreenBytesPerPixelD = d;
    if (e >= 0)
        m_ScreenBytesPerPixelE = e;
    if (samples >= 0)
        m_ScreenSamples = samples;
    const int64_t s = m_ScreenSamples > 0 ? m_ScreenSamples : 1;
    // Samples multiply c and e but not d. At 1920 x 1080 with 4 samples and 4 bytes each, a pixel
    // takes 4 * 8 + 4 = 36 bytes, 74,649,600 in all.
    const int64_t perPixel = s * (int64_t(m_ScreenBytesPerPixelC) + m_ScreenBytesPerPixelE) + m_ScreenBytesPerPixelD;
    // A large multisampled target passes 32 bits; the figure saturates.
    const int64_t bytes = int64_t(width) * int64_t(height) * perPixel;
    m_ScreenBytes = bytes > INT32_MAX ? INT32_MAX : bytes < 0 ? 0 : int32_t(bytes);
    const int64_t pixels = int64_t(width) * int64_t(height);
    return pixels > INT32_MAX ? INT32_MAX : int(pixels);
}

void GfxDeviceStats::AccumulateUsedTextureUsage()
{
    const RelatedMemorySizeFunc relatedSize = gRelatedIDMemorySizeHook.Get();
    // The set holds an identifier once however often it was used. Because it is emptied below, a
    // texture used again before the next call is counted again.
    m_Draw.usedTextureCount += int32_t(m_Draw.usedTextures.size());
    for (uint32_t id : m_Draw.usedTextures)
        m_Draw.usedTextureBytes += int32_t(relatedSize(id));
    m_Draw.usedTextures.clear();
}

// Screen sizes, render texture bytes, the start time and the collecting flag survive the reset.
void GfxDeviceStats::ResetFrame()
{
    m_State.Reset();
    m_Draw.Reset();
    m_Client.Reset();
    m_ClientFrameTime = 0.0f;
    m_RenderFrameTime = 0.0f;
    for (int64_t& value : m_PerFrameValues)
        value = 0;
}

void GfxDeviceStats::ResetClientStats()
{
    m_Client.Reset();
    m_ClientFrameTime = 0.0f;
}

void GfxDeviceStats::AddUsedTexture(TextureID id)
{
    if (m_IsCollecting)
        m_Draw.usedTextures.insert(id.m_ID);
}

void GfxDeviceStats::BeginFrameStats()
{
    m_IsCollecting = true;
    m_StartTime = GetGfxStatsTimeSinceStartup();
}

void GfxDeviceStats::EndClientFrameStats()
{
    m_IsCollecting = false;
    // Added rather than assigned, so several begin and end pairs in a frame sum up. Both end
    // methods measure from the same m_StartTime.
    m_ClientFrameTime += float(GetGfxStatsTimeSinceStartup() - m_StartTime);
}

void GfxDeviceStats::EndRenderFrameStats()
{
    m_IsCollecting = false;
    m_RenderFrameTime += float(GetGfxStatsTimeSinceStartup() - m_StartTime);
}

// Leaves the client counters, client time and screen values of this record alone; CopyClientStats
// brings over the first two.
void GfxDeviceStats::CopyAllDrawStats(const GfxDeviceStats& source)
{
    if (&source == this)
        return;
    m_Draw = source.m_Draw;
    m_State = source.m_State;
    m_RenderFrameTime = source.m_RenderFrameTime;
    for (int i = 0; i < kPerFrameValueCount; ++i)
        m_PerFrameValues[i] = source.m_PerFrameValues[i];
}

void GfxDeviceStats::CopyClientStats(const GfxDeviceStats& source)
{
    m_Client = source.m_Client;
    m_ClientFrameTime = source.m_ClientFrameTime;
}

void GfxDeviceStats::AddDrawCall(uint32_t primitives, uint32_t vertices)
{
    if (!m_IsCollecting)
        return;
    ++m_Draw.calls;
    m_Draw.tris += primitives;
    m_Draw.trisSent += primitives;
    m_Draw.verts += vertices;
}

void GfxDeviceStats::AddBatchingStats(uint32_t triangles, uint32_t vertices, uint32_t meshes)
{
    if (!m_IsCollecting)
        return;
    // One batch however many meshes it joins: 5 meshes add 1 here and 5 to dynamicBatchedCalls.
    // The plain draw counters are not touched.
    ++m_Draw.dynamicBatches;
    m_Draw.dynamicBatchedCalls += meshes;
    m_Draw.dynamicBatchedTris += triangles;
    m_Draw.dynamicBatchedVerts += vertices;
}

void GfxDeviceStats::AddStaticBatchStats(uint32_t triangles, uint32_t vertices, uint32_t meshes)
{
    if (!m_IsCollecting)
        return;
    ++m_Draw.staticBatches;
    m_Draw.staticBatchedCalls += meshes;
    m_Draw.staticBatchedTris += triangles;
    m_Draw.staticBatchedVerts += vertices;
}

void GfxDeviceStats::AddUpload(GfxBufferTarget target, uint32_t bytes)
{
    if (!m_IsCollecting)
        return;
    // Every target other than the index one counts as a vertex buffer upload.
    if (target == kGfxBufferTargetIndex)
    {
        ++m_State.ibUploads;
        m_State.ibUploadBytes += bytes;
    }
    else
    {
        ++m_State.vboUploads;
        m_State.vboUploadBytes += bytes;
    }
}

#pragma once
// What the device was asked to do in one frame. Every device holds the
// current record and a saved one; the profiler reads the current one.
#include "Runtime/Core/Hook.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include <cstdint>
#include <set>

class GfxDeviceStats
{
public:
    struct StateStats
    {
        uint32_t renderTexture = 0;
        uint32_t vboUploads = 0;
        uint32_t vboUploadBytes = 0;
        uint32_t ibUploads = 0;
        uint32_t ibUploadBytes = 0;

        void Reset() { *this = StateStats(); }
    };

    struct DrawStats
    {
        uint32_t batches = 0;
        uint32_t calls = 0;
        uint32_t tris = 0;
        uint32_t trisSent = 0;
        uint32_t verts = 0;
        uint32_t dynamicBatches = 0;
        uint32_t dynamicBatchedCalls = 0;
        uint32_t dynamicBatchedTris = 0;
        uint32_t dynamicBatchedVerts = 0;
        uint32_t staticBatches = 0;
        uint32_t staticBatchedCalls = 0;
        uint32_t staticBatchedTris = 0;
        uint32_t staticBatchedVerts = 0;
        uint32_t setPassCalls = 0;
        int64_t otherTicks = 0;
        int64_t dynamicBatchingTicks = 0;
        int32_t usedTextureCount = 0;
        int32_t usedTextureBytes = 0;
        std::set<uint32_t> usedTextures;

        void Reset() { *this = DrawStats(); }
    };

    struct ClientStats
    {
        int32_t shadowCasters = 0;
        int32_t reserved0 = 0;
        int32_t reserved1 = 0;
        int64_t clearTicks = 0;

        void Reset() { *this = ClientStats(); }
    };

    enum { kPerFrameValueCount = 8 };

    GfxDeviceStats();
    virtual ~GfxDeviceStats() = default;

    // Stores the sizes (a negative c, d, e or sample count keeps the old
    // value) and returns width x height. The screen bytes are computed in 64
    // bits and clamped to INT32_MAX.
    virtual int SetScreenParams(int width, int height, int c, int d, int e, int samples);
    // Adds the used textures' count and related memory, then empties the set.
    virtual void AccumulateUsedTextureUsage();

    void ResetFrame();
    void ResetClientStats();
    void AddUsedTexture(TextureID id);
    void BeginFrameStats();
    void EndClientFrameStats();
    // Time of the client frame that was no work of its own (waits).
    void SubtractClientFrameTime(float seconds) { m_ClientFrameTime -= seconds; }
    void EndRenderFrameStats();
    void CopyAllDrawStats(const GfxDeviceStats& source);
    void CopyClientStats(const GfxDeviceStats& source);

    // Counting a draw while collecting: one batch per call, then per range
    // its draw call, primitives and vertices.
    void AddBatch() { if (m_IsCollecting) ++m_Draw.batches; }
    void AddDrawCall(uint32_t primitives, uint32_t vertices);
    void AddBatchingStats(uint32_t triangles, uint32_t vertices, uint32_t meshes);
    void AddStaticBatchStats(uint32_t triangles, uint32_t vertices, uint32_t meshes);
    void AddSetPassStat() { ++m_Draw.setPassCalls; }
    void AddDynamicBatchingTicks(int64_t ticks) { if (m_IsCollecting) m_Draw.dynamicBatchingTicks += ticks; }
    // A camera's framebuffer clear adds its duration while collecting.
    void AddClearTicks(int64_t ticks)
    {
        if (m_IsCollecting)
            m_Client.clearTicks += ticks;
    }
    void AddRenderTargetChange() { if (m_IsCollecting) ++m_State.renderTexture; }
    void AddUpload(GfxBufferTarget target, uint32_t bytes);

    bool IsCollecting() const { return m_IsCollecting; }
    const StateStats& GetStateStats() const { return m_State; }
    const DrawStats& GetDrawStats() const { return m_Draw; }
    const ClientStats& GetClientStats() const { return m_Client; }
    ClientStats& GetWritableClientStats() { return m_Client; }
    int GetScreenWidth() const { return m_ScreenWidth; }
    int GetScreenHeight() const { return m_ScreenHeight; }
    int GetScreenSamples() const { return m_ScreenSamples; }
    int GetScreenBytes() const { return m_ScreenBytes; }
    int64_t GetRenderTextureBytes() const { return m_RenderTextureBytes; }
    void ChangeRenderTextureBytes(int64_t delta) { m_RenderTextureBytes += delta; }
    int64_t GetPerFrameValue(int index) const { return m_PerFrameValues[index]; }
    void SetPerFrameValue(int index, int64_t value) { m_PerFrameValues[index] = value; }
    float GetClientFrameTime() const { return m_ClientFrameTime; }
    float GetRenderFrameTime() const { return m_RenderFrameTime; }
    // The render thread takes out the time it slept waiting for commands.
    void SubtractRenderFrameTime(float seconds) { m_RenderFrameTime -= seconds; }

    // The memory profiler's bytes related to an identifier
    // (gRelatedIDMemorySizeHook).
    typedef int64_t (*RelatedMemorySizeFunc)(uint32_t id);

private:
    StateStats m_State;
    DrawStats m_Draw;
    ClientStats m_Client;
    int32_t m_ScreenWidth = 0;
    int32_t m_ScreenHeight = 0;
    int32_t m_ScreenBytesPerPixelC = 0;
    int32_t m_ScreenBytesPerPixelD = 0;
    int32_t m_ScreenBytesPerPixelE = 0;
    int32_t m_ScreenSamples = 0;
    int32_t m_ScreenBytes = 0;
    int64_t m_RenderTextureBytes = 0;
    int64_t m_PerFrameValues[kPerFrameValueCount] = {};
    double m_StartTime = 0.0;
    float m_ClientFrameTime = 0.0f;
    float m_RenderFrameTime = 0.0f;
    bool m_IsCollecting = false;
};

// 0 for every identifier until the profiler installs its sizes.
extern HookSlot<GfxDeviceStats::RelatedMemorySizeFunc> gRelatedIDMemorySizeHook;

// Seconds of the monotonic clock since the process started.
double GetGfxStatsTimeSinceStartup();

#pragma once
// The process-wide pool of the core device's GL buffers. Released buffers
// stay out of reach while the GPU may still read them (drawn within the last
// four frames), are handed out again by usage and size, and are deleted once
// they sat idle too long (larger ones sooner).
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class ApiGLES;

class BufferManagerGLES
{
public:
    explicit BufferManagerGLES(ApiGLES& api);
    ~BufferManagerGLES();
    BufferManagerGLES(const BufferManagerGLES&) = delete;
    BufferManagerGLES& operator=(const BufferManagerGLES&) = delete;

    // The smallest free buffer of the usage that holds size bytes and is
    // below twice that, else a new one.
    DataBufferGLES* AcquireBuffer(int size, DataBufferGLES::BufferUsage usage, bool clear);
    void ReleaseBuffer(DataBufferGLES* buffer);
    void InsertIntoLive(DataBufferGLES* buffer);

    void AdvanceFrame();
    void UpdateLiveSetFromPending();
    void PruneFreeBuffers();

    size_t GetTotalFreeSize() const;
    void Clear();
    // After the GL objects were lost: frees every pooled record without
    // deleting GL names, and starts a new generation: a buffer of an older
    // one that its holder releases later is freed, never pooled.
    void InvalidateAll();
    uint32_t GetGeneration() const { return m_Generation; }

    uint32_t GetFrame() const { return m_Frame; }
    // The frame itself, for buffers that note their draws without a call.
    const uint32_t& GetFrameCounter() const { return m_Frame; }
    ApiGLES& GetApi() const { return m_Api; }
    size_t GetPendingCount() const { return m_Pending.size(); }
    size_t GetFreeCount() const;

private:
    typedef std::multimap<int, DataBufferGLES*> FreeList;

    // Tear-down shared by Clear and InvalidateAll.
    void DeleteAll(bool disown);

    ApiGLES& m_Api;
    uint32_t m_Frame = 0;
    uint32_t m_Generation = 0;
    std::vector<DataBufferGLES*> m_Pending;
    FreeList m_Free[DataBufferGLES::kBufferUsageCount];
};

// Made on first call over gGL.
BufferManagerGLES* GetBufferManagerGLES();
void ReleaseBufferManagerGLES();
// Once per presented frame: advances the pool when the real device is one of
// the core renderers.
void GfxDeviceAdvanceFrameGLES();

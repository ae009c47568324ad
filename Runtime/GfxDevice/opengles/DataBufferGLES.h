#pragma once
// One GL buffer object of the core device with its size, usage and the
// frames of its last recreation, update and draw use. The frames are those
// of its BufferManagerGLES, which decides when a released buffer may be
// written again.
#include "Runtime/GfxDevice/opengles/ApiTypesGLES.h"
#include "Runtime/GfxDevice/opengles/GLHeadersGLES.h"
#include <cstdint>

class ApiGLES;
class BufferManagerGLES;

class DataBufferGLES
{
public:
    enum BufferUsage
    {
        kStaticVertex = 0,
        kDynamicVertex = 1,
        kStreamVertex = 2,
        kStaticCopyVertex = 3,
        kStaticIndex = 4,
        kDynamicIndex = 5,
        kStreamIndex = 6,
        kStaticGeneral = 7,
        kComputeConstants = 8,
        kComputeData = 9,
        kComputeCounters = 10,
        kBufferUsageCount = 11,
    };

    // When clear, storage is made at once and zero-filled.
    DataBufferGLES(BufferManagerGLES& manager, int size, BufferUsage usage, bool clear);
    ~DataBufferGLES();
    DataBufferGLES(const DataBufferGLES&) = delete;
    DataBufferGLES& operator=(const DataBufferGLES&) = delete;

    void RecreateWithData(int size, const void* data);
    void RecreateStorage(int size) { RecreateWithData(size, nullptr); }
    // Recreates only when there is no storage yet or size is larger.
    void EnsureStorage(int size);
    // The bookkeeping of a recreation, for storage specified by other means.
    void RecordRecreate(int size);

    void Upload(int offset, int size, const void* data);
    void* Map(int offset, int size, GLbitfield access);
    void FlushMappedRange(int offset, int size);
    void Unmap();
    void CopySubData(const DataBufferGLES* source, int sourceOffset, int destOffset, int size);

    void RecordUpdate();
    // Every draw notes its buffers: kept inline.
    void RecordRender() { m_RenderFrame = m_ManagerFrame; }
    uint32_t GetRenderAge() const;
    uint32_t GetUpdateAge() const;
    uint32_t GetRecreateAge() const;

    // Forgets the GL name: the destructor then deletes no GL object.
    void Disown() { m_Buffer = 0; }
    // Back to the pool.
    void Release();

    GLuint GetBuffer() const { return m_Buffer; }
    int GetSize() const { return m_Size; }
    BufferUsage GetUsage() const { return m_Usage; }
    GLenum GetGLUsage() const { return m_GLUsage; }
    bool HasStorage() const { return m_StorageAllocated; }
    gl::BufferTarget GetTarget() const;
    BufferManagerGLES& GetManager() const { return m_Manager; }
    // The pool's generation when the buffer was made (BufferManagerGLES).
    uint32_t GetGeneration() const { return m_Generation; }

    static GLenum mapBufferUsageToGLUsage(BufferUsage usage);

private:
    ApiGLES& Api() const;
    void UnregisterAllocation();

    BufferManagerGLES& m_Manager;
    const uint32_t& m_ManagerFrame;
    GLuint m_Buffer = 0;
    int m_Size;
    BufferUsage m_Usage;
    GLenum m_GLUsage;
    bool m_StorageAllocated = false;
    bool m_MappedReadOnly = false;
    uint32_t m_RecreateFrame = 0;
    uint32_t m_UpdateFrame = 0;
    uint32_t m_RenderFrame = 0;
    // The tracker key of the storage, kept apart from the name so that a
    // disowned buffer can still leave the statistics.
    uint32_t m_TrackedKey = 0;
    uint32_t m_Generation;
};

// The binding target every GL call on a buffer of usage goes through;
// 0xDEADDEAD for an invalid usage.
gl::BufferTarget translateToBufferTarget(DataBufferGLES::BufferUsage usage);

// Writing into the buffer now could wait for draws still in flight.
bool BufferUpdateCausesStallGLES(const DataBufferGLES* buffer);

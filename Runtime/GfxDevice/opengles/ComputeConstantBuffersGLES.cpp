/*
 * Keeps the constant buffers of compute kernels in pool buffers held by an array of handles that
 * the caller owns. Creation fills the array, an update before a dispatch uploads dirty ranges and
 * binds the buffers, and destruction returns them to the pool. An update may replace a handle, so
 * callers must not keep copies.
 */
#include "Runtime/GfxDevice/opengles/ComputeConstantBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <climits>

namespace gles
{
    void CreateComputeConstantBuffers(BufferManagerGLES& pool, uint32_t count, const uint32_t* sizes,
                                      ConstantBufferHandle* out)
    {
        const bool supported = GetGraphicsCaps().supportsComputeShaders;
        for (uint32_t i = 0; i < count; ++i)
        {
            // An entry that gets no buffer ends up invalid, which the other two functions skip.
            // Old handles are overwritten without a release, so out must not hold live buffers.
            out[i].Reset();
            if (supported && sizes[i] <= uint32_t(INT_MAX))
                out[i] = ConstantBufferHandle(pool.AcquireBuffer(int(sizes[i]), DataBufferGLES::kComputeConstants, false));
        }
    }

    void DestroyComputeConstantBuffers(BufferManagerGLES& pool, uint32_t count, ConstantBufferHandle* buffers)
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            if (!buffers[i].IsValid())
                continue;
            pool.ReleaseBuffer(static_cast<DataBufferGLES*>(buffers[i].object));
            buffers[i].Reset();
        }
    }

    void UpdateComputeConstantBuffers(ApiGLES& api, BufferManagerGLES& pool, uint32_t count,
                                      ConstantBufferHandle* buffers, uint32_t dirtyMask, size_t dataSize,
                                      const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                                      const int* bindPoints)
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            if (bindPoints[i] < 0 || !buffers[i].IsValid())
                continue;
            DataBufferGLES* buffer = static_cast<DataBufferGLES*>(buffers[i].object);
            // The modulo keeps the shift below 32; buffer 33 shares bit 1 with buffer 1.
            if (dirtyMask & (1u << (i % 32)))
            {
                // The sum is made in 64 bits, as offset 0xFFFFFFF0 plus 32 would wrap to 16 in 32
                // bits and pass.
                if (uint64_t(offsets[i]) + sizes[i] > dataSize || sizes[i] > uint32_t(INT_MAX))
                {
                    ErrorString(Format("Compute constant buffer %u of %u bytes at %u lies outside its data", i,
                                       sizes[i], offsets[i]));
                    continue;
                }
                // A buffer that earlier work may still read is swapped instead of waited for.
                // Nothing is copied over, because the upload below rewrites its full size.
                if (BufferUpdateCausesStallGLES(buffer))
                {
                    pool.ReleaseBuffer(buffer);
                    buffer = pool.AcquireBuffer(int(sizes[i]), DataBufferGLES::kComputeConstants, false);
                    buffers[i] = ConstantBufferHandle(buffer);
                }
                buffer->Upload(0, int(sizes[i]), data + offsets[i]);
            }
            api.BindUniformBuffer(unsigned(bindPoints[i]), buffer->GetBuffer());
            // Marks the buffer as in use, so the next dirty update takes a fresh one.
            buffer->RecordRender();
        }
    }
}

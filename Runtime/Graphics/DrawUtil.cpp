/*
 * Helpers for drawing without vertex buffers, for clamping submesh indices and for packing vertex
 * colours. Both draw functions check the device's capabilities first, and a refused draw logs an
 * error and touches neither the device nor the statistics. An accepted draw is issued, counted if
 * statistics are being collected, and followed by a GPU time sample.
 */
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cstring>

namespace
{
    ProfilerInformation gDrawProcedural("Graphics.DrawProcedural", kGroupRender);

    uint8_t ColorByte(float value)
    {
        // Written so that NaN, whose conversion to an integer is undefined, gives 0.
        if (!(value > 0.0f))
            return 0;
        // Rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
        return value > 1.0f ? 255 : uint8_t(value * 255.0f + 0.5f);
    }
}

namespace DrawUtil
{
    uint32_t ClampSubMeshIndex(int subMeshIndex, uint32_t subMeshCount)
    {
        if (subMeshCount == 0)
            return 0;
        // A negative index becomes a huge unsigned number and so selects the last submesh: -1 of 3
        // gives 2.
        return std::min(uint32_t(subMeshIndex), subMeshCount - 1);
    }

    void DrawProcedural(GfxPrimitiveType primitive, int vertexCount, int instanceCount)
    {
        // Counts below 2 need no instancing support and pass.
        if (instanceCount >= 2 && !GetGraphicsCaps().supportsInstancing)
        {
            ErrorString("Can't do instanced Graphics.DrawProcedural");
            return;
        }
        PROFILER_AUTO(gDrawProcedural);
        GfxDevice& device = *GetGfxDevice();
        device.DrawNullGeometry(primitive, vertexCount, instanceCount);
        GfxDeviceStats& stats = device.GetFrameStats();
        if (stats.IsCollecting())
        {
            stats.AddBatch();
            // Multiplied in 64 bits, then capped: 100000 x 100000 would overflow 32 bits. Negative
            // counts add nothing.
            const uint64_t total = uint64_t(std::max(vertexCount, 0)) * uint64_t(std::max(instanceCount, 0));
            const uint32_t vertices = total > UINT32_MAX ? UINT32_MAX : uint32_t(total);
            stats.AddDrawCall(vertices, vertices);
        }
        gpu_time_sample();
    }

    void DrawProceduralIndirect(GfxPrimitiveType primitive, ComputeBufferID argsBuffer, uint32_t argsOffset)
    {
        const GraphicsCaps& caps = GetGraphicsCaps();
        if (!caps.supportsInstancing || !caps.supportsComputeShaders)
        {
            ErrorString("Can't do indirect Graphics.DrawProcedural");
            return;
        }
        if (!argsBuffer.IsValid())
        {
            ErrorString("Graphics.DrawProcedural with invalid buffer");
            return;
        }
        PROFILER_AUTO(gDrawProcedural);
        GfxDevice& device = *GetGfxDevice();
        device.DrawNullGeometryIndirect(primitive, argsBuffer, argsOffset);
        GfxDeviceStats& stats = device.GetFrameStats();
        if (stats.IsCollecting())
        {
            stats.AddBatch();
            // The real counts sit in the argument buffer, so 1 is recorded in their place.
            stats.AddDrawCall(1, 1);
        }
        gpu_time_sample();
    }

    uint32_t PackVertexColor(const ColorRGBAf& color, bool bgra)
    {
        const uint8_t r = ColorByte(color.r), g = ColorByte(color.g), b = ColorByte(color.b), a = ColorByte(color.a);
        const uint8_t bytes[4] = {bgra ? b : r, g, bgra ? r : b, a};
        uint32_t packed;
        // Copying bytes fixes their order in memory on any platform; opaque red with bgra is 0, 0,
        // 255, 255.
        memcpy(&packed, bytes, sizeof(packed));
        return packed;
    }
}

/*
 * Checks the null device through its public calls and getters: what it stores, what it counts and
 * what it refuses to do. Each test builds its own device or caps record, so the tests share no
 * state and can run in any order. Buffers and timer queries that a test creates go back through
 * the same device before it leaves scope. State objects are not handed back, because the device's
 * tables hold them.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxTimerQuery.h"
#include "Runtime/Graphics/Mesh/DynamicVBO.h"
#include "Runtime/Shaders/GraphicsCaps.h"

SUITE(GfxDeviceNullTests)
{
    TEST(IsRendererFour_PresentsAfterDraw_AndFailsReadbacks)
    {
        GfxDeviceNull device;
        CHECK_EQUAL(kGfxRendererNull, device.GetRenderer());
        CHECK_EQUAL(std::string("Null"), GetGfxDeviceTypeName(device.GetRenderer()));
        CHECK_EQUAL(GfxDevice::kPresentAfterDraw, device.GetPresentMode());
        CHECK(device.IsValidState());
        // Sixteen bytes hold 2 x 2 pixels at four bytes each, so the capture is given a real
        // destination and still has to report failure.
        uint8_t pixels[16] = {};
        CHECK(!device.CaptureScreenshot(0, 0, 2, 2, pixels));
        device.BeginFrame();
        CHECK(device.IsInsideFrame());
        device.EndFrame();
        CHECK(!device.IsInsideFrame());
    }

    TEST(States_ComeFromTables)
    {
        GfxDeviceNull device;
        GfxBlendState opaque;
        GfxBlendState additive;
        additive.dstBlend = 1;
        const DeviceBlendState* first = device.CreateBlendState(opaque);
        // A fresh description equals the opaque one byte for byte, so the lookup has to return the
        // same pointer. Callers may therefore compare states by address.
        CHECK_EQUAL(first, device.CreateBlendState(GfxBlendState()));
        CHECK(first != device.CreateBlendState(additive));
        GfxRasterState raster;
        raster.depthBias = 2;
        const DeviceRasterState* rasterState = device.CreateRasterState(raster);
        CHECK_EQUAL(2, rasterState->sourceState.depthBias);
        CHECK_EQUAL(rasterState, device.CreateRasterState(raster));
        const DeviceStencilState* stencil = device.CreateStencilState(GfxStencilState());
        // The reference value is passed beside the state and is no part of its description, so one
        // stencil state can serve many references.
        device.SetStencilState(stencil, 3);
        CHECK_EQUAL(stencil, device.GetCurrentStencilState());
        CHECK_EQUAL(3, device.GetCurrentStencilRef());
        const DeviceDepthState* depth = device.CreateDepthState(GfxDepthState());
        CHECK_EQUAL(depth, device.CreateDepthState(GfxDepthState()));
    }

    TEST(Matrices_ViewportAndScissor_AreStored)
    {
        GfxDeviceNull device;
        Matrix4x4f world = Matrix4x4f::identity;
        world.Get(0, 3) = 2.0f;
        Matrix4x4f view = Matrix4x4f::identity;
        view.Get(0, 0) = 3.0f;
        device.SetWorldMatrix(world);
        device.SetViewMatrix(view);
        // View x world: the world translation is scaled by the view.
        CHECK_EQUAL(6.0f, device.GetWorldViewMatrix().Get(0, 3));
        Matrix4x4f projection = Matrix4x4f::identity;
        projection.Get(1, 1) = 2.0f;
        // The flip is turned on before the projection is set. It shows only in the device's
        // matrix, where 2 becomes -2, while the caller's matrix reads back unchanged.
        device.SetInvertProjectionMatrix(true);
        device.SetProjectionMatrix(projection);
        CHECK_EQUAL(2.0f, device.GetProjectionMatrix().Get(1, 1));
        CHECK_EQUAL(-2.0f, device.GetDeviceProjectionMatrix().Get(1, 1));

        device.SetViewport(RectT<int>(1, 2, 30, 40));
        CHECK_EQUAL(30, device.GetViewport().width);
        CHECK(!device.IsScissorEnabled());
        // Setting a rectangle also switches the scissor on; there is no separate enabling call.
        device.SetScissorRect(RectT<int>(5, 6, 7, 8));
        CHECK(device.IsScissorEnabled());
        CHECK_EQUAL(8, device.GetScissorRect().height);
        device.DisableScissor();
        CHECK(!device.IsScissorEnabled());
    }

    TEST(Buffers_LiveOnTheHeap_AndRefuseWritesOutsideThem)
    {
        GfxDeviceNull device;
        GfxBuffer* vertices = device.CreateVertexBuffer();
        GfxBuffer* indices = device.CreateIndexBuffer();
        CHECK_EQUAL(kGfxBufferTargetVertex, vertices->GetTarget());
        CHECK_EQUAL(kGfxBufferTargetIndex, indices->GetTarget());
        CHECK_EQUAL(2u, device.GetLiveBufferCount());
        const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        // The upload counters are compared with exact values, so frame statistics begin right
        // before the one upload they should hold.
        device.BeginFrameStats();
        device.UpdateBuffer(vertices, kGfxBufferModeDynamic, kGfxBufferLabelInternal, sizeof(data), data, 0);
        CHECK_EQUAL(8u, vertices->GetBufferSize());
        CHECK_EQUAL(kGfxBufferModeDynamic, vertices->GetMode());
        CHECK_EQUAL(1u, device.GetFrameStats().GetStateStats().vboUploads);
        CHECK_EQUAL(8u, device.GetFrameStats().GetStateStats().vboUploadBytes);
        // Offset 4 plus 4 bytes ends exactly at the size of 8, which is still allowed. The pointer
        // shows the present contents, so the first byte is data[4], which is 5.
        uint8_t* write = static_cast<uint8_t*>(device.BeginBufferWrite(vertices, 4, 4));
        CHECK(write != nullptr);
        if (write != nullptr)
            CHECK_EQUAL(5, write[0]);
        device.EndBufferWrite(vertices, 4);
        // 6 + 4 = 10 runs past the 8 bytes, so no pointer is given.
        CHECK(device.BeginBufferWrite(vertices, 6, 4) == nullptr);
        // The largest offset plus 2 wraps round to 1, which would pass a plain comparison of the
        // end with the size. The range check has to hold without relying on that sum.
        CHECK(device.BeginBufferWrite(vertices, size_t(-1), 2) == nullptr);
        device.DeleteBuffer(vertices);
        device.DeleteBuffer(indices);
        CHECK_EQUAL(0u, device.GetLiveBufferCount());
    }

    TEST(DrawBuffers_CountsBatchesAndRanges)
    {
        GfxDeviceNull device;
        GfxBuffer* indices = device.CreateIndexBuffer();
        DrawBuffersRange ranges[2];
        // Eight quad indices make two quads, or four triangles.
        ranges[0].topology = kPrimitiveQuads;
        ranges[0].indexCount = 8;
        ranges[0].vertexCount = 8;
        // A strip gives one triangle for each index after the first two, so five indices make
        // three.
        ranges[1].topology = kPrimitiveTriangleStrip;
        ranges[1].indexCount = 5;
        ranges[1].vertexCount = 5;
        device.BeginFrameStats();
        // Both ranges go in with one call, so they count as one batch but two draw calls, with 8 +
        // 5 = 13 vertices.
        device.DrawBuffers(indices, nullptr, 0, ranges, 2, nullptr, ChannelAssigns());
        const GfxDeviceStats::DrawStats& draw = device.GetFrameStats().GetDrawStats();
        CHECK_EQUAL(1u, draw.batches);
        CHECK_EQUAL(2u, draw.calls);
        CHECK_EQUAL(4u + 3u, draw.tris);
        CHECK_EQUAL(13u, draw.verts);
        device.DeleteBuffer(indices);
    }

    TEST(TimersNeverAnswer_AndTheDynamicBufferPacksIntoHeapBuffers)
    {
        GfxDeviceNull device;
        GfxTimerQuery* query = device.CreateTimerQuery();
        query->Measure();
        // All bits set means no result. Even a caller that asks to wait gets it at once, so code
        // reading timers must handle this value.
        CHECK_EQUAL(~uint64_t(0), query->GetElapsed(GfxTimerQuery::kWaitForResult));
        device.DeleteTimerQuery(query);

        DynamicVBO& vbo = device.GetDynamicVBO();
        CHECK_EQUAL(&vbo, &device.GetDynamicVBO());
        DynamicVBOChunkHandle handle = vbo.AllocateHandle();
        CHECK(vbo.GetChunk(12, 3, 3, kPrimitiveTriangles, &handle));
        CHECK(handle.vbPtr != nullptr && handle.ibPtr != nullptr);
        vbo.ReleaseChunk(handle, 3, 3);
        // The chunk needs a vertex and an index buffer. The test asks for at least two, so the
        // packer may create more.
        CHECK(device.GetLiveBufferCount() >= 2);
        // Moving on to the next frame ends the life of the chunk, so a handle must not be kept
        // across the swap.
        device.SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
        CHECK(!vbo.IsHandleValid(handle));
    }

    TEST(ShadersThreadable_MarkTheActiveStages)
    {
        GfxDeviceNull device;
        GpuProgram* programs[kShaderTypeCount] = {};
        // The device's address only serves as a pointer that is not null. No program lies behind
        // it, so marking the stages must not dereference it.
        programs[kShaderVertex] = reinterpret_cast<GpuProgram*>(&device);
        device.SetShadersThreadable(programs, nullptr, nullptr);
        CHECK(device.IsShaderActive(kShaderVertex));
        CHECK(!device.IsShaderActive(kShaderFragment));
        CHECK(!device.IsShaderActive(ShaderType(9)));
    }

    TEST(FillCaps_OneTargetAndSixteenThousandTexels)
    {
        GraphicsCaps caps;
        // Set beforehand so that the last check proves FillCaps clears the feature instead of
        // leaving a default alone.
        caps.supportsComputeShaders = true;
        GfxDeviceNull::FillCaps(caps);
        CHECK_EQUAL(16384, caps.maxTextureSize);
        CHECK_EQUAL(16384, caps.maxRenderTextureSize);
        CHECK_EQUAL(1, caps.supportedRenderTargetCount);
        CHECK(!caps.supportsComputeShaders);
    }
}

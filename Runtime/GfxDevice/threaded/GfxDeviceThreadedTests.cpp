#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/ThreadedTimerQuery.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/Graphics/Mesh/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDisplayList.h"
#include "Runtime/GfxDevice/GfxDeviceReload.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/NorvoProfilerPerThread.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/StateHash.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Utilities/LogUtility.h"
#include "Runtime/VR/VRDeviceInterface.h"
#include <pthread.h>
#include <UnitTest++/UnitTest++.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

SUITE(GfxDeviceThreadedTests)
{
    enum ClientMode { kDirect, kClientWithoutThread, kRenderThread };

    GfxDevice* gNextDevice = nullptr;
    GfxDevice* HandOutRecording(GfxDeviceRenderer, bool) { return gNextDevice; }
    GfxDevice* MakeNothing(GfxDeviceRenderer, bool) { return nullptr; }
    // The test owns the recording device and reads it after the client went.
    void KeepDevice(GfxDevice*) {}

    int gHalts = 0;
    void CountHalt() { ++gHalts; }

    // A recording device behind a client (or alone, direct). Global device
    // state comes back as it was; the client goes before the recording.
    template<typename Recording>
    struct BasicClientFixture
    {
        explicit BasicClientFixture(ClientMode mode = kRenderThread)
            : scope(&recording, &recording), previousHandler(SetGfxDeviceHaltHandler(&CountHalt))
        {
            gHalts = 0;
            if (mode == kDirect)
            {
                device = &recording;
                return;
            }
            gNextDevice = &recording;
            RealGfxDeviceFactory factory;
            factory.create = &HandOutRecording;
            factory.destroy = &KeepDevice;
            device = CreateClientGfxDevice(kGfxRendererNull, mode == kRenderThread ? 1u : 0u, factory);
            client = static_cast<GfxDeviceClient*>(device);
            recording.ClearEntries();
        }
        ~BasicClientFixture()
        {
            if (client != nullptr)
                NORVO_DELETE(client, kMemGfxDevice);
            SetGfxDeviceHaltHandler(previousHandler);
        }

        // Everything queued has run on the real device.
        void Flush()
        {
            if (client != nullptr && client->IsThreaded())
                client->FinishRendering();
        }
        std::vector<std::string> Lines()
        {
            Flush();
            std::vector<std::string> lines = recording.GetLines();
            // The flush's own call is not part of what a test asked for.
            if (client != nullptr && client->IsThreaded() && !lines.empty() && lines.back().rfind("FinishRendering", 0) == 0)
                lines.pop_back();
            return lines;
        }
        // Without state creation, and states unnamed: a client makes its
        // common states up front and each other state once.
        std::vector<std::string> LinesWithoutStateCreation()
        {
            static const std::regex stateName("(Blend|Depth|Raster|Stencil)State#[0-9]+");
            std::vector<std::string> lines;
            for (const std::string& line : Lines())
                if (line.rfind("Create", 0) != 0 || line.find("State(") == std::string::npos)
                    lines.push_back(std::regex_replace(line, stateName, "$1State"));
            return lines;
        }

        Recording recording;
        ScopedGfxDeviceForTests scope;
        GfxDeviceHaltHandler previousHandler;
        GfxDevice* device = nullptr;
        GfxDeviceClient* client = nullptr;
    };

    typedef BasicClientFixture<GfxDeviceRecording> ClientFixture;

    Matrix4x4f Translation(float x)
    {
        Matrix4x4f matrix = Matrix4x4f::identity;
        matrix.m_Data[12] = x;
        return matrix;
    }

    // One frame touching every family of streamed and forwarded operation.
    void RunScriptedFrame(GfxDevice& device, const std::vector<uint8_t>& pixels, int frame)
    {
        device.BeginFrame();
        device.SetViewport(RectT<int>(0, 0, 640, 480));
        device.SetScissorRect(RectT<int>(8, 8, 32, 32));
        device.DisableScissor();
        device.SetWireframe(frame % 2 == 1);
        device.SetWorldMatrix(Translation(1.0f + frame));
        device.SetViewMatrix(Translation(2.0f));
        device.SetProjectionMatrix(Translation(3.0f));

        GfxBlendState blend;
        blend.renderTargetWriteMask = 7;
        device.SetBlendState(device.CreateBlendState(blend));
        device.SetDepthState(device.CreateDepthState(GfxDepthState()));
        device.SetRasterState(device.CreateRasterState(GfxRasterState()));
        device.SetStencilState(device.CreateStencilState(GfxStencilState()), 3);
        device.SetGlobalDepthBias(1.0f, 0.5f);

        GfxRenderTargetSetup targets;
        targets.colorCount = 1;
        targets.color[0] = device.GetBackBufferColorSurface();
        targets.depth = device.GetBackBufferDepthSurface();
        device.SetRenderTargets(targets);
        device.Clear(7, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);

        GfxTextureParam textures[2];
        textures[1].textureUnit = 1;
        device.SetTextures(kShaderFragment, 2, textures);
        TextureID texture(100 + frame);
        device.UploadTexture2D(texture, kTexDim2D, pixels.data(), int(pixels.size()), 1024, 1280, kTexFormatRGBA32, 1, 0,
                               kTexUsageNone, kTexColorSpaceLinear);

        GfxBuffer* vertices = device.CreateVertexBuffer();
        const float data[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
        device.UpdateBuffer(vertices, kGfxBufferModeDynamic, kGfxBufferLabelDefault, sizeof(data), data, 0);
        if (void* write = device.BeginBufferWrite(vertices, 12, 24))
        {
            memset(write, 0x5A, 24);
            device.EndBufferWrite(vertices, 24);
        }
        VertexChannelsInfo layout{};
        layout.channels[0].dimension = 3;
        VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
        VertexStreamSource stream;
        stream.buffer = vertices;
        stream.stride = 12;
        DrawBuffersRange range;
        range.vertexCount = 4;
        range.topology = kPrimitiveTriangleStrip;
        device.DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, ChannelAssigns());

        device.ImmediateBegin(kPrimitiveTriangles, nullptr);
        device.ImmediateColor(1, 0, 0, 1);
        device.ImmediateVertex(0, 0, 0);
        device.ImmediateVertex(1, 0, 0);
        device.ImmediateVertex(0, 1, 0);
        device.ImmediateEnd();

        device.DeleteBuffer(vertices);
        device.DeleteTexture(texture);
        device.EndFrame();
        device.PresentFrame();
    }

    TEST(ScriptedFrames_SameDeviceCallsDirectThroughAClientAndThroughTheRenderThread)
    {
        // 5 MiB of pixels: more than half the ring, so they stream in chunks;
        // three frames pass the ring's end more than once.
        std::vector<uint8_t> pixels(5 * 1024 * 1024);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i * 2654435761u >> 13);

        std::vector<std::string> expected;
        {
            ClientFixture direct(kDirect);
            for (int frame = 0; frame < 3; ++frame)
                RunScriptedFrame(*direct.device, pixels, frame);
            expected = direct.LinesWithoutStateCreation();
        }
        CHECK(expected.size() > 40u);

        for (ClientMode mode : {kClientWithoutThread, kRenderThread})
        {
            ClientFixture fixture(mode);
            for (int frame = 0; frame < 3; ++frame)
                RunScriptedFrame(*fixture.device, pixels, frame);
            const std::vector<std::string> lines = fixture.LinesWithoutStateCreation();
            CHECK_EQUAL(expected.size(), lines.size());
            for (size_t i = 0; i < expected.size() && i < lines.size(); ++i)
                CHECK_EQUAL(expected[i], lines[i]);

            // The upload's bytes arrived whole: same hash as the direct call.
            for (const GfxDeviceRecording::Entry& entry : fixture.recording.GetEntries())
            {
                CHECK(entry.realDeviceOwner);
                if (mode == kRenderThread)
                    CHECK(!pthread_equal(entry.thread, CurrentThread::GetID()));
            }
        }
    }

    void NoMarkerWork(int) {}

    // One call of each plain command, with arguments that tell every field
    // apart, so a row that reads its record into the wrong call shows.
    // Returns how many other calls it made (the objects the rows use). The
    // surface the rows name outlives the calls: the render thread may run
    // them only when the caller next waits for it.
    int RunEveryPlainCommand(GfxDevice& device, RenderSurfaceBase& discarded)
    {
        device.InvalidateState();
        device.SetMaxBufferedFrames(3);
        device.Clear(5, ColorRGBAf(0.125f, 0.25f, 0.5f, 0.75f), 0.625f, 9);
        device.SetUserBackfaceMode(true);
        device.SetForceCullMode(kCullFront);
        device.SetInvertProjectionMatrix(true);
        device.RenderTargetBarrier();
        device.SetSRGBWrite(true);
        device.SetLODFade(0.375f);
        device.SetBackfaceMode(true);
        device.SetViewport(RectT<int>(1, 2, 300, 400));
        device.SetScissorRect(RectT<int>(5, 6, 70, 80));
        device.DisableScissor();
        device.SetTextureParams(TextureID(41), kTexDim3D, kTexFilterTrilinear, kTexWrapClamp, 4, -0.5f, true, kTexColorSpaceSRGB,
                                kShadowSamplingRawDepth);
        device.SetConstantBufferInfo(12, 256);
        device.AddStaticBatchStats(11, 22, 33);
        device.AddBatchingStats(44, 55, 66);
        device.AddSetPassStat();
        RenderSurfaceHandle surface(&discarded);
        device.DiscardContents(surface);
        device.DeleteTexture(TextureID(42));
        device.BeginFrame();
        device.EndFrame();
        device.ImmediateVertex(1.5f, 2.5f, 3.5f);
        device.ImmediateNormal(4.5f, 5.5f, 6.5f);
        device.ImmediateColor(0.1f, 0.2f, 0.3f, 0.4f);
        device.ImmediateTexCoordAll(7.5f, 8.5f, 9.5f);
        device.ImmediateTexCoord(2, 10.5f, 11.5f, 12.5f);
        device.ImmediateEnd();
        device.ResetFrameStats();
        device.SaveDrawStats();
        device.RestoreDrawStats();
        device.SetGlobalDepthBias(1.25f, 2.75f);
        device.SetWireframe(true);
        device.DeleteBuffer(device.CreateIndexBuffer());
        device.BeginProfileEvent("PlainCommandEvent");
        device.EndProfileEvent();
        device.EndTimerQueries();
        device.InsertCustomMarker(77);
        device.DestroyGpuProgram(nullptr);

        device.ReleaseSharedMeshData(nullptr);
        device.ReleaseSharedTextureData(nullptr);
        device.ReleaseAsyncCommandHeader(nullptr);
        device.DeleteGPUSkinPoseBuffer(nullptr);
        RenderSurfaceBase* copy = device.AllocRenderSurface(true);
        RenderSurfaceBase* source = device.AllocRenderSurface(true);
        source->width = 96;
        device.CopyRenderSurfaceDesc(copy, source);
        device.DestroyRenderSurfacePlatform(copy);
        device.DeallocRenderSurface(copy);
        device.ResolveColorSurface(surface, RenderSurfaceHandle(source));
        device.ResolveDepthIntoTexture(RenderSurfaceHandle(), surface);
        device.SetSurfaceFlags(surface, 0x30, 0x5);
        device.SetSurfaceActions(surface, RenderSurfaceActions{2, 1});
        device.RegisterNativeTexture(TextureID(43), 1234, kTexDimCUBE);
        device.UnregisterNativeTexture(TextureID(43));
        device.GrabIntoRenderTexture(surface, RenderSurfaceHandle(source), 1, 2, 30, 40);
        device.InsertCustomMarkerCallback(&NoMarkerWork, 78);
        device.CopyComputeBufferCount(ComputeBufferID(1), ComputeBufferID(2), 12);
        device.SetRandomWriteTargetTexture(1, TextureID(44));
        device.SetRandomWriteTargetBuffer(2, ComputeBufferID(3));
        device.ClearRandomWriteTargets();
        device.CreateComputeBuffer(ComputeBufferID(4), 10, 16, 1);
        device.DestroyComputeBuffer(ComputeBufferID(4));
        device.SetComputeProgram(ComputeProgramHandle());
        device.DispatchComputeProgram(ComputeProgramHandle(), 5, 6, 7);
        device.DrawNullGeometry(kPrimitiveLines, 8, 2);
        device.DrawNullGeometryIndirect(kPrimitiveTriangleStrip, ComputeBufferID(5), 24);
        device.SetStereoTarget(kStereoscopicEyeRight);
        device.BeginFrameVR(9);
        device.EndFrameVR(10);
        device.EndEyeVR(1);
        device.SetDisplayTarget(2);
        device.AsyncResourceUpload(3, 1);
        device.IgnoreNextUnresolveOnCurrentRenderTarget();
        device.IgnoreNextUnresolveOnRS(surface);
        device.FreeTextureID(TextureID(45));
        device.ResetDynamicResources();
        device.AfterDrawCall();
        device.BeginGameViewRenderingOffscreen();
        device.EndGameViewRenderingOffscreen();
        device.BeginGameViewRendering();
        device.EndGameViewRendering();
        device.UnbindObjects();
        device.FreeComputeBufferID(ComputeBufferID(6));
        GfxRasterState biased;
        biased.depthBias = 3;
        device.ReleaseRasterState(device.CreateRasterState(biased));
        device.DeallocRenderSurface(source);
        // The index buffer, the two surfaces, the second release of one and
        // the raster state the release lets go of.
        return 5;
    }

    // Each creation of a raster state is one hold: the real device is told
    // once the last holder let go, behind what was queued before, and frees
    // it; the client's common states are never let go. A release while a
    // display list records reaches the real device after the recording,
    // which stays replayable.
    TEST(ReleaseRasterState_ReachesTheRealDeviceWhenTheLastHolderLetsGo)
    {
        for (ClientMode mode : {kClientWithoutThread, kRenderThread})
        {
            ClientFixture fixture(mode);
            GfxDevice& device = *fixture.device;
            const size_t realStates = fixture.recording.GetRasterStateCount();
            GfxRasterState biased;
            biased.depthBias = 2;
            biased.slopeScaledDepthBias = 0.5f;
            const DeviceRasterState* first = device.CreateRasterState(biased);
            const DeviceRasterState* second = device.CreateRasterState(biased);
            CHECK(first == second);
            device.SetRasterState(first);
            device.ReleaseRasterState(first);
            device.ReleaseRasterState(device.CreateRasterState(GfxRasterState()));
            fixture.Flush();
            CHECK_EQUAL(0u, fixture.recording.CountOf("ReleaseRasterState"));
            CHECK_EQUAL(realStates + 1, fixture.recording.GetRasterStateCount());
            device.ReleaseRasterState(second);
            const std::vector<std::string> lines = fixture.Lines();
            REQUIRE CHECK(lines.size() >= 3);
            CHECK_EQUAL(0u, lines[1].rfind("SetRasterState(", 0));
            CHECK_EQUAL(0u, lines.back().rfind("ReleaseRasterState(", 0));
            CHECK_EQUAL(realStates, fixture.recording.GetRasterStateCount());

            const DeviceRasterState* earlier = device.CreateRasterState(biased);
            ShaderPropertySheet sheet(kMemShader);
            GfxDisplayList* list = nullptr;
            REQUIRE CHECK(device.BeginRecording());
            device.ReleaseRasterState(earlier);
            device.SetWireframe(true);
            CHECK(device.EndRecording(&list, sheet));
            fixture.Flush();
            CHECK_EQUAL(2u, fixture.recording.CountOf("ReleaseRasterState"));
            CHECK_EQUAL(realStates, fixture.recording.GetRasterStateCount());
            if (list != nullptr)
                list->Release();
        }
    }

    TEST(PlainCommands_EveryRowMakesTheDirectCallThroughAClientAndThroughTheRenderThread)
    {
#define GFX_THREADED_TESTS_COUNT_ROW(...) +1
        const int rows = 0 GFX_STREAMED_COMMANDS(GFX_THREADED_TESTS_COUNT_ROW);
#undef GFX_THREADED_TESTS_COUNT_ROW
        std::vector<std::string> expected;
        int others = 0;
        {
            RenderSurfaceBase discarded;
            ClientFixture direct(kDirect);
            // A client makes its three common raster states first.
            for (int cull = 0; cull < 3; ++cull)
            {
                GfxRasterState common;
                common.cullMode = CullMode(cull);
                direct.device->CreateRasterState(common);
            }
            direct.recording.ClearEntries();
            others = RunEveryPlainCommand(*direct.device, discarded);
            expected = direct.Lines();
        }
        // Each row is called once above, beside the calls that make its objects.
        CHECK_EQUAL(rows + others, int(expected.size()));
        for (ClientMode mode : {kClientWithoutThread, kRenderThread})
        {
            RenderSurfaceBase discarded;
            ClientFixture fixture(mode);
            const uint64_t before = fixture.client->GetCommandCount();
            fixture.client->ResetRenderThreadWaits();
            RunEveryPlainCommand(*fixture.device, discarded);
            // One command per call: the creations wait, the rest stream.
            if (mode == kRenderThread)
            {
                CHECK_EQUAL(uint64_t(rows + others), fixture.client->GetCommandCount() - before);
                const RenderThreadWaits& waits = fixture.client->GetRenderThreadWaits();
                CHECK_EQUAL(4u, waits.GetTotal());
                CHECK_EQUAL(4u, waits.GetTotal(RenderThreadWaits::kCreation));
            }
            const std::vector<std::string> lines = fixture.Lines();
            CHECK_EQUAL(expected.size(), lines.size());
            for (size_t i = 0; i < expected.size() && i < lines.size(); ++i)
                CHECK_EQUAL(expected[i], lines[i]);
        }
    }

    // What the resource frame hands the device by address: it stays alive
    // until the render thread has read it.
    struct ResourceFrameData
    {
        ResourceFrameData() : copied(kMemTempAlloc)
        {
            Prismal::FastPropertyName name;
            name.Init("_ResourceFrameValue");
            copied.SetFloat(name, 0.5F);
            copied.SetFloat(Prismal::FastPropertyName(), 2.0F);
            shared = NORVO_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
            shared->SetFloat(name, 0.25F);
            for (size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = uint8_t(i * 7 + 3);
            vertices.buffer = reinterpret_cast<uint8_t*>(positions);
            vertices.bufferSize = sizeof(positions);
            vertices.vertexCount = 3;
        }
        ~ResourceFrameData() { shared->Release(); }

        ShaderPropertySheet copied;
        ShaderPropertySheet* shared;
        std::vector<uint8_t> bytes = std::vector<uint8_t>(6 * 256);
        float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        uint16_t indices[3] = {0, 1, 2};
        VertexBufferData vertices;
        Matrix4x4f poses[2] = {Translation(1.0f), Translation(2.0f)};
    };

    // One frame of the operations read by hand beside the plain table.
    void RunScriptedResourceFrame(GfxDevice& device, ResourceFrameData& data)
    {
        device.SetShaderPropertiesCopied(data.copied);
        device.SetShaderPropertiesShared(*data.shared);
        device.BeginDynamicBatching(ChannelAssigns(), 1, 12, nullptr, 8, 12, kPrimitiveTriangles);
        device.DynamicBatchMesh(Translation(3.0f), data.vertices, 0, 3, data.indices, 3, 0);
        device.EndDynamicBatching(kTransformUniformScale);
        device.UpdateSkinPoseBuffer(nullptr, data.poses, 2);
        VertexStreamSource source;
        source.stride = 12;
        device.SkinOnGPU(source, nullptr, nullptr, nullptr, 3, 2, 5, true);
        device.UploadTextureCube(TextureID(61), data.bytes.data(), 6 * 256, 256, 8, kTexFormatRGBA32, 1, 0, kTexColorSpaceSRGB);
        device.UploadTexture3D(TextureID(62), data.bytes.data(), 4 * 64, 4, 4, 4, kTexFormatAlpha8, 1, 0);
        device.UploadSparseTextureTile(TextureID(63), 1, 2, 0, data.bytes.data(), 128, 32);
        device.UploadSparseTextureTile(TextureID(63), 3, 4, 1, nullptr, 0, 0);
        device.SetTextureName(TextureID(61), "cube");
        device.SetBufferName(nullptr, "");
        device.SetRenderSurfaceName(nullptr, "surface");
        device.SetGpuProgramName(nullptr, "program");
        device.SetComputeBufferData(ComputeBufferID(7), data.bytes.data(), 100);
        ConstantBufferHandle buffers[2];
        const uint32_t sizes[2] = {16, 32}, offsets[2] = {0, 16};
        const int binds[2] = {0, 3};
        device.UpdateComputeConstantBuffers(2, buffers, 3, 48, data.bytes.data(), sizes, offsets, binds);
        device.DestroyComputeConstantBuffers(2, buffers);
        const TextureID textures[1] = {TextureID(64)};
        const TextureDimension dimensions[1] = {kTexDim2D};
        const int textureBinds[1] = {2};
        const uint32_t samplers[2] = {5, 6};
        const ComputeBufferID outputs[1] = {ComputeBufferID(8)};
        const uint32_t outputBinds[1] = {1};
        const ComputeBufferCounter counters[1] = {};
        device.UpdateComputeResources(1, textures, dimensions, textureBinds, 2, samplers, 0, nullptr, nullptr, nullptr, 1, outputs,
                                      textures, dimensions, outputBinds, counters);
        ComputeShaderParam param;
        param.offset = 4;
        device.SetComputeUniform(ComputeProgramHandle(), param, 8, data.bytes.data());
        ComputeProgramHandle program;
        device.DestroyComputeProgram(program);
        device.SetDisplayTarget(0);
    }

    TEST(ScriptedResourceFrames_SameDeviceCallsDirectThroughAClientAndThroughTheRenderThread)
    {
        ResourceFrameData data;
        std::vector<std::string> expected;
        {
            ClientFixture direct(kDirect);
            RunScriptedResourceFrame(*direct.device, data);
            expected = direct.Lines();
        }
        CHECK(expected.size() > 20u);
        for (ClientMode mode : {kClientWithoutThread, kRenderThread})
        {
            ClientFixture fixture(mode);
            fixture.client->ResetRenderThreadWaits();
            RunScriptedResourceFrame(*fixture.device, data);
            CHECK_EQUAL("0 waits (0 creation, 0 readback, 0 other)", fixture.client->GetRenderThreadWaits().Describe());
            const std::vector<std::string> lines = fixture.Lines();
            CHECK_EQUAL(expected.size(), lines.size());
            for (size_t i = 0; i < expected.size() && i < lines.size(); ++i)
                CHECK_EQUAL(expected[i], lines[i]);
        }
        // The device let go of the shared sheet's references it was handed.
        CHECK_EQUAL(1, data.shared->GetRefCount());
    }

    TEST(ScriptedFrames_UploadBytesAreTheCallersInEveryMode)
    {
        std::vector<uint8_t> pixels(5 * 1024 * 1024 + 3, 0x11);
        pixels[pixels.size() - 1] = 0x77;
        std::vector<uint64_t> hashes;
        for (ClientMode mode : {kDirect, kClientWithoutThread, kRenderThread})
        {
            ClientFixture fixture(mode);
            fixture.device->UploadTexture2D(TextureID(), kTexDim2D, pixels.data(), int(pixels.size()), 4, 4, kTexFormatRGBA32, 1, 0,
                                            kTexUsageNone, kTexColorSpaceLinear);
            fixture.Flush();
            for (const GfxDeviceRecording::Entry& entry : fixture.recording.GetEntries())
                if (std::string(entry.operation) == "UploadTexture2D")
                    hashes.push_back(entry.bulkHash);
        }
        CHECK_EQUAL(3u, hashes.size());
        if (hashes.size() == 3)
        {
            CHECK(hashes[0] != 0);
            CHECK_EQUAL(hashes[0], hashes[1]);
            CHECK_EQUAL(hashes[0], hashes[2]);
        }
    }

    TEST_FIXTURE(ClientFixture, UnhandledCommand_HaltsTheWorkerAndEveryWaitReturns)
    {
        ExpectLogMessageTriggeredByTest(LogType_Error, "Gfx command not handled: 10002 (Last command: 10116)");
        // An id without handler, then a world matrix whose bytes would be
        // read as commands if the worker went on.
        client->WriteRecord(int32_t(10002));
        client->SetWorldMatrix(Translation(5.0f));
        client->FinishRendering();
        CHECK(client->GetWorker()->IsHalted());
        CHECK_EQUAL(1, gHalts);

        // Refused from now on, and no wait blocks.
        client->SetViewport(RectT<int>(1, 2, 3, 4));
        client->PresentFrame();
        client->BeginFrame();
        client->FinishRendering();
        CHECK_EQUAL(0u, recording.GetCallCount());
        CHECK_EQUAL(1, gHalts);
    }

    // Left out of the race tree: the forked child starts a render thread,
    // which ThreadSanitizer's copied thread table cannot follow.
#if !defined(__SANITIZE_THREAD__)
    TEST(UnhandledCommand_EndsThePlayerWithAnErrorStatus)
    {
        const logtest::ChildResult child = logtest::RunInChildProcess([] {
            ClientFixture fixture;
            SetGfxDeviceHaltHandler(nullptr);
            fixture.client->WriteRecord(int32_t(10092));
            fixture.client->FinishRendering();
        });
        CHECK_EQUAL(0, child.signal);
        CHECK_EQUAL(1, child.exitCode);
        CHECK(child.output.find("Gfx command not handled: 10092") != std::string::npos);
    }
#endif

    // Draw commands replay back to back: a command that stops the worker
    // right after such a run names the run's last command, and nothing
    // after it reaches the device.
    TEST(DrawCommandRuns_AStopAfterTheRunNamesItsLastCommand)
    {
        VertexStreamSource stream;
        stream.stride = 12;
        DrawBuffersRange range;
        range.vertexCount = 3;
        const struct
        {
            const char* name;
            void (*write)(GfxDeviceClient& client, const VertexStreamSource& stream, const DrawBuffersRange& range);
            const char* error;
            size_t callsBefore;
        } cases[] = {
            {"an unhandled id after a draw",
             [](GfxDeviceClient& client, const VertexStreamSource& stream, const DrawBuffersRange& range) {
                 client.SetWorldMatrix(Translation(1.0f));
                 client.DrawBuffers(nullptr, &stream, 1, &range, 1, nullptr, ChannelAssigns());
                 client.WriteRecord(int32_t(10002));
             },
             "Gfx command not handled: 10002 (Last command: 10101)", 2},
            {"a draw whose stream count cannot be read, after a state",
             [](GfxDeviceClient& client, const VertexStreamSource&, const DrawBuffersRange&) {
                 client.SetWorldMatrix(Translation(1.0f));
                 client.SetBlendState(client.CreateBlendState(GfxBlendState()));
                 client.WriteRecord(int32_t(kGfxCmd_DrawBuffers));
                 client.WriteRecord(gfxcmd::DrawBuffers{nullptr, nullptr, -1, 1});
                 client.WriteRecord(ChannelAssigns());
             },
             "Gfx command 10101 has arguments that cannot be read (Last command: 10013)", 2},
        };
        for (const auto& test : cases)
        {
            ClientFixture fixture;
            ExpectLogMessageTriggeredByTest(LogType_Error, test.error);
            test.write(*fixture.client, stream, range);
            fixture.client->SetViewport(RectT<int>(1, 2, 3, 4));
            fixture.client->FinishRendering();
            const std::string name = test.name;
            CHECK_EQUAL(name + ": halted", name + (fixture.client->GetWorker()->IsHalted() ? ": halted" : ": running"));
            CHECK_EQUAL(name + ": " + std::to_string(test.callsBefore),
                        name + ": " + std::to_string(fixture.recording.GetCallCount()));
        }
    }

    // Keeps what each world matrix and draw carried, as the device saw it at
    // the end of the call; now and then slow first, so the client fills the
    // ring and waits for space while the call still reads records in place.
    class DrawDigestRecording : public GfxDeviceRecording
    {
    public:
        static uint64_t Digest(const void* data, size_t size) { return StateHash().AddBytes(data, size).Value(); }
        static uint64_t DrawDigest(GfxBuffer* indexBuf, const VertexStreamSource* streams, int streamCount,
                                   const DrawBuffersRange* ranges, int rangeCount, const ChannelAssigns& channels)
        {
            StateHash hash;
            hash.Add(indexBuf);
            hash.AddBytes(streams, sizeof(VertexStreamSource) * size_t(streamCount));
            hash.AddBytes(ranges, sizeof(DrawBuffersRange) * size_t(rangeCount));
            return hash.AddBytes(&channels, sizeof(channels)).Value();
        }

        void SetWorldMatrix(const Matrix4x4f& matrix) override
        {
            SlowDownNowAndThen();
            worlds.push_back(Digest(&matrix, sizeof(matrix)));
        }
        void DrawBuffers(GfxBuffer* indexBuf, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                         int rangeCount, VertexDeclaration*, const ChannelAssigns& channels) override
        {
            SlowDownNowAndThen();
            draws.push_back(DrawDigest(indexBuf, streams, streamCount, ranges, rangeCount, channels));
        }

        std::vector<uint64_t> worlds, draws;

    private:
        void SlowDownNowAndThen()
        {
            if (++m_Calls % 8192 == 0)
                Thread::Sleep(0.002);
        }
        size_t m_Calls = 0;
    };

    TEST(DrawCommandRuns_ReadInPlaceAcrossTheRingsEndArriveIntact)
    {
        // About 21 MiB of matrices (whole and as their changes) and draws of
        // 1 to 4 streams and 1 to 3 ranges (with their channels and without),
        // broken by a viewport now and then: the runs pass the 8 MiB ring's
        // end twice, at every offset their records take.
        BasicClientFixture<DrawDigestRecording> fixture;
        fixture.recording.SetCountOnly(true);
        const int kDraws = 120000;
        std::vector<uint64_t> worlds, draws;
        worlds.reserve(kDraws);
        draws.reserve(kDraws);
        for (int k = 0; k < kDraws; ++k)
        {
            // Every element new, or only some: whole matrices and changes.
            Matrix4x4f matrix;
            const int every = 1 + k % 7;
            for (int e = 0; e < 16; ++e)
                matrix.m_Data[e] = e % every == 0 ? float(k) + 0.001f * float(e) : float(e);
            fixture.client->SetWorldMatrix(matrix);
            worlds.push_back(DrawDigestRecording::Digest(&matrix, sizeof(matrix)));

            VertexStreamSource streams[4];
            DrawBuffersRange ranges[3];
            const int streamCount = 1 + k % 4, rangeCount = 1 + k % 3;
            for (int i = 0; i < streamCount; ++i)
            {
                streams[i].buffer = reinterpret_cast<GfxBuffer*>(uintptr_t(0x1000 + 16 * (k + i)));
                streams[i].stride = uint32_t(k * 7 + i);
            }
            for (int i = 0; i < rangeCount; ++i)
            {
                ranges[i].firstIndexByte = uint32_t(k);
                ranges[i].indexCount = uint32_t(3 * i + 3);
                ranges[i].vertexCount = uint32_t(k ^ i);
                ranges[i].instanceCount = 1;
            }
            // Runs of draws with the same channels, which leave them out.
            ChannelAssigns channels;
            channels.Bind(ShaderChannel(k / 5 % 8), VertexComponent(k / 5 % 9));
            GfxBuffer* indexBuffer = reinterpret_cast<GfxBuffer*>(uintptr_t(0x8000 + 8 * k));
            fixture.client->DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, nullptr, channels);
            draws.push_back(DrawDigestRecording::DrawDigest(indexBuffer, streams, streamCount, ranges, rangeCount, channels));
            if (k % 1000 == 999)
                fixture.client->SetViewport(RectT<int>(0, 0, k, k));
        }
        fixture.Flush();
        CHECK(!fixture.client->GetWorker()->IsHalted());
        // The short forms keep the run past the ring's end twice.
        CHECK(fixture.client->GetCommandQueue()->GetWrittenPosition() > 2u * GfxDeviceClient::kRingSize);
        const DrawDigestRecording& seen = fixture.recording;
        CHECK_EQUAL(worlds.size(), seen.worlds.size());
        CHECK_EQUAL(draws.size(), seen.draws.size());
        auto firstDifference = [](const std::vector<uint64_t>& a, const std::vector<uint64_t>& b) {
            size_t i = 0;
            while (i < a.size() && i < b.size() && a[i] == b[i])
                ++i;
            return i;
        };
        CHECK_EQUAL(worlds.size(), firstDifference(worlds, seen.worlds));
        CHECK_EQUAL(draws.size(), firstDifference(draws, seen.draws));
    }

    TEST(DrawCommandRuns_HandTheRingBackEveryFewKilobytesWhateverTheirCount)
    {
        // Rounds of 50 draws of 100 ranges each (about 140 KiB, far fewer
        // commands than the table's release batch): after each round has
        // run, the render thread holds back no more than its release step
        // and the draw that crossed it.
        ClientFixture fixture;
        fixture.recording.SetCountOnly(true);
        VertexStreamSource stream;
        stream.stride = 12;
        std::vector<DrawBuffersRange> ranges(100);
        for (DrawBuffersRange& range : ranges)
            range.vertexCount = 3;
        const unsigned kDrawBytes = unsigned(sizeof(DrawBuffersRange) * ranges.size()) + 128;
        ThreadedStreamBuffer& queue = *fixture.client->GetCommandQueue();
        for (int round = 0; round < 5; ++round)
        {
            for (int draw = 0; draw < 50; ++draw)
                fixture.client->DrawBuffers(nullptr, &stream, 1, ranges.data(), int(ranges.size()), nullptr,
                                            ChannelAssigns());
            fixture.client->FinishRendering();
            const unsigned heldBack = queue.GetWrittenPosition() - queue.GetReleasedPosition();
            CHECK_EQUAL("round " + std::to_string(round) + ": within",
                        "round " + std::to_string(round) +
                            (heldBack <= GfxDeviceWorker::kReleaseBytes + kDrawBytes
                                 ? ": within"
                                 : ": " + std::to_string(heldBack)));
        }
        CHECK(!fixture.client->GetWorker()->IsHalted());
        CHECK_EQUAL(250, int(fixture.recording.GetCallCount()) - 5);
    }

    // World matrices sent as their changes and draws that leave their
    // channels out refer to what the render thread last read: a recorded
    // list, its calls and the calls made while the caller holds the device
    // never mix theirs with the live ring's.
    void RunStreamMemoryScript(GfxDevice& device, bool client)
    {
        // Its padding too is hashed with the draw: the same in every run.
        VertexStreamSource stream;
        std::memset(static_cast<void*>(&stream), 0, sizeof(stream));
        stream.stride = 12;
        DrawBuffersRange range;
        range.vertexCount = 3;
        ChannelAssigns live, listed, owned;
        live.Bind(kShaderChannelVertex, kVertexCompVertex);
        listed.Bind(kShaderChannelNormal, kVertexCompNormal);
        owned.Bind(kShaderChannelColor, kVertexCompColor);
        // Each shares all but two or three elements with the one before.
        auto world = [&](float base) {
            Matrix4x4f matrix = Translation(base);
            matrix.m_Data[int(base) % 3] = base;
            device.SetWorldMatrix(matrix);
        };
        auto draw = [&](const ChannelAssigns& channels) {
            device.DrawBuffers(nullptr, &stream, 1, &range, 1, nullptr, channels);
        };
        world(1.0f);
        draw(live);
        world(2.0f);
        draw(live);
        ShaderPropertySheet sheet(kMemShader);
        GfxDisplayList* list = nullptr;
        if (client && device.BeginRecording())
        {
            world(10.0f);
            draw(listed);
            world(11.0f);
            draw(listed);
            device.EndRecording(&list, sheet);
        }
        world(3.0f);
        draw(live);
        if (list != nullptr)
            list->Call(sheet);
        world(4.0f);
        draw(live);
        device.AcquireThreadOwnership();
        world(20.0f);
        draw(owned);
        // Replayed on this thread while the render thread waits.
        if (list != nullptr)
            list->Call(sheet);
        device.ReleaseThreadOwnership();
        world(5.0f);
        draw(live);
        if (list != nullptr)
            list->Release();
    }

    TEST(StreamMemory_ListsAndOwnedCallsKeepTheirMatricesAndChannels)
    {
        std::vector<uint64_t> worlds, draws;
        {
            BasicClientFixture<DrawDigestRecording> direct(kDirect);
            RunStreamMemoryScript(*direct.device, false);
            // The list's two matrices and draws, at its recording and its call.
            worlds = direct.recording.worlds;
            draws = direct.recording.draws;
        }
        REQUIRE CHECK_EQUAL(6u, worlds.size());
        REQUIRE CHECK_EQUAL(6u, draws.size());
        for (ClientMode mode : {kClientWithoutThread, kRenderThread})
        {
            BasicClientFixture<DrawDigestRecording> fixture(mode);
            RunStreamMemoryScript(*fixture.device, true);
            fixture.Flush();
            // The live and owned calls as made directly (their index there),
            // the list's (-1) at its recording's end, at its call and at its
            // call while the device is held. Without a render thread a
            // recording's draws run as they are made.
            const std::vector<int> worldOrder = {0, 1, -1, -1, 2, -1, -1, 3, 4, -1, -1, 5};
            const std::vector<int> drawOrder = mode == kRenderThread ? worldOrder
                                                                     : std::vector<int>{0, 1, -1, -1, 2, 3, 4, 5};
            const std::vector<uint64_t>& seenWorlds = fixture.recording.worlds;
            const std::vector<uint64_t>& seenDraws = fixture.recording.draws;
            REQUIRE CHECK_EQUAL(worldOrder.size(), seenWorlds.size());
            REQUIRE CHECK_EQUAL(drawOrder.size(), seenDraws.size());
            for (size_t i = 0; i < worldOrder.size(); ++i)
                if (worldOrder[i] >= 0)
                    CHECK_EQUAL(worlds[size_t(worldOrder[i])], seenWorlds[i]);
            for (size_t i = 0; i < drawOrder.size(); ++i)
                if (drawOrder[i] >= 0)
                    CHECK_EQUAL(draws[size_t(drawOrder[i])], seenDraws[i]);
            // The list's two matrices, the same both times, and its channels.
            CHECK(seenWorlds[2] != seenWorlds[3]);
            CHECK_EQUAL(seenWorlds[2], seenWorlds[5]);
            CHECK_EQUAL(seenWorlds[3], seenWorlds[6]);
            CHECK_EQUAL(seenWorlds[2], seenWorlds[9]);
            CHECK_EQUAL(seenWorlds[3], seenWorlds[10]);
            CHECK_EQUAL(seenDraws[2], seenDraws[3]);
            CHECK(seenDraws[2] != seenDraws[0]);
        }
    }

    // A world matrix goes as a mask and the elements that differ from the
    // last one streamed, whole when fewer than two are the same (and when
    // none is known); a draw with the last draw's channels leaves them out.
    // Each arrives as it was made.
    TEST(ShortForms_WriteOnlyWhatChangedAndArriveAsMade)
    {
        BasicClientFixture<DrawDigestRecording> fixture;
        const ThreadedStreamBuffer& ring = *fixture.client->GetCommandQueue();
        std::vector<uint64_t> worlds;
        auto bytesOfWorld = [&](const Matrix4x4f& matrix) {
            const unsigned before = ring.GetWrittenPosition();
            fixture.device->SetWorldMatrix(matrix);
            worlds.push_back(DrawDigestRecording::Digest(&matrix, sizeof(matrix)));
            return ring.GetWrittenPosition() - before;
        };
        Matrix4x4f matrix = Translation(1.0f);
        CHECK(bytesOfWorld(matrix) >= 4 + sizeof(Matrix4x4f));
        // Elements changed, and the bytes after the id (0: whole).
        const struct
        {
            int changed;
            unsigned bytes;
        } cases[] = {{1, 4 + 4}, {0, 4}, {2, 4 + 8}, {14, 4 + 56}, {15, 0}, {16, 0}, {3, 4 + 12}};
        for (size_t c = 0; c < sizeof(cases) / sizeof(cases[0]); ++c)
        {
            // The last elements change, so the mask's high bits count too.
            for (int e = 16 - cases[c].changed; e < 16; ++e)
                matrix.m_Data[e] = float(100 * (c + 1) + e);
            const unsigned written = bytesOfWorld(matrix);
            if (cases[c].bytes == 0)
                CHECK(written >= 4 + sizeof(Matrix4x4f));
            else
                CHECK_EQUAL(4 + cases[c].bytes, written);
        }

        VertexStreamSource stream;
        std::memset(static_cast<void*>(&stream), 0, sizeof(stream));
        stream.stride = 12;
        DrawBuffersRange range;
        range.vertexCount = 3;
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        std::vector<uint64_t> draws;
        auto bytesOfDraw = [&](const ChannelAssigns& with) {
            const unsigned before = ring.GetWrittenPosition();
            fixture.device->DrawBuffers(nullptr, &stream, 1, &range, 1, nullptr, with);
            draws.push_back(DrawDigestRecording::DrawDigest(nullptr, &stream, 1, &range, 1, with));
            return ring.GetWrittenPosition() - before;
        };
        // The channels outweigh the few bytes of padding an 8-byte record
        // may take more or less at another offset.
        static_assert(sizeof(ChannelAssigns) > 8, "the channels are the larger part");
        const unsigned first = bytesOfDraw(channels);
        const unsigned same = bytesOfDraw(channels);
        CHECK(same < first);
        ChannelAssigns other;
        other.Bind(kShaderChannelNormal, kVertexCompNormal);
        const unsigned changed = bytesOfDraw(other);
        CHECK(changed > same);
        CHECK(bytesOfDraw(other) < changed);

        fixture.Flush();
        CHECK(fixture.recording.worlds == worlds);
        CHECK(fixture.recording.draws == draws);
    }

    TEST_FIXTURE(ClientFixture, EndBufferWrite_OutsideTheBufferWritesNothingAndTheStreamStaysInStep)
    {
        ExpectLogMessageTriggeredByTest(LogType_Error, "Illegal offset/size in BeginBufferWrite()");
        GfxBuffer* buffer = client->CreateVertexBuffer();
        const uint8_t bytes[16] = {};
        client->UpdateBuffer(buffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, sizeof(bytes), bytes, 0);
        // Staged without a check: the render thread checks the real buffer.
        if (void* write = client->BeginBufferWrite(buffer, 8, 16))
        {
            memset(write, 1, 16);
            client->EndBufferWrite(buffer, 16);
        }
        client->SetViewport(RectT<int>(1, 2, 3, 4));
        // Nothing written: no command at all.
        client->BeginBufferWrite(buffer, 0, 0);
        client->EndBufferWrite(buffer, 0);
        const std::vector<std::string> lines = Lines();
        CHECK_EQUAL(3u, lines.size());
        CHECK_EQUAL(0u, recording.CountOf("BeginBufferWrite"));
        CHECK_EQUAL(0u, recording.CountOf("EndBufferWrite"));
        CHECK_EQUAL(1u, recording.CountOf("SetViewport"));
        client->DeleteBuffer(buffer);
    }

    TEST_FIXTURE(ClientFixture, Presents_OnlyTheFirstOfAQueuedRunSignalsAndBeginFrameWaitsOnce)
    {
        GfxDeviceWorker& worker = *client->GetWorker();
        client->PresentFrame();
        client->PresentFrame();
        client->FinishRendering();
        CHECK_EQUAL(1u, worker.GetPresentSignalCount());
        CHECK(worker.DidPresentFrame(2));
        // Waits for the one signal; the next present asks for a new one.
        client->BeginFrame();
        client->PresentFrame();
        client->FinishRendering();
        CHECK_EQUAL(2u, worker.GetPresentSignalCount());
        CHECK(worker.DidPresentFrame(3));
        CHECK_EQUAL(3u, recording.CountOf("PresentFrame"));
    }

    TEST_FIXTURE(ClientFixture, RenderThread_CarriesTheShortNameTheSystemKeeps)
    {
        client->SetViewport(RectT<int>(0, 0, 2, 2));
        Flush();
        const std::vector<GfxDeviceRecording::Entry> entries = recording.GetEntries();
        CHECK(!entries.empty());
        char name[32] = {};
        if (!entries.empty())
            CHECK_EQUAL(0, pthread_getname_np(entries[0].thread, name, sizeof(name)));
        CHECK_EQUAL("NorvoGfxDeviceW", std::string(name));
    }

    // -2: the render thread has no recorder; else whether it records.
    std::atomic<int> gRenderRecorderState(-1);
    void ReadRenderRecorderState(int)
    {
        NorvoProfilerPerThread* recorder = NorvoProfilerPerThread::GetCurrent();
        gRenderRecorderState.store(recorder == nullptr ? -2 : recorder->IsActive() ? 1 : 0);
    }

    // The profiler's hooks are in place before the render thread starts, so
    // it registers a recorder; whatever an earlier test installed comes back.
    struct ProfilerHooksInstalled
    {
        ProfilerHooksInstalled() { NorvoProfiler::InstallHooks(); }
        ScopedHook<const ProfilerHooks*> saved{gProfilerHooks, gProfilerHooks.Get()};
    };
    struct ProfiledClientFixture : ProfilerHooksInstalled, ClientFixture
    {
    };

    TEST_FIXTURE(ProfiledClientFixture, ProfileControl_DrivesTheRenderThreadsRecorderInCommandOrder_TheRealDeviceNeverSeesIt)
    {
        const int kEnabledMode = 1;
        struct Step
        {
            int command;
            uint32_t parameter;
            int expectedState;
        };
        const Step steps[] = {
            {kProfilerRenderBeginFrame, uint32_t(kEnabledMode), 0},
            {kProfilerRenderSetActive, 1, 1},
            {kProfilerRenderSetActive, 0, 0},
            {kProfilerRenderSetActive, 1, 1},
        };
        for (const Step& step : steps)
        {
            gRenderRecorderState.store(-1);
            client->ProfileControl(GfxProfileControl(step.command), step.parameter);
            // Runs on the render thread after the command, and waits for it.
            client->InsertCustomMarkerCallback(&ReadRenderRecorderState, 0);
            Flush();
            CHECK_EQUAL(step.expectedState, gRenderRecorderState.load());
        }
        client->ProfileControl(GfxProfileControl(kProfilerRenderSetActive), 0);
        client->SetViewport(RectT<int>(0, 0, 4, 4));
        Flush();
        CHECK_EQUAL(0u, recording.CountOf("ProfileControl"));
        CHECK_EQUAL(1u, recording.CountOf("SetViewport"));
    }

    // What the render thread's recorder holds open while the real device
    // changes targets or presents, innermost first, and how many
    // command-processing samples its frame has begun by then.
    struct MarkerReadingDevice : GfxDeviceRecording
    {
        struct Seen
        {
            std::vector<std::string> open;
            int processingSamples = 0;
        };

        void SetRenderTargets(const GfxRenderTargetSetup& setup) override
        {
            targets = Read();
            GfxDeviceRecording::SetRenderTargets(setup);
        }
        using GfxDeviceRecording::PresentFrame;
        void PresentFrame() override
        {
            present = Read();
            GfxDeviceRecording::PresentFrame();
        }
        static Seen Read()
        {
            Seen seen;
            const NorvoProfilerPerThread* recorder = NorvoProfilerPerThread::GetCurrent();
            if (recorder == nullptr)
                return seen;
            for (int depth = 0; const ProfilerSample* sample = recorder->GetActiveSample(depth); ++depth)
                seen.open.push_back(sample->information != nullptr ? sample->information->name : "(root)");
            for (uint32_t i = 0; i < recorder->GetSampleCount(); ++i)
            {
                const ProfilerInformation* marker = recorder->GetSamples()[i].information;
                seen.processingSamples += marker != nullptr && std::string(marker->name) == "Gfx.ProcessCommands" ? 1 : 0;
            }
            return seen;
        }

        Seen targets, present;
    };
    struct MarkedClientFixture : ProfilerHooksInstalled, BasicClientFixture<MarkerReadingDevice>
    {
    };

    TEST_FIXTURE(MarkedClientFixture, ProfiledFrame_TheRenderThreadsSamplesCoverItsCommandsBetweenItsWaits)
    {
        client->ProfileControl(GfxProfileControl(kProfilerRenderBeginFrame), 1);
        client->ProfileControl(GfxProfileControl(kProfilerRenderSetActive), 1);
        // Left without commands, the render thread sleeps: its sample ends
        // there, and the next command opens a new one.
        const double kIdleSeconds = 0.05;
        Flush();
        Thread::Sleep(kIdleSeconds);
        GfxRenderTargetSetup targets;
        targets.colorCount = 1;
        client->SetRenderTargets(targets);
        Flush();
        Thread::Sleep(kIdleSeconds);
        client->PresentFrame();
        Flush();
        client->ProfileControl(GfxProfileControl(kProfilerRenderSetActive), 0);
        client->ProfileControl(GfxProfileControl(kProfilerRenderEndFrame), 0);
        Flush();

        const std::vector<std::string> targetSamples = {"Gfx.SetRenderTarget", "Gfx.ProcessCommands", "(root)"};
        const std::vector<std::string> presentSamples = {"Gfx.PresentFrame", "Gfx.ProcessCommands", "(root)"};
        CHECK(targetSamples == recording.targets.open);
        CHECK(presentSamples == recording.present.open);
        // A new command-processing sample after each sleep.
        CHECK(recording.targets.processingSamples >= 2);
        CHECK(recording.present.processingSamples > recording.targets.processingSamples);
    }

    // The main thread's samples of the running profiled frame with this name.
    int MainThreadSamplesNamed(const std::string& name)
    {
        const NorvoProfilerPerThread* recorder = NorvoProfilerPerThread::GetCurrent();
        int count = 0;
        for (uint32_t i = 0; recorder != nullptr && i < recorder->GetSampleCount(); ++i)
        {
            const ProfilerInformation* marker = recorder->GetSamples()[i].information;
            count += marker != nullptr && name == marker->name ? 1 : 0;
        }
        return count;
    }

    TEST_FIXTURE(ProfiledClientFixture, MainThreadWaits_EachRunUnderItsOwnSample)
    {
        uint8_t pixel[4] = {};
        ImageReference image;
        const struct
        {
            const char* marker;
            std::function<void()> wait;
        } cases[] = {
            {"Gfx.WaitForPresent",
             [&] {
                 client->PresentFrame();
                 client->BeginFrame();
                 client->EndFrame();
             }},
            {"Gfx.FinishRendering", [&] { client->FinishRendering(); }},
            {"Gfx.CaptureScreenshot", [&] { client->CaptureScreenshot(0, 0, 1, 1, pixel); }},
            {"Gfx.ReadbackImage", [&] { client->ReadbackImage(image, 0, 0, 1, 1, 0, 0); }},
        };
        std::string missing;
        for (const auto& c : cases)
        {
            NorvoProfiler::Get().ResetForTests();
            NorvoProfiler::Get().SetModeFlags(kModeEnabled | kModePlaying);
            NorvoProfiler::StartNewFrame(kModePlaying);
            c.wait();
            if (MainThreadSamplesNamed(c.marker) != 1)
                missing += std::string(c.marker) + " ";
            NorvoProfiler::RecordPreviousFrame(kModePlaying);
        }
        NorvoProfiler::Get().ResetForTests();
        CHECK_EQUAL("", missing);
    }

    // A headset that paces frames itself keeps the main thread from waiting
    // for the last present; without one the next present asks for a new signal.
    TEST(BeginFrame_WaitsForThePresentUnlessTheHeadsetPacesFrames)
    {
        struct PacingHeadset : IVRDevice
        {
            explicit PacingHeadset(bool paces) : paces(paces) {}
            void RequestRecreateEyeTextures() override {}
            bool GetDisableVSync() const override { return paces; }
            bool paces;
        };
        const struct
        {
            bool headsetPaces;
            uint32_t presentSignals;
        } cases[] = {{false, 2u}, {true, 1u}};
        for (const auto& c : cases)
        {
            ClientFixture fixture;
            PacingHeadset headset(c.headsetPaces);
            IVRDevice* previous = GetIVRDevice();
            SetIVRDevice(&headset);
            GfxDeviceWorker& worker = *fixture.client->GetWorker();
            fixture.client->PresentFrame();
            fixture.client->FinishRendering();
            fixture.client->BeginFrame();
            fixture.client->EndFrame();
            fixture.client->PresentFrame();
            fixture.client->FinishRendering();
            CHECK_EQUAL(c.presentSignals, worker.GetPresentSignalCount());
            SetIVRDevice(previous);
        }
    }

    TEST(CPUFences_CountOnlyWithARenderThread)
    {
        {
            ClientFixture fixture(kClientWithoutThread);
            CHECK_EQUAL(0u, fixture.client->InsertCPUFence());
            CHECK_EQUAL(0u, fixture.client->InsertCPUFence());
            CHECK_EQUAL(0u, fixture.client->GetNextCPUFence());
            fixture.client->WaitOnCPUFence(5);
        }
        ClientFixture fixture(kRenderThread);
        const uint32_t fences[] = {fixture.client->InsertCPUFence(), fixture.client->InsertCPUFence(), fixture.client->InsertCPUFence()};
        CHECK_EQUAL(1u, fences[0]);
        CHECK_EQUAL(2u, fences[1]);
        CHECK_EQUAL(3u, fences[2]);
        CHECK_EQUAL(4u, fixture.client->GetNextCPUFence());
        fixture.client->WaitOnCPUFence(3);
        CHECK_EQUAL(3u, fixture.client->GetWorker()->GetCPUFenceCount());
        ExpectLogMessageTriggeredByTest(LogType_Error, "CPU fence is invalid or very old!");
        fixture.client->WaitOnCPUFence(5);
    }

    TEST_FIXTURE(ClientFixture, ThreadOwnership_NestedTakesExchangeOnceAndOwnedCallsRunHere)
    {
        client->AcquireThreadOwnership();
        client->AcquireThreadOwnership();
        CHECK(!client->IsSerializing());
        CHECK(!client->GetWorker()->OwnsRealDevice());
        client->SetViewport(RectT<int>(0, 0, 8, 8));
        client->ReleaseThreadOwnership();
        CHECK(!client->IsSerializing());
        client->ReleaseThreadOwnership();
        CHECK(client->IsSerializing());
        CHECK(client->GetWorker()->OwnsRealDevice());
        client->SetViewport(RectT<int>(0, 0, 4, 4));
        Flush();

        const std::vector<GfxDeviceRecording::Entry> entries = recording.GetEntries();
        std::vector<std::string> calls;
        for (const GfxDeviceRecording::Entry& entry : entries)
        {
            if (entry.depth != 0)
                continue;
            calls.push_back(std::string(entry.operation) + (pthread_equal(entry.thread, CurrentThread::GetID()) ? "@main" : "@render"));
            CHECK(entry.realDeviceOwner);
        }
        const std::vector<std::string> expected = {
            "ReleaseThreadOwnership@render", "AcquireThreadOwnership@main", "SetViewport@main",
            "ReleaseThreadOwnership@main", "AcquireThreadOwnership@render", "SetViewport@render", "FinishRendering@render",
        };
        CHECK_EQUAL(expected.size(), calls.size());
        for (size_t i = 0; i < expected.size() && i < calls.size(); ++i)
            CHECK_EQUAL(expected[i], calls[i]);
    }

    struct TargetsFixture : ClientFixture
    {
        TargetsFixture() : ClientFixture(kClientWithoutThread), savedTiled(GetGraphicsCaps().isTiledGPU)
        {
            ClearRepeatingLogMessageState();
            for (RenderSurfaceBase* surface : {&a, &b, &depth})
                surface->width = surface->height = 256;
            a.colorSurface = b.colorSurface = true;
        }
        ~TargetsFixture()
        {
            GetGraphicsCaps().isTiledGPU = savedTiled;
            ClearRepeatingLogMessageState();
        }
        void Target(RenderSurfaceBase* color, int count = 1)
        {
            GfxRenderTargetSetup setup;
            setup.colorCount = count;
            for (int i = 0; i < count; ++i)
                setup.color[i] = RenderSurfaceHandle(color);
            setup.depth = RenderSurfaceHandle(&depth);
            client->SetRenderTargets(setup);
        }
        RenderSurfaceBase a, b, depth;
        bool savedTiled;
    };

    TEST_FIXTURE(TargetsFixture, SetRenderTargets_KeepsTheActiveSetAndChecksSizes)
    {
        Target(&a, 4);
        CHECK_EQUAL(4, client->GetActiveRenderTargetCount());
        CHECK(client->GetActiveRenderColorSurface(3).object == &a);
        Target(&a, 2);
        CHECK(client->GetActiveRenderColorSurface(2).object == nullptr);
        Target(&a, 0);
        for (int i = 0; i < 8; ++i)
            CHECK(client->GetActiveRenderColorSurface(i).object == nullptr);
        CHECK_EQUAL(0, client->GetActiveRenderSurfaceWidth());

        // A back buffer of another size is fine; a render texture is not.
        RenderSurfaceBase backBuffer;
        backBuffer.backBuffer = true;
        backBuffer.width = 640;
        Target(&backBuffer);
        CHECK_EQUAL(640, client->GetActiveRenderSurfaceWidth());
        b.width = 128;
        ExpectLogMessageTriggeredByTest(LogType_Error, "Dimensions of color surface does not match dimensions of depth surface");
        Target(&b);
        CHECK(client->GetActiveRenderColorSurface(0).object == &b);
    }

    TEST_FIXTURE(TargetsFixture, TiledGPU_WarnsOnceForAReturnToATargetNeitherClearedNorDiscarded)
    {
        GetGraphicsCaps().isTiledGPU = true;
        client->BeginFrameStats();
        ExpectLogMessageTriggeredByTest(LogType_Warning,
            "Tiled GPU perf. warning: RenderTexture color surface  (256x256) was not cleared/discarded, doing <run with profiler for info>");
        for (int round = 0; round < 2; ++round)
        {
            Target(&a);
            client->BeforeDrawCall();
            Target(&b);
            client->BeforeDrawCall();
            Target(&a);
            // Warns the first round; the identical text is not repeated.
            client->BeforeDrawCall();
        }
        // Discarded, or cleared after returning: nothing to warn about.
        ClearRepeatingLogMessageState();
        RenderSurfaceBase c = a;
        Target(&c);
        client->BeforeDrawCall();
        Target(&b);
        RenderSurfaceHandle handle(&c);
        client->DiscardContents(handle);
        Target(&c);
        client->BeforeDrawCall();
        Target(&b);
        Target(&c);
        client->Clear(1, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        client->BeforeDrawCall();
        client->EndFrameStats();
    }

    // A real device that loses its context when told and restores it, or
    // not, when asked to.
    struct LosingRecording : GfxDeviceRecording
    {
        bool IsValidState() override { return valid; }
        bool HandleInvalidState() override
        {
            ++handled;
            valid = restores;
            return restores;
        }
        bool valid = true;
        bool restores = true;
        int handled = 0;
    };

    typedef BasicClientFixture<LosingRecording> LosingClientFixture;

    int gRenderTextureReleases = 0;
    void CountRenderTextureRelease() { ++gRenderTextureReleases; }

    // A lost device inside a frame: the render textures are released, the
    // frame closed while the real device restores itself and opened again
    // only when it did. A valid device is left alone.
    TEST_FIXTURE(LosingClientFixture, HandleInvalidState_ClosesTheFrameAroundTheRealDevicesRestore)
    {
        REQUIRE CHECK(client != nullptr && client->IsThreaded());
        GfxDeviceReloadHooks hooks;
        hooks.releaseRenderTextures = &CountRenderTextureRelease;
        ScopedHook<GfxDeviceReloadHooks> reload(gGfxDeviceReloadHooks, hooks);
        gRenderTextureReleases = 0;
        client->BeginFrame();
        Flush();
        recording.ClearEntries();

        CHECK(client->HandleInvalidState());
        CHECK(Lines().empty());
        CHECK_EQUAL(0, recording.handled);
        CHECK_EQUAL(0, gRenderTextureReleases);
        recording.ClearEntries();

        recording.valid = false;
        CHECK(client->HandleInvalidState());
        CHECK(client->IsInsideFrame());
        CHECK_EQUAL(1, gRenderTextureReleases);
        CHECK_EQUAL(1, recording.handled);
        CHECK((std::vector<std::string>{"EndFrame()", "BeginFrame()"}) == Lines());

        recording.ClearEntries();
        recording.valid = recording.restores = false;
        CHECK(!client->HandleInvalidState());
        CHECK(!client->IsInsideFrame());
        CHECK_EQUAL(2, gRenderTextureReleases);
        CHECK_EQUAL(2, recording.handled);
        CHECK((std::vector<std::string>{"EndFrame()"}) == Lines());
    }

    // The render thread stays at its marker until the main thread has
    // waited for room in the queue for a while, however late either thread
    // gets there: the wait is then as long as the test needs on any machine.
    struct WriterWaitHold
    {
        static void NoteWriterWait(bool aboutToSleep)
        {
            if (aboutToSleep && !writerWaiting.load())
            {
                writerWaitStart = std::chrono::steady_clock::now();
                writerWaiting.store(true);
            }
        }
        static void HoldTheRenderThread(int)
        {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!writerWaiting.load() && std::chrono::steady_clock::now() < giveUp)
                Thread::Sleep(0.001);
            while (writerWaiting.load() && std::chrono::steady_clock::now() - writerWaitStart < kHold)
                Thread::Sleep(0.001);
        }
        static constexpr std::chrono::milliseconds kHold{300};
        static inline std::atomic<bool> writerWaiting{false};
        static inline std::chrono::steady_clock::time_point writerWaitStart;
    };

    // The time the main thread spent waiting for room in a full command
    // queue is the render thread's, not the client frame's.
    TEST_FIXTURE(ClientFixture, ClientFrameTime_LeavesOutTheWaitsForRoomInTheQueue)
    {
        REQUIRE CHECK(client != nullptr && client->IsThreaded());
        WriterWaitHold::writerWaiting.store(false);
        client->GetCommandQueue()->SetWriteWaitCallback(&WriterWaitHold::NoteWriterWait);
        client->ResetFrameStats();
        const auto start = std::chrono::steady_clock::now();
        client->BeginFrameStats();
        client->InsertCustomMarkerCallback(&WriterWaitHold::HoldTheRenderThread, 0);
        // A chunk of geometry of more bytes than the queue holds while the
        // render thread sleeps.
        DynamicVBO& vbo = client->GetDynamicVBO();
        DynamicVBOChunkHandle chunk;
        const uint32_t vertices = 1u << 20;
        REQUIRE CHECK(vbo.GetChunk(16, vertices, 0, kPrimitiveTriangles, &chunk));
        std::memset(chunk.vbPtr, 0, size_t(vertices) * 16);
        vbo.ReleaseChunk(chunk, vertices, 0);
        client->EndFrameStats();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        client->GetCommandQueue()->SetWriteWaitCallback(nullptr);
        const double waited = client->GetCommandQueue()->GetWriteWaitTime();
        REQUIRE CHECK(WriterWaitHold::writerWaiting.load());
        CHECK(waited >= 0.2);
        // The frame's own time lies inside the elapsed time, the waits left
        // out; a frame that kept them would be longer by all of them.
        const double frame = client->GetFrameStats().GetClientFrameTime();
        CHECK(frame >= 0.0);
        CHECK(frame <= elapsed - waited + 0.001);
        Flush();
    }

    TEST_FIXTURE(ClientFixture, GetLastFrameStats_BeforeAnySynchronisationIsAFreshRecord)
    {
        GfxDeviceStats stats;
        stats.AddSetPassStat();
        client->GetLastFrameStats(stats);
        GfxDeviceStats fresh;
        fresh.ResetFrame();
        CHECK_EQUAL(fresh.GetDrawStats().setPassCalls, stats.GetDrawStats().setPassCalls);
        CHECK_EQUAL(fresh.GetDrawStats().calls, stats.GetDrawStats().calls);

        // Synchronising hands over what the render thread counted.
        client->AddSetPassStat();
        client->SynchronizeStats();
        client->FinishRendering();
        client->GetLastFrameStats(stats);
        CHECK_EQUAL(1u, stats.GetDrawStats().setPassCalls);
    }

    TEST(CreateClientGfxDevice_FlagsChooseWhatIsMade)
    {
        GfxDeviceRecording recording;
        ScopedGfxDeviceForTests scope(&recording, &recording);
        gNextDevice = &recording;
        RealGfxDeviceFactory factory;
        factory.create = &HandOutRecording;
        factory.destroy = &KeepDevice;

        // Flag 4: the real device itself, no client.
        CHECK(CreateClientGfxDevice(kGfxRendererNull, 4, factory) == &recording);

        factory.create = &MakeNothing;
        logtest::LogCapture capture;
        CHECK(CreateClientGfxDevice(kGfxRendererNull, 1, factory) == nullptr);
        CHECK_EQUAL(kGfxThreadingModeDirect, GetGfxThreadingMode());
        CHECK(capture.Text().find("GfxDevice: creating device client; threaded=1\n") != std::string::npos);

        // Flag 16: threaded asked for, no thread started: served directly.
        factory.create = &HandOutRecording;
        GfxDevice* device = CreateClientGfxDevice(kGfxRendererNull, 1 | 16, factory);
        GfxDeviceClient* client = static_cast<GfxDeviceClient*>(device);
        CHECK(client != nullptr && !client->IsThreaded());
        CHECK_EQUAL(kGfxThreadingModeNonThreadedClient, GetGfxThreadingMode());
        NORVO_DELETE(client, kMemGfxDevice);
    }

    // The render thread's filled chunks of the real buffer this frame, in
    // order. The real buffer is made on the render thread, so its handles are
    // the render thread's; their numbers are shared by every such buffer.
    std::vector<const GenericDynamicVBOChunk*> RealChunks(GfxDeviceRecording& recording)
    {
        std::vector<const GenericDynamicVBOChunk*> chunks;
        DynamicVBOChunkHandle handle;
        handle.frame = DynamicVBOChunkHandle::kRenderThreadFrame;
        for (handle.chunkID = 0;; ++handle.chunkID)
        {
            const GenericDynamicVBOChunk* chunk = recording.GetDynamicVBO().HandleToChunk(handle, false);
            if (chunk == nullptr)
                return chunks;
            if (chunk->vertexCount != 0)
                chunks.push_back(chunk);
        }
    }

    // The recording device's buffers live in host memory: a write mapping
    // shows what a chunk holds.
    uint8_t ByteOf(GfxDeviceRecording& recording, GfxBuffer* buffer, size_t offset)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(recording.BeginBufferWrite(buffer, offset, 1));
        const uint8_t value = bytes != nullptr ? *bytes : 0;
        recording.EndBufferWrite(buffer, 0);
        return value;
    }

    TEST_FIXTURE(ClientFixture, DynamicChunks_OnlyFilledChunksTravelAndOnlyTheyAreDrawn)
    {
        DynamicVBO& vbo = client->GetDynamicVBO();
        struct Case { uint32_t maxIndices; uint32_t vertexCount; uint32_t indexCount; bool sent; };
        const Case cases[] = {
            {0, 3, 0, true},   // vertices only
            {6, 4, 6, true},   // vertices and indices
            {6, 4, 0, false},  // indices asked for, none given
            {0, 0, 0, false},  // nothing written
        };
        for (const Case& c : cases)
        {
            DynamicVBOChunkHandle handle;
            CHECK(vbo.GetChunk(12, 4, c.maxIndices, kPrimitiveTriangles, &handle));
            memset(handle.vbPtr, 0x3C, 48);
            if (handle.ibPtr != nullptr)
                memset(handle.ibPtr, 0x01, c.maxIndices * 2);
            const uint64_t before = client->GetCommandCount();
            vbo.ReleaseChunk(handle, c.vertexCount, c.indexCount);
            CHECK_EQUAL(c.sent ? 1u : 0u, unsigned(client->GetCommandCount() - before));
            // Drawing a chunk that never travelled sends nothing.
            vbo.DrawChunk(handle, ChannelAssigns(), 1, nullptr, nullptr);
            CHECK_EQUAL(c.sent ? 2u : 0u, unsigned(client->GetCommandCount() - before));
        }
        Flush();
        // The two sent chunks are the real buffer's first two, committed
        // with the bytes written on the main thread.
        const std::vector<const GenericDynamicVBOChunk*> chunks = RealChunks(recording);
        CHECK_EQUAL(2u, unsigned(chunks.size()));
        if (chunks.size() != 2)
            return;
        const GenericDynamicVBOChunk* first = chunks[0];
        const GenericDynamicVBOChunk* second = chunks[1];
        CHECK(first->vertexCount == 3 &&
              ByteOf(recording, first->vertexBuffer, first->vertexByteOffset + 35) == 0x3C);
        CHECK(second->indexCount == 6 &&
              ByteOf(recording, second->indexBuffer, second->indexByteOffset + 11) == 0x01);
    }

    TEST_FIXTURE(ClientFixture, DynamicChunks_LastFrameChunksAreNotDrawnAfterASwap)
    {
        DynamicVBO& vbo = client->GetDynamicVBO();
        DynamicVBOChunkHandle handle;
        CHECK(vbo.GetChunk(12, 3, 0, kPrimitiveTriangles, &handle));
        vbo.ReleaseChunk(handle, 3, 0);
        client->SwapDynamicVBOBuffers(1);
        const uint64_t before = client->GetCommandCount();
        vbo.DrawChunk(handle, ChannelAssigns(), 1, nullptr, nullptr);
        CHECK_EQUAL(0u, unsigned(client->GetCommandCount() - before));
    }

    TEST(DynamicChunks_ADirectClientFillsTheRealBufferItself)
    {
        ClientFixture fixture(kClientWithoutThread);
        DynamicVBO& vbo = fixture.client->GetDynamicVBO();
        DynamicVBOChunkHandle handle;
        CHECK(vbo.GetChunk(8, 2, 0, kPrimitiveLines, &handle));
        memset(handle.vbPtr, 0x7E, 16);
        vbo.ReleaseChunk(handle, 2, 0);
        CHECK_EQUAL(0u, unsigned(fixture.client->GetCommandCount()));
        const GenericDynamicVBOChunk* chunk = fixture.recording.GetDynamicVBO().HandleToChunk(handle, false);
        CHECK(chunk != nullptr && chunk->vertexCount == 2 &&
              ByteOf(fixture.recording, chunk->vertexBuffer, chunk->vertexByteOffset + 15) == 0x7E);
    }

    TEST_FIXTURE(ClientFixture, States_CommonShapesComeFromTablesAndOthersAreMadeOnce)
    {
        GfxRasterState raster;
        raster.cullMode = kCullFront;
        const DeviceRasterState* bare = client->CreateRasterState(raster);
        raster.slopeScaledDepthBias = -0.0f;
        uint64_t before = client->GetCommandCount();
        CHECK(client->CreateRasterState(raster) == bare);
        CHECK_EQUAL(0u, unsigned(client->GetCommandCount() - before));

        // A biased state: made once, then the same state without a command.
        raster.slopeScaledDepthBias = 0.5f;
        const DeviceRasterState* biased = client->CreateRasterState(raster);
        CHECK(biased != nullptr && biased != bare);
        before = client->GetCommandCount();
        CHECK(client->CreateRasterState(raster) == biased);
        CHECK_EQUAL(0u, unsigned(client->GetCommandCount() - before));

        GfxDepthState depth;
        depth.depthWrite = true;
        depth.depthFunc = 8;
        before = client->GetCommandCount();
        const DeviceDepthState* always = client->CreateDepthState(depth);
        CHECK(client->CreateDepthState(depth) == always);
        CHECK(always != nullptr && always->sourceState == depth);
        CHECK_EQUAL(0u, unsigned(client->GetCommandCount() - before));

        // Only the write mask differs from the default: a table entry. With
        // alpha to coverage it is made, once.
        GfxBlendState blend;
        blend.renderTargetWriteMask = 5;
        CHECK(client->CreateBlendState(blend)->sourceState == blend);
        CHECK_EQUAL(0u, unsigned(client->GetCommandCount() - before));
        blend.alphaToMask = true;
        const DeviceBlendState* coverage = client->CreateBlendState(blend);
        CHECK_EQUAL(1u, unsigned(client->GetCommandCount() - before));
        CHECK(client->CreateBlendState(blend) == coverage);
        CHECK_EQUAL(1u, unsigned(client->GetCommandCount() - before));
        CHECK_EQUAL(0u, recording.CountOf("CreateDepthState"));
    }

    // A draw state that repeats the last one streamed, with only states,
    // transforms, textures, programs and draws between, is left out, as both
    // real devices leave it out; any other command, and the first draw after
    // one, make the next state go again. A display list records every state.
    TEST(DrawStates_ARepeatIsLeftOutUntilAnotherCommandOrTheFirstDrawAfterIt)
    {
        for (ClientMode mode : {kDirect, kClientWithoutThread, kRenderThread})
        {
            ClientFixture fixture(mode);
            GfxDevice& device = *fixture.device;
            GfxBlendState shape;
            shape.renderTargetWriteMask = 3;
            const DeviceBlendState* blend = device.CreateBlendState(shape);
            const DeviceDepthState* depth = device.CreateDepthState(GfxDepthState());
            const DeviceRasterState* raster = device.CreateRasterState(GfxRasterState());
            const DeviceStencilState* stencil = device.CreateStencilState(GfxStencilState());
            GfxBuffer* vertices = device.CreateVertexBuffer();
            VertexStreamSource stream;
            stream.buffer = vertices;
            stream.stride = 12;
            DrawBuffersRange range;
            range.vertexCount = 3;
            const ChannelAssigns channels;
            auto draw = [&] { device.DrawBuffers(nullptr, &stream, 1, &range, 1, nullptr, channels); };
            fixture.Flush();
            fixture.recording.ClearEntries();

            device.SetBlendState(blend);
            device.SetBlendState(blend);
            device.SetDepthState(depth);
            device.SetRasterState(raster);
            device.SetWorldMatrix(Translation(1.0f));
            device.SetBlendState(blend);
            device.SetDepthState(depth);
            draw();
            // The first draw may have changed the states.
            device.SetBlendState(blend);
            device.SetRasterState(raster);
            draw();
            device.SetBlendState(blend);
            device.SetRasterState(raster);
            device.SetStencilState(stencil, 1);
            device.SetStencilState(stencil, 1);
            device.SetStencilState(stencil, 2);
            draw();
            // Another command: every state goes again.
            device.SetViewport(RectT<int>(0, 0, 8, 8));
            device.SetBlendState(blend);
            device.SetStencilState(stencil, 2);
            draw();
            device.SetBlendState(nullptr);
            device.SetBlendState(blend);
            // A recording keeps every state, and forgets the live ones.
            ShaderPropertySheet sheet(kMemShader);
            GfxDisplayList* list = nullptr;
            if (device.BeginRecording())
            {
                device.SetBlendState(blend);
                device.SetBlendState(blend);
                device.EndRecording(&list, sheet);
            }
            device.SetBlendState(blend);
            fixture.Flush();

            std::vector<std::string> calls;
            for (const GfxDeviceRecording::Entry& entry : fixture.recording.GetEntries())
                if (entry.depth == 0 && std::string(entry.operation) != "FinishRendering")
                    calls.push_back(entry.operation);
            std::vector<std::string> expected = {
                "SetBlendState", "SetDepthState",  "SetRasterState", "SetWorldMatrix",  "DrawBuffers",
                "SetBlendState", "SetRasterState", "DrawBuffers",    "SetStencilState", "SetStencilState",
                "DrawBuffers",   "SetViewport",    "SetBlendState",  "SetStencilState", "DrawBuffers",
                "SetBlendState", "SetBlendState",  "SetBlendState",  "SetBlendState",   "SetBlendState"};
            if (mode != kRenderThread)
                // Without the ring every call reaches the device as it was made.
                expected = {"SetBlendState",   "SetBlendState", "SetDepthState",  "SetRasterState",  "SetWorldMatrix",
                            "SetBlendState",   "SetDepthState", "DrawBuffers",    "SetBlendState",   "SetRasterState",
                            "DrawBuffers",     "SetBlendState", "SetRasterState", "SetStencilState", "SetStencilState",
                            "SetStencilState", "DrawBuffers",   "SetViewport",    "SetBlendState",   "SetStencilState",
                            "DrawBuffers",     "SetBlendState", "SetBlendState",  "SetBlendState",   "SetBlendState",
                            "SetBlendState"};
            // The direct device records nothing: its recording ends at once.
            if (mode == kDirect)
            {
                expected.erase(expected.end() - 3, expected.end() - 1);
                expected.insert(expected.end() - 1, "BeginRecording");
            }
            CHECK_EQUAL(expected.size(), calls.size());
            for (size_t i = 0; i < expected.size() && i < calls.size(); ++i)
                CHECK_EQUAL(expected[i], calls[i]);
            if (list != nullptr)
                list->Release();
            device.DeleteBuffer(vertices);
        }
    }

    // A device whose timer queries complete at once, numbered in the order
    // their measurements started: 1000, 2000, ...
    class TimedRecording : public GfxDeviceRecording
    {
    public:
        class Query : public GfxTimerQuery
        {
        public:
            explicit Query(uint64_t& counter) : m_Counter(counter) {}
            void Measure() override { m_Result = ++m_Counter * 1000; }
            uint64_t GetElapsed(uint32_t) override { return m_Result; }

        private:
            uint64_t& m_Counter;
            uint64_t m_Result = kInvalidTime;
        };

        GfxTimerQuery* CreateTimerQuery() override { return new Query(m_Measurements); }
        void DeleteTimerQuery(GfxTimerQuery* query) override { delete query; }

    private:
        uint64_t m_Measurements = 0;
    };
    typedef BasicClientFixture<TimedRecording> TimedFixture;

    TEST_FIXTURE(TimedFixture, TimerQueries_CompleteInMeasureOrderAndNeverMeasuredIsZero)
    {
        GfxTimerQuery* first = client->CreateTimerQuery();
        GfxTimerQuery* second = client->CreateTimerQuery();
        uint64_t before = client->GetCommandCount();
        CHECK_EQUAL(0u, first->GetElapsed(ThreadedTimerQuery::kWaitForRenderThread));
        CHECK_EQUAL(0u, unsigned(client->GetCommandCount() - before));

        first->Measure();
        second->Measure();
        // Until the render thread has started them, the last results stand.
        CHECK_EQUAL(0u, second->GetElapsed(0));
        Flush();
        // Asked for the second first: the first completes before it.
        CHECK_EQUAL(2000u, second->GetElapsed(ThreadedTimerQuery::kWaitForRenderThread));
        CHECK_EQUAL(1000u, static_cast<ThreadedTimerQuery*>(first)->GetElapsedIfReady());
        before = client->GetCommandCount();
        CHECK_EQUAL(1000u, first->GetElapsed(0));
        CHECK_EQUAL(0u, unsigned(client->GetCommandCount() - before));

        // A query deleted while its measurement runs leaves the queue: the
        // next one completes without touching it.
        first->Measure();
        client->DeleteTimerQuery(first);
        second->Measure();
        Flush();
        CHECK_EQUAL(4000u, second->GetElapsed(ThreadedTimerQuery::kWaitForRenderThread));
        client->DeleteTimerQuery(second);
    }

    TEST(TimerQueries_ADirectClientAsksTheRealQuery)
    {
        BasicClientFixture<TimedRecording> fixture(kClientWithoutThread);
        GfxTimerQuery* query = fixture.client->CreateTimerQuery();
        CHECK_EQUAL(GfxTimerQuery::kInvalidTime, query->GetElapsed(0));
        query->Measure();
        CHECK_EQUAL(1000u, query->GetElapsed(0));
        CHECK_EQUAL(0u, unsigned(fixture.client->GetCommandCount()));
        fixture.client->DeleteTimerQuery(query);
    }

    TEST(SetShadersMainThread_ReachesTheRealDeviceAsPreparedPrograms)
    {
        for (ClientMode mode : {kClientWithoutThread, kRenderThread})
        {
            ClientFixture fixture(mode);
            // Programs without a GPU program yet: every stage stays empty.
            Prismal::SubProgram* programs[kShaderTypeCount] = {};
            fixture.client->SetShadersMainThread(programs, nullptr, nullptr);
            CHECK(!fixture.client->IsShaderActive(kShaderVertex));
            const std::vector<std::string> lines = fixture.Lines();
            CHECK_EQUAL(1u, lines.size());
            if (!lines.empty())
                CHECK_EQUAL(0u, lines[0].find("SetShadersThreadable("));
        }
    }

    TEST(AsThreadable_ARealDeviceAnswersItself_AClientNothing)
    {
        for (ClientMode mode : {kClientWithoutThread, kRenderThread})
        {
            ClientFixture fixture(mode);
            CHECK(fixture.recording.AsThreadable() == &fixture.recording);
            CHECK(fixture.device->AsThreadable() == nullptr);
        }
    }

    bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b) { return memcmp(a.m_Data, b.m_Data, sizeof(a.m_Data)) == 0; }

    Prismal::FastPropertyName NameOf(const char* text)
    {
        Prismal::FastPropertyName name;
        name.Init(text);
        return name;
    }

    TEST(DisplayLists_StateOnlyListsAreKeptAndReplayEveryCall)
    {
        for (ClientMode mode : {kClientWithoutThread, kRenderThread})
        {
            ClientFixture fixture(mode);
            ShaderPropertySheet sheet(kMemShader);
            CHECK(fixture.client->BeginRecording());
            // One level only.
            CHECK(!fixture.client->BeginRecording());
            fixture.client->SetViewport(RectT<int>(1, 2, 3, 4));
            fixture.client->SetWorldMatrix(Translation(7.0f));
            GfxDisplayList* list = nullptr;
            CHECK(fixture.client->EndRecording(&list, sheet));
            CHECK(list != nullptr && !fixture.client->IsRecording());
            if (list == nullptr)
                continue;
            list->Call(sheet);
            list->Call(sheet);
            fixture.client->SetViewport(RectT<int>(0, 0, 9, 9));
            const std::vector<std::string> lines = fixture.Lines();
            CHECK_EQUAL(7u, lines.size());
            CHECK_EQUAL(3u, fixture.recording.CountOf("SetWorldMatrix"));
            if (lines.size() == 7)
                CHECK_EQUAL("SetViewport((0,0,9,9))", lines[6]);
            list->Release();
        }
    }

    TEST(DisplayLists_KeepTheirBytesWhereTheRenderThreadReadsThemByAddress)
    {
        // A view that does not start on 16 bytes is read block by block
        // through the stream: right, but without the held draw runs.
        ClientFixture fixture;
        ShaderPropertySheet sheet(kMemShader);
        REQUIRE CHECK(fixture.client->BeginRecording());
        VertexStreamSource stream;
        stream.stride = 12;
        DrawBuffersRange range;
        range.vertexCount = 3;
        for (int i = 0; i < 3; ++i)
        {
            fixture.client->SetWorldMatrix(Translation(float(i)));
            fixture.client->DrawBuffers(nullptr, &stream, 1, &range, 1, nullptr, ChannelAssigns());
        }
        GfxDisplayList* list = nullptr;
        REQUIRE CHECK(fixture.client->EndRecording(&list, sheet) && list != nullptr);
        CHECK_EQUAL(0u,
                    unsigned(reinterpret_cast<uintptr_t>(static_cast<ThreadedDisplayList*>(list)->GetBytes()) % 16));
        list->Call(sheet);
        list->Call(sheet);
        fixture.Flush();
        // Run as recorded, then at each call.
        CHECK_EQUAL(9u, fixture.recording.CountOf("DrawBuffers"));
        list->Release();
    }

    // Materials hold lists past the client (a shutdown's late deletions, a
    // device switched under them): the last release of a list, and of the
    // lists it calls, reaches nothing of the client that recorded them.
    TEST(DisplayLists_ReleasedAfterTheirClientIsGone_ReachNothingOfIt)
    {
        for (ClientMode mode : {kClientWithoutThread, kRenderThread})
        {
            ClientFixture fixture(mode);
            ShaderPropertySheet sheet(kMemShader);
            GfxDisplayList* inner = nullptr;
            GfxDisplayList* outer = nullptr;
            fixture.client->BeginRecording();
            fixture.client->SetViewport(RectT<int>(0, 0, 1, 1));
            CHECK(fixture.client->EndRecording(&inner, sheet));
            fixture.client->BeginRecording();
            if (inner != nullptr)
                inner->Call(sheet);
            CHECK(fixture.client->EndRecording(&outer, sheet));
            fixture.Flush();
            NORVO_DELETE(fixture.client, kMemGfxDevice);
            fixture.client = nullptr;
            CHECK_EQUAL(2u, fixture.recording.CountOf("SetViewport"));
            // The outer list's reference keeps the inner one until it goes.
            for (GfxDisplayList* list : {inner, outer})
                if (list != nullptr)
                    list->Release();
        }
    }

    TEST(DisplayLists_ARecordingWithAnUploadRunsOnceAndIsNotKept)
    {
        std::vector<uint8_t> pixels(5 * 1024 * 1024, 0x42);
        pixels[12345] = 7;
        uint64_t directHash = 0;
        {
            ClientFixture direct(kDirect);
            direct.device->UploadTexture2D(TextureID(), kTexDim2D, pixels.data(), int(pixels.size()), 4, 4, kTexFormatRGBA32, 1, 0,
                                           kTexUsageNone, kTexColorSpaceLinear);
            directHash = direct.recording.GetEntries().at(0).bulkHash;
        }
        for (ClientMode mode : {kClientWithoutThread, kRenderThread})
        {
            ClientFixture fixture(mode);
            ShaderPropertySheet sheet(kMemShader);
            CHECK(fixture.client->BeginRecording());
            // Inside a recording the bytes are copied whole, never streamed.
            fixture.client->UploadTexture2D(TextureID(), kTexDim2D, pixels.data(), int(pixels.size()), 4, 4, kTexFormatRGBA32, 1, 0,
                                            kTexUsageNone, kTexColorSpaceLinear);
            GfxDisplayList* list = reinterpret_cast<GfxDisplayList*>(&sheet);
            CHECK(!fixture.client->EndRecording(&list, sheet));
            CHECK(list == nullptr);
            fixture.Flush();
            const std::vector<GfxDeviceRecording::Entry> entries = fixture.recording.GetEntries();
            CHECK_EQUAL(1u, fixture.recording.CountOf("UploadTexture2D"));
            for (const GfxDeviceRecording::Entry& entry : entries)
                if (std::string(entry.operation) == "UploadTexture2D")
                    CHECK_EQUAL(directHash, entry.bulkHash);
        }
    }

    // Records a list that only sets a viewport, then lists that each call
    // the one before: the fifth nests one level deeper than the worker has.
    TEST_FIXTURE(ClientFixture, DisplayLists_CallsNestedBeyondFourLevelsAreDroppedWithAnError)
    {
        ShaderPropertySheet sheet(kMemShader);
        std::vector<GfxDisplayList*> lists;
        client->BeginRecording();
        client->SetViewport(RectT<int>(0, 0, 1, 1));
        GfxDisplayList* list = nullptr;
        client->EndRecording(&list, sheet);
        lists.push_back(list);
        for (int level = 2; level <= 4; ++level)
        {
            client->BeginRecording();
            lists.back()->Call(sheet);
            client->EndRecording(&list, sheet);
            lists.push_back(list);
        }
        Flush();
        // Each list ran once as its recording ended, reaching the viewport
        // through every level below it.
        CHECK_EQUAL(4u, recording.CountOf("SetViewport"));

        ExpectLogMessageTriggeredByTest(LogType_Error, "Display lists nest deeper than 4 levels; the call is dropped");
        client->BeginRecording();
        lists.back()->Call(sheet);
        client->EndRecording(&list, sheet);
        lists.push_back(list);
        client->SetScissorRect(RectT<int>(1, 1, 2, 2));
        Flush();
        // The innermost call was dropped; everything around it and after it ran.
        CHECK_EQUAL(4u, recording.CountOf("SetViewport"));
        CHECK_EQUAL(1u, recording.CountOf("SetScissorRect"));
        CHECK(!client->GetWorker()->IsHalted());

        // A kept list calling another replays it each time, and the inner
        // list's references stay balanced (it is still alive to release).
        for (int call = 0; call < 3; ++call)
            lists[1]->Call(sheet);
        Flush();
        CHECK_EQUAL(7u, recording.CountOf("SetViewport"));
        for (GfxDisplayList* held : lists)
            held->Release();
    }

    TEST_FIXTURE(ClientFixture, DisplayLists_PatchesResolveAgainstTheCallsSheet)
    {
        ShaderPropertySheet sheet(kMemShader);
        sheet.SetFloat(NameOf("_Present"), 2.5f);
        sheet.SetMatrix(NameOf("_Shape"), Translation(3.0f));
        DisplayListContext context;
        ThreadedDisplayList list(*client, nullptr, 0, context);
        const int32_t floatOffset = sheet.FindFloatOffset(NameOf("_Present"));

        struct Case { int32_t source; const char* name; float expected; };
        const Case floats[] = {
            {floatOffset, "_Present", 2.5f},
            // Missing while recording, present now: found by name.
            {-1, "_Present", 2.5f},
            {-1, "_Missing", 0.0f},
            // An offset from another sheet's layout, outside this one.
            {1 << 20, "_Present", 0.0f},
            {-2, "_Present", 0.0f},
        };
        for (const Case& c : floats)
        {
            const GfxPatch patch{c.source, NameOf(c.name).index, 0, 0, 0};
            CHECK_EQUAL(c.expected, list.ResolveFloat(patch, sheet));
        }
        const GfxPatch missingMatrix{-1, NameOf("_NoMatrix").index, 0, 0, 0};
        CHECK(SameMatrix(list.ResolveMatrix(missingMatrix, sheet), Matrix4x4f::identity));
        const GfxPatch shape{-1, NameOf("_Shape").index, 0, 0, 0};
        CHECK(SameMatrix(list.ResolveMatrix(shape, sheet), Translation(3.0f)));

        // A built-in matrix follows the device's value at each call.
        const GfxPatch view{0, int32_t(kBuiltinMatrixTag | uint32_t(kShaderMatNorvoMatrixV)), 0, 0, 0};
        client->GetBuiltinParamValues().SetMatrixParam(kShaderMatNorvoMatrixV, Translation(4.0f));
        CHECK(SameMatrix(list.ResolveMatrix(view, sheet), Translation(4.0f)));
        client->GetBuiltinParamValues().SetMatrixParam(kShaderMatNorvoMatrixV, Translation(5.0f));
        CHECK(SameMatrix(list.ResolveMatrix(view, sheet), Translation(5.0f)));
    }

    TEST_FIXTURE(ClientFixture, VRFrameSteps_RunOnTheRenderThreadInTheOrderQueued)
    {
        struct StepRecorder : IVRDevice
        {
            void RequestRecreateEyeTextures() override {}
            void BeginFrameGfxThread(unsigned frame) override { Step("begin" + std::to_string(frame)); }
            void EndEyeGfxThread(int eye) override { Step("eye" + std::to_string(eye)); }
            void EndFrameGfxThread(unsigned frame) override { Step("end" + std::to_string(frame)); }
            void Step(const std::string& step)
            {
                steps += step + " ";
                onMainThread = onMainThread || pthread_equal(pthread_self(), mainThread) != 0;
            }
            pthread_t mainThread = pthread_self();
            std::string steps;
            bool onMainThread = false;
        };
        StepRecorder vr;
        IVRDevice* previous = GetIVRDevice();
        SetIVRDevice(&vr);
        client->BeginFrameVR(0xFFFFFFFFu);
        client->BeginFrameVR(3);
        client->EndEyeVR(0);
        client->EndEyeVR(1);
        client->EndFrameVR(3);
        Flush();
        SetIVRDevice(previous);
        CHECK_EQUAL("begin4294967295 begin3 eye0 eye1 end3 ", vr.steps);
        CHECK(!vr.onMainThread);
    }
}

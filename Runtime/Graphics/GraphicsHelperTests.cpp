/*
 * Runs the GraphicsHelper functions against a recording device and checks the calls and values
 * that reach it. The clear tests share a fixture that poses as a Metal device and installs
 * ClearShader, whose static state notes each applied pass. The other tests build their own device
 * or, for parameter packing, real sub-programs and a property sheet. Counts come from the device's
 * entry log, which the fixture empties before each clear.
 */
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Shaders/ShaderImpl/SubProgram.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <UnitTest++/UnitTest++.h>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    // A device that keeps the last render-target setup and the texture
    // coordinates sent before each immediate vertex.
    class HelperDevice : public GfxDeviceRecording
    {
    public:
        explicit HelperDevice(GfxDeviceRenderer renderer = kGfxRendererNull) : GfxDeviceRecording(renderer) {}
        // The setup is kept and also passed on, so the base class still does its own handling of
        // the bind.
        void SetRenderTargets(const GfxRenderTargetSetup& setup) override
        {
            last = setup;
            GfxDeviceRecording::SetRenderTargets(setup);
        }
        void ImmediateTexCoordAll(float x, float y, float z) override
        {
            texCoords.push_back({x, y});
            GfxDeviceRecording::ImmediateTexCoordAll(x, y, z);
        }
        GfxRenderTargetSetup last;
        std::vector<std::pair<float, float>> texCoords;
    };

    // The hooks are plain function pointers without an instance, so the state is static. It
    // outlives a test, which is why the fixture resets it.
    struct ClearShader
    {
        static int passes;
        static std::vector<int> applied;
        static int PassCount() { return passes; }
        static ChannelAssigns Apply(int pass, const void*)
        {
            applied.push_back(pass);
            return ChannelAssigns();
        }
    };
    int ClearShader::passes = 8;
    std::vector<int> ClearShader::applied;

    // A Metal device whose active target is 64 x 32, with the clear shader
    // installed and the viewport capability off.
    struct MetalClearFixture
    {
        // Members are built in declaration order, so the device exists before the scope takes its
        // address, and the old capability is saved before the body changes it.
        MetalClearFixture()
            : device(kGfxRendererMetal), scope(&device), savedCap(GetGraphicsCaps().clearHonoursViewport)
        {
            ClearShader::passes = 8;
            ClearShader::applied.clear();
            GetGraphicsCaps().clearHonoursViewport = false;
            surface.width = 64;
            surface.height = 32;
            GfxRenderTargetSetup setup;
            // This surface gives the active target its size, against which Clear compares the
            // viewport.
            setup.color[0] = RenderSurfaceHandle(&surface);
            setup.colorCount = 1;
            device.SetRenderTargets(setup);
            device.ClearEntries();
        }
        // The capability is shared state, so leaving it false would change later tests.
        ~MetalClearFixture() { GetGraphicsCaps().clearHonoursViewport = savedCap; }
        void ClearWithViewport(const RectT<int>& viewport, uint32_t flags = 1)
        {
            device.SetViewport(viewport);
            // Empties the log after the viewport call, so the counts that follow belong to this
            // one clear.
            device.ClearEntries();
            GraphicsHelper::Clear(flags, ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f), 1.0f, 0, nullptr);
        }
        static ScreenClearShaderHooks TheClearShader()
        {
            ScreenClearShaderHooks hooks;
            hooks.passCount = &ClearShader::PassCount;
            hooks.applyPass = &ClearShader::Apply;
            return hooks;
        }

        HelperDevice device;
        ScopedGfxDeviceForTests scope;
        ScopedHook<ScreenClearShaderHooks> clearShader{gScreenClearShaderHooks, TheClearShader()};
        bool savedCap;
        RenderSurfaceBase surface;
    };
}

SUITE(GraphicsHelperTests)
{
    TEST_FIXTURE(MetalClearFixture, Clear_OnMetalClearsAPartialViewportByAQuad)
    {
        ClearWithViewport(RectT<int>(0, 0, 64, 32));
        CHECK_EQUAL(1u, device.CountOf("Clear"));
        CHECK_EQUAL(0u, device.CountOf("ImmediateVertex"));

        // The viewport reaches the right edge but starts one pixel in, so it is partial. Flags 11
        // are binary 1011; the mask with 7 leaves 3.
        ClearWithViewport(RectT<int>(1, 0, 63, 32), 11);
        CHECK_EQUAL(0u, device.CountOf("Clear"));
        CHECK_EQUAL(4u, device.CountOf("ImmediateVertex"));
        CHECK(ClearShader::applied == std::vector<int>{3});
        // Wireframe and matrices come back as they were.
        CHECK(!device.GetWireframe());
        // The fixture sets no projection, so the expected matrix is the identity the device starts
        // with. A leftover ortho matrix would fail here.
        CHECK(memcmp(&device.GetProjectionMatrix(), &Matrix4x4f::identity, sizeof(Matrix4x4f)) == 0);

        // The capability lets the device clear any viewport.
        GetGraphicsCaps().clearHonoursViewport = true;
        // The same partial viewport as before, so the capability alone makes the difference.
        ClearWithViewport(RectT<int>(1, 0, 63, 32));
        CHECK_EQUAL(1u, device.CountOf("Clear"));
    }

    TEST_FIXTURE(MetalClearFixture, ClearByDrawingQuad_NeedsEightPasses)
    {
        // Set after the fixture has put the count at 8, and before the clear reads it.
        ClearShader::passes = 7;
        ClearWithViewport(RectT<int>(1, 0, 63, 32));
        CHECK_EQUAL(0u, device.CountOf("Clear"));
        // With a wrong pass count the clear does nothing at all: it does not fall back to the
        // device, and the count is tested before a pass is applied.
        CHECK_EQUAL(0u, device.CountOf("ImmediateBegin"));
        CHECK(ClearShader::applied.empty());
    }

    TEST(Clear_OnOtherDevicesAlwaysCallsTheDevice)
    {
        HelperDevice device;
        ScopedGfxDeviceForTests scope(&device);
        // A partial viewport that would need the quad on Metal; the default renderer skips that
        // comparison.
        device.SetViewport(RectT<int>(5, 5, 3, 3));
        GraphicsHelper::Clear(7, ColorRGBAf(), 1.0f, 0, nullptr);
        CHECK_EQUAL(1u, device.CountOf("Clear"));
    }

    TEST(DrawQuad_TextureCoordinatesFollowTheFlip)
    {
        struct Case { bool flip; float v[4]; };
        // The v values follow the vertex order: bottom left, top left, top right, bottom right.
        const Case cases[] = {{false, {0.0f, 0.5f, 0.5f, 0.0f}}, {true, {0.5f, 0.0f, 0.0f, 0.5f}}};
        for (const Case& c : cases)
        {
            // A new device for each case, so the coordinates collected start empty.
            HelperDevice device;
            GraphicsHelper::DrawQuad(device, nullptr, c.flip, 0.25f, 0.5f);
            CHECK_EQUAL(4u, device.texCoords.size());
            CHECK_EQUAL(4u, device.CountOf("ImmediateVertex"));
            // A failed CHECK_EQUAL does not end the test, so the second bound keeps the loop
            // inside a list that came out too short.
            for (size_t i = 0; i < 4 && i < device.texCoords.size(); ++i)
            {
                // The first two vertices lie on the left edge, where u is 0; the other two take
                // uMax.
                CHECK_EQUAL(i < 2 ? 0.0f : 0.25f, device.texCoords[i].first);
                CHECK_EQUAL(c.v[i], device.texCoords[i].second);
            }
        }
    }

    TEST(SetRenderTargets_PassesPerUseBytesOnceAndAMissingSurfaceAsTheBackBuffer)
    {
        HelperDevice device;
        RenderSurfaceBase color;
        RenderSurfaceBase depth;
        // Nonzero actions can be told from the defaults that a missing surface or a second bind
        // gives.
        color.loadAction = 2;
        color.storeAction = 1;
        depth.loadAction = 1;
        RenderSurfaceHandle colors[2] = {RenderSurfaceHandle(&color), RenderSurfaceHandle()};
        // Mip level, face and flags all differ, so swapped arguments would show.
        GraphicsHelper::SetRenderTargets(device, 2, colors, RenderSurfaceHandle(&depth), 1, 3, 0x10);
        CHECK_EQUAL(2, device.last.colorCount);
        CHECK_EQUAL(1, device.last.mipLevel);
        CHECK_EQUAL(3, device.last.cubemapFace);
        CHECK_EQUAL(0x10u, device.last.flags);
        CHECK_EQUAL(2, device.last.colorLoadAction[0]);
        CHECK_EQUAL(1, device.last.colorStoreAction[0]);
        CHECK(!device.last.color[1].IsValid());
        CHECK_EQUAL(0, device.last.colorLoadAction[1]);
        CHECK_EQUAL(1, device.last.depthLoadAction);
        // Binding has moved the actions out of the surfaces and left zeros behind.
        CHECK(color.loadAction == 0 && color.storeAction == 0 && depth.loadAction == 0);

        // The same colour surface again: its actions were used up by the first bind, so zeros must
        // arrive now.
        GraphicsHelper::SetRenderTargets(device, 1, colors, RenderSurfaceHandle(), 0, -1, 0);
        CHECK_EQUAL(0, device.last.colorLoadAction[0]);
        CHECK_EQUAL(0, device.last.colorStoreAction[0]);
        CHECK(!device.last.depth.IsValid());
    }

    TEST(PrepareShaderParameterBuffer_PacksEachStageAndPointsIntoTheFinalBuffer)
    {
        ShaderPropertySheet* local = NORVO_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
        Prismal::FastPropertyName name;
        name.Init("__w42_Tint");
        // Only the tint gets a value; the padding names are never set in this sheet.
        local->SetVector(name, Vector4f(1, 2, 3, 4));
        // Stages 1 and 5 have programs; stage 5's block is large enough to
        // move the buffer while it grows.
        Prismal::SubProgram* vertex = Prismal::SubProgram::CreateForTests();
        Prismal::SubProgram* domain = Prismal::SubProgram::CreateForTests();
        vertex->GetParams().AddVectorParam(0, kShaderParamFloat, 4, "__w42_Tint", -1, nullptr);
        std::vector<std::string> padNames;
        for (int i = 0; i < 64; ++i)
            padNames.push_back("__w42_Pad" + std::to_string(i));
        // A second loop, because a growing vector moves its strings and could invalidate a c_str
        // pointer taken earlier.
        for (int i = 0; i < 64; ++i)
            domain->GetParams().AddVectorParam(i, kShaderParamFloat, 4, padNames[i].c_str(), -1, nullptr);
        Prismal::SubProgram* subPrograms[kShaderTypeCount] = {nullptr, vertex, nullptr, nullptr, nullptr, domain};

        GpuProgram* programs[kShaderTypeCount];
        const GpuProgramParameters* parameters[kShaderTypeCount];
        const uint8_t* values[kShaderTypeCount];
        for (int s = 0; s < kShaderTypeCount; ++s)
        {
            // The arrays start with a non-null filler that is never dereferenced, so a null found
            // afterwards must have been written by the call.
            programs[s] = reinterpret_cast<GpuProgram*>(uintptr_t(0x10));
            parameters[s] = reinterpret_cast<const GpuProgramParameters*>(uintptr_t(0x10));
            values[s] = reinterpret_cast<const uint8_t*>(uintptr_t(0x10));
        }
        dynamic_array<uint8_t> buffer(kMemTempAlloc);
        // Four bytes cannot hold even one four-float vector, so the buffer has to grow during
        // packing.
        buffer.reserve(4);
        GraphicsHelper::PrepareShaderParameterBuffer(buffer, programs, parameters, values, subPrograms, local, nullptr);

        for (int s : {0, 2, 3, 4})
        {
            CHECK(programs[s] == nullptr);
            CHECK(parameters[s] == nullptr);
            CHECK(values[s] == nullptr);
        }
        // The results point at the sub-programs' own parameter objects, not at copies.
        CHECK(parameters[1] == &vertex->GetParams());
        CHECK(parameters[5] == &domain->GetParams());
        CHECK_EQUAL(GpuProgramParameters::kStatusReady, vertex->GetParams().GetStatus());
        // Stage 1's block starts the buffer, stage 5's follows it directly.
        CHECK(values[1] == buffer.data());
        // A pointer taken before the buffer moved would fall outside this range.
        CHECK(values[5] > values[1] && values[5] < buffer.data() + buffer.size());
        float tint[4];
        // The vector was added at offset 0 but is read four bytes into the block, so the block
        // must carry four bytes ahead of its values.
        memcpy(tint, values[1] + 4, sizeof(tint));
        CHECK_EQUAL(3.0f, tint[2]);
        CHECK_EQUAL(4.0f, tint[3]);

        // The sub-programs go last, since the parameters array points into them.
        NORVO_DELETE(vertex, kMemShader);
        NORVO_DELETE(domain, kMemShader);
        local->Release();
    }
}

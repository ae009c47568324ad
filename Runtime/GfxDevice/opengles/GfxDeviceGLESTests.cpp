/*
 * Runs the device against a fake driver that records GL calls, then checks the recorded calls, the
 * device's state and its frame statistics. FakeDeviceFixture starts the device before the test
 * body and frees the surfaces a test made; tests that must change hooks or caps before the start
 * use the plain GfxDeviceGLESFixture and create the device themselves. The call log keeps growing
 * until ClearCalls, so a count covers whatever came before it in the test. State tests compare
 * record pointers, because equal descriptions share one record.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/StateObjectsGLES.h"
#include "Runtime/GfxDevice/opengles/VertexStateGLES.h"
#include "Runtime/GfxDevice/opengles/testing/FakeApiFixtureGLES.h"
#include "Runtime/GfxDevice/opengles/testing/GfxDeviceGLESFixture.h"
#include <cstring>

// The core device with its GL layer on the fake driver: which GL calls its
// state objects, transforms, draws, targets and barriers cost.
SUITE(GfxDeviceGLES)
{
    // Starts the device in the constructor, so a test body only has to check ready. Caps changed
    // in a body therefore take effect only where the device reads them again after its start.
    struct FakeDeviceFixture : public GfxDeviceGLESFixture
    {
        // The master context is still the driver's, asked for first: without
        // one a test skips by name, with one a device that does not start on
        // the fake driver fails it.
        FakeDeviceFixture() : driverMakesContexts(DriverMakesContexts(true)) { ready = CreateOnFakeDriver(); }

        // Runs before the base class's destructor, while the device that must take the surfaces
        // back still exists. With no surface made, the device is not touched.
        ~FakeDeviceFixture()
        {
            for (RenderSurfaceBase* surface : surfaces)
                device->DeallocRenderSurface(surface);
        }

        // Makes an 8 by 8 surface around a texture ID the test invents; no texture is created for
        // it. The fixture keeps the pointer and frees the struct, so a test must not deallocate
        // it.
        RenderSurfaceBase* MakeSurface(bool color, uint32_t texture, uint32_t flags = 0)
        {
            RenderSurfaceBase* surface = device->AllocRenderSurface(color);
            surface->textureID = TextureID(texture);
            surface->width = surface->height = 8;
            surface->flags = flags;
            surfaces.push_back(surface);
            return surface;
        }

        // A null colour gives a count of 0, while a null depth is simply passed on as a handle
        // without an object.
        GfxRenderTargetSetup Setup(RenderSurfaceBase* color, RenderSurfaceBase* depth)
        {
            GfxRenderTargetSetup setup;
            setup.color[0] = RenderSurfaceHandle(color);
            setup.colorCount = color != nullptr ? 1 : 0;
            setup.depth = RenderSurfaceHandle(depth);
            return setup;
        }

        // The factors are fixed to ordinary alpha blending, so two calls differ only in mask and
        // operation. Equal arguments give an equal description, which the sharing test relies on.
        const DeviceBlendStateGLES* Blend(uint32_t mask, BlendOp op = kBlendOpAdd)
        {
            GfxBlendState desc;
            desc.renderTargetWriteMask = mask;
            desc.srcBlend = kBlendSrcAlpha;
            desc.dstBlend = kBlendOneMinusSrcAlpha;
            desc.blendOp = uint8_t(op);
            return static_cast<const DeviceBlendStateGLES*>(device->CreateBlendState(desc));
        }

        // What a matrix upload sent: the 16 floats behind the recorded pointer.
        static bool SentMatrix(const FakeCallGLES& call, const Matrix4x4f& expected)
        {
            // The fourth argument of glUniformMatrix4fv is the value pointer. The floats are read
            // now and not when the call was made, so compare before the device changes that
            // matrix. The comparison is by bytes: 0 and -0 would differ.
            const float* sent = reinterpret_cast<const float*>(intptr_t(call.args[3]));
            return memcmp(sent, expected.m_Data, sizeof(expected.m_Data)) == 0;
        }

        bool driverMakesContexts;
        bool ready = false;
        // Surfaces to give back at the end, including those whose GL side a test has already
        // destroyed.
        std::vector<RenderSurfaceBase*> surfaces;
    };

    TEST_FIXTURE(FakeDeviceFixture, Init_StartsAtTheLevelAsTheCoreRendererWithTheDefaultStatesCurrent)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCoreContextGL);
        REQUIRE CHECK(ready);
        CHECK_EQUAL(int(kGfxLevelCore45), device->GetDeviceLevel());
        CHECK_EQUAL(int(kGfxRendererOpenGLCore), int(device->GetRenderer()));
        // The start-up depth state is the shared no-depth record itself, not an equal copy, so
        // later tests can compare pointers with it.
        CHECK(State().depthState == State().noDepthState);
        CHECK(State().blendState != nullptr && State().blendState->sourceState.renderTargetWriteMask == 15);
        // The counter starts at 1, which leaves stamp 0 below that of the first barrier issued.
        CHECK_EQUAL(1u, State().barrierCounter);
        CHECK(initLog.find("OPENGL LOG: Creating OpenGL 4.5 graphics device\n") != std::string::npos);
        CHECK(&g_DeviceStateGLES == &State());
    }

    TEST_FIXTURE(FakeDeviceFixture, CreateBlendState_EqualDescriptionsAreOneRecord_ASecondSetCostsNothing)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCoreContextGL);
        REQUIRE CHECK(ready);
        const DeviceBlendStateGLES* blend = Blend(15);
        // Pointer equality shows that the second creation returned the existing record. Mask 7
        // differs from 15 in one bit, which is enough for a record of its own.
        CHECK(Blend(15) == blend);
        CHECK(Blend(7) != blend);
        device->SetBlendState(blend);
        CHECK_EQUAL(1, driver.Count("glBlendFuncSeparate"));
        CHECK_EQUAL(1, driver.Count("glBlendEquationSeparate"));
        CHECK_EQUAL(1, driver.Count("glEnable"));
        // The length of the whole log is compared, so a redundant call of any kind would fail, not
        // just one of the three counted above.
        const size_t calls = driver.calls.size();
        device->SetBlendState(blend);
        CHECK_EQUAL(calls, driver.calls.size());
    }

    TEST_FIXTURE(FakeDeviceFixture, SetBlendState_WriteMaskZeroBindsTheNoColourRecord)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCoreContextGL);
        REQUIRE CHECK(ready);
        device->SetBlendState(Blend(0));
        // Blend(0) has alpha factors in its description, yet the shared record is bound in its
        // place: with no channel written the factors cannot matter.
        CHECK(State().blendState == State().noColorState);
        const std::vector<FakeCallGLES> masks = driver.Calls("glColorMask");
        CHECK(masks.size() == 1 && masks[0].args == std::vector<int64_t>({ 0, 0, 0, 0 }));
        // The no-colour record does not blend.
        CHECK_EQUAL(0, driver.Count("glBlendFuncSeparate"));
    }

    // Uses the plain fixture because the screen manager's hook must be in place before the device
    // starts and adds its own.
    TEST_FIXTURE(GfxDeviceGLESFixture, Init_AddsTheCoreHooks_DestructionKeepsTheScreenManagersPart)
    {
        GraphicsContextHooksGL screen;
        // The plus turns the lambda into a plain function pointer, which can be compared later to
        // show that this very hook survived.
        screen.preBlit = +[] {};
        ScopedHook screenPart(gGraphicsContextGLHooks, screen);
        NORVO_SKIP_TEST_UNLESS(DriverMakesContexts(true), kNoCoreContextGL);
        REQUIRE CHECK(CreateOnFakeDriver());
        const GraphicsContextHooksGL during = gGraphicsContextGLHooks.Get();
        CHECK(during.submitCoreDevice != nullptr && during.advanceCoreDeviceFrame != nullptr);
        CHECK(during.preBlit == screen.preBlit);
        // The device is destroyed by hand while screenPart is still in scope. Left to the fixture,
        // it would go after the scoped hook had ended, and the surviving part could not be
        // checked.
        Destroy();
        const GraphicsContextHooksGL after = gGraphicsContextGLHooks.Get();
        CHECK(after.submitCoreDevice == nullptr && after.advanceCoreDeviceFrame == nullptr);
        CHECK(after.preBlit == screen.preBlit);
    }

    TEST_FIXTURE(GfxDeviceGLESFixture, SetBlendState_WithTheColourMaskWorkaroundNoColourBlendsZeroOne)
    {
        // Set before the device is created, so that the start already sees the workaround; this is
        // why the test uses the plain fixture.
        GetGraphicsCaps().gles.buggyColorMask = true;
        NORVO_SKIP_TEST_UNLESS(DriverMakesContexts(true), kNoCoreContextGL);
        REQUIRE CHECK(CreateOnFakeDriver());
        GfxBlendState desc;
        desc.renderTargetWriteMask = 0;
        device->SetBlendState(device->CreateBlendState(desc));
        CHECK(State().blendState == State().noColorState);
        CHECK_EQUAL(0, driver.Count("glColorMask"));
        // Zero for the source and one for the destination keep the target as it is when the two
        // are added: a stored 0.5 becomes 0 * source + 1 * 0.5 = 0.5. That gives the effect of a
        // zero mask without a glColorMask call.
        const std::vector<FakeCallGLES> factors = driver.Calls("glBlendFuncSeparate");
        CHECK(factors.size() == 1 &&
              factors[0].args == std::vector<int64_t>({ GL_ZERO, GL_ONE, GL_ZERO, GL_ONE }));
    }

    TEST_FIXTURE(FakeDeviceFixture, SetBlendState_MinMaxWithoutDriverSupportSetsFactorsButNoEquation)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCoreContextGL);
        REQUIRE CHECK(ready);
        // Cleared after the device has started, so the test also shows that the cap is read when
        // the state is set.
        GetGraphicsCaps().supportsBlendMinMax = false;
        device->SetBlendState(Blend(15, kBlendOpMax));
        CHECK_EQUAL(1, driver.Count("glBlendFuncSeparate"));
        // Both forms of the equation call are counted, so the device cannot pass by using the
        // other one.
        CHECK_EQUAL(0, driver.Count("glBlendEquationSeparate"));
        CHECK_EQUAL(0, driver.Count("glBlendEquation"));
    }

    TEST_FIXTURE(FakeDeviceFixture, DummyTargets_ForceNoColourWritesAndNoDepth)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCoreContextGL);
        REQUIRE CHECK(ready);
        // The flag marks surfaces whose creation failed; they have no texture behind them.
        RenderSurfaceBase* dummyColor = MakeSurface(true, 0, RenderSurfaceBase::kSurfaceCreateFailedDummy);
        RenderSurfaceBase* dummyDepth = MakeSurface(false, 0, RenderSurfaceBase::kSurfaceCreateFailedDummy);
        // The targets go first, because the states set afterwards are replaced according to the
        // targets then current.
        device->SetRenderTargets(Setup(dummyColor, dummyDepth));
        device->SetBlendState(Blend(15));
        // Only the mask is forced to 0. The source factor of the request is still there, so this
        // is a variant of the requested state and not the shared no-colour record.
        CHECK(State().blendState != nullptr && State().blendState->sourceState.renderTargetWriteMask == 0);
        CHECK(State().blendState->sourceState.srcBlend == kBlendSrcAlpha);

        GfxDepthState depth;
        depth.depthWrite = true;
        depth.depthFunc = kFuncLess;
        device->SetDepthState(device->CreateDepthState(depth));
        // The request both tests and writes depth, but ends up at the no-depth record. That record
        // has been current since the start, so not even glDepthMask is called.
        CHECK(State().depthState == State().noDepthState);
        CHECK_EQUAL(0, driver.Count("glDepthMask"));
    }

    TEST_FIXTURE(FakeDeviceFixture, SetDepthState_CallsOnlyForWhatChanged)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCoreContextGL);
        REQUIRE CHECK(ready);
        GfxDepthState desc;
        desc.depthWrite = true;
        desc.depthFunc = kFuncLess;
        device->SetDepthState(device->CreateDepthState(desc));
        // The device starts without depth, so the first state has to enable the test, set the
        // function and turn writing on: one call each.
        CHECK_EQUAL(1, driver.Count("glEnable"));
        CHECK_EQUAL(1, driver.Count("glDepthFunc"));
        CHECK_EQUAL(1, driver.Count("glDepthMask"));
        // Only the write flag differs now, so the glDepthMask count goes from 1 to 2 while
        // glDepthFunc stays at 1.
        desc.depthWrite = false;
        device->SetDepthState(device->CreateDepthState(desc));
        CHECK_EQUAL(1, driver.Count("glDepthFunc"));
        CHECK_EQUAL(2, driver.Count("glDepthMask"));
        // A disabled function turns the depth test itself off, with glDisable.
        desc.depthFunc = kFuncDisabled;
        device->SetDepthState(device->CreateDepthState(desc));
        CHECK_EQUAL(1, driver.Count("glDisable"));
    }

    TEST_FIXTURE(FakeDeviceFixture, SetRasterState_GlobalBiasAddsTruncated_ForcedCullComesAndGoes)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCoreContextGL);
        REQUIRE CHECK(ready);
        GfxRasterState desc;
        desc.depthBias = 1;
        const DeviceRasterState* pass = device->CreateRasterState(desc);
        // Set before the raster state, because the global bias is added at the moment a state is
        // set.
        device->SetGlobalDepthBias(1.5f, 0.25f);
        device->SetRasterState(pass);
        // 1 + 1.5 is 2.5, and the integer depth bias keeps 2. The slope bias is a float and keeps
        // its 0.25 whole.
        CHECK_EQUAL(2, State().rasterState->sourceState.depthBias);
        CHECK_EQUAL(0.25f, State().rasterState->sourceState.slopeScaledDepthBias);
        const std::vector<FakeCallGLES> offsets = driver.Calls("glPolygonOffset");
        CHECK_EQUAL(1u, offsets.size());

        device->SetGlobalDepthBias(0.0f, 0.0f);
        device->SetRasterState(pass);
        // Forcing a cull mode changes the current state at once, with no new SetRasterState.
        device->SetForceCullMode(kCullFront);
        CHECK_EQUAL(int(kCullFront), int(State().rasterState->sourceState.cullMode));
        // kCullUnknown lifts the force. With no bias and no forced cull left, setting the pass
        // state binds the original record again, not an equal variant.
        device->SetForceCullMode(kCullUnknown);
        device->SetRasterState(pass);
        CHECK(State().rasterState == pass);
    }

    TEST_FIXTURE(FakeDeviceFixture, Transforms_ViewResetsWorld_WorldViewIsComputedOnce)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCoreContextGL);
        REQUIRE CHECK(ready);
        Matrix4x4f world = Matrix4x4f::identity;
        world.Get(0, 3) = 5.0f;
        Matrix4x4f view = Matrix4x4f::identity;
        view.Get(1, 3) = 2.0f;
        device->SetWorldMatrix(world);
        // Setting the view puts the world matrix back to identity, so callers must set the view
        // first and the world after it.
        device->SetViewMatrix(view);
        CHECK(CompareApproximately(Matrix4x4f::identity, device->GetWorldMatrix()));

        // The world is set again because the view dropped it. The product then carries both
        // translations: 5 in x from the world and 2 in y from the view.
        device->SetWorldMatrix(world);
        const Matrix4x4f& worldView = device->GetWorldViewMatrix();
        CHECK_EQUAL(5.0f, worldView.Get(0, 3));
        CHECK_EQUAL(2.0f, worldView.Get(1, 3));
        // Reading the product cleared its dirty bits, so another read with unchanged matrices has
        // nothing to compute.
        CHECK_EQUAL(0u, State().transformDirtyFlags & 3u);
    }

    TEST_FIXTURE(FakeDeviceFixture, BeforeDrawCall_UploadsTheMatricesTheProgramUses_MvpAfterEveryProjection)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCoreContextGL);
        REQUIRE CHECK(ready);
        BuiltinShaderParamIndices builtins;
        // These indices are the uniform locations expected as the first argument of each upload: 1
        // for the combined matrix, 3 for the world matrix.
        builtins.mat[kShaderInstanceMatGLStateMatrixMvp].gpuIndex = 1;
        builtins.mat[kShaderInstanceMatObject2World].gpuIndex = 3;
        // The state keeps a pointer to a local object, so the test must clear it before returning.
        State().activeBuiltins = &builtins;
        Matrix4x4f world = Matrix4x4f::identity;
        world.Get(0, 3) = 5.0f;
        device->SetProjectionMatrix(Matrix4x4f::identity);
        device->SetWorldMatrix(world);
        // Set after the world on purpose: it resets the translation of 5, and the upload must show
        // the reset value.
        device->SetViewMatrix(Matrix4x4f::identity);
        driver.ClearCalls();

        device->BeforeDrawCall();
        std::vector<FakeCallGLES> uploads = driver.Calls("glUniformMatrix4fv");
        CHECK_EQUAL(2u, uploads.size());
        // CHECK lets the test continue after a failure, so the size is tested again before the
        // elements are indexed.
        if (uploads.size() == 2)
        {
            CHECK_EQUAL(1, uploads[0].args[0]);
            CHECK_EQUAL(3, uploads[1].args[0]);
            // The view matrix reset the world matrix.
            CHECK(SentMatrix(uploads[1], Matrix4x4f::identity));
        }

        // Nothing changed: only the projection's matrix goes again.
        driver.ClearCalls();
        device->BeforeDrawCall();
        uploads = driver.Calls("glUniformMatrix4fv");
        CHECK(uploads.size() == 1 && uploads[0].args[0] == 1);
        // The builtins go out of scope here, while the fixture still has to shut the device down.
        State().activeBuiltins = nullptr;
    }

    TEST_FIXTURE(FakeDeviceFixture, BeforeDrawCall_AMatrixInAConstantBufferGoesThroughItsBuffer)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCoreContextGL);
        REQUIRE CHECK(ready);
        GpuProgramParameters params;
        const int cb = params.AddConstantBuffer("PerDraw", 128, 0);
        // Passing cb places the matrix inside the constant buffer, so it has no uniform location
        // of its own and must not be sent with glUniformMatrix4fv.
        params.AddMatrixParam(64, kShaderParamFloat, "_Object2World", 4, 4, cb, nullptr);
        // The device learns the buffer's size by its name index before the draw that fills it.
        device->SetConstantBufferInfo(params.GetConstantBuffers()[0].m_Name.index, 128);
        State().activeParams = &params;
        State().activeBuiltins = &params.GetBuiltinParams();
        device->SetWorldMatrix(Matrix4x4f::identity);
        driver.ClearCalls();
        device->BeforeDrawCall();
        CHECK_EQUAL(0, driver.Count("glUniformMatrix4fv"));
        // Either upload function will do: the test asks that the data reach the buffer, not by
        // which call.
        CHECK(driver.Count("glBufferSubData") + driver.Count("glBufferData") >= 1);
        CHECK_EQUAL(1, driver.Count("glBindBufferBase"));
        // Both pointers lead into the local params and must not outlive it.
        State().activeParams = nullptr;
        State().activeBuiltins = nullptr;
    }

    TEST_FIXTURE(FakeDeviceFixture, DrawBuffers_WithoutADeclarationDoesNothingAtAll)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCoreContextGL);
        REQUIRE CHECK(ready);
        // The range is drawable in itself, so the missing declaration is the one reason for the
        // empty log.
        DrawBuffersRange range;
        range.vertexCount = 3;
        device->DrawBuffers(nullptr, nullptr, 0, &range, 1, nullptr, ChannelAssigns());
        CHECK_EQUAL(0u, driver.calls.size());
    }

    TEST_FIXTURE(FakeDeviceFixture, DrawBuffers_CountsEveryRangeAndOneCall_PrimitivesByTopology)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCoreContextGL);
        REQUIRE CHECK(ready);
        // A declaration without channels is enough to pass the declaration check and needs no
        // vertex stream.
        VertexDeclarationGLES declaration{ VertexChannelsInfo() };
        BufferGLES indices;
        indices.SetGLName(4);
        // Large enough for the longest case: 9 indices of 2 bytes are 18 bytes, so no range is
        // skipped for its size.
        indices.m_BufferSize = 64;
        struct Case
        {
            GfxPrimitiveType topology;
            uint32_t count;
            uint32_t primitives;
        };
        // Triangles: 9 / 3 = 3. Strip: 6 - 2 = 4. Quads: 8 / 4 = 2, counted as two triangles each,
        // so 4. Lines: 6 / 2 = 3. Line strip: 6 - 1 = 5. A strip of one index must give 0; an
        // unsigned 1 - 2 would wrap to a huge count.
        const Case cases[] = {
            { kPrimitiveTriangles, 9, 3 }, { kPrimitiveTriangleStrip, 6, 4 }, { kPrimitiveQuads, 8, 4 },
            { kPrimitiveLines, 6, 3 },     { kPrimitiveLineStrip, 6, 5 },     { kPrimitivePoints, 5, 5 },
            { kPrimitiveTriangleStrip, 1, 0 }, { kPrimitiveLineStrip, 1, 0 },
        };
        GfxDeviceStats& stats = device->GetFrameStats();
        stats.BeginFrameStats();
        for (const Case& c : cases)
        {
            // Counters add up over draws, so they are reset to let every case start from zero.
            stats.ResetFrame();
            stats.BeginFrameStats();
            DrawBuffersRange ranges[3];
            for (DrawBuffersRange& range : ranges)
            {
                range.topology = c.topology;
                range.indexCount = c.count;
                range.vertexCount = 4;
            }
            device->DrawBuffers(&indices, nullptr, 0, ranges, 3, &declaration, ChannelAssigns());
            // The three ranges are one batch but three calls. Primitives add up over the ranges, 3
            // * 3 = 9 in the first case, and vertices come from vertexCount, 3 * 4 = 12, whatever
            // the index count.
            CHECK_EQUAL(1u, stats.GetDrawStats().batches);
            CHECK_EQUAL(3u, stats.GetDrawStats().calls);
            CHECK_EQUAL(3u * c.primitives, stats.GetDrawStats().tris);
            CHECK_EQUAL(12u, stats.GetDrawStats().verts);
        }
    }

    TEST_FIXTURE(FakeDeviceFixture, DrawBuffers_RangesBeyondTheIndexBufferAreSkipped)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCoreContextGL);
        REQUIRE CHECK(ready);
        VertexDeclarationGLES declaration{ VertexChannelsInfo() };
        BufferGLES indices;
        indices.SetGLName(4);
        // Twelve bytes hold six 16-bit indices. The first range needs bytes 0 to 12 and just fits;
        // the second starts at byte 6 and would end at 18, so it is dropped.
        indices.m_BufferSize = 12;
        DrawBuffersRange ranges[2];
        ranges[0].indexCount = 6;
        ranges[1].firstIndexByte = 6;
        ranges[1].indexCount = 6;
        GfxDeviceStats& stats = device->GetFrameStats();
        stats.ResetFrame();
        stats.BeginFrameStats();
        device->DrawBuffers(&indices, nullptr, 0, ranges, 2, &declaration, ChannelAssigns());
        // The dropped range neither stops the other one nor appears in the statistics.
        CHECK_EQUAL(1, driver.Count("glDrawElements"));
        CHECK_EQUAL(1u, stats.GetDrawStats().calls);
    }

    // A colour channel on a stream the caller did not give reads the
    // device's stand-in white stream, which must hold every vertex the draw
    // addresses: a later sub-mesh's range starts far into its mesh.
    TEST_FIXTURE(FakeDeviceFixture, DrawBuffers_TheStandInStreamReachesEveryAddressedVertex)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCoreContextGL);
        REQUIRE CHECK(ready);
        VertexChannelsInfo layout;
        layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        layout.channels[kShaderChannelColor] = {1, 0, kChannelFormatColor, 4};
        VertexDeclarationGLES declaration{layout};
        BufferGLES positions;
        positions.SetGLName(5);
        VertexStreamSource stream;
        stream.buffer = &positions;
        // Three floats of 4 bytes for the position; the colour takes no room in this stream.
        stream.stride = 12;
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelColor, kVertexCompColor);
        struct Case
        {
            uint32_t baseVertex;
            uint32_t firstVertex;
            uint32_t reached;
        };
        // The last column is baseVertex + firstVertex + the 4 vertices drawn: 300 + 5000 + 4 =
        // 5304. Sizing by the vertex count alone would pass none of the later cases.
        const Case cases[] = {{0, 0, 4}, {0, 1000, 1004}, {0, 4000, 4004}, {300, 5000, 5304}};
        for (const Case& c : cases)
        {
            DrawBuffersRange range;
            range.baseVertex = c.baseVertex;
            range.firstVertex = c.firstVertex;
            range.vertexCount = 4;
            device->DrawBuffers(nullptr, &stream, 1, &range, 1, &declaration, channels);
            // Fetched again after every draw, so if growing replaced the buffer, the new one is
            // measured.
            const GfxBuffer* standIn = device->GetDefaultVertexBuffer(0, 0).buffer;
            REQUIRE CHECK(standIn != nullptr);
            // Eight bytes are asked for per reached vertex: 1004 vertices need at least 8032
            // bytes, 5304 need 42432.
            CHECK(standIn->GetBufferSize() >= 8u * c.reached);
        }
    }

    TEST_FIXTURE(FakeDeviceFixture, DrawBuffers_BaseVertexOfTheFirstRangeGoesToTheDrawOrToThePointers)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCoreContextGL);
        REQUIRE CHECK(ready);
        VertexChannelsInfo layout;
        layout.channels[kShaderChannelVertex].dimension = 3;
        VertexDeclarationGLES declaration{ layout };
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        BufferGLES vertices;
        vertices.SetGLName(9);
        VertexStreamSource stream;
        stream.buffer = &vertices;
        stream.stride = 16;
        BufferGLES indices;
        indices.SetGLName(4);
        indices.m_BufferSize = 64;
        DrawBuffersRange ranges[2];
        ranges[0].indexCount = ranges[1].indexCount = 3;
        // The two ranges differ on purpose: the first one's value is used for the whole call, so
        // ranges drawn together have to share a base vertex.
        ranges[0].baseVertex = 5;
        ranges[1].baseVertex = 9;

        device->DrawBuffers(&indices, &stream, 1, ranges, 2, &declaration, channels);
        std::vector<FakeCallGLES> draws = driver.Calls("glDrawElementsBaseVertex");
        // The fifth argument is the base vertex: both draws get 5, the second range's 9 is not
        // used, and the attribute pointer stays at offset 0.
        CHECK(draws.size() == 2 && draws[0].args[4] == 5 && draws[1].args[4] == 5);
        std::vector<FakeCallGLES> pointers = driver.Calls("glVertexAttribPointer");
        CHECK(pointers.size() == 1 && pointers[0].args[5] == 0);

        // Without the draw call that takes a base vertex, the offset has to move into the
        // attribute pointers.
        GetGraphicsCaps().gles.hasDrawBaseVertex = false;
        driver.ClearCalls();
        ranges[0].baseVertex = 2;
        device->DrawBuffers(&indices, &stream, 1, ranges, 2, &declaration, channels);
        CHECK_EQUAL(0, driver.Count("glDrawElementsBaseVertex"));
        CHECK_EQUAL(2, driver.Count("glDrawElements"));
        pointers = driver.Calls("glVertexAttribPointer");
        // Base vertex 2 times the stride of 16 bytes moves the pointer to byte 32. One pointer
        // call serves both draws.
        CHECK(pointers.size() == 1 && pointers[0].args[5] == 2 * 16);
    }

    TEST_FIXTURE(FakeDeviceFixture, DrawBuffers_RepeatedInputSkipsTheVertexSetUpUntilSomethingChanges)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCoreContextGL);
        REQUIRE CHECK(ready);
        VertexChannelsInfo layout;
        layout.channels[kShaderChannelVertex].dimension = 3;
        layout.channels[kShaderChannelNormal].dimension = 3;
        // The normal follows the 12 bytes of the position; together they make the stride of 24.
        layout.channels[kShaderChannelNormal].offset = 12;
        VertexDeclarationGLES declaration{ layout };
        ChannelAssigns both;
        both.Bind(kShaderChannelVertex, kVertexCompVertex);
        both.Bind(kShaderChannelNormal, kVertexCompNormal);
        ChannelAssigns positionOnly;
        positionOnly.Bind(kShaderChannelVertex, kVertexCompVertex);
        BufferGLES vertices;
        vertices.SetGLName(9);
        VertexStreamSource stream;
        stream.buffer = &vertices;
        stream.stride = 24;
        DrawBuffersRange range;
        range.vertexCount = 3;
        // Counts pointer, enable and disable calls together, since any of them means that the
        // vertex set-up was touched.
        const auto vertexCalls = [this] {
            return driver.Count("glVertexAttribPointer") + driver.Count("glEnableVertexAttribArray") +
                driver.Count("glDisableVertexAttribArray");
        };
        // Clears the log, draws, and returns the number of vertex calls. It also checks that the
        // draw was issued, so a result of 0 means a skipped set-up and not a skipped draw.
        const auto draw = [&](const ChannelAssigns& channels) {
            driver.ClearCalls();
            device->DrawBuffers(nullptr, &stream, 1, &range, 1, &declaration, channels);
            CHECK_EQUAL(1, driver.Count("glDrawArrays"));
            return vertexCalls();
        };

        CHECK(draw(both) > 0);
        // Same buffer, stride, declaration and channels as before: the set-up is skipped
        // altogether.
        CHECK_EQUAL(0, draw(both));
        // Other channels drop the normal.
        CHECK_EQUAL(1, draw(positionOnly));
        CHECK_EQUAL(0, draw(positionOnly));
        // The same buffer object now behind another GL buffer.
        vertices.SetGLName(10);
        // The BufferGLES address is unchanged, so the skip must also compare the GL name. Only the
        // position is pointed anew, hence one call.
        CHECK_EQUAL(1, draw(positionOnly));
        // Someone else touched the attributes through the GL layer.
        device->GetApi().DisableVertexArrayAttrib(0);
        // The outside disable is cleared from the log before this draw, so what is counted is the
        // device's own repair of the attribute.
        CHECK(draw(positionOnly) > 0);
        // After this the device may trust nothing it remembers: the next draw sets the vertex
        // input up again, and the one after skips it once more.
        device->InvalidateState();
        CHECK(draw(positionOnly) > 0);
        CHECK_EQUAL(0, draw(positionOnly));
    }

    TEST_FIXTURE(FakeDeviceFixture, Barriers_NothingPendingIssuesNothing_BitsOutsideTheMaskStayPending)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCoreContextGL);
        REQUIRE CHECK(ready);
        // A mask picks which kinds of pending barrier the next draw may issue. A draw that issues
        // none leaves the mask standing, as the check below shows.
        device->SetBarrierMask(GfxDeviceGLES::kBarrierMaskDispatch);
        device->BeforeDrawCall();
        CHECK_EQUAL(0, driver.Count("glMemoryBarrier"));
        CHECK_EQUAL(GfxDeviceGLES::kBarrierMaskDispatch, device->GetBarrierMask());

        // Element-array bits are not in the dispatch mask; storage bits are.
        device->MemoryBarrierBeforeDraw(5, gl::kBarrierShaderStorage);
        // The element-array type, as the pending bit checked below shows. Stamp 5 is newer than
        // any barrier so far, so both writes owe one.
        device->MemoryBarrierBeforeDraw(5, gl::MemoryBarrierType(1));
        device->BeforeDrawCall();
        std::vector<FakeCallGLES> barriers = driver.Calls("glMemoryBarrier");
        CHECK(barriers.size() == 1 && barriers[0].args[0] == GL_SHADER_STORAGE_BARRIER_BIT);
        CHECK_EQUAL(uint32_t(GL_ELEMENT_ARRAY_BARRIER_BIT), State().pendingBarriers);
        // Once a barrier went out, the mask falls back to the default; a caller wanting another
        // must set it again before the next draw.
        CHECK_EQUAL(GfxDeviceGLES::kBarrierMaskDefault, device->GetBarrierMask());
        // The barrier took the counter's value 1 as its stamp, then the counter moved on to 2, so
        // later writes can be told from earlier ones.
        CHECK_EQUAL(1u, State().lastBarrierStamp[gl::kBarrierShaderStorage]);
        CHECK_EQUAL(2u, State().barrierCounter);

        // A write older than the last storage barrier owes nothing.
        device->DoMemoryBarriers();
        driver.ClearCalls();
        // Stamp 1 is not newer than the storage barrier issued above, so neither the deferred nor
        // the immediate form does anything.
        device->MemoryBarrierBeforeDraw(1, gl::kBarrierShaderStorage);
        device->MemoryBarrierImmediate(1, gl::kBarrierShaderStorage);
        // Zero also confirms that DoMemoryBarriers sent off the element-array bit left over from
        // before.
        CHECK_EQUAL(0u, State().pendingBarriers);
        CHECK_EQUAL(0, driver.Count("glMemoryBarrier"));
        // Stamp 7 is newer than the last storage barrier, so this one is issued at once without
        // waiting for a draw.
        device->MemoryBarrierImmediate(7, gl::kBarrierShaderStorage);
        CHECK_EQUAL(1, driver.Count("glMemoryBarrier"));
    }

    TEST_FIXTURE(FakeDeviceFixture, SetRenderTargets_AnEqualSetupCostsNothingUnlessForced)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCoreContextGL);
        REQUIRE CHECK(ready);
        RenderSurfaceBase* color = MakeSurface(true, 21);
        RenderSurfaceBase* depth = MakeSurface(false, 22);
        GfxDeviceStats& stats = device->GetFrameStats();
        stats.ResetFrame();
        stats.BeginFrameStats();
        GfxRenderTargetSetup setup = Setup(color, depth);
        device->SetRenderTargets(setup);
        CHECK_EQUAL(1u, stats.GetStateStats().renderTexture);
        // The getters report the new targets straight away, although GL does not have them bound
        // yet.
        CHECK(device->GetActiveRenderColorSurface(0).object == color);
        CHECK(device->GetActiveRenderDepthSurface().object == depth);
        CHECK_EQUAL(1, device->GetActiveRenderTargetCount());

        // An equal set-up returns early, so the render-texture count stays at 1.
        device->SetRenderTargets(setup);
        CHECK_EQUAL(1u, stats.GetStateStats().renderTexture);
        // The flag gets past the comparison with the current set-up. The framebuffer made the
        // first time is found again, so the count of generated ones below stays at 1.
        setup.flags = GfxDeviceGLES::kRenderTargetForceSet;
        device->SetRenderTargets(setup);
        CHECK_EQUAL(2u, stats.GetStateStats().renderTexture);
        // One framebuffer object is made for the set-up, and the binding is
        // put back at once: targets are bound only when a draw needs them.
        CHECK_EQUAL(1, driver.Count("glGenFramebuffers"));
        const std::vector<FakeCallGLES> binds = driver.Calls("glBindFramebuffer");
        // The second argument of glBindFramebuffer is the name; 0 at the end shows that the new
        // framebuffer was not left bound.
        CHECK(!binds.empty() && binds.back().args[1] == 0);
        CHECK(!device->GetFramebuffer().IsPrepared());
        device->BeforeDrawCall();
        CHECK(driver.Calls("glBindFramebuffer").back().args[1] != 0);
    }

    // A context that is not current keeps, for its next turn, only the
    // destroyed surfaces its own framebuffers use: the hidden master, never
    // current again while a game runs, gathers nothing from the render
    // textures the game makes and destroys in the window's context.
    TEST_FIXTURE(FakeDeviceFixture, DestroyedSurfaces_AreKeptForAnotherContextOnlyWhenItsFramebuffersUseThem)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCoreContextGL);
        REQUIRE CHECK(ready);
        // Only the addresses matter: they serve as two distinct context keys.
        int masterKey = 0, windowKey = 0;
        device->SetActiveContext(&masterKey);
        // This reference is used after the switch to the other context, so it must stay valid
        // while more contexts are added.
        GfxFramebufferGLES& master = device->GetFramebuffer();
        RenderSurfaceBase* shared = MakeSurface(true, 30);
        // Gives the master context a cached framebuffer with this surface, so that its later
        // destruction concerns the master.
        device->SetRenderTargets(Setup(shared, nullptr));
        device->SetActiveContext(&windowKey);
        const GfxRenderTargetSetup screen = Setup(device->GetBackBufferColorSurface().object,
                                                  device->GetBackBufferDepthSurface().object);
        for (uint32_t i = 0; i < 50; ++i)
        {
            RenderSurfaceBase* made = MakeSurface(true, 100 + i);
            device->SetRenderTargets(Setup(made, nullptr));
            // Moves the targets away first, so the surface destroyed next is not the current one.
            device->SetRenderTargets(screen);
            // Releases the GL side only; the struct stays in the fixture's list and is freed by
            // its destructor.
            device->DestroyRenderSurfacePlatform(made);
        }
        // None of the 50 surfaces was ever attached in the master's context, so nothing waits
        // there.
        CHECK_EQUAL(0u, master.GetDeferredSurfaceEntryCount());
        device->DestroyRenderSurfacePlatform(shared);
        CHECK_EQUAL(1u, master.GetDeferredSurfaceEntryCount());
        // Taken before the switch, because becoming current is what drops the framebuffer.
        const size_t masterFramebuffers = master.GetCachedFramebufferCount();
        device->SetActiveContext(&masterKey);
        // On becoming current the master works off its waiting entry and drops exactly the one
        // framebuffer that used the shared surface.
        CHECK_EQUAL(0u, master.GetDeferredSurfaceEntryCount());
        CHECK_EQUAL(masterFramebuffers - 1, master.GetCachedFramebufferCount());
    }

    // A shadow pass adds the global depth bias to each state it sets: the
    // device holds the record it makes for that only while it is current, so
    // an offset a game animates every frame leaves no trail of biased records.
    TEST_FIXTURE(FakeDeviceFixture, GlobalDepthBias_HoldsTheBiasedRecordOnlyWhileItIsCurrent)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCoreContextGL);
        REQUIRE CHECK(ready);
        device->SetGlobalDepthBias(1.0f, 0.5f);
        // Measured with the global bias already set and before the first animated state, so the
        // difference is what the loop leaves behind.
        const size_t before = State().rasterStates.Size();
        const DeviceRasterState* previous = nullptr;
        bool everyBiasApplied = true;
        for (int frame = 0; frame < 100; ++frame)
        {
            GfxRasterState animated;
            // A new slope each time, from 0.25 to 25, so no record can be shared between frames.
            // These values and their sums with 0.5 are exact in a float, which allows the ==
            // below.
            animated.slopeScaledDepthBias = 0.25f * float(frame + 1);
            const DeviceRasterState* made = device->CreateRasterState(animated);
            device->SetRasterState(made);
            everyBiasApplied = everyBiasApplied &&
                               State().rasterState->sourceState.slopeScaledDepthBias ==
                                   animated.slopeScaledDepthBias + 0.5f &&
                               State().rasterState->sourceState.depthBias == 1;
            // The previous state is released only after the new one is set, since until then it is
            // the one the device draws with.
            if (previous != nullptr)
                device->ReleaseRasterState(previous);
            previous = made;
        }
        CHECK(everyBiasApplied);
        // Two may remain: the last animated state, which is not released, and its biased variant.
        // Keeping a variant per frame would leave about a hundred.
        CHECK(State().rasterStates.Size() <= before + 2);
        device->SetGlobalDepthBias(0.0f, 0.0f);
    }

    TEST_FIXTURE(FakeDeviceFixture, SetRenderTargets_OnlyLinearTexturesTurnSRGBWritesOff)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCoreContextGL);
        REQUIRE CHECK(ready);
        GetGraphicsCaps().supportsSRGBReadWrite = true;
        RenderSurfaceBase* linear = MakeSurface(true, 21);
        RenderSurfaceBase* srgb = MakeSurface(true, 22, 0x4);
        device->SetSRGBWrite(true);
        CHECK_EQUAL(1u, State().appliedSRGBWrite);
        // With a linear texture the applied value drops to 0 although the caller's request is
        // still on.
        device->SetRenderTargets(Setup(linear, nullptr));
        CHECK_EQUAL(0u, State().appliedSRGBWrite);
        device->SetRenderTargets(Setup(srgb, nullptr));
        CHECK_EQUAL(1u, State().appliedSRGBWrite);
        // The back buffer is not a linear texture, so the request stays applied; the caller's own
        // setting, read last, has not changed throughout.
        device->SetRenderTargets(Setup(device->GetBackBufferColorSurface().object, nullptr));
        CHECK_EQUAL(1u, State().appliedSRGBWrite);
        CHECK(device->GetSRGBWrite());
    }

    TEST_FIXTURE(FakeDeviceFixture, Clear_UnderAMaskedBlendWritesEveryChannel_AndThatStateStaysCurrent)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCoreContextGL);
        REQUIRE CHECK(ready);
        // A zero mask is the hard case: glClear obeys the colour mask, so under this state it
        // would leave the colours untouched.
        device->SetBlendState(Blend(0));
        driver.ClearCalls();
        device->Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
        const std::vector<FakeCallGLES> masks = driver.Calls("glColorMask");
        CHECK(masks.size() == 1 && masks[0].args == std::vector<int64_t>({ 1, 1, 1, 1 }));
        // The clear does not put the caller's blend state back: a caller that needs its mask must
        // set the state again.
        CHECK(State().blendState->sourceState.renderTargetWriteMask == 15);
        // The depth mask limits glClear as well, so a state that writes depth has to be current
        // for the depth part.
        CHECK(State().depthState->sourceState.depthWrite);
        const std::vector<FakeCallGLES> clears = driver.Calls("glClear");
        // Colour and depth go in a single glClear, and the stencil bit, not asked for, stays out.
        CHECK(clears.size() == 1 && clears[0].args[0] == int64_t(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
    }

    TEST_FIXTURE(FakeDeviceFixture, GetGfxDeviceLevelNames_ByLevelWithAndWithoutClamping)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCoreContextGL);
        REQUIRE CHECK(ready);
        struct Case
        {
            GfxDeviceLevelGL level;
            const char* name;
            const char* clamped;
        };
        // The suffix for clamping is missing for the uninitialised level and for 2.1, so those
        // rows expect the same name twice.
        const Case cases[] = {
            { kGfxLevelUninitialized, " <OpenGL>", " <OpenGL>" },
            { kGfxLevelES2, " <OpenGL ES 2.0>", " <OpenGL ES 2.0 (no extensions)>" },
            { kGfxLevelCore21, " <OpenGL 2.1 (deprecated)>", " <OpenGL 2.1 (deprecated)>" },
            { kGfxLevelCore41, " <OpenGL 4.1>", " <OpenGL 4.1 (no extensions)>" },
            { kGfxLevelCore45, " <OpenGL 4.5>", " <OpenGL 4.5 (no extensions)>" },
        };
        for (const Case& c : cases)
        {
            // The name follows the level in the caps when it is asked for, so changing the caps is
            // enough and no new device is needed.
            GetGraphicsCaps().gles.featureLevel = c.level;
            CHECK_EQUAL(c.name, GetGfxDeviceLevelNames());
            // The argument lasts to the end of the iteration, which is why the plain name is
            // checked before it.
            ScopedArgvGLES argv({ "-force-clamped" });
            CHECK_EQUAL(c.clamped, GetGfxDeviceLevelNames());
        }
        // Puts back the level the device started at before the fixture shuts it down.
        GetGraphicsCaps().gles.featureLevel = kGfxLevelCore45;
    }
}

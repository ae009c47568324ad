// The legacy device on the software renderer: creation, the state shadow
// against what GL reports, transforms, draws read back as pixels, and the
// built-in values its calls write, which the client device must write alike.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/GfxDeviceStateEnums.h"
#include "Runtime/GfxDevice/opengl/GfxDeviceGLTestFixture.h"
#include "Runtime/GfxDevice/opengl/BufferGL.h"
#include "Runtime/GfxDevice/opengl/VertexInputGL.h"
#include "Runtime/GfxDevice/threaded/testing/BuiltinValuesTable.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cstring>
#include <vector>

// Drives a real GfxDeviceGL through its public calls and checks the outcome on GL's side, by
// queries and pixels read back, or in the device's own counters and state shadow. Each test first
// skips when the driver makes no suitable context and then requires the device, because the
// fixture's constructor returns early with a null device and every later call would go through
// that pointer. The draw tests share TriangleFixture, which supplies the layout, the buffers and a
// one-stream draw; the others use GfxDeviceGLFixture directly. GL keeps an error until it is read,
// so a closing DrainErrors check also covers the calls made before it.
SUITE(GfxDeviceGL)
{
    // Twelve bytes of position followed by four of colour, 16 in all. The layout built in
    // TriangleFixture repeats these offsets by hand, so a change of fields here has to be made
    // there too.
    struct Vertex
    {
        float position[3];
        uint8_t color[4];
    };

    // One triangle covering the target's centre, in clip space, opaque red.
    struct TriangleFixture : public GfxDeviceGLFixture
    {
        // Fills only the layout and the channel bindings and never touches the device, so it is
        // fine to run when the base fixture found no context. The colour's offset of 12 is the
        // size of the three position floats before it.
        TriangleFixture()
        {
            ChannelInfo& position = layout.channels[kShaderChannelVertex];
            position.format = kChannelFormatFloat;
            position.dimension = 3;
            ChannelInfo& color = layout.channels[kShaderChannelColor];
            color.offset = 12;
            color.format = kChannelFormatColor;
            color.dimension = 4;
            channels.Bind(kShaderChannelVertex, kVertexCompVertex);
            channels.Bind(kShaderChannelColor, kVertexCompColor);
        }

        // The corners (-1,-1), (3,-1) and (-1,3) enclose the whole clip square from -1 to 1, so
        // every pixel of the target is covered, not just the centre. They act as clip coordinates
        // because the fixture has invalidated the state, which leaves the transforms at identity.
        // The caller has to delete the buffer while the device still lives.
        GfxBuffer* MakeVertices(GfxBufferMode mode)
        {
            const Vertex vertices[3] = {
                { { -1, -1, 0 }, { 255, 0, 0, 255 } },
                { { 3, -1, 0 }, { 255, 0, 0, 255 } },
                { { -1, 3, 0 }, { 255, 0, 0, 255 } },
            };
            GfxBuffer* buffer = device->CreateVertexBuffer();
            device->UpdateBuffer(buffer, mode, kGfxBufferLabelDefault, sizeof(vertices), vertices, 0);
            return buffer;
        }

        // Three 16-bit indices make 6 bytes of data; the byte offsets in the range tests are
        // measured against that size.
        GfxBuffer* MakeIndices(GfxBufferMode mode)
        {
            const uint16_t indices[3] = { 0, 1, 2 };
            GfxBuffer* buffer = device->CreateIndexBuffer();
            device->UpdateBuffer(buffer, mode, kGfxBufferLabelDefault, sizeof(indices), indices, 0);
            return buffer;
        }

        std::vector<uint8_t> PixelAt(int x, int y)
        {
            // Prefilled with 7, a value no expected colour contains, so a capture that writes
            // nothing cannot pass for a correct pixel.
            std::vector<uint8_t> pixel(4, 7);
            device->CaptureScreenshot(x, y, 1, 1, pixel.data());
            return pixel;
        }

        // Draws from a single vertex stream whose stride is the size of Vertex. Null indices make
        // it a non-indexed draw, in which the ranges' vertexCount decides how much is drawn.
        void Draw(GfxBuffer* indices, GfxBuffer* vertices, const DrawBuffersRange* ranges, int rangeCount)
        {
            VertexStreamSource stream;
            stream.buffer = vertices;
            stream.stride = sizeof(Vertex);
            ScopedIgnoreDriverAllocationsGL driverAllocations;
            device->DrawBuffers(indices, &stream, 1, ranges, rangeCount, device->GetVertexDeclaration(layout), channels);
        }

        VertexChannelsInfo layout;
        ChannelAssigns channels;
    };

    TEST_FIXTURE(GfxDeviceGLFixture, Creation_FillsCapsMakesTheMasterMainAndBackBufferSurfaces)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        CHECK_EQUAL(5, device->GetDeviceLevel());
        CHECK_EQUAL(int(kGfxRendererOpenGL), int(device->GetRenderer()));
        CHECK(GetGraphicsCaps().glVersion >= 21);
        // Right after creation both handles name the same context; nothing has made a separate
        // main context yet.
        CHECK(GetMainGraphicsContext() == GetMasterGraphicsContext());
        const RenderSurfaceBase* color = device->GetBackBufferColorSurface().object;
        const RenderSurfaceBase* depth = device->GetBackBufferDepthSurface().object;
        CHECK(color != nullptr && color->backBuffer && color->colorSurface && color->samples == 1 &&
              color->dim == kTexDim2D);
        CHECK(depth != nullptr && depth->backBuffer && !depth->colorSurface);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    // Each buffer kind draws: GL buffers and system copies as client arrays.
    TEST_FIXTURE(TriangleFixture, DrawBuffers_RedTriangleOverAClearedTarget_ReadsBackRedAtItsCentre)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        // Covers both buffers in GL, both in client memory, and client indices over GL vertices.
        // The last row draws client vertices without indices, so its indexMode is not used.
        const struct { GfxBufferMode vertexMode, indexMode; bool indexed; } kCases[] = {
            { kGfxBufferModeImmutable, kGfxBufferModeImmutable, true },
            { kGfxBufferModeSystemMemory, kGfxBufferModeSystemMemory, true },
            { kGfxBufferModeImmutable, kGfxBufferModeSystemMemory, true },
            { kGfxBufferModeSystemMemory, kGfxBufferModeImmutable, false },
        };
        for (const auto& c : kCases)
        {
            // Each case starts from blue and checks it, so the red left by the case before cannot
            // be taken for this one's result.
            device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 1, 1), 1.0F, 0);
            CHECK((std::vector<uint8_t>{ 0, 0, 255, 255 }) == PixelAt(8, 8));
            GfxBuffer* vertices = MakeVertices(c.vertexMode);
            GfxBuffer* indices = c.indexed ? MakeIndices(c.indexMode) : nullptr;
            DrawBuffersRange range;
            range.indexCount = 3;
            range.vertexCount = 3;
            Draw(indices, vertices, &range, 1);
            CHECK((std::vector<uint8_t>{ 255, 0, 0, 255 }) == PixelAt(8, 8));
            // In the non-indexed case this passes null, so DeleteBuffer has to accept it.
            device->DeleteBuffer(indices);
            device->DeleteBuffer(vertices);
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(TriangleFixture, DrawBuffers_IndexBufferWithoutStorage_DrawsAndCountsNothing)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        device->GetFrameStats().BeginFrameStats();
        device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 1, 1), 1.0F, 0);
        GfxBuffer* vertices = MakeVertices(kGfxBufferModeImmutable);
        // Created but never given data by UpdateBuffer, so it is a non-null index buffer with
        // nothing to read. The device must tell this apart from null indices: treated as a
        // non-indexed draw, the same range would paint the triangle red.
        GfxBuffer* indices = device->CreateIndexBuffer();
        DrawBuffersRange range;
        range.indexCount = 3;
        range.vertexCount = 3;
        Draw(indices, vertices, &range, 1);
        CHECK((std::vector<uint8_t>{ 0, 0, 255, 255 }) == PixelAt(8, 8));
        // A draw that is dropped must not show in the statistics either, neither as a call nor as
        // a batch.
        CHECK_EQUAL(0u, device->GetFrameStats().GetDrawStats().calls);
        CHECK_EQUAL(0u, device->GetFrameStats().GetDrawStats().batches);
        device->DeleteBuffer(indices);
        device->DeleteBuffer(vertices);
    }

    // A range reaching past the indices would make the driver read past a
    // client copy: it is left out, the others still draw.
    TEST_FIXTURE(TriangleFixture, DrawBuffers_RangePastTheIndices_IsSkipped)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        device->GetFrameStats().BeginFrameStats();
        GfxBuffer* vertices = MakeVertices(kGfxBufferModeSystemMemory);
        GfxBuffer* indices = MakeIndices(kGfxBufferModeSystemMemory);
        // The index data is 6 bytes long. The first range ends at 0 + 3 * 2 = 6 and fits; the
        // second ends at 2 + 6 = 8 and does not. The third really ends at 0x1FFFFFFFC, but a
        // 32-bit sum wraps to 0xFFFFFFFC, which is -4 when read as signed and would then seem to
        // fit. The bounds check has to survive that overflow.
        DrawBuffersRange ranges[3];
        ranges[0].indexCount = 3;
        ranges[1].firstIndexByte = 2;
        ranges[1].indexCount = 3;
        ranges[2].firstIndexByte = 0xFFFFFFFEu;
        ranges[2].indexCount = 0x7FFFFFFFu;
        for (DrawBuffersRange& range : ranges)
            range.vertexCount = 3;
        Draw(indices, vertices, ranges, 3);
        const GfxDeviceStats::DrawStats& stats = device->GetFrameStats().GetDrawStats();
        // Only the first range counts: one call and one triangle. The skipped ranges add to no
        // counter, though they were passed in the same DrawBuffers call.
        CHECK_EQUAL(1u, stats.calls);
        CHECK_EQUAL(1u, stats.tris);
        CHECK_EQUAL(1u, stats.batches);
        device->DeleteBuffer(indices);
        device->DeleteBuffer(vertices);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(TriangleFixture, DrawBuffers_CountsPrimitivesPerTopology_NeverBelowZero)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        // Lists give the whole groups only, so 2 vertices make no triangle and 3 make one line. A
        // triangle strip gives the vertex count less 2 and a line strip the count less 1. With
        // unsigned counts, a strip of 1 vertex would wrap to 4294967295 unless the subtraction is
        // clamped at zero, which is what the rows with 0 and 1 vertices are for.
        const struct { GfxPrimitiveType topology; uint32_t vertexCount, primitives; } kCases[] = {
            { kPrimitiveTriangles, 3, 1 },     { kPrimitiveTriangles, 2, 0 },     { kPrimitiveTriangleStrip, 3, 1 },
            { kPrimitiveTriangleStrip, 1, 0 }, { kPrimitiveTriangleStrip, 0, 0 }, { kPrimitiveQuads, 3, 0 },
            { kPrimitiveLines, 3, 1 },         { kPrimitiveLineStrip, 3, 2 },     { kPrimitiveLineStrip, 1, 0 },
            { kPrimitiveLineStrip, 0, 0 },     { kPrimitivePoints, 3, 3 },
        };
        GfxBuffer* vertices = MakeVertices(kGfxBufferModeSystemMemory);
        for (const auto& c : kCases)
        {
            // Cleared for each row, so the counters hold this draw alone and not the sum of the
            // rows so far.
            device->GetFrameStats().ResetFrame();
            device->GetFrameStats().BeginFrameStats();
            DrawBuffersRange range;
            range.topology = c.topology;
            range.vertexCount = c.vertexCount;
            Draw(nullptr, vertices, &range, 1);
            // The tris counter holds primitives of any topology here, lines and points included.
            // Vertices count in full even when they complete no primitive: two vertices of a
            // triangle list give 0 tris and 2 verts.
            CHECK_EQUAL(c.primitives, device->GetFrameStats().GetDrawStats().tris);
            CHECK_EQUAL(c.vertexCount, device->GetFrameStats().GetDrawStats().verts);
        }
        device->DeleteBuffer(vertices);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    // States set behind the device's back stay until the device forgets what
    // it believes; after InvalidateState the same states reach GL again.
    TEST_FIXTURE(GfxDeviceGLFixture, InvalidateState_SameDepthBlendAndStencilStatesReachGLAgain)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        // Set by hand so the test does not depend on what the driver reported; the fixture's
        // destructor puts the whole capability record back.
        GetGraphicsCaps().supportsSeparateAlphaBlend = true;
        GfxDepthState depthDesc;
        depthDesc.depthFunc = kFuncGreater;
        const DeviceDepthState* depth = device->CreateDepthState(depthDesc);
        GfxBlendState blendDesc;
        blendDesc.srcBlend = kBlendSrcAlpha;
        blendDesc.dstBlend = kBlendOneMinusSrcAlpha;
        const DeviceBlendState* blend = device->CreateBlendState(blendDesc);
        GfxStencilState stencilDesc;
        stencilDesc.stencilEnable = true;
        const DeviceStencilState* stencil = device->CreateStencilState(stencilDesc);
        // An equal description returns the same object, so state objects are shared. Code holding
        // one must not treat it as its own copy, and the test deletes none of them.
        CHECK(blend == device->CreateBlendState(blendDesc));

        device->SetDepthState(depth);
        device->SetBlendState(blend);
        device->SetStencilState(stencil, 3);
        // Raw GL calls change the real state while the device's shadow still holds the earlier
        // values. From here on the two disagree, which makes it visible whether a setter reaches
        // GL.
        glDepthFunc(GL_LESS);
        glBlendFunc(GL_ONE, GL_ONE);
        glStencilFunc(GL_NEVER, 0, 255);
        device->SetDepthState(depth);
        device->SetBlendState(blend);
        device->SetStencilState(stencil, 3);
        // The foreign values are still there, though the depth state asks for greater: the
        // repeated setters matched the shadow and made no GL call.
        CHECK_EQUAL(GL_LESS, GetInteger(GL_DEPTH_FUNC));
        CHECK_EQUAL(GL_ONE, GetInteger(GL_BLEND_SRC_RGB));
        CHECK_EQUAL(GL_NEVER, GetInteger(GL_STENCIL_FUNC));

        device->InvalidateState();
        device->SetDepthState(depth);
        device->SetBlendState(blend);
        device->SetStencilState(stencil, 3);
        CHECK_EQUAL(GL_GREATER, GetInteger(GL_DEPTH_FUNC));
        CHECK_EQUAL(GL_SRC_ALPHA, GetInteger(GL_BLEND_SRC_RGB));
        // The stencil function was never set in stencilDesc, so GL_ALWAYS comes from the
        // description's default.
        CHECK_EQUAL(GL_ALWAYS, GetInteger(GL_STENCIL_FUNC));
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(GfxDeviceGLFixture, Transforms_ModelViewHoldsViewTimesWorld_ViewResetsWorld)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        Matrix4x4f projection = Matrix4x4f::identity, view = Matrix4x4f::identity, world = Matrix4x4f::identity;
        // The matrices are stored by column, as GL stores them: indices 0 and 5 are the x and y
        // scale, 12 and 13 the x and y translation. That is why the arrays read back by
        // glGetFloatv can be compared directly.
        projection.m_Data[0] = 2.0F;
        view.m_Data[12] = 5.0F;
        world.m_Data[5] = 3.0F;
        world.m_Data[13] = 1.0F;
        device->SetProjectionMatrix(projection);
        device->SetViewMatrix(view);
        // World has to be set after view, since SetViewMatrix puts the world matrix back to
        // identity and the other order would lose it. The product then holds 3 at index 5, 5 at
        // index 12 and 1 at index 13.
        device->SetWorldMatrix(world);

        Matrix4x4f expected;
        MultiplyMatrices4x4REF(&view, &world, &expected);
        CHECK_ARRAY_CLOSE(expected.m_Data, device->GetWorldViewMatrix().m_Data, 16, 1e-6F);
        Matrix4x4f glProjection;
        glGetFloatv(GL_PROJECTION_MATRIX, glProjection.m_Data);
        CHECK_ARRAY_CLOSE(projection.m_Data, glProjection.m_Data, 16, 1e-6F);
        // Setting the projection needs the projection stack to be selected. The device must leave
        // modelview selected afterwards, or a later matrix load could land on the wrong stack.
        CHECK_EQUAL(GL_MODELVIEW, GetInteger(GL_MATRIX_MODE));
        Matrix4x4f viewProjection;
        // The built-in view-projection value leaves the world matrix out. Here the x translation
        // becomes 2 * 5 = 10, because the projection's scale applies after the view's move.
        MultiplyMatrices4x4REF(&projection, &view, &viewProjection);
        CHECK_ARRAY_CLOSE(viewProjection.m_Data,
                          device->GetBuiltinParamValues().GetMatrixParam(kShaderMatNorvoMatrixVP).m_Data, 16, 1e-6F);
        CHECK_ARRAY_CLOSE(projection.m_Data, device->GetDeviceProjectionMatrix().m_Data, 16, 1e-6F);

        // The view is the same as before, yet the call still resets the world matrix. A shortcut
        // that returned early on an equal view would break callers that count on the reset.
        device->SetViewMatrix(view);
        CHECK_ARRAY_CLOSE(Matrix4x4f::identity.m_Data, device->GetWorldMatrix().m_Data, 16, 1e-6F);
        CHECK_ARRAY_CLOSE(view.m_Data, device->GetWorldViewMatrix().m_Data, 16, 1e-6F);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(GfxDeviceGLFixture, ViewportAndScissor_ReachGLAndAreReported)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        device->SetViewport(RectT<int>(1, 2, 10, 12));
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        CHECK_EQUAL(1, viewport[0]);
        // The fourth number is the height, not the bottom edge, in both RectT and GL; a conversion
        // to edges would give 14 here.
        CHECK_EQUAL(12, viewport[3]);
        CHECK(!device->IsScissorEnabled());
        // Setting a rectangle also turns the scissor test on; there is no separate call to enable
        // it. DisableScissor is the way back.
        device->SetScissorRect(RectT<int>(3, 4, 5, 6));
        CHECK(device->IsScissorEnabled());
        CHECK(glIsEnabled(GL_SCISSOR_TEST));
        GLint scissor[4] = {};
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
        CHECK_EQUAL(3, scissor[0]);
        CHECK_EQUAL(6, scissor[3]);
        CHECK_EQUAL(5, device->GetScissorRect().width);
        device->DisableScissor();
        CHECK(!device->IsScissorEnabled());
        CHECK(!glIsEnabled(GL_SCISSOR_TEST));
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(GfxDeviceGLFixture, Frame_InsideFlagTrustsTheBufferBindingsOnlyInsideAFrame)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        // The 5 is written into the shadow only and no such buffer is bound in GL. Outside a frame
        // the call must replace it with kInvalid, so the next bind is really issued; inside a
        // frame it must leave the value alone.
        device->GetState().boundArrayBuffer = 5;
        device->ExecWorkaroundBufferBindingTracking();
        CHECK_EQUAL(DeviceStateGL::kInvalid, device->GetState().boundArrayBuffer);
        device->BeginFrame();
        CHECK(device->IsInsideFrame());
        device->GetState().boundArrayBuffer = 5;
        device->ExecWorkaroundBufferBindingTracking();
        CHECK_EQUAL(5u, device->GetState().boundArrayBuffer);
        device->EndFrame();
        CHECK(!device->IsInsideFrame());
        // Removes the made-up binding again, so that no later call takes buffer 5 for bound and
        // skips a bind it needs.
        device->GetState().boundArrayBuffer = DeviceStateGL::kInvalid;
        CHECK(!device->IsShaderActive(kShaderVertex));
    }

    // QualitySettings.maxQueuedFrames lands in the device's maximum of
    // buffered frames: a present keeps fences of at most that many frames,
    // waiting for the GPU to finish older ones; 0 or -1 leaves it to the driver.
    TEST_FIXTURE(GfxDeviceGLFixture, PresentFrame_KeepsTheCPUAtMostMaxBufferedFramesAhead)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        NORVO_SKIP_TEST_UNLESS(PresentFenceQueueGL::IsAvailable(), "the driver has no sync objects");
        GraphicsContextHandle main = GetMainGraphicsContext();
        REQUIRE CHECK(main.IsValid());
        CHECK_EQUAL(1, device->GetMaxBufferedFrames());
        struct Row
        {
            int maxBufferedFrames;
            int pendingAfterOne;
            int pendingAfterFive;
        };
        // With a positive maximum the pending count is the smaller of the frames presented and the
        // maximum: five presents at 3 leave 3, at 10 leave 5. With 0 or -1 no fence is kept at
        // all.
        const Row rows[] = {{1, 1, 1}, {3, 1, 3}, {10, 1, 5}, {0, 0, 0}, {-1, 0, 0}, {2, 1, 2}};
        for (const Row& row : rows)
        {
            // Drops the fences of the row before, so each row starts from none. The wait count is
            // taken only after this, which keeps any wait made by the cleanup out of the row's
            // difference.
            CleanupPresentSync(main);
            device->SetMaxBufferedFrames(row.maxBufferedFrames);
            const int waitsBefore = main->presentFences.GetFinishedWaitCount();
            device->PresentFrame();
            CHECK_EQUAL(row.pendingAfterOne, main->presentFences.GetPendingCount());
            for (int i = 0; i < 4; ++i)
                device->PresentFrame();
            CHECK_EQUAL(row.pendingAfterFive, main->presentFences.GetPendingCount());
            // Each frame beyond the maximum was waited for until the GPU was
            // done with it.
            const int fenced = row.maxBufferedFrames > 0 ? 5 : 0;
            // Each of the five presents adds one fence, and a fence leaves the queue by being
            // waited for. A maximum of 1 therefore gives 5 - 1 = 4 waits, 3 gives 2 and 10 gives
            // none.
            CHECK_EQUAL(fenced - row.pendingAfterFive, main->presentFences.GetFinishedWaitCount() - waitsBefore);
        }
        // Lowering it waits for the frames beyond the new maximum at once.
        device->SetMaxBufferedFrames(4);
        for (int i = 0; i < 5; ++i)
            device->PresentFrame();
        CHECK_EQUAL(4, main->presentFences.GetPendingCount());
        // The count is read after one more present, which adds a fence of its own. Four old fences
        // and the new one must shrink to 1 within that step, not by one per frame.
        device->SetMaxBufferedFrames(1);
        device->PresentFrame();
        CHECK_EQUAL(1, main->presentFences.GetPendingCount());
        CleanupPresentSync(main);
        CHECK_EQUAL(0, main->presentFences.GetPendingCount());
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    // The device's own calls (a camera's go through the core device's table
    // in ForwardRenderingThreadedGLESRealDriver): the legacy device puts the
    // transforms back to identity when its state is invalidated.
    TEST_FIXTURE(GfxDeviceGLFixture, BuiltinValues_AfterEachCall_TheClientsAreTheDevicesWithAndWithoutTheRenderThread)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Matrix4x4f projection, view, world;
        projection.SetPerspective(50.0F, 1.25F, 0.5F, 80.0F);
        view.SetTR(Vector3f(1, -2, 3), EulerToQuaternion(Vector3f(0.3F, 0.8F, 0.1F)));
        world.SetTR(Vector3f(0, 0, 5), EulerToQuaternion(Vector3f(0.2F, 0, 0)));
        // Each step takes the base GfxDevice, so the same calls can be run on the legacy device
        // and on a client device. The order matters: view comes before world because setting the
        // view resets the world. The lambdas hold the matrices by reference, so these must outlive
        // the comparison.
        const std::vector<builtintable::Step> steps = {
            {"projection", [&](GfxDevice& gfx) { gfx.SetProjectionMatrix(projection); }},
            {"view", [&](GfxDevice& gfx) { gfx.SetViewMatrix(view); }},
            {"world", [&](GfxDevice& gfx) { gfx.SetWorldMatrix(world); }},
            {"viewport", [](GfxDevice& gfx) { gfx.SetViewport(RectT<int>(2, 3, 10, 8)); }},
            {"inverted projection",
             [&](GfxDevice& gfx) {
                 // GfxDeviceGL overrides this call with an empty body, so on this device only the
                 // new projection can change values, and the step that turns the flag off again
                 // does nothing. The world matrix serves merely as a projection different from the
                 // first.
                 gfx.SetInvertProjectionMatrix(true);
                 gfx.SetProjectionMatrix(world);
             }},
            {"projection upright again", [](GfxDevice& gfx) { gfx.SetInvertProjectionMatrix(false); }},
            {"LOD fade", [](GfxDevice& gfx) { gfx.SetLODFade(0.7F); }},
            {"state invalidated", [](GfxDevice& gfx) { gfx.InvalidateState(); }},
        };
        const builtintable::Comparison table = builtintable::Compare(*device, steps, [] {});
        // Guards against an empty success: if the steps wrote no built-in values, there would be
        // nothing to differ and the list of misses would be empty as well.
        CHECK(table.writingSteps >= 4);
        // Comparing each entry with an empty string makes the failure message print the entry's
        // text; without misses the loop does not run.
        for (const std::string& missed : table.missed)
            CHECK_EQUAL("", missed);
    }
}

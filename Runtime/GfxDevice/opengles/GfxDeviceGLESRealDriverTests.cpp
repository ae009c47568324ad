/*
 * Runs the GLES device against a real driver and judges it by what GL itself gives back: pixels,
 * uniform values, buffer bytes and error codes. The first tests cover the level a device starts at
 * and how presents wait for the GPU. The others use DrawFixture, which puts a small offscreen
 * framebuffer in place of the window and reads single pixels from it. Tests change global
 * capabilities and bind programs directly through the API, so the order of setup, draw and
 * readback inside each one matters.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/GLContext/GLContextLayer.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengl/GraphicsContextGL.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/StateObjectsGLES.h"
#include "Runtime/GfxDevice/opengles/TextureEntryGLES.h"
#include "Runtime/GfxDevice/opengles/testing/GfxDeviceGLESFixture.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Graphics/Image.h"
#include <cstring>
#include <memory>
#include <vector>

// The core device on the software renderer: the level it starts at, and a
// frame drawn into a framebuffer read back as the oracle.
SUITE(GfxDeviceGLESRealDriver)
{
    TEST_FIXTURE(GfxDeviceGLESFixture, CreateGLESGfxDevice_CapsTheLevelBySystemVersion)
    {
        struct Case
        {
            unsigned sysv;
            GfxDeviceLevelGL requested;
            int level;
        };
        // The first two rows ask for the same level and differ by one step in system version,
        // which moves the result from 4.1 down to 3.2. The third asks for less than the cap and
        // gets exactly what it asked for.
        const Case cases[] = {
            { 0x1090, kGfxLevelCore45, kGfxLevelCore41 },
            { 0x108F, kGfxLevelCore45, kGfxLevelCore32 },
            { 0x1090, kGfxLevelCore33, kGfxLevelCore33 },
        };
        for (const Case& c : cases)
        {
            systeminfo::SetSystemVersionSysvForTests(c.sysv);
            // Removes a maker left by an earlier device, so that the program created below proves
            // this device installed its own.
            SetGpuProgramMaker(kGpuProgramFamilyGLES, nullptr);
            logtest::LogCapture log;
            device = static_cast<GfxDeviceGLES*>(CreateGLESGfxDevice(c.requested));
            CHECK(device != nullptr);
            if (device == nullptr)
                continue;
            RealDriverFixtureGLES::KeepDriverLoaded();
            CHECK_EQUAL(c.level, device->GetDeviceLevel());
            CHECK_EQUAL(int(kGfxRendererOpenGLCore), int(device->GetRenderer()));
            {
                // The device makes the programs of its family: shaders load supported.
                ScopedGfxDeviceForTests installed(device, device);
                CreateGpuProgramOutput output;
                // Empty program code is enough here: what is checked is that the family has a
                // maker, not that anything compiles.
                GpuProgram* program = CreateGpuProgram(kShaderGpuProgramGLCore32, dynamic_array<uint8_t>(), output);
                CHECK(program != nullptr);
                if (program != nullptr)
                    device->DestroyGpuProgram(program);
            }
            // The console names the context's own version.
            CHECK(log.Text().find("OPENGL LOG: Creating OpenGL 4.5 graphics device\n") != std::string::npos);
            // The device has to be gone before the second half of the check, which expects the
            // same CreateGpuProgram call to return null.
            Destroy();
            // ... and takes its maker with it: later shaders of the family are
            // not built for a device that is gone.
            CreateGpuProgramOutput output;
            CHECK(CreateGpuProgram(kShaderGpuProgramGLCore32, dynamic_array<uint8_t>(), output) == nullptr);
        }
    }

    TEST_FIXTURE(GfxDeviceGLESFixture, Init_StartsAtLevelsAboveTheSystemCap)
    {
        // The levels above the 4.1 cap of the previous test. Here each must be kept as asked, both
        // in the device and in g_RequestedGLLevel.
        const GfxDeviceLevelGL levels[] = { kGfxLevelCore42, kGfxLevelCore43, kGfxLevelCore44, kGfxLevelCore45 };
        for (GfxDeviceLevelGL level : levels)
        {
            CHECK(CreateOnRealDriver(level));
            if (device == nullptr)
                continue;
            CHECK_EQUAL(int(level), device->GetDeviceLevel());
            CHECK_EQUAL(int(level), int(g_RequestedGLLevel));
            // The fixture holds one device at a time, so this one goes before the next level is
            // tried.
            Destroy();
        }
    }

    // The core device's presents keep the CPU at most its maximum of
    // buffered frames ahead (QualitySettings.maxQueuedFrames), as the legacy
    // device's do: each frame beyond it is waited for until the GPU is done.
    TEST_FIXTURE(GfxDeviceGLESFixture, PresentFrame_WaitsForTheGPUBeyondMaxBufferedFrames)
    {
        REQUIRE CHECK(CreateOnRealDriver());
        // Asked of the driver itself: the queue's own answer is what is checked.
        NORVO_SKIP_TEST_UNLESS(glcontext::GetProcAddress("glFenceSync") != nullptr, "the driver has no sync objects");
        GraphicsContextHandle main = GetMainGraphicsContext();
        REQUIRE CHECK(main.IsValid());
        // The 0 stands for no limit through fences: no present should leave one pending or wait
        // for one.
        const int maxima[] = {1, 2, 3, 0};
        for (int maximum : maxima)
        {
            // Empties the queue, so fences left from the previous maximum can't add to this one's
            // counts.
            CleanupPresentSync(main);
            device->SetMaxBufferedFrames(maximum);
            // The count of finished waits runs on across the loop, so only the difference from
            // this value belongs to the current maximum.
            const int waitsBefore = main->presentFences.GetFinishedWaitCount();
            for (int i = 0; i < 5; ++i)
                device->PresentFrame();
            // Five presents with a maximum of 2 leave 2 fences pending and have waited for the
            // other 3; with a maximum of 3 it is 3 and 2.
            CHECK_EQUAL(maximum, main->presentFences.GetPendingCount());
            CHECK_EQUAL(maximum > 0 ? 5 - maximum : 0, main->presentFences.GetFinishedWaitCount() - waitsBefore);
        }
        CleanupPresentSync(main);
    }

    // Gives each test a device whose default framebuffer is a 16 by 16 offscreen one. If no device
    // could be created the constructor stops early and device stays null, so every test has to
    // check it before use.
    struct DrawFixture : public GfxDeviceGLESFixture
    {
        enum { kSize = 16 };

        DrawFixture()
        {
            if (!CreateOnRealDriver())
                return;
            UseOffscreenDefaultFramebuffer(kSize);
        }

        ~DrawFixture()
        {
            // This runs before the base fixture's destructor, so the device is still at hand to
            // delete GL objects. Without a device nothing was made and nothing needs to go.
            if (device == nullptr)
                return;
            ApiGLES& api = device->GetApi();
            if (program != 0)
                api.DeleteProgram(program);
            ReleaseOffscreenDefaultFramebuffer();
        }

        // Builds a program that needs no vertex buffers: gl_VertexID picks one of three corners.
        // The triangle (-1,-1), (3,-1), (-1,3) covers the whole view, since its long edge runs
        // exactly through the corner (1,1). Returns 0 on failure, and the fixture deletes the
        // program.
        GLuint MakeTriangleProgram()
        {
            ApiGLES& api = device->GetApi();
            const char* vertexText =
                "#version 330 core\n"
                "void main() {\n"
                "  vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));\n"
                "  gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0);\n"
                "}\n";
            const char* fragmentText =
                "#version 330 core\n"
                "out vec4 color;\n"
                "void main() { color = vec4(0.0, 1.0, 0.0, 1.0); }\n";
            GLuint vertex = api.CreateShader(gl::kVertexShaderStage, vertexText);
            GLuint fragment = api.CreateShader(gl::kFragmentShaderStage, fragmentText);
            if (api.CheckShader(vertex, false) && api.CheckShader(fragment, false))
            {
                program = api.CreateGraphicsProgram(vertex, 0, 0, 0, fragment);
                api.LinkProgram(program);
                if (!api.CheckProgram(program))
                    program = 0;
            }
            // The shaders are no longer needed once the program is linked, and deleting them here
            // covers the failed case as well.
            api.DeleteShader(vertex);
            api.DeleteShader(fragment);
            // Folds the API's own invalid value into 0, so that callers have one value to test
            // for.
            return program == ApiGLES::kInvalidValue ? 0 : program;
        }

        // Packs a pixel with red in the top byte and alpha in the lowest, so opaque red reads as
        // 0xFF0000FF and opaque blue as 0x0000FFFF.
        uint32_t Pixel(int x, int y)
        {
            uint8_t rgba[4] = {};
            ApiGLES& api = device->GetApi();
            // Binds the read framebuffer itself, so the result does not depend on what the device
            // left bound.
            api.BindFramebuffer(gl::kReadFramebuffer, offscreenFramebuffer);
            api.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
            // The casts come before the shifts because a uint8_t would be promoted to a signed
            // int, where 255 shifted by 24 overflows.
            return uint32_t(rgba[0]) << 24 | uint32_t(rgba[1]) << 16 | uint32_t(rgba[2]) << 8 | rgba[3];
        }

        // Holds the GL name that the destructor deletes. Tests that link their own program store
        // it here for the same reason; 0 means there is none.
        GLuint program = 0;
    };

    TEST_FIXTURE(DrawFixture, DrawNullGeometry_ATriangleOverAClearedTargetReadsBackItsColour)
    {
        CHECK(device != nullptr);
        if (device == nullptr)
            return;
        ScopedIgnoreDriverAllocationsGL ignore;
        device->BeginFrame();
        // A frame starts on the window's targets with their own (here empty) viewport.
        device->SetViewport(RectT<int>(0, 0, kSize, kSize));
        // The clear goes through a masked blend state: every channel is still cleared.
        GfxBlendState masked;
        // If the clear respected this mask, the red below would never reach the framebuffer and
        // the first pixel check would fail.
        masked.renderTargetWriteMask = 0;
        device->SetBlendState(device->CreateBlendState(masked));
        device->Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        CHECK_EQUAL(0xFF0000FFu, Pixel(3, 3));

        CHECK(MakeTriangleProgram() != 0);
        // Culling is off so that the winding of the triangle plays no part in the result.
        GfxRasterState noCull;
        noCull.cullMode = kCullOff;
        device->SetRasterState(device->CreateRasterState(noCull));
        // Replaces the masked state, which would otherwise hide the triangle's colour.
        device->SetBlendState(device->CreateBlendState(GfxBlendState()));
        // Binds the GL program without a GpuProgram. That is enough here, since the shaders take
        // no uniforms or parameters.
        gles::UseGLSLProgram(device->GetState(), program, false, 0);
        device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
        device->EndFrame();
        CHECK_EQUAL(0x00FF00FFu, Pixel(3, 3));
        // The far corner shows that the triangle reaches the whole target and not just the area
        // around the first pixel.
        CHECK_EQUAL(0x00FF00FFu, Pixel(kSize - 1, kSize - 1));
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    // A channel the draw's streams lack (here the colour, declared in a
    // stream past the ones given) comes from the device's own default
    // stream; indices are absolute, so it must reach vertex 200 as well.
    TEST_FIXTURE(DrawFixture, MissingColourChannel_ReadsTheDefaultWhiteAtEveryIndexTheDrawUses)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        ApiGLES& api = device->GetApi();
        const char* vertexText = "#version 330 core\n"
                                 "layout(location = 0) in vec3 position;\n"
                                 "layout(location = 1) in vec4 colour;\n"
                                 "out vec4 shade;\n"
                                 "void main() { shade = colour; gl_Position = vec4(position, 1.0); }\n";
        const char* fragmentText = "#version 330 core\n"
                                   "in vec4 shade;\n"
                                   "out vec4 color;\n"
                                   "void main() { color = shade; }\n";
        GLuint vertex = api.CreateShader(gl::kVertexShaderStage, vertexText);
        GLuint fragment = api.CreateShader(gl::kFragmentShaderStage, fragmentText);
        REQUIRE CHECK(api.CheckShader(vertex, false) && api.CheckShader(fragment, false));
        // Kept in the fixture's member, so the program is deleted even if a later REQUIRE ends the
        // test.
        program = api.CreateGraphicsProgram(vertex, 0, 0, 0, fragment);
        api.LinkProgram(program);
        api.DeleteShader(vertex);
        api.DeleteShader(fragment);
        REQUIRE CHECK(api.CheckProgram(program));

        // One full-view triangle at vertices 0 to 2 and again at 200 to 202.
        const int kFar = 200;
        // 203 vertices of three floats each. Those between the two triangles stay at zero, and no
        // index refers to them.
        std::vector<float> positions(size_t(kFar + 3) * 3, 0.0f);
        const float corners[9] = {-1.0f, -1.0f, 0.0f, 3.0f, -1.0f, 0.0f, -1.0f, 3.0f, 0.0f};
        memcpy(positions.data(), corners, sizeof(corners));
        memcpy(positions.data() + size_t(kFar) * 3, corners, sizeof(corners));
        GfxBuffer* vertices = device->CreateVertexBuffer();
        device->UpdateBuffer(vertices, kGfxBufferModeImmutable, kGfxBufferLabelDefault,
                             positions.size() * sizeof(float), positions.data(), 0);
        // The second triangle's indices start at byte 6, after three 16-bit ones.
        const uint16_t indices[6] = {0, 1, 2, kFar, kFar + 1, kFar + 2};
        GfxBuffer* indexBuffer = device->CreateIndexBuffer();
        device->UpdateBuffer(indexBuffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(indices), indices, 0);
        VertexChannelsInfo layout{};
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        // The colour is declared in stream 1, but the draw passes one stream, which is stream 0.
        // That leaves the colour for the device to supply.
        layout.channels[kShaderChannelColor] = ChannelInfo{1, 0, kChannelFormatColor, 4};
        VertexDeclaration* declaration = device->GetVertexDeclaration(layout);
        REQUIRE CHECK(declaration != nullptr);
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelColor, kVertexCompColor);
        VertexStreamSource stream;
        stream.buffer = vertices;
        // Three floats of 4 bytes for each position, with nothing between them.
        stream.stride = 12;

        device->BeginFrame();
        device->SetViewport(RectT<int>(0, 0, kSize, kSize));
        GfxRasterState noCull;
        noCull.cullMode = kCullOff;
        device->SetRasterState(device->CreateRasterState(noCull));
        device->SetBlendState(device->CreateBlendState(GfxBlendState()));
        gles::UseGLSLProgram(device->GetState(), program, false, 0);
        for (int first : {0, kFar})
        {
            // Red before each draw, so a white pixel can come from that draw alone and not from
            // the one before.
            device->Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
            DrawBuffersRange range;
            range.topology = kPrimitiveTriangles;
            range.firstIndexByte = first == 0 ? 0 : 6;
            range.indexCount = 3;
            range.firstVertex = uint32_t(first);
            range.vertexCount = 3;
            device->DrawBuffers(indexBuffer, &stream, 1, &range, 1, declaration, channels);
            // White means that the missing colour was read as 1 in every channel, at the low
            // indices as well as the high ones.
            CHECK_EQUAL(0xFFFFFFFFu, Pixel(3, 3));
        }
        device->EndFrame();
        device->DeleteBuffer(vertices);
        device->DeleteBuffer(indexBuffer);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), api.glGetError());
    }

    TEST_FIXTURE(DrawFixture, BeginFrame_LeavesTheWindowsLastContentsDontCare_AClearOnBindDriverClearsThem)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
        // The capability is global, so its value is kept and put back at the end for the tests
        // that follow.
        const bool saved = gles.clearOnBindWorkaround;
        REQUIRE CHECK(MakeTriangleProgram() != 0);
        GfxRasterState noCull;
        noCull.cullMode = kCullOff;
        device->SetRasterState(device->CreateRasterState(noCull));
        for (bool clearOnBind : {false, true})
        {
            // The first frame of each round runs without the workaround and fills the window with
            // blue, giving the second frame known contents to keep or lose.
            gles.clearOnBindWorkaround = false;
            device->BeginFrame();
            device->SetViewport(RectT<int>(0, 0, kSize, kSize));
            device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
            device->EndFrame();
            REQUIRE CHECK_EQUAL(0x0000FFFFu, Pixel(8, 8));

            // The next frame's first work draws into a corner: a driver that
            // clears on binding clears what the last frame left.
            gles.clearOnBindWorkaround = clearOnBind;
            device->BeginFrame();
            // The small viewport confines the full-view triangle to 4 by 4 pixels. Pixel (1,1)
            // then shows the draw, and (8,8) shows what happened to the old contents.
            device->SetViewport(RectT<int>(0, 0, 4, 4));
            gles::UseGLSLProgram(device->GetState(), program, false, 0);
            device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
            device->EndFrame();
            CHECK_EQUAL(0x00FF00FFu, Pixel(1, 1));
            // Opaque black if binding cleared the window, the blue of the last frame if it did
            // not.
            CHECK_EQUAL(clearOnBind ? 0x000000FFu : 0x0000FFFFu, Pixel(8, 8));
        }
        gles.clearOnBindWorkaround = saved;
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    TEST_FIXTURE(DrawFixture, Scissor_LimitsTheClearToItsRectangle)
    {
        if (device == nullptr)
            return;
        ScopedIgnoreDriverAllocationsGL ignore;
        // Fills the whole target before the scissor is set, so that the pixel outside the
        // rectangle has a known colour.
        device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
        // glClear is limited by the scissor rectangle, which makes the second clear a simple test
        // of it: (1,1) lies inside and (8,8) outside.
        device->SetScissorRect(RectT<int>(0, 0, 4, 4));
        device->Clear(kGfxClearColor, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
        CHECK_EQUAL(0xFFFFFFFFu, Pixel(1, 1));
        CHECK_EQUAL(0x0000FFFFu, Pixel(8, 8));
        device->DisableScissor();
        CHECK(!device->IsScissorEnabled());
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    TEST_FIXTURE(DrawFixture, CaptureScreenshot_ReadsEveryPixelOfTheWindowAsRGBA)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        device->BeginFrame();
        device->SetViewport(RectT<int>(0, 0, kSize, kSize));
        device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
        // The right half, from x 8 to 15, gets a second colour by way of a scissored clear. Two
        // different halves expose a capture that mixes up columns or channels.
        device->SetScissorRect(RectT<int>(kSize / 2, 0, kSize / 2, kSize));
        device->Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f), 1.0f, 0);
        device->DisableScissor();
        device->EndFrame();

        // Garbage first: every byte must come from the window.
        std::vector<uint8_t> pixels(kSize * kSize * 4, 0x5A);
        REQUIRE CHECK(device->CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
        // Wrong pixels are counted and checked once, so a bad capture gives one failure and not up
        // to 256.
        int wrong = 0;
        for (int y = 0; y < kSize; ++y)
        {
            for (int x = 0; x < kSize; ++x)
            {
                // Rows are tightly packed at 4 bytes per pixel: pixel (8,0) starts at byte 32 and
                // pixel (0,1) at byte 64.
                const uint8_t* p = &pixels[(y * kSize + x) * 4];
                const bool right = x >= kSize / 2;
                // 0.5 times 255 is 127.5, so the green is expected as 128 with one step allowed
                // either way; the other channels must match exactly.
                const uint8_t expected[4] = {uint8_t(right ? 255 : 0), uint8_t(right ? 128 : 0), uint8_t(right ? 0 : 255), 255};
                // The half-grey green may round either way.
                if (p[0] != expected[0] || abs(int(p[1]) - int(expected[1])) > 1 || p[2] != expected[2] || p[3] != expected[3])
                    ++wrong;
            }
        }
        CHECK_EQUAL(0, wrong);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    // A program of the forward passes' kind: the object's matrices as loose uniforms.
    struct MatrixProgram
    {
        // One text holds both stages, divided by the VERTEX and FRAGMENT defines. The tint is the
        // one thing that differs between two instances, which gives them different sources and
        // separate GL programs.
        explicit MatrixProgram(float tint)
        {
            const std::string text =
                "#version 330 core\n"
                "uniform mat4 glstate_matrix_mvp;\n"
                "uniform mat4 _Object2World;\n"
                "#ifdef VERTEX\n"
                "in vec4 in_POSITION0;\n"
                "void main() { gl_Position = glstate_matrix_mvp * _Object2World * in_POSITION0; }\n"
                "#endif\n"
                "#ifdef FRAGMENT\n"
                "out vec4 color;\n"
                "void main() { color = vec4(" +
                std::to_string(tint) +
                "); }\n"
                "#endif\n";
            dynamic_array<uint8_t> code;
            // The length is passed along and the terminating null is left out of the code.
            code.assign(reinterpret_cast<const uint8_t*>(text.data()),
                        reinterpret_cast<const uint8_t*>(text.data()) + text.size());
            program.reset(new GlslGpuProgramGLES(kShaderGpuProgramGLCore43, code, output));
        }

        // Where the program keeps a built-in matrix, as found when it was built; a negative
        // gpuIndex means it does not take it.
        const BuiltinShaderParamIndices::MatrixParamData& Matrix(int which) const
        {
            return output.GetParams()->GetBuiltinParams().mat[which];
        }

        // Both matrices must have been found, because the test writes to their locations directly
        // and reads them back.
        bool Ready() const
        {
            return program->GetProgram() != 0 && Matrix(kShaderInstanceMatGLStateMatrixMvp).gpuIndex >= 0 &&
                   Matrix(kShaderInstanceMatObject2World).gpuIndex >= 0;
        }

        // Declared before the program, so it is constructed first and destroyed last: the
        // program's constructor fills it, and its parameters are used for as long as the program
        // is.
        CreateGpuProgramOutput output;
        std::unique_ptr<GlslGpuProgramGLES> program;
    };

    // The forward loop binds a pass's program and sets the object's matrix
    // before every draw, again for each additive light. Each draw must find
    // its program holding the current matrices; a program that still holds
    // them is sent nothing (a value put there behind the device's back stays).
    TEST_FIXTURE(DrawFixture, BuiltinMatrices_ReachEachProgramAsItDraws_NothingGoesAgainWhileTheProgramHoldsThem)
    {
        REQUIRE CHECK(device != nullptr);
        typedef void(APIENTRY * GetUniformfv)(GLuint, GLint, GLfloat*);
        // Asks the driver itself what a uniform holds, so the device's own record of its uploads
        // is not taken at its word.
        const GetUniformfv getUniformfv = reinterpret_cast<GetUniformfv>(glcontext::GetProcAddress("glGetUniformfv"));
        REQUIRE CHECK(getUniformfv != nullptr);
        MatrixProgram programs[2] = {MatrixProgram(0.25f), MatrixProgram(0.5f)};
        REQUIRE CHECK(programs[0].Ready() && programs[1].Ready());
        ApiGLES& api = device->GetApi();
        device->SetViewMatrix(Matrix4x4f::identity);
        device->SetProjectionMatrix(Matrix4x4f::identity);

        // A translation that no step asks for. Finding it after a draw proves that the device sent
        // nothing.
        const float kPlanted = 99.0f;
        struct Step
        {
            const char* pass;
            int program;
            float worldX;
            float projectionScale;
            bool invalidateFirst;
            // The world matrix's x translation the program then holds.
            float expectedX;
        };
        // Each row builds on the one before, so their order matters. The third repeats the second
        // exactly and is the one that expects the planted value. The sixth expects an upload
        // although program 0 was drawn earlier, because the device remembers just the last program
        // it sent matrices to.
        const Step steps[] = {
            {"the base pass", 0, 1.0f, 1.0f, false, 1.0f},
            {"the first additive pass: another program, the same matrices", 1, 1.0f, 1.0f, false, 1.0f},
            {"the next light: the same program and matrices", 1, 1.0f, 1.0f, false, kPlanted},
            {"the next object in the same program", 1, 2.0f, 1.0f, false, 2.0f},
            {"a new projection", 1, 2.0f, 2.0f, false, 2.0f},
            {"back to the program drawn before the last", 0, 2.0f, 2.0f, false, 2.0f},
            {"the same program after GL was driven past the device", 0, 2.0f, 2.0f, true, 2.0f},
        };
        for (const Step& step : steps)
        {
            const MatrixProgram& drawn = programs[step.program];
            const GLuint name = drawn.program->GetProgram();
            const GLint world = drawn.Matrix(kShaderInstanceMatObject2World).gpuIndex;
            const GLint mvp = drawn.Matrix(kShaderInstanceMatGLStateMatrixMvp).gpuIndex;
            // A value the device did not send, planted in both matrices.
            Matrix4x4f planted = Matrix4x4f::identity;
            // Element 12 is the x translation of a matrix stored column by column; the checks
            // below read the same element.
            planted.m_Data[12] = kPlanted;
            // glUniformMatrix4fv writes to the bound program, so the step's program is bound
            // first. Both planted writes bypass the device, which has no sign that the values
            // changed.
            api.BindProgram(name, false);
            api.glUniformMatrix4fv(world, 1, GL_FALSE, planted.m_Data);
            api.glUniformMatrix4fv(mvp, 1, GL_FALSE, planted.m_Data);
            if (step.invalidateFirst)
                device->InvalidateState();

            GpuProgram* bound[kShaderTypeCount] = {};
            const GpuProgramParameters* params[kShaderTypeCount] = {};
            // The vertex slot carries the whole program, and SetShadersThreadable reads no other.
            bound[kShaderVertex] = drawn.program.get();
            params[kShaderVertex] = drawn.output.GetParams();
            device->SetShadersThreadable(bound, params, nullptr);
            Matrix4x4f projection = Matrix4x4f::identity;
            projection.m_Data[0] = projection.m_Data[5] = projection.m_Data[10] = step.projectionScale;
            device->SetProjectionMatrix(projection);
            Matrix4x4f worldMatrix = Matrix4x4f::identity;
            worldMatrix.m_Data[12] = step.worldX;
            device->SetWorldMatrix(worldMatrix);
            // Prepares a draw without making one, which is all that the matrix upload needs.
            device->BeforeDrawCall();

            float held[16] = {};
            getUniformfv(name, world, held);
            CHECK_EQUAL(step.expectedX, held[12]);
            getUniformfv(name, mvp, held);
            // With an identity view the combined x translation is the projection scale times the
            // world x: scale 2 and x 2 give 4. Where nothing was sent, the planted 99 is still
            // there.
            const float expectedMvpX = step.expectedX == kPlanted ? kPlanted : step.projectionScale * step.worldX;
            CHECK_EQUAL(expectedMvpX, held[12]);
        }
        // Clears the device's active pointers before the two programs go out of scope.
        device->SetShadersThreadable(nullptr, nullptr, nullptr);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), api.glGetError());
    }

    TEST_FIXTURE(DrawFixture, RenderTexture_ClearedThroughTheDeviceReadsBackIntoAnImageThatFits)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        const TextureID id = device->CreateTextureID();
        RenderSurfaceHandle color = device->CreateRenderColorSurface(id, 8, 8, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
        REQUIRE CHECK(color.IsValid());
        CHECK(gles::GetTextureName(id) != 0);
        GfxRenderTargetSetup setup;
        setup.color[0] = color;
        setup.colorCount = 1;
        device->SetRenderTargets(setup);
        device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);

        std::vector<uint8_t> pixels(8 * 8 * 4, 0);
        // The image refers to the vector's memory, with rows of 32 bytes, so the readback lands in
        // pixels.
        ImageReference image(8, 8, 8 * 4, kTexFormatRGBA32, pixels.data());
        CHECK(device->ReadbackImage(image, 0, 0, 8, 8, 0, 0));
        // Pixel 9 is column 1 of row 1 in an image 8 pixels wide.
        CHECK_EQUAL(0, pixels[4 * 9 + 0]);
        CHECK_EQUAL(255, pixels[4 * 9 + 1]);
        CHECK_EQUAL(255, pixels[4 * 9 + 3]);
        // A rectangle that would run past the image reads nothing.
        pixels.assign(pixels.size(), 7);
        // Eight columns placed from column 4 would end at 12 in an image 8 wide. The call must
        // refuse, and the 7s filled in before it must still be there.
        CHECK(!device->ReadbackImage(image, 0, 0, 8, 8, 4, 0));
        CHECK_EQUAL(7, pixels[0]);

        // The window's surfaces are made current again before the colour surface is destroyed, so
        // the device is not left with a target that no longer exists.
        GfxRenderTargetSetup window;
        window.color[0] = device->GetBackBufferColorSurface();
        window.depth = device->GetBackBufferDepthSurface();
        window.colorCount = 1;
        device->SetRenderTargets(window);
        device->DestroyRenderSurface(color);
        // Destroying the surface must also remove the texture entry that was registered under its
        // ID.
        CHECK(gles::QueryTextureEntry(id) == nullptr);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    TEST_FIXTURE(DrawFixture, Buffers_WrittenStagedOrMappedHoldTheBytes_NativeTexturesOutliveUnregistering)
    {
        REQUIRE CHECK(device != nullptr);
        ApiGLES& api = device->GetApi();
        // A pattern with a different value in every byte, so a shifted or partial write shows up
        // in the comparison.
        uint8_t expected[64];
        for (int i = 0; i < 64; ++i)
            expected[i] = uint8_t(i * 3);
        // The same write runs once with buffer mapping avoided and once with it allowed; the bytes
        // in GL must come out equal.
        for (bool avoidMapping : { true, false })
        {
            GetGraphicsCaps().gles.avoidBufferMapping = avoidMapping;
            GfxBuffer* buffer = device->CreateVertexBuffer();
            // Null data gives the buffer its 64 bytes without contents, so what is read later must
            // come from the write that follows.
            device->UpdateBuffer(buffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 64, nullptr, 0);
            void* write = device->BeginBufferWrite(buffer, 0, 0);
            REQUIRE CHECK(write != nullptr);
            memcpy(write, expected, sizeof(expected));
            device->EndBufferWrite(buffer, sizeof(expected));
            const DataBufferGLES* data = static_cast<DrawBufferGLES*>(buffer)->GetDataBuffer();
            REQUIRE CHECK(data != nullptr);
            // Read through GL's own mapping of the buffer, so a copy that stayed in the device's
            // memory would not pass.
            api.BindArrayBuffer(data->GetBuffer());
            const uint8_t* read =
                static_cast<const uint8_t*>(api.glMapBufferRange(GL_ARRAY_BUFFER, 0, 64, GL_MAP_READ_BIT));
            REQUIRE CHECK(read != nullptr);
            CHECK(memcmp(read, expected, sizeof(expected)) == 0);
            // Unmapped before the next step, which hands the buffer back to the device for
            // deletion.
            api.glUnmapBuffer(GL_ARRAY_BUFFER);
            device->DeleteBuffer(buffer);
        }

        typedef GLboolean (*IsTextureFunc)(GLuint);
        IsTextureFunc isTexture = reinterpret_cast<IsTextureFunc>(glcontext::GetProcAddress("glIsTexture"));
        REQUIRE CHECK(isTexture != nullptr);
        GLuint outside = api.GenTexture(kTexDim2D);
        // A name from glGenTextures becomes a texture object when it is first bound; until then
        // glIsTexture answers false for it.
        api.BindTexture(0, outside, kTexDim2D);
        const TextureID id = device->CreateTextureID();
        device->RegisterNativeTexture(id, intptr_t(outside), kTexDim2D);
        CHECK_EQUAL(intptr_t(outside), device->GetNativeTexturePointer(id));
        // Unregistering ends the link between the ID and the texture but does not delete the
        // texture. Its creator still owns it, which is why the test deletes it itself.
        device->UnregisterNativeTexture(id);
        CHECK(isTexture(outside) == GL_TRUE);
        api.DeleteTexture(outside);
        // glGetError hands out one recorded error per call, so the loop empties what is queued
        // before the next test reads it.
        while (api.glGetError() != GL_NO_ERROR)
        {
        }
    }
}

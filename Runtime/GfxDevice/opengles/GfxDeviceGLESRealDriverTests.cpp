#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengles/StateObjectsGLES.h"
#include "Runtime/GfxDevice/opengles/testing/GfxDeviceGLESFixture.h"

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
        const Case cases[] = {
            { 0x1090, kGfxLevelCore45, kGfxLevelCore41 },
            { 0x108F, kGfxLevelCore45, kGfxLevelCore32 },
            { 0x1090, kGfxLevelCore33, kGfxLevelCore33 },
        };
        for (const Case& c : cases)
        {
            systeminfo::SetSystemVersionSysvForTests(c.sysv);
            logtest::LogCapture log;
            device = static_cast<GfxDeviceGLES*>(CreateGLESGfxDevice(c.requested));
            CHECK(device != nullptr);
            if (device == nullptr)
                continue;
            RealDriverFixtureGLES::KeepDriverLoaded();
            CHECK_EQUAL(c.level, device->GetDeviceLevel());
            CHECK_EQUAL(int(kGfxRendererOpenGLCore), int(device->GetRenderer()));
            // The console names the context's own version.
            CHECK(log.Text().find("OPENGL LOG: Creating OpenGL 4.5 graphics device\n") != std::string::npos);
            Destroy();
        }
    }

    TEST_FIXTURE(GfxDeviceGLESFixture, Init_StartsAtLevelsAboveTheSystemCap)
    {
        const GfxDeviceLevelGL levels[] = { kGfxLevelCore42, kGfxLevelCore43, kGfxLevelCore44, kGfxLevelCore45 };
        for (GfxDeviceLevelGL level : levels)
        {
            CHECK(CreateOnRealDriver(level));
            if (device == nullptr)
                continue;
            CHECK_EQUAL(int(level), device->GetDeviceLevel());
            CHECK_EQUAL(int(level), int(g_RequestedGLLevel));
            Destroy();
        }
    }

    struct DrawFixture : public GfxDeviceGLESFixture
    {
        enum { kSize = 16 };

        DrawFixture()
        {
            if (!CreateOnRealDriver())
                return;
            ApiGLES& api = device->GetApi();
            api.glGenRenderbuffers(1, &colorBuffer);
            api.glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
            api.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
            api.glGenFramebuffers(1, &framebuffer);
            api.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
            // The window's framebuffer is ours for the test.
            RenderSurfaceBase* color = nullptr;
            RenderSurfaceBase* depth = nullptr;
            device->GetFramebuffer().SetupDefaultFramebuffer(&color, &depth, framebuffer);
            device->InvalidateState();
            device->SetViewport(RectT<int>(0, 0, kSize, kSize));
        }

        ~DrawFixture()
        {
            if (device == nullptr)
                return;
            ApiGLES& api = device->GetApi();
            if (program != 0)
                api.DeleteProgram(program);
            api.glBindFramebuffer(GL_FRAMEBUFFER, 0);
            api.glDeleteFramebuffers(1, &framebuffer);
            api.glDeleteRenderbuffers(1, &colorBuffer);
            while (api.glGetError() != GL_NO_ERROR)
            {
            }
        }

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
            api.DeleteShader(vertex);
            api.DeleteShader(fragment);
            return program == ApiGLES::kInvalidValue ? 0 : program;
        }

        uint32_t Pixel(int x, int y)
        {
            uint8_t rgba[4] = {};
            ApiGLES& api = device->GetApi();
            api.BindFramebuffer(gl::kReadFramebuffer, framebuffer);
            api.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
            return uint32_t(rgba[0]) << 24 | uint32_t(rgba[1]) << 16 | uint32_t(rgba[2]) << 8 | rgba[3];
        }

        GLuint colorBuffer = 0;
        GLuint framebuffer = 0;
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
        masked.renderTargetWriteMask = 0;
        device->SetBlendState(device->CreateBlendState(masked));
        device->Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        CHECK_EQUAL(0xFF0000FFu, Pixel(3, 3));

        CHECK(MakeTriangleProgram() != 0);
        GfxRasterState noCull;
        noCull.cullMode = kCullOff;
        device->SetRasterState(device->CreateRasterState(noCull));
        device->SetBlendState(device->CreateBlendState(GfxBlendState()));
        gles::UseGLSLProgram(device->GetState(), program, false, 0);
        device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
        device->EndFrame();
        CHECK_EQUAL(0x00FF00FFu, Pixel(3, 3));
        CHECK_EQUAL(0x00FF00FFu, Pixel(kSize - 1, kSize - 1));
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    TEST_FIXTURE(DrawFixture, Scissor_LimitsTheClearToItsRectangle)
    {
        if (device == nullptr)
            return;
        ScopedIgnoreDriverAllocationsGL ignore;
        device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
        device->SetScissorRect(RectT<int>(0, 0, 4, 4));
        device->Clear(kGfxClearColor, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
        CHECK_EQUAL(0xFFFFFFFFu, Pixel(1, 1));
        CHECK_EQUAL(0x0000FFFFu, Pixel(8, 8));
        device->DisableScissor();
        CHECK(!device->IsScissorEnabled());
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }
}

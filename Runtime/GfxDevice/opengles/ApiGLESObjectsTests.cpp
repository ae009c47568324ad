#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengles/testing/FakeApiFixtureGLES.h"
#include "Runtime/Testing/NativeTestReporter.h"

// The GL object operations on the fake driver: what they issue and how they
// keep the shadows true.
SUITE(ApiGLESObjects)
{
    TEST_FIXTURE(FakeApiFixtureGLES, CreateTexture_DropsLevelsBelowTheFormatsBlock)
    {
        Init();
        struct Case
        {
            gl::TexFormat format;
            TextureDimension dimension;
            int mips;
            int expected;
            int depth = 1;
        };
        const Case cases[] = {
            { gl::kTexFormatPVRTC_RGB4, kTexDim2D, 10, 7 },   // 8 x 8 block: 4 levels of it
            { gl::kTexFormatPVRTC_RGB2, kTexDim2D, 10, 6 },   // 16 x 16
            { gl::kTexFormatETC2_RGB, kTexDim2D, 10, 8 },     // block-clamped 4 x 4
            { gl::kTexFormatRGBA8, kTexDim2D, 10, 10 },
            { gl::kTexFormatPVRTC_RGB4, kTexDim2D, 3, 1 },    // fewer levels than the block has
            { gl::kTexFormatRGBA8, kTexDim2D, 1, 1 },
            // The block is a 2D notion: a volume keeps the levels of its depth.
            { gl::kTexFormatRGBA8, kTexDim3D, 10, 10, 16 },
            { gl::kTexFormatRGBA8, kTexDim3D, 5, 5, 512 },
        };
        for (const Case& c : cases)
        {
            GLuint texture = api.GenTexture(c.dimension);
            CHECK_EQUAL(c.expected, api.CreateTexture(texture, c.dimension, c.format, c.mips, 0, 512, 512, c.depth, false));
        }
        // Immutable storage gets the level count; the unit gets its texture back.
        driver.ClearCalls();
        GLuint texture = api.GenTexture(kTexDim2D);
        api.CreateTexture(texture, kTexDim2D, gl::kTexFormatRGBA8, 4, 0, 64, 64, 1, false);
        const std::vector<FakeCallGLES> storage = driver.Calls("glTexStorage2D");
        REQUIRE CHECK_EQUAL(1u, storage.size());
        CHECK_EQUAL(4, storage[0].args[1]);
        CHECK_EQUAL(int64_t(GL_RGBA8), storage[0].args[2]);
        CHECK_EQUAL(0, driver.Count("glGenerateMipmap"));
        CHECK_EQUAL(0u, api.GetTextureBinding(0));
        CHECK_EQUAL(int64_t(0), driver.Calls("glBindTexture").back().args[1]);
    }

    TEST_FIXTURE(FakeApiFixtureGLES, CreateTexture_FixedStorageIsLeftAlone_CompressedVolumeWithoutStorageRefused)
    {
        Init();
        GLuint texture = api.GenTexture(kTexDim2D);
        driver.immutableTextures.insert(texture);
        driver.ClearCalls();
        CHECK_EQUAL(3, api.CreateTexture(texture, kTexDim2D, gl::kTexFormatRGBA8, 3, 0, 8, 8, 1, false));
        CHECK_EQUAL(0, driver.Count("glTexStorage2D"));
        CHECK_EQUAL(0, driver.Count("glTexParameteri"));

        Caps().gles.hasTextureStorage = false;
        TranslateGLES::ForgetSharedTablesForTests();
        api.translate->Init(Caps(), kGfxLevelCore45);
        driver.ClearCalls();
        ExpectLogMessageTriggeredByTest(LogType_Error, "compressed 3D textures need immutable texture storage");
        CHECK_EQUAL(0, api.CreateTexture(api.GenTexture(kTexDim3D), kTexDim3D, gl::kTexFormatDXT1, 1, 0, 8, 8, 8, false));
        CHECK_EQUAL(0, driver.Count("glTexImage3D"));
        CHECK_EQUAL(0, driver.Count("glBindTexture"));
    }

    TEST_FIXTURE(FakeApiFixtureGLES, DeleteTexture_UnbindsEveryUnitHoldingIt_KeepsTheActiveUnit)
    {
        Init();
        GLuint texture = 42;
        api.BindTexture(0, texture, kTexDim2D);
        api.BindTexture(3, texture, kTexDimCUBE);
        api.BindTexture(4, 43, kTexDim2D);
        api.ActiveTextureUnit(5);
        driver.ClearCalls();
        api.DeleteTexture(texture);
        CHECK_EQUAL(ApiGLES::kInvalidValue, texture);
        CHECK_EQUAL(0u, api.GetTextureBinding(0));
        CHECK_EQUAL(0u, api.GetTextureBinding(3));
        CHECK_EQUAL(43u, api.GetTextureBinding(4));
        CHECK_EQUAL(5u, api.GetActiveTextureUnit());
        const std::vector<FakeCallGLES> units = driver.Calls("glActiveTexture");
        REQUIRE CHECK_EQUAL(3u, units.size());
        CHECK_EQUAL(int64_t(GL_TEXTURE5), units.back().args[0]);
        const std::vector<FakeCallGLES> binds = driver.Calls("glBindTexture");
        REQUIRE CHECK_EQUAL(2u, binds.size());
        CHECK_EQUAL(int64_t(GL_TEXTURE_CUBE_MAP), binds[1].args[0]);
        CHECK_EQUAL(1, driver.Count("glDeleteTextures"));
    }

    TEST_FIXTURE(FakeApiFixtureGLES, DeleteBuffer_UnbindsOnlyThePointsHoldingIt)
    {
        Init();
        api.BindUniformBuffer(7, 9);
        api.BindUniformBuffer(8, 10);
        api.BindArrayBuffer(9);
        driver.ClearCalls();
        GLuint buffer = 9;
        api.DeleteBuffer(buffer);
        const std::vector<FakeCallGLES> points = driver.Calls("glBindBufferBase");
        REQUIRE CHECK_EQUAL(1u, points.size());
        CHECK_EQUAL(int64_t(GL_UNIFORM_BUFFER), points[0].args[0]);
        CHECK_EQUAL(7, points[0].args[1]);
        CHECK_EQUAL(0, points[0].args[2]);
        CHECK_EQUAL(1, driver.Count("glBindBuffer"));
        CHECK_EQUAL(10u, api.GetBufferBinding(ApiGLES::kUniformBufferSlots + 8));
        CHECK_EQUAL(ApiGLES::kInvalidValue, buffer);
    }

    TEST_FIXTURE(FakeApiFixtureGLES, DeleteFramebuffer_ReplacementEqualToItselfMeansTheDefault)
    {
        Init();
        api.BindFramebuffer(gl::kDrawFramebuffer, 6);
        api.BindFramebuffer(gl::kReadFramebuffer, 6);
        driver.ClearCalls();
        GLuint framebuffer = 6;
        api.DeleteFramebuffer(framebuffer, 6);
        CHECK_EQUAL(0u, api.GetFramebufferBinding(gl::kDrawFramebuffer));
        CHECK_EQUAL(0u, api.GetFramebufferBinding(gl::kReadFramebuffer));
        CHECK_EQUAL(2, driver.Count("glBindFramebuffer"));
        CHECK_EQUAL(ApiGLES::kInvalidValue, framebuffer);
        GLuint none = 0;
        api.DeleteFramebuffer(none, 3);
        CHECK_EQUAL(1, driver.Count("glDeleteFramebuffers"));
    }

    TEST_FIXTURE(FakeApiFixtureGLES, BlitFramebuffer_FilterAndPassesFollowSamplesAndScaling)
    {
        Init();
        struct Case
        {
            int samples;
            int dstWidth;
            bool scaledBlit;
            int passes;
            GLenum lastFilter;
        };
        const Case cases[] = {
            { 4, 64, false, 1, GL_NEAREST },
            { 0, 64, false, 1, GL_NEAREST },
            { 0, 128, false, 1, GL_LINEAR },
            { 4, 128, false, 2, GL_LINEAR },
            { 4, 128, true, 1, GL_SCALED_RESOLVE_NICEST_EXT },
        };
        for (const Case& c : cases)
        {
            driver.integers[GL_SAMPLES] = c.samples;
            Caps().gles.hasScaledMSAABlit = c.scaledBlit;
            driver.ClearCalls();
            api.BlitFramebuffer(5, gl::kReadColor0, 6, 7, 0, 0, 64, 64, 0, 0, c.dstWidth, 64, gl::kMaskColor);
            const std::vector<FakeCallGLES> blits = driver.Calls("glBlitFramebuffer");
            REQUIRE CHECK_EQUAL(size_t(c.passes), blits.size());
            CHECK_EQUAL(int64_t(c.lastFilter), blits.back().args[9]);
            CHECK_EQUAL(int64_t(c.dstWidth), blits.back().args[6]);
            if (c.passes == 2)
                CHECK_EQUAL(int64_t(GL_NEAREST), blits[0].args[9]);
            // Both targets are put back.
            CHECK_EQUAL(0u, api.GetFramebufferBinding(gl::kDrawFramebuffer));
            CHECK_EQUAL(0u, api.GetFramebufferBinding(gl::kReadFramebuffer));
        }
    }

    TEST_FIXTURE(FakeApiFixtureGLES, ClearBufferSubData_WithoutClearSupportZeroesTheWholeWordsOfTheRange)
    {
        Init();
        Caps().gles.hasClearBufferObject = false;
        driver.mappedBytes.assign(32, 0xFF);
        api.ClearBufferSubData(3, gl::kArrayBuffer, 16, 4);
        for (int i = 0; i < 32; ++i)
            CHECK_EQUAL(i >= 16 && i < 20 ? 0 : 0xFF, int(driver.mappedBytes[i]));
        const FakeCallGLES map = driver.Calls("glMapBufferRange")[0];
        CHECK_EQUAL(16, map.args[1]);
        CHECK_EQUAL(4, map.args[2]);
        // The rest of the buffer keeps its contents.
        CHECK_EQUAL(0, map.args[3] & GL_MAP_INVALIDATE_BUFFER_BIT);
        CHECK_EQUAL(1, driver.Count("glUnmapBuffer"));

        driver.ClearCalls();
        Caps().gles.hasClearBufferObject = true;
        api.ClearBufferSubData(3, gl::kArrayBuffer, 16, 4);
        CHECK_EQUAL(1, driver.Count("glClearBufferSubData"));
        CHECK_EQUAL(0, driver.Count("glMapBufferRange"));
    }

    TEST_FIXTURE(FakeApiFixtureGLES, CheckFramebuffer_ReportsStatusAndAttachments)
    {
        Init();
        driver.forcedFramebufferStatus = GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT;
        {
            logtest::LogCapture log;
            CHECK(!api.CheckFramebuffer(4, true));
            // No attachment: nothing follows the header.
            const std::string text = log.Text();
            CHECK_EQUAL(0u, text.find("OPENGL ERROR, framebuffer fail: INCOMPLETE_MISSING_ATTACHMENT\nDetailed description:\n"));
            CHECK(text.find("Type:") == std::string::npos);
        }
        driver.forcedFramebufferStatus = GL_FRAMEBUFFER_UNSUPPORTED;
        driver.attachmentNames[GL_COLOR_ATTACHMENT1] = 12;
        driver.attachmentTypes[GL_COLOR_ATTACHMENT1] = GL_TEXTURE;
        driver.attachmentNames[GL_DEPTH_ATTACHMENT] = 13;
        driver.attachmentTypes[GL_DEPTH_ATTACHMENT] = GL_RENDERBUFFER;
        {
            logtest::LogCapture log;
            CHECK(!api.CheckFramebuffer(4, true));
            const std::string text = log.Text();
            CHECK(text.find("framebuffer fail: UNSUPPORTED\nDetailed description:\nGL_COLOR_ATTACHMENT1 Type:GL_TEXTURE "
                            "Value:12\nGL_DEPTH_ATTACHMENT Type:GL_RENDERBUFFER Value:13\n") != std::string::npos);
        }
        // The draw binding is what it was.
        CHECK_EQUAL(0u, api.GetFramebufferBinding(gl::kDrawFramebuffer));

        // A framebuffer that does not complete is deleted and not handed out.
        driver.ClearCalls();
        const AttachmentDescGLES color = { GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 20, 0, 1 };
        ExpectLogMessageTriggeredByTest(LogType_Error, "framebuffer fail: UNSUPPORTED");
        CHECK_EQUAL(ApiGLES::kInvalidValue, api.CreateFramebuffer(1, &color));
        CHECK_EQUAL(1, driver.Count("glDeleteFramebuffers"));
        CHECK_EQUAL(0u, api.GetFramebufferBinding(gl::kDrawFramebuffer));
    }

    TEST_FIXTURE(FakeApiFixtureGLES, CreateFramebuffer_SetsTheDrawBuffersOfItsColours)
    {
        Init();
        const AttachmentDescGLES attachments[] = {
            { GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 20, 0, 1 },
            { GL_COLOR_ATTACHMENT1, GL_RENDERBUFFER, 21, 0, 1 },
            { GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 22, 0, 1 },
        };
        const GLuint framebuffer = api.CreateFramebuffer(3, attachments);
        CHECK(framebuffer != ApiGLES::kInvalidValue);
        CHECK_EQUAL(1, driver.Count("glFramebufferTexture2D"));
        CHECK_EQUAL(2, driver.Count("glFramebufferRenderbuffer"));
        const std::vector<FakeCallGLES> drawBuffers = driver.Calls("glDrawBuffers");
        REQUIRE CHECK_EQUAL(1u, drawBuffers.size());
        CHECK_EQUAL(2, drawBuffers[0].args[0]);
        CHECK_EQUAL(0u, api.GetFramebufferBinding(gl::kDrawFramebuffer));
    }

    TEST_FIXTURE(FakeApiFixtureGLES, CheckProgramAndShader_ReportFailuresAndDeleteTheObject)
    {
        Init();
        GLuint program = api.CreateProgram();
        api.BindProgram(program, true);
        driver.linkStatus = 0;
        driver.infoLog = "error: missing main";
        ExpectLogMessageTriggeredByTest(LogType_Error, "-------- GLSL link error: error: missing main");
        CHECK(!api.CheckProgram(program));
        CHECK_EQUAL(ApiGLES::kInvalidValue, program);
        CHECK_EQUAL(0u, api.GetProgramBinding());
        CHECK_EQUAL(0, driver.Calls("glUseProgram").back().args[0]);

        GLuint silent = api.CreateProgram();
        driver.infoLog.clear();
        ExpectLogMessageTriggeredByTest(LogType_Error, "-------- GLSL link failed, no info log provided.");
        CHECK(!api.CheckProgram(silent));

        driver.compileStatus = 0;
        driver.infoLog = "0:1(1): error: syntax error";
        driver.shaderSource = "void main() {\n  oops\n}";
        GLuint shader = api.CreateShader(gl::kFragmentShaderStage, driver.shaderSource.c_str());
        {
            logtest::LogCapture log;
            CHECK(!api.CheckShader(shader, false));
            const std::string text = log.Text();
            const size_t header = text.find("-------- Shader compilation failed\n");
            const size_t source = text.find("  oops");
            const size_t footer = text.find("-------- failed compiling:\n");
            const size_t title = text.find("fragment evaluation shader");
            const size_t driverLog = text.find("0:1(1): error: syntax error");
            CHECK(header < source && source < footer && footer < title && title < driverLog &&
                  driverLog != std::string::npos);
        }
        CHECK_EQUAL(ApiGLES::kInvalidValue, shader);
        CHECK_EQUAL(1, driver.Count("glDeleteShader"));

        driver.infoLog.clear();
        GLuint quiet = api.CreateShader(gl::kVertexShaderStage, "x");
        ExpectLogMessageTriggeredByTest(LogType_Error, "GLSL compilation failed, no infolog provided");
        CHECK(!api.CheckShader(quiet, false));
    }
}

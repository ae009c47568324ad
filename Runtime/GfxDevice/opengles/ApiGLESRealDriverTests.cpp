/*
 * Puts ApiGLES through whole object lifetimes on a live GL context and compares its cached
 * bindings with what the driver holds. The fixture supplies the api, context and level, and each
 * test requires Ready() before touching them. Objects are created, bound and deleted in sequence,
 * with AllChecksPass() called between groups so that a stale shadow shows up close to the call
 * that left it. Failure paths and timer queries run on the same setup, and the error queue is
 * drained last.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/GLContext/GLContextLayer.h"
#include "Runtime/GfxDevice/opengles/DebugGLES.h"
#include "Runtime/GfxDevice/opengles/testing/FakeApiFixtureGLES.h"
#include "Runtime/GfxDevice/opengles/testing/RealDriverFixtureGLES.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <string>

// The GL layer on the software renderer: a core-profile pixel-buffer
// context, where the binding checks are the oracle. Every test ends with no
// GL error pending.
SUITE(ApiGLESRealDriver)
{
    struct RealApiFixture : public RealDriverFixtureGLES
    {
        // The first false result stops the chain, so a failed CHECK on this says only that some
        // shadow disagrees, not which one. It dereferences api and its debug member untested,
        // hence the Ready() requirement ahead of it.
        bool AllChecksPass() const
        {
            const DebugGLES& debug = *api->debug;
            return debug.FramebufferBindings() && debug.ProgramBinding() && debug.SamplerBindings() &&
                debug.BufferBindings() && debug.CullMode() && debug.ActiveTexture();
        }
    };

    TEST_FIXTURE(RealApiFixture, InitOnLlvmpipe_RunsAtLevel45WithShadowsMatchingGL)
    {
        REQUIRE CHECK(Ready());
        CHECK_EQUAL(kGfxLevelCore45, level);
        const GraphicsCaps& caps = GetGraphicsCaps();
        CHECK_EQUAL(4, caps.gles.majorVersion);
        CHECK(caps.supportsTimerQuery);
        CHECK(caps.supportsComputeShaders);
        CHECK(caps.supportsRenderTextureFormat[kRTFormatARGBHalf]);
        CHECK(caps.supportsTextureFormat[kTexFormatRGBA32]);
        CHECK(caps.gles.hasDebugOutput);
        // With caching off, repeated binds go to GL anyway, and the scenarios below would prove
        // little about skipping.
        CHECK(api->IsCaching());
        CHECK(AllChecksPass());
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    // The blocks share one context and build on each other: texture other, for instance, stays
    // bound to unit 4 until the framebuffer block ends. Moving a block changes the state that the
    // next one starts from.
    TEST_FIXTURE(RealApiFixture, ObjectScenarios_KeepEveryShadowTrue)
    {
        REQUIRE CHECK(Ready());
        // Textures on several units, one deleted while bound.
        GLuint texture = api->CreateTexture(kTexDim2D, gl::kTexFormatRGBA8, 4, 0, 32, 32, 1, false);
        GLuint other = api->CreateTexture(kTexDim2D, gl::kTexFormatRGBA8, 1, 0, 8, 8, 1, false);
        api->BindTexture(0, texture, kTexDim2D);
        api->BindTexture(3, texture, kTexDim2D);
        api->BindTexture(4, other, kTexDim2D);
        api->ActiveTextureUnit(5);
        api->DeleteTexture(texture);
        CHECK(AllChecksPass());
        // Starts at -1 so that a query that writes nothing cannot pass for an unbound unit.
        GLint bound = -1;
        // Goes to the driver directly, past the shadow. GL unbinds a deleted texture from the
        // current context's units, so unit 3 must read 0. Unit 5 is selected again afterwards
        // because the shadow still holds it.
        api->glActiveTexture(GL_TEXTURE3);
        api->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        api->glActiveTexture(GL_TEXTURE5);
        CHECK_EQUAL(0, bound);

        // Buffers at indexed points and plain targets.
        GLuint buffer = api->CreateBuffer(gl::kArrayBuffer, 256, nullptr, GL_DYNAMIC_DRAW);
        // One buffer sits at a uniform point, a storage point and the element array target, so its
        // deletion has to clear three separate shadows.
        api->BindUniformBuffer(7, buffer);
        api->BindShaderStorageBuffer(2, buffer);
        api->BindElementArrayBuffer(buffer);
        CHECK(AllChecksPass());
        api->ClearBufferSubData(buffer, gl::kArrayBuffer, 16, 4);
        api->DeleteBuffer(buffer);
        CHECK(AllChecksPass());

        // A framebuffer with a colour texture and a depth renderbuffer.
        GLuint color = api->CreateTexture(kTexDim2D, gl::kTexFormatRGBA8, 1, 0, 16, 16, 1, false);
        GLuint depth = api->CreateRenderbuffer(1, gl::kTexFormatDepth24Stencil8, 16, 16);
        // The packed format goes to the combined depth-stencil point, so one entry serves both
        // aspects.
        const AttachmentDescGLES attachments[] = {
            { GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0, 1 },
            { GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth, 0, 1 },
        };
        GLuint framebuffer = api->CreateFramebuffer(2, attachments);
        CHECK(framebuffer != ApiGLES::kInvalidValue);
        api->BindFramebuffer(gl::kDrawFramebuffer, framebuffer);
        api->Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, ColorRGBAf(1, 0, 0, 1), 1.0F, 0);
        GLuint small = api->CreateTexture(kTexDim2D, gl::kTexFormatRGBA8, 1, 0, 8, 8, 1, false);
        const AttachmentDescGLES target = { GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, small, 0, 1 };
        GLuint destination = api->CreateFramebuffer(1, &target);
        api->BlitFramebuffer(framebuffer, gl::kReadColor0, destination, 0, 0, 0, 8, 8, 0, 0, 8, 8, gl::kMaskColor);
        // Whatever the blit binds on its way, the draw binding has to be back on the source
        // framebuffer afterwards.
        CHECK_EQUAL(framebuffer, api->GetFramebufferBinding(gl::kDrawFramebuffer));
        CHECK(AllChecksPass());
        api->DeleteFramebuffer(framebuffer, framebuffer);
        api->DeleteFramebuffer(destination, 0);
        api->DeleteTexture(small);
        // The framebuffer was bound for drawing when it was deleted; GL falls back to 0 and the
        // shadow must follow.
        CHECK_EQUAL(0u, api->GetFramebufferBinding(gl::kDrawFramebuffer));
        // The attachments go after the framebuffers that refer to them.
        api->DeleteRenderbuffer(depth);
        api->DeleteTexture(color);
        api->DeleteTexture(other);

        // Samplers, stencil, culling and polygon mode.
        GLuint sampler = api->CreateSampler(kTexFilterTrilinear, kTexWrapClamp, 4);
        api->BindSampler(2, sampler);
        GfxStencilState stencil;
        stencil.stencilEnable = true;
        api->BindStencilState(&stencil, 1);
        api->SetCullMode(kCullFront);
        api->SetPolygonMode(true);
        CHECK(AllChecksPass());
        // The way back is checked too: unbinding and switching off must update the shadows just as
        // setting did.
        api->BindSampler(2, 0);
        api->DeleteSampler(sampler);
        api->SetPolygonMode(false);
        api->SetCullMode(kCullOff);
        CHECK(AllChecksPass());

        // Culling was just turned off, while Invalidate leaves back-face culling on, so this call
        // really has to change GL and the shadows together.
        api->Invalidate(context);
        CHECK(AllChecksPass());
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(RealApiFixture, ShaderAndProgramFailures_AreReportedAndTheObjectsDeleted)
    {
        REQUIRE CHECK(Ready());
        GLuint broken = api->CreateShader(gl::kFragmentShaderStage, "#version 330\nvoid main() { oops }\n");
        {
            logtest::LogCapture log;
            CHECK(!api->CheckShader(broken, false));
            // Copied out while the capture is still alive; the block ends it before the link error
            // further down is logged.
            const std::string text = log.Text();
            CHECK(text.find("-------- Shader compilation failed") != std::string::npos);
            CHECK(text.find("oops") != std::string::npos);
            CHECK(text.find("fragment evaluation shader") != std::string::npos);
        }
        // CheckShader overwrites the caller's handle on failure, so the dead name cannot be used
        // again by accident.
        CHECK_EQUAL(ApiGLES::kInvalidValue, broken);

        // A vertex shader alone calling an undefined function links to nothing.
        GLuint vertex = api->CreateShader(gl::kVertexShaderStage,
                                          "#version 330\nvoid helper();\nvoid main() { helper(); gl_Position = vec4(0); }\n");
        // A function that is declared but has no body still compiles; its absence is noticed only
        // at link time.
        CHECK(api->CheckShader(vertex, false));
        GLuint program = api->CreateGraphicsProgram(vertex, 0, 0, 0, 0);
        api->LinkProgram(program);
        // Has to be registered before CheckProgram, which is the call that logs the link failure.
        ExpectLogMessageTriggeredByTest(LogType_Error, "-------- GLSL link error: ");
        CHECK(!api->CheckProgram(program));
        CHECK_EQUAL(ApiGLES::kInvalidValue, program);
        // The failed link took only the program with it; the vertex shader still belongs to the
        // caller.
        api->DeleteShader(vertex);
        CHECK(AllChecksPass());
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(RealApiFixture, TimerQueries_MeasureNonZeroElapsedTimes)
    {
        REQUIRE CHECK(Ready());
        TimerQueriesGLES& queries = TimerQueriesGLES::Get();
        queries.BeginTimerQueries();
        TimerQueryGLES point;
        GLuint color = api->CreateTexture(kTexDim2D, gl::kTexFormatRGBA8, 1, 0, 512, 512, 1, false);
        const AttachmentDescGLES attachment = { GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0, 1 };
        GLuint framebuffer = api->CreateFramebuffer(1, &attachment);
        api->BindFramebuffer(gl::kDrawFramebuffer, framebuffer);
        // Eight clears of a 512 by 512 target, with red going from 0 to 7/8, give the renderer
        // work that takes measurable time.
        for (int i = 0; i < 8; ++i)
            api->Clear(GL_COLOR_BUFFER_BIT, ColorRGBAf(float(i) / 8, 0, 0, 1), 1.0F, 0);
        point.Measure();
        queries.EndTimerQueries();
        // Read only after EndTimerQueries. This mode waits for the result, so an invalid time here
        // means failure and not a result that is still on its way.
        const uint64_t elapsed = point.GetElapsed(GfxTimerQuery::kWaitForResult);
        CHECK(elapsed != GfxTimerQuery::kInvalidTime);
        CHECK(elapsed > 0);
        api->DeleteFramebuffer(framebuffer, 0);
        api->DeleteTexture(color);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }
}


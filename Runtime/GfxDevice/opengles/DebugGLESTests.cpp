/*
 * Feeds messages straight to the debug callback and runs the state checks against a fake driver
 * whose answers the tests set. The callback tests compare or count captured log lines. The check
 * tests run in two phases, before and after Invalidate, because the checks pass without comparing
 * until the GL layer caches.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengles/DebugGLES.h"
#include "Runtime/GfxDevice/opengles/testing/FakeApiFixtureGLES.h"

SUITE(DebugGLES)
{
    TEST_FIXTURE(FakeApiFixtureGLES, Callback_PrintsTheMessageWithTheLastCallSite)
    {
        api.debug->LogApiCall("glClear", "f.cpp", 12);
        logtest::LogCapture log;
        DebugGLES::DebugCallback(GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_ERROR, 5, GL_DEBUG_SEVERITY_HIGH, 1, "m",
                                 &api.debug->GetCallRecord());
        // The severity stands in brackets after the type, and the call site closes the line as
        // file, line and function.
        CHECK_EQUAL("OPENGL DEBUG: OpenGL: error(high) 5: m (f.cpp:12, glClear)\n", log.Text());

        log.Clear();
        DebugGLES::DebugCallback(0x1234, 0x1234, 7, 0x1234, 1, "x", nullptr);
        CHECK_EQUAL("OPENGL DEBUG: unknown: unknown(unknown) 7: x (:0, )\n", log.Text());
    }

    TEST_FIXTURE(FakeApiFixtureGLES, Callback_TegraClearNoticeIsSilentOnTegraOnly)
    {
        struct Case
        {
            bool tegra;
            const char* function;
            GLuint id;
            bool printed;
        };
        // The first row meets every condition of the filter; each later row breaks exactly one of
        // them, and the message must then print.
        const Case cases[] = {
            { true, "glClear", 131222, false },
            { false, "glClear", 131222, true },
            { true, "glDrawArrays", 131222, true },
            { true, "glClear", 131223, true },
        };
        for (const Case& c : cases)
        {
            Caps().gles.isTegra = c.tegra;
            api.debug->LogApiCall(c.function, "f.cpp", 1);
            logtest::LogCapture log;
            DebugGLES::DebugCallback(GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_PERFORMANCE, c.id, GL_DEBUG_SEVERITY_LOW, 1,
                                     "clear", &api.debug->GetCallRecord());
            CHECK_EQUAL(c.printed, log.Count() == 1);
        }
    }

    TEST_FIXTURE(FakeApiFixtureGLES, Checks_TrueWhileCachingIsOff_MismatchesFoundOnceCaching)
    {
        InitOnly();
        // GL disagrees with every shadow the checks read.
        driver.integers[GL_CURRENT_PROGRAM] = 5;
        // GL and the shadows are set apart on purpose: program 5 against 2, framebuffer 9 against
        // 4, unit 3 against 1 and array buffer 8 against 7.
        driver.integers[GL_DRAW_FRAMEBUFFER_BINDING] = 9;
        driver.integers[GL_ACTIVE_TEXTURE] = GL_TEXTURE3;
        driver.integers[GL_ARRAY_BUFFER_BINDING] = 8;
        api.BindProgram(2, false);
        api.BindFramebuffer(gl::kDrawFramebuffer, 4);
        api.ActiveTextureUnit(1);
        api.BindArrayBuffer(7);
        const DebugGLES& debug = *api.debug;
        CHECK(debug.ProgramBinding());
        CHECK(debug.FramebufferBindings());
        CHECK(debug.ActiveTexture());
        CHECK(debug.BufferBindings());
        CHECK(debug.CullMode());
        CHECK(debug.SamplerBindings());

        // From here on the layer caches. The bindings are made again so that the shadows hold
        // known values whatever Invalidate left in them.
        api.Invalidate(context);
        api.BindProgram(2, false);
        api.BindFramebuffer(gl::kDrawFramebuffer, 4);
        api.ActiveTextureUnit(1);
        api.BindArrayBuffer(7);
        CHECK(!debug.ProgramBinding());
        CHECK(!debug.FramebufferBindings());
        CHECK(!debug.ActiveTexture());
        CHECK(!debug.BufferBindings());
        // glIsEnabled answers false while the shadow says back-face culling.
        CHECK(!debug.CullMode());
        // Only GL's answer changes here, which shows that the check asks the driver anew on every
        // call.
        driver.integers[GL_CURRENT_PROGRAM] = 2;
        CHECK(debug.ProgramBinding());
    }

    // Name 0 and a device not caching yet pass without asking GL; otherwise
    // an object GL has not flagged for deletion passes.
    TEST_FIXTURE(FakeApiFixtureGLES, DeleteStatusChecks_AskGLOnlyForANamedObjectOnceCaching)
    {
        InitOnly();
        const DebugGLES& debug = *api.debug;
        CHECK(debug.ShaderDeleteStatus(5));
        CHECK(debug.ProgramDeleteStatus(6));
        CHECK_EQUAL(0, driver.Count("glGetShaderiv") + driver.Count("glGetProgramiv"));

        api.Invalidate(context);
        // Drops whatever calls Invalidate made, so the counts below belong to the checks alone.
        driver.ClearCalls();
        CHECK(debug.ShaderDeleteStatus(0));
        CHECK(debug.ProgramDeleteStatus(0));
        CHECK_EQUAL(0, driver.Count("glGetShaderiv") + driver.Count("glGetProgramiv"));
        CHECK(debug.ShaderDeleteStatus(5));
        CHECK(debug.ProgramDeleteStatus(6));
        const std::vector<FakeCallGLES> shader = driver.Calls("glGetShaderiv");
        const std::vector<FakeCallGLES> program = driver.Calls("glGetProgramiv");
        // Guards the indexing below: exactly one query of each kind, made by the calls for names 5
        // and 6.
        REQUIRE CHECK(shader.size() == 1 && program.size() == 1);
        CHECK((shader[0].args == std::vector<int64_t>{5, GL_DELETE_STATUS}));
        CHECK((program[0].args == std::vector<int64_t>{6, GL_DELETE_STATUS}));
    }
}

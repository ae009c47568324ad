/*
 * Runs ApiGLES on a fake driver that records each GL call with its arguments, so the tests can
 * tell a call that was sent from one that a shadow swallowed. InitOnly leaves caching off until
 * Invalidate is called, whereas Init hands over a caching layer with an empty call log. Tests
 * adjust Caps() to steer which path is taken, and call ClearCalls between steps because counts
 * otherwise keep adding up. Where a whole list of call names is compared, an extra call fails the
 * test as surely as a missing one.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengles/testing/FakeApiFixtureGLES.h"
#include "Runtime/Testing/NativeTestReporter.h"

// The binding shadows on the fake driver: which calls reach GL.
SUITE(ApiGLES)
{
    TEST_FIXTURE(FakeApiFixtureGLES, BindTexture_SkipsRepeatsOnlyWhileCaching_AndIgnoresDimension)
    {
        InitOnly();
        // Before Invalidate nothing is skipped.
        api.BindTexture(0, 7, kTexDim2D);
        api.BindTexture(0, 7, kTexDim2D);
        // Both identical binds were sent, since the shadow cannot be relied on until GL has been
        // put into a known state.
        CHECK_EQUAL(2, driver.Count("glBindTexture"));

        api.Invalidate(context);
        // Invalidate makes many calls of its own, which would swamp the counts below.
        driver.ClearCalls();
        // Invalidate left unit 0 with texture 0: the first bind of 7 reaches GL.
        api.BindTexture(0, 7, kTexDim2D);
        api.BindTexture(0, 7, kTexDim2D);
        CHECK_EQUAL(1, driver.Count("glBindTexture"));
        // Unit 0 is already the active one, so the bind needs no unit switch.
        CHECK_EQUAL(0, driver.Count("glActiveTexture"));
        // Same name, other dimension: the dimension is not compared.
        api.BindTexture(0, 7, kTexDimCUBE);
        // Still the single bind from before. A GL texture name keeps the target it was first bound
        // to, so comparing names is enough.
        CHECK_EQUAL(1, driver.Count("glBindTexture"));

        // The shadow is kept per unit: 7 on unit 0 says nothing about unit 3. This costs one unit
        // switch and one more bind, which brings the bind count to 2.
        api.BindTexture(3, 7, kTexDim2D);
        CHECK_EQUAL(1, driver.Count("glActiveTexture"));
        CHECK_EQUAL(2, driver.Count("glBindTexture"));
        api.Invalidate(context);
        driver.ClearCalls();
        // Invalidate put texture 0 back on unit 0, so binding 0 is the repeat now and binding 7 is
        // the change.
        api.BindTexture(0, 0, kTexDim2D);
        CHECK_EQUAL(0, driver.Count("glBindTexture"));
        api.BindTexture(0, 7, kTexDim2D);
        CHECK_EQUAL(1, driver.Count("glBindTexture"));
    }

    TEST_FIXTURE(FakeApiFixtureGLES, BindStencilState_SamePointerAndReferenceSkippedEvenBeforeInvalidate)
    {
        // Caching stays off for this whole test, yet the repeated stencil bind below is still
        // skipped: this comparison does not depend on it.
        InitOnly();
        GfxStencilState state;
        state.stencilEnable = true;
        state.stencilFuncFront = kFuncEqual;
        api.BindStencilState(&state, 3);
        // The total over all calls is kept, so that the repeat is shown to send nothing whatever,
        // not merely no stencil function.
        const int calls = int(driver.calls.size());
        // Function and operation go out once for the front and once for the back face, while the
        // write mask is sent once.
        CHECK_EQUAL(2, driver.Count("glStencilFuncSeparate"));
        CHECK_EQUAL(2, driver.Count("glStencilOpSeparate"));
        CHECK_EQUAL(1, driver.Count("glStencilMask"));
        const std::vector<FakeCallGLES> front = driver.Calls("glStencilFuncSeparate");
        // The arguments follow glStencilFuncSeparate: face, function, reference, mask. The front
        // face is sent first.
        CHECK_EQUAL(int64_t(GL_FRONT), front[0].args[0]);
        CHECK_EQUAL(int64_t(GL_EQUAL), front[0].args[1]);
        CHECK_EQUAL(3, front[0].args[2]);

        api.BindStencilState(&state, 3);
        CHECK_EQUAL(calls, int(driver.calls.size()));
        // A new reference resends everything.
        api.BindStencilState(&state, 4);
        // Two calls from the first bind and two from this one; the skipped repeat added none.
        CHECK_EQUAL(4, driver.Count("glStencilFuncSeparate"));

        // One-sided stencil uses the front fields only.
        Caps().supportsTwoSidedStencil = false;
        // A copy has another address, so the bind is not taken for a repeat although contents and
        // reference 4 are the same.
        GfxStencilState other = state;
        api.BindStencilState(&other, 4);
        // Count matches whole names: the four glStencilFuncSeparate calls recorded earlier are not
        // part of this 1.
        CHECK_EQUAL(1, driver.Count("glStencilFunc"));
        CHECK_EQUAL(1, driver.Count("glStencilOp"));
    }

    TEST_FIXTURE(FakeApiFixtureGLES, SetCullMode_SwitchesThroughTheCapabilityShadow)
    {
        Init();
        api.SetCullMode(kCullOff);
        api.SetCullMode(kCullOff);
        // The second request finds the capability already off. No face is sent, because it has no
        // effect while culling is disabled.
        CHECK_EQUAL(1, driver.Count("glDisable"));
        CHECK_EQUAL(0, driver.Count("glCullFace"));

        api.Invalidate(context);
        driver.ClearCalls();
        // Invalidate leaves back-face culling on.
        api.SetCullMode(kCullBack);
        // Neither glEnable nor glCullFace goes out, so the face is shadowed as well as the
        // capability.
        CHECK(driver.calls.empty());
        api.SetCullMode(kCullFront);
        // Only the face differs. The capability is already on, so a glEnable in this list would be
        // a wasted call.
        CHECK((std::vector<std::string>{ "glCullFace" }) == driver.CallNames());
        CHECK_EQUAL(int64_t(GL_FRONT), driver.calls[0].args[0]);
        CHECK(api.IsEnabled(gl::kCullFace));
    }

    TEST_FIXTURE(FakeApiFixtureGLES, Draws_ChooseTheCallByInstancesAndBaseVertex)
    {
        Init();
        // One draw request and the call it should become. The last argument is what tells the
        // variants apart: glDrawArrays ends in the count 12, the instanced forms without a base
        // vertex end in the instance count, the base vertex forms end in 5, and glDrawElements
        // ends in the null index pointer, recorded as 0.
        struct Case
        {
            bool indexed;
            unsigned baseVertex;
            unsigned instances;
            bool hasBaseVertex;
            const char* call;
            int64_t lastArg;
        };
        const Case cases[] = {
            { false, 0, 1, true, "glDrawArrays", 12 },
            { false, 0, 3, true, "glDrawArraysInstanced", 3 },
            { true, 0, 1, true, "glDrawElements", 0 },
            { true, 0, 2, true, "glDrawElementsInstanced", 2 },
            { true, 5, 1, true, "glDrawElementsBaseVertex", 5 },
            { true, 5, 2, true, "glDrawElementsInstancedBaseVertex", 5 },
            // Without the capability the base vertex is dropped.
            { true, 5, 1, false, "glDrawElements", 0 },
            { true, 5, 2, false, "glDrawElementsInstanced", 2 },
        };
        for (const Case& c : cases)
        {
            driver.ClearCalls();
            // Set on every pass, since the rows share one set of capabilities and the last two
            // turn this one off.
            Caps().gles.hasDrawBaseVertex = c.hasBaseVertex;
            if (c.indexed)
                api.DrawElements(kPrimitiveTriangles, nullptr, 12, c.baseVertex, c.instances);
            else
                api.DrawArrays(kPrimitiveTriangles, 0, 12, c.instances);
            // Stops here if the count is wrong, as the lines below index the first call.
            REQUIRE CHECK_EQUAL(1u, driver.calls.size());
            CHECK_EQUAL(c.call, driver.calls[0].name);
            CHECK_EQUAL(int64_t(GL_TRIANGLES), driver.calls[0].args[0]);
            CHECK_EQUAL(c.lastArg, driver.calls[0].args.back());
            // The glDrawElements calls in the table all carry the index type third, after mode and
            // count; indices are 16 bits wide.
            if (c.indexed)
                CHECK_EQUAL(int64_t(GL_UNSIGNED_SHORT), driver.calls[0].args[2]);
        }
        // A tessellated program draws patches.
        api.BindProgram(9, true);
        // Drops the calls made by binding the program, so that the draw is the first entry. The
        // tessellation flag stays in force for later draws, which is why this part follows the
        // table.
        driver.ClearCalls();
        api.DrawArrays(kPrimitiveTriangles, 0, 3, 1);
        CHECK_EQUAL(int64_t(GL_PATCHES), driver.calls[0].args[0]);
    }

    TEST_FIXTURE(FakeApiFixtureGLES, QueryExtension_WholeNamesAtES2_ExactNamesElsewhere_NothingWithNoExtensions)
    {
        // The longer GL_EXT_foo_bar stands before GL_EXT_foo on purpose: a search that gives up at
        // the first partial hit would miss the shorter name.
        driver.extensions = { "GL_OES_texture_float_linear", "GL_EXT_foo_bar", "GL_EXT_foo" };
        api.Load(kGfxLevelES2);
        Caps().gles.featureLevel = kGfxLevelES2;
        // Only a prefix of a listed name, so it must not count as found.
        CHECK(!api.QueryExtension("GL_OES_texture_float"));
        CHECK(api.QueryExtension("GL_OES_texture_float_linear"));
        // Found after an occurrence that begins a longer name.
        CHECK(api.QueryExtension("GL_EXT_foo"));
        // The text does occur in the list, but in the middle of a name; a match has to begin where
        // a name begins.
        CHECK(!api.QueryExtension("EXT_foo"));

        // Only the level changes; the driver's list stays the same, so the lookup alone is
        // compared.
        Caps().gles.featureLevel = kGfxLevelCore45;
        CHECK(!api.QueryExtension("GL_OES_texture_float"));
        CHECK(api.QueryExtension("GL_EXT_foo_bar"));
        // Each name is preceded by a space, the first one included.
        CHECK_EQUAL(" GL_OES_texture_float_linear GL_EXT_foo_bar GL_EXT_foo", api.GetExtensionString());

        // The argument holds until the end of the test, so it covers the core query and, after the
        // level is switched back, the ES2 query too.
        ScopedArgvGLES args({ "-no-extensions" });
        CHECK(!api.QueryExtension("GL_EXT_foo_bar"));
        Caps().gles.featureLevel = kGfxLevelES2;
        CHECK(!api.QueryExtension("GL_EXT_foo"));
    }

    TEST_FIXTURE(FakeApiFixtureGLES, Bindings_OutsideTheShadowArraysAreRefused)
    {
        Init();
        // The text is the message expected in the log and names the refused index, so a refusal
        // for some other reason does not pass.
        struct Case
        {
            const char* what;
            // A plain function pointer: the lambdas capture nothing and get the layer as their
            // argument.
            void (*bind)(ApiGLES&);
        };
        // Limits differ by binding kind: uniform point 64 is refused while 63 is accepted further
        // down, and for atomic counters the edge lies between 7 and 8. Sampler unit -1 becomes
        // 4294967295 as a 32-bit unsigned value, which is how the message prints it.
        const Case cases[] = {
            { "texture unit 32", [](ApiGLES& api) { api.BindTexture(32, 5, kTexDim2D); } },
            { "texture unit 4000000000", [](ApiGLES& api) { api.ActiveTextureUnit(4000000000u); } },
            { "sampler unit 40", [](ApiGLES& api) { api.BindSampler(40, 5); } },
            { "sampler unit 4294967295", [](ApiGLES& api) { api.BindSampler(-1, 5); } },
            { "buffer binding point 64", [](ApiGLES& api) { api.BindUniformBuffer(64, 5); } },
            { "buffer binding point 4", [](ApiGLES& api) { api.BindTransformFeedbackBuffer(4, 5); } },
            { "buffer binding point 24", [](ApiGLES& api) { api.BindShaderStorageBuffer(24, 5); } },
            { "buffer binding point 8", [](ApiGLES& api) { api.BindAtomicCounterBuffer(8, 5); } },
            { "vertex attribute 11", [](ApiGLES& api) {
                  api.EnableVertexArrayAttrib(11, 5, gl::kVertexArrayAttribSNorm, 4, kChannelFormatFloat, 16, nullptr);
              } },
            { "vertex attribute 12", [](ApiGLES& api) { api.DisableVertexArrayAttrib(12); } },
            { "capability 27", [](ApiGLES& api) { api.Enable(gl::EnabledCap(27)); } },
        };
        for (const Case& c : cases)
        {
            driver.ClearCalls();
            // Announced before the bind, since the error is logged during that call.
            ExpectLogMessageTriggeredByTest(LogType_Error, c.what);
            c.bind(api);
            // The refusal has to come before anything is sent; even a lone unit switch would leave
            // GL changed by a rejected request.
            CHECK_EQUAL(0u, driver.calls.size());
        }
        // The last point of each array is still in.
        api.BindUniformBuffer(63, 5);
        api.BindAtomicCounterBuffer(7, 5);
        // The loop's last case sent nothing after its clear, so these two binds are the whole
        // count.
        CHECK_EQUAL(2, driver.Count("glBindBufferBase"));
    }

    TEST_FIXTURE(FakeApiFixtureGLES, VertexAttributes_RepeatedPointerSkipped_ChangedPointerReissued)
    {
        Init();
        api.EnableVertexArrayAttrib(2, 5, gl::kVertexArrayAttribNormalized, 4, kChannelFormatColor, 16, nullptr);
        api.EnableVertexArrayAttrib(2, 5, gl::kVertexArrayAttribNormalized, 4, kChannelFormatColor, 16, nullptr);
        // Three calls for two identical requests: the second sent nothing. The buffer has to be
        // bound before the pointer is set, because glVertexAttribPointer records whichever array
        // buffer is bound at that moment.
        CHECK((std::vector<std::string>{ "glEnableVertexAttribArray", "glBindBuffer", "glVertexAttribPointer" }) ==
              driver.CallNames());
        const FakeCallGLES pointer = driver.Calls("glVertexAttribPointer")[0];
        // Argument 2 is the component type and 3 the normalised flag: the colour format is read as
        // unsigned bytes and scaled to the range 0 to 1.
        CHECK_EQUAL(int64_t(GL_UNSIGNED_BYTE), pointer.args[2]);
        CHECK_EQUAL(int64_t(GL_TRUE), pointer.args[3]);

        driver.ClearCalls();
        // Only the attribute kind changes. The array is enabled and buffer 5 is still bound, so
        // the pointer alone is sent again, through the entry point that keeps integers
        // unconverted.
        api.EnableVertexArrayAttrib(2, 5, gl::kVertexArrayAttribInteger, 4, kChannelFormatColor, 16, nullptr);
        CHECK((std::vector<std::string>{ "glVertexAttribIPointer" }) == driver.CallNames());
        driver.ClearCalls();
        api.DisableVertexArrayAttrib(2);
        api.DisableVertexArrayAttrib(2);
        CHECK_EQUAL(1, driver.Count("glDisableVertexAttribArray"));
    }

    TEST_FIXTURE(FakeApiFixtureGLES, VertexAttributes_OfADeletedBuffer_AreSetAgainForANewBufferOfTheSameName)
    {
        Init();
        // Two attributes on two buffers, so that deleting buffer 5 can be seen to affect attribute
        // 0 alone.
        api.EnableVertexArrayAttrib(0, 5, gl::kVertexArrayAttribSNorm, 3, kChannelFormatFloat, 12, nullptr);
        api.EnableVertexArrayAttrib(1, 6, gl::kVertexArrayAttribSNorm, 3, kChannelFormatFloat, 12, nullptr);
        const uint32_t serial = api.GetVertexInputSerial();
        GLuint deleted = 5;
        api.DeleteBuffer(deleted);
        // The serial moves on at deletion, so a serial taken earlier no longer matches the current
        // vertex input.
        CHECK(api.GetVertexInputSerial() != serial);
        driver.ClearCalls();
        // The driver hands name 5 out again.
        api.EnableVertexArrayAttrib(0, 5, gl::kVertexArrayAttribSNorm, 3, kChannelFormatFloat, 12, nullptr);
        api.EnableVertexArrayAttrib(1, 6, gl::kVertexArrayAttribSNorm, 3, kChannelFormatFloat, 12, nullptr);
        // Attribute 0 is sent again although its request looks the same as before; had its shadow
        // survived, it would be skipped and the new buffer never attached. Attribute 1 still reads
        // from buffer 6 and is skipped.
        CHECK_EQUAL(1, driver.Count("glVertexAttribPointer"));
        CHECK_EQUAL(int64_t(0), driver.Calls("glVertexAttribPointer")[0].args[0]);
    }

    TEST_FIXTURE(FakeApiFixtureGLES, ElementArrayBind_MarksTheTransformsDirty)
    {
        Init();
        // Cleared first, so that the bits seen next can only come from the bind.
        g_DeviceStateGLES.transformDirtyFlags = 0;
        api.BindElementArrayBuffer(4);
        CHECK_EQUAL(7u, g_DeviceStateGLES.transformDirtyFlags);
        g_DeviceStateGLES.transformDirtyFlags = 0;
        api.BindElementArrayBuffer(4);
        // A skipped bind leaves the flags alone; only one that reaches GL marks them.
        CHECK_EQUAL(0u, g_DeviceStateGLES.transformDirtyFlags);
        CHECK_EQUAL(1, driver.Count("glBindBuffer"));
    }

    TEST_FIXTURE(FakeApiFixtureGLES, Invalidate_PutsGLIntoTheKnownStateAndTurnsCachingOn)
    {
        InitOnly();
        CHECK(!api.IsCaching());
        api.Invalidate(context);
        CHECK(api.IsCaching());
        CHECK(api.IsEnabled(gl::kCullFace));
        CHECK(api.IsEnabled(gl::kDither));
        CHECK(!api.IsEnabled(gl::kBlend));
        CHECK_EQUAL(0u, api.GetActiveTextureUnit());
        CHECK_EQUAL(0u, api.GetFramebufferBinding(gl::kDrawFramebuffer));
        CHECK_EQUAL(1, driver.Count("glBindVertexArray"));
        // The vertex array bound is name 1 and not 0, with which core-profile GL would refuse to
        // draw.
        CHECK_EQUAL(1, driver.Calls("glBindVertexArray")[0].args[0]);
        // Every unit in use was cleared, from the last down to 0.
        const std::vector<FakeCallGLES> units = driver.Calls("glActiveTexture");
        // One switch per unit and none afterwards: counting down ends on unit 0, which agrees with
        // the active unit read above.
        CHECK_EQUAL(Caps().maxTextureImageUnits, int(units.size()));
        CHECK_EQUAL(int64_t(GL_TEXTURE0), units.back().args[0]);
        CHECK_EQUAL(Caps().gles.maxAttributes, driver.Count("glDisableVertexAttribArray"));
    }

    // Ten counts, each asked only when the capability behind it is there;
    // the others stay 0.
    TEST_FIXTURE(FakeApiFixtureGLES, FramebufferInfo_AsksOnlyWhatTheCapabilitiesAllow)
    {
        Init();
        // This order is shared by the expected rows and the got array; all three have to change
        // together.
        const GLenum names[] = {
            GL_RED_BITS,     GL_GREEN_BITS, GL_BLUE_BITS,      GL_ALPHA_BITS,          GL_DEPTH_BITS,
            GL_STENCIL_BITS, GL_SAMPLES,    GL_SAMPLE_BUFFERS, GL_COVERAGE_SAMPLES_NV, GL_COVERAGE_BUFFERS_NV};
        // The driver answers 1 to 10, a different number for each name, so swapped fields show up
        // and a 0 can only mean that the value was not taken.
        for (int i = 0; i < 10; ++i)
            driver.integers[names[i]] = i + 1;
        struct Case
        {
            bool stencil, multiSample, coverage;
            int expected[10];
        } const cases[] = {{true, true, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                           {false, false, false, {1, 2, 3, 4, 5, 0, 0, 0, 0, 0}},
                           {false, true, false, {1, 2, 3, 4, 5, 0, 7, 8, 0, 0}}};
        for (const Case& c : cases)
        {
            // All three are set on every pass so that nothing carries over between rows. In the
            // last row only multisampling is on: 7 and 8 come through, while stencil and both
            // coverage counts stay 0.
            Caps().supportsStencil = c.stencil;
            Caps().supportsMultiSampling = c.multiSample;
            Caps().gles.hasCoverageSample = c.coverage;
            const FramebufferInfoGLES info = api.GetFramebufferInfo();
            const int got[10] = {info.redBits,         info.greenBits,      info.blueBits, info.alphaBits,
                                 info.depthBits,       info.stencilBits,    info.samples,  info.sampleBuffers,
                                 info.coverageSamples, info.coverageBuffers};
            CHECK_ARRAY_EQUAL(c.expected, got, 10);
        }
    }

    // An unbind always reaches GL, even when the shadow already reads 0;
    // a target past the plain ones is refused.
    TEST_FIXTURE(FakeApiFixtureGLES, UnbindMemoryBuffer_NeverSkips)
    {
        Init();
        // Gives the shadow a 7 to lose: the first unbind is a real change, the second finds 0
        // already there and must be sent all the same.
        api.BindMemoryBuffer(7, gl::kCopyReadBuffer);
        driver.ClearCalls();
        api.UnbindMemoryBuffer(gl::kCopyReadBuffer);
        api.UnbindMemoryBuffer(gl::kCopyReadBuffer);
        const std::vector<FakeCallGLES> binds = driver.Calls("glBindBuffer");
        REQUIRE CHECK_EQUAL(2u, binds.size());
        // The last argument of glBindBuffer is the buffer name, 0 for an unbind.
        for (const FakeCallGLES& bind : binds)
            CHECK_EQUAL(0, int(bind.args.back()));
        driver.ClearCalls();
        {
            // The captured text is not examined; what counts is that no bind went out for the
            // refused target.
            logtest::LogCapture log;
            api.UnbindMemoryBuffer(gl::kUniformBuffer);
        }
        CHECK_EQUAL(0, driver.Count("glBindBuffer"));
    }
}

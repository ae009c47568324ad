/*
 * Checks which GL calls the device state lets through and which its caches absorb, by counting the
 * calls recorded by a fake driver. Each test starts from a freshly invalidated state with an empty
 * call log. Several clear the log again midway, so that their counts cover only the step under
 * test.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/testing/FakeApiFixtureGLES.h"

// Texture units and program binds through the device state on the fake driver.
SUITE(DeviceStateGLES)
{
    struct StateFixture : public FakeApiFixtureGLES
    {
        StateFixture()
        {
            Init();
            state.api = &api;
            // Passing false resets the cached fields without invalidating the GL layer. The log is
            // cleared afterwards, so calls made by the setup do not count.
            gles::Invalidate(context, state, false);
            driver.ClearCalls();
        }

        DeviceStateGLES state;
    };

    TEST_FIXTURE(StateFixture, SetTexture_AUnitBeyondThoseInUseAlwaysBinds_AndRaisesTheCount)
    {
        state.textureUnitsInUse = 2;
        // The cache already holds name 7, so only the unit's place beyond the count of 2 can cause
        // the bind. The count then becomes 5 + 1 = 6.
        state.textureUnits[5].texture = 7;
        // The sampler argument equals the invalidated cache value, so the sampler branch is
        // skipped and only texture calls matter here.
        gles::SetTexture(state, 7, kTexDim2D, 5, kBuiltinSamplerStateCount);
        CHECK_EQUAL(1, driver.Count("glBindTexture"));
        CHECK_EQUAL(6, state.textureUnitsInUse);
        CHECK_EQUAL(5, state.activeTextureUnit);

        // Within the units in use a cached name is not bound again.
        gles::SetTexture(state, 7, kTexDim2D, 5, kBuiltinSamplerStateCount);
        CHECK_EQUAL(1, driver.Count("glBindTexture"));
        // Still one, since unit 5 was already active at the second request.
        CHECK_EQUAL(1, driver.Count("glActiveTexture"));
        gles::SetTexture(state, 8, kTexDim2D, 5, kBuiltinSamplerStateCount);
        CHECK_EQUAL(2, driver.Count("glBindTexture"));
    }

    TEST_FIXTURE(StateFixture, SetTexture_BuiltinSamplersAreMadeOnceWithTheirFilterAndWrap)
    {
        struct Case
        {
            BuiltinSamplerState sampler;
            GLint filter;
            GLint wrap;
        };
        const Case cases[] = {
            { kSamplerPointClamp, GL_NEAREST, GL_CLAMP_TO_EDGE },
            { kSamplerLinearClamp, GL_LINEAR, GL_CLAMP_TO_EDGE },
            { kSamplerPointRepeat, GL_NEAREST, GL_REPEAT },
            { kSamplerLinearRepeat, GL_LINEAR, GL_REPEAT },
        };
        for (const Case& c : cases)
        {
            driver.ClearCalls();
            gles::SetTexture(state, 3, kTexDim2D, 0, c.sampler);
            // Each case uses a different sampler slot, so one is generated per pass although
            // texture and unit stay the same.
            CHECK_EQUAL(1, driver.Count("glGenSamplers"));
            // Both start false, so a parameter that is never set fails the check just as a wrong
            // value does.
            bool filterSet = false, wrapSet = false;
            for (const FakeCallGLES& call : driver.Calls("glSamplerParameteri"))
            {
                // Arguments follow glSamplerParameteri: 0 is the sampler, 1 the parameter name, 2
                // its value.
                if (call.args[1] == GL_TEXTURE_MAG_FILTER)
                    filterSet = call.args[2] == c.filter;
                if (call.args[1] == GL_TEXTURE_WRAP_S)
                    wrapSet = call.args[2] == c.wrap;
            }
            CHECK(filterSet);
            CHECK(wrapSet);
            const std::vector<FakeCallGLES> binds = driver.Calls("glBindSampler");
            // The name bound must be the one stored in the state, which is what later requests
            // reuse.
            CHECK(binds.size() == 1 && binds[0].args[1] == int64_t(state.builtinSamplers[c.sampler]));
        }
        // On another unit the made samplers are reused.
        driver.ClearCalls();
        // Unit 1 has no sampler cached yet, so it needs its own bind even though the object
        // exists.
        gles::SetTexture(state, 3, kTexDim2D, 1, kSamplerLinearClamp);
        CHECK_EQUAL(0, driver.Count("glGenSamplers"));
        CHECK_EQUAL(1, driver.Count("glBindSampler"));
    }

    TEST_FIXTURE(StateFixture, SetTexture_AnyOtherSamplerValueUnbindsTheSampler)
    {
        gles::SetTexture(state, 3, kTexDim2D, 2, kSamplerLinearRepeat);
        driver.ClearCalls();
        // The unit holds sampler 3, so 6 counts as a change. Being outside 0 to 3 it maps to name
        // 0, and nothing is generated.
        gles::SetTexture(state, 3, kTexDim2D, 2, BuiltinSamplerState(6));
        const std::vector<FakeCallGLES> binds = driver.Calls("glBindSampler");
        CHECK(binds.size() == 1 && binds[0].args[0] == 2 && binds[0].args[1] == 0);
        CHECK_EQUAL(0, driver.Count("glGenSamplers"));
    }

    TEST_FIXTURE(StateFixture, SetTexture_WithoutComputeNoSamplerObjectIsTouched)
    {
        // The capability gates the whole sampler branch, while the texture bind after it must
        // still happen.
        Caps().supportsComputeShaders = false;
        gles::SetTexture(state, 3, kTexDim2D, 0, kSamplerLinearClamp);
        CHECK_EQUAL(0, driver.Count("glBindSampler"));
        CHECK_EQUAL(0, driver.Count("glGenSamplers"));
        CHECK_EQUAL(1, driver.Count("glBindTexture"));
    }

    TEST_FIXTURE(StateFixture, UseGLSLProgram_BindsOnlyANewProgram_AndAlwaysAsksForEveryMatrix)
    {
        gles::UseGLSLProgram(state, 5, false, 0);
        CHECK_EQUAL(1, driver.Count("glUseProgram"));
        CHECK_EQUAL(7u, state.transformDirtyFlags);
        // Cleared by hand, so the second check proves that the flags are raised again although the
        // bind is skipped.
        state.transformDirtyFlags = 0;
        gles::UseGLSLProgram(state, 5, false, 0);
        CHECK_EQUAL(1, driver.Count("glUseProgram"));
        CHECK_EQUAL(7u, state.transformDirtyFlags);
    }

    TEST_FIXTURE(StateFixture, Invalidate_ForgetsUnitsAndPutsTheDefaultStatesCurrent)
    {
        // Moves the unit count to 5, the active unit to 4 and the cached sampler to 0, so each
        // reset checked below is a real change.
        gles::SetTexture(state, 3, kTexDim2D, 4, kSamplerPointClamp);
        driver.ClearCalls();
        gles::Invalidate(context, state, false);
        CHECK_EQUAL(0, state.textureUnitsInUse);
        CHECK_EQUAL(-1, state.activeTextureUnit);
        CHECK_EQUAL(0xFFFFFFFFu, state.textureUnits[4].texture);
        CHECK_EQUAL(int(kBuiltinSamplerStateCount), int(state.textureUnits[4].sampler));
        // 15 is the four channel bits together, 1 + 2 + 4 + 8, so every channel is written.
        CHECK(state.blendState != nullptr && state.blendState->sourceState.renderTargetWriteMask == 15);
        CHECK(state.rasterState != nullptr && state.rasterState->sourceState.cullMode == kCullBack);
        CHECK(state.stencilState != nullptr && !state.stencilState->sourceState.stencilEnable);
        // Without the layer's invalidation no GL call is made.
        CHECK_EQUAL(0u, driver.calls.size());
    }
}

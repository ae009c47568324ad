/*
 * Checks which GL calls the render states issue, and in what order, without needing a GL context.
 * Each test drives a RenderStatesGL built on a table of recording functions, then counts the calls
 * in s_Calls or looks at their arguments. The log and the graphics capabilities are global, so the
 * fixture resets the log and restores the capabilities around each test. Within a test, clearing
 * the log separates the setup from the step being checked.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/GfxDeviceStateEnums.h"
#include "Runtime/GfxDevice/opengl/RenderStatesGL.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <GL/glew.h>
#include <string>
#include <vector>

// The legacy render states against recording GL calls.
SUITE(RenderStatesGL)
{
    struct Call
    {
        // The name is that of the GL function without any EXT suffix, and the arguments are all
        // widened to double so that one type holds enums, flags and floats.
        std::string name;
        std::vector<double> args;
    };
    // Lambdas that capture nothing are needed to fill the function pointers of GLStateCalls, so
    // the log cannot be a member of the fixture.
    std::vector<Call> s_Calls;

    void Record(const char* name, std::vector<double> args) { s_Calls.push_back(Call{ name, std::move(args) }); }

    // Filled by position like the real table, so an entry out of order would record under the
    // wrong name or fail to compile. It has static lifetime because RenderStatesGL keeps a
    // reference to it.
    const GLStateCalls kRecorder = {
        [](unsigned cap) { Record("glEnable", { double(cap) }); },
        [](unsigned cap) { Record("glDisable", { double(cap) }); },
        [](unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
            Record("glColorMask", { double(r), double(g), double(b), double(a) });
        },
        [](unsigned src, unsigned dst) { Record("glBlendFunc", { double(src), double(dst) }); },
        [](unsigned src, unsigned dst, unsigned sa, unsigned da) {
            Record("glBlendFuncSeparate", { double(src), double(dst), double(sa), double(da) });
        },
        [](unsigned mode) { Record("glBlendEquation", { double(mode) }); },
        [](unsigned color, unsigned alpha) { Record("glBlendEquationSeparate", { double(color), double(alpha) }); },
        [](unsigned func) { Record("glDepthFunc", { double(func) }); },
        [](unsigned char flag) { Record("glDepthMask", { double(flag) }); },
        [](unsigned face, unsigned func, int ref, unsigned mask) {
            Record("glStencilFuncSeparate", { double(face), double(func), double(ref), double(mask) });
        },
        [](unsigned face, unsigned fail, unsigned zfail, unsigned pass) {
            Record("glStencilOpSeparate", { double(face), double(fail), double(zfail), double(pass) });
        },
        [](unsigned mask) { Record("glStencilMask", { double(mask) }); },
        [](unsigned face) { Record("glCullFace", { double(face) }); },
        [](unsigned mode) { Record("glFrontFace", { double(mode) }); },
        [](float factor, float units) { Record("glPolygonOffset", { factor, units }); },
        [](unsigned face, unsigned mode) { Record("glPolygonMode", { double(face), double(mode) }); },
        [](float r, float g, float b, float a) { Record("glClearColor", { r, g, b, a }); },
        [](double depth) { Record("glClearDepth", { depth }); },
        [](int stencil) { Record("glClearStencil", { double(stencil) }); },
        [](unsigned mask) { Record("glClear", { double(mask) }); },
    };

    struct StatesFixture
    {
        // The capabilities are copied before the body changes them. Every test starts with all
        // blend features on and turns off what it wants to do without.
        StatesFixture() : savedCaps(GetGraphicsCaps()), states(kRecorder)
        {
            GraphicsCaps& caps = GetGraphicsCaps();
            caps.supportsSeparateAlphaBlend = caps.supportsBlendSubtract = caps.supportsBlendMinMax = true;
            s_Calls.clear();
        }
        ~StatesFixture()
        {
            // Puts back what a test changed as well, since tests write to the same global
            // capabilities.
            GetGraphicsCaps() = savedCaps;
            s_Calls.clear();
        }
        int Count(const char* name) const
        {
            int count = 0;
            for (const Call& call : s_Calls)
                count += call.name == name ? 1 : 0;
            return count;
        }

        GraphicsCaps savedCaps;
        RenderStatesGL states;
    };

    // Uses one operation for both colour and alpha; the write mask keeps its default.
    GfxBlendState Blend(uint8_t src, uint8_t dst, uint8_t srcAlpha, uint8_t dstAlpha, uint8_t op)
    {
        GfxBlendState state;
        state.srcBlend = src;
        state.dstBlend = dst;
        state.srcBlendAlpha = srcAlpha;
        state.dstBlendAlpha = dstAlpha;
        state.blendOp = state.blendOpAlpha = op;
        return state;
    }

    TEST_FIXTURE(StatesFixture, EqualDescriptionsShareOneObject_SettingItAgainIssuesNothing)
    {
        const GfxBlendState alpha = Blend(kBlendSrcAlpha, kBlendOneMinusSrcAlpha, kBlendOne, kBlendZero, kBlendOpAdd);
        const DeviceBlendState* first = states.CreateBlendState(alpha);
        const GfxBlendState copy = alpha;
        CHECK(first == states.CreateBlendState(copy));
        CHECK(first != states.CreateBlendState(Blend(kBlendOne, kBlendOne, kBlendOne, kBlendOne, kBlendOpAdd)));
        GfxDepthState depth;
        CHECK(states.CreateDepthState(depth) == states.CreateDepthState(depth));
        // Two different blend descriptions and one depth description; the repeated creations added
        // nothing.
        CHECK_EQUAL(3u, states.GetStateObjectCount());

        // With every cache still unknown, the first set sends the mask, factors, equation and the
        // enable once each.
        states.SetBlendState(first);
        CHECK_EQUAL(1, Count("glColorMask"));
        CHECK_EQUAL(1, Count("glBlendFuncSeparate"));
        CHECK_EQUAL(1, Count("glBlendEquationSeparate"));
        CHECK_EQUAL(1, Count("glEnable"));
        const size_t calls = s_Calls.size();
        // The copy gives back the pointer that is already current, so the call returns before it
        // compares any value.
        states.SetBlendState(states.CreateBlendState(copy));
        CHECK_EQUAL(calls, s_Calls.size());
    }

    TEST_FIXTURE(StatesFixture, OneZeroOneZeroIsBlendingOffWhateverTheOperation)
    {
        // The cached blending flag starts as unknown, so blending is turned off explicitly. That
        // call is the last one because the setter returns right after it.
        states.SetBlendState(states.CreateBlendState(Blend(kBlendOne, kBlendZero, kBlendOne, kBlendZero, kBlendOpMax)));
        CHECK_EQUAL(1, Count("glDisable"));
        CHECK_EQUAL(int(GL_BLEND), int(s_Calls.back().args[0]));
        CHECK_EQUAL(0, Count("glBlendEquationSeparate"));
        CHECK_EQUAL(0, Count("glBlendFuncSeparate"));
        CHECK_EQUAL(0, Count("glEnable"));
    }

    TEST_FIXTURE(StatesFixture, MinWithoutMinMaxSupport_ChangesFactorsOnly)
    {
        GetGraphicsCaps().supportsBlendMinMax = false;
        GetGraphicsCaps().supportsSeparateAlphaBlend = false;
        // The factors go out through glBlendFunc, as separate alpha is off, and blending is
        // enabled although the equation was skipped.
        states.SetBlendState(states.CreateBlendState(Blend(kBlendSrcAlpha, kBlendOne, kBlendOne, kBlendOne, kBlendOpMin)));
        CHECK_EQUAL(1, Count("glBlendFunc"));
        CHECK_EQUAL(0, Count("glBlendEquation"));
        CHECK_EQUAL(0, Count("glBlendEquationSeparate"));
        CHECK_EQUAL(1, Count("glEnable"));
        // A colourless target writes no colour.
        s_Calls.clear();
        // Subtraction is still supported here, and the skipped Min left the cached equation
        // unknown, so this time glBlendEquation is sent.
        states.SetBlendState(states.CreateBlendState(Blend(kBlendOne, kBlendOne, kBlendOne, kBlendOne, kBlendOpSub)), false);
        REQUIRE CHECK_EQUAL(1, Count("glColorMask"));
        // The mask is the first call of a blend state. A sum of 0 means that all four channel
        // flags are off.
        CHECK_EQUAL(0.0, s_Calls[0].args[0] + s_Calls[0].args[1] + s_Calls[0].args[2] + s_Calls[0].args[3]);
        CHECK_EQUAL(1, Count("glBlendEquation"));
    }

    TEST_FIXTURE(StatesFixture, StencilWithANewReference_ResendsEveryStencilCall)
    {
        GfxStencilState desc;
        desc.stencilEnable = true;
        desc.stencilFuncFront = kFuncEqual;
        desc.stencilPassOpBack = kStencilOpIncrWrap;
        const DeviceStencilState* stencil = states.CreateStencilState(desc);
        states.SetStencilState(stencil, 1);
        // One enable, a function and an operation call for each of the two faces, and the write
        // mask.
        CHECK_EQUAL(6u, s_Calls.size());
        states.SetStencilState(stencil, 1);
        CHECK_EQUAL(6u, s_Calls.size());
        states.SetStencilState(stencil, 2);
        CHECK_EQUAL(12u, s_Calls.size());
        CHECK_EQUAL(4, Count("glStencilFuncSeparate"));
        // The second batch starts at index 6 with the enable, so 7 is the front function and 10
        // the back operation. Argument 1 of the function call is the comparison and 2 the
        // reference; argument 3 of the operation call is the pass operation.
        CHECK_EQUAL(double(GL_EQUAL), s_Calls[7].args[1]);
        CHECK_EQUAL(2.0, s_Calls[7].args[2]);
        CHECK_EQUAL(double(GL_INCR_WRAP), s_Calls[10].args[3]);
    }

    TEST_FIXTURE(StatesFixture, AfterInvalidate_DepthBlendAndStencilReachGLAgain)
    {
        GfxDepthState depthDesc;
        depthDesc.depthFunc = kFuncLess;
        const DeviceDepthState* depth = states.CreateDepthState(depthDesc);
        // A destination factor of zero alone does not count as blending off, since the source
        // factor is not one; the factors are therefore sent and can be counted.
        const DeviceBlendState* blend = states.CreateBlendState(Blend(kBlendSrcAlpha, kBlendZero, kBlendOne, kBlendZero, 0));
        GfxStencilState stencilDesc;
        const DeviceStencilState* stencil = states.CreateStencilState(stencilDesc);
        states.SetDepthState(depth);
        states.SetBlendState(blend);
        states.SetStencilState(stencil, 0);
        // First shows that repeating the three sets is silent, so that the calls after Invalidate
        // can be put down to Invalidate.
        s_Calls.clear();
        states.SetDepthState(depth);
        states.SetBlendState(blend);
        states.SetStencilState(stencil, 0);
        CHECK(s_Calls.empty());

        states.Invalidate();
        // Invalidate sends the front face itself, and that call is dropped here.
        s_Calls.clear();
        states.SetDepthState(depth);
        CHECK_EQUAL(1, Count("glDepthFunc"));
        CHECK_EQUAL(1, Count("glDepthMask"));
        states.SetBlendState(blend);
        CHECK_EQUAL(1, Count("glBlendFuncSeparate"));
        states.SetStencilState(stencil, 0);
        // One call for the front and one for the back face.
        CHECK_EQUAL(2, Count("glStencilFuncSeparate"));
    }

    TEST_FIXTURE(StatesFixture, RasterState_ForcedCullAndBiasAndFrontFace)
    {
        GfxRasterState desc;
        desc.cullMode = kCullBack;
        desc.depthBias = 2;
        const DeviceRasterState* raster = states.CreateRasterState(desc);
        states.SetRasterState(raster);
        CHECK_EQUAL(1, Count("glCullFace"));
        // The depth bias of 2 differs from the unknown offset in the cache, so the offset is sent
        // once.
        CHECK_EQUAL(1, Count("glPolygonOffset"));
        s_Calls.clear();
        // The setter does run through for the same pointer; it is the cached cull mode and offset
        // that keep it silent.
        states.SetRasterState(raster);
        CHECK(s_Calls.empty());
        // The offset is unchanged when the raster is applied again, so turning culling off is the
        // one disable and also the last call.
        states.SetForceCullMode(kCullOff);
        CHECK_EQUAL(1, Count("glDisable"));
        CHECK_EQUAL(double(GL_CULL_FACE), s_Calls.back().args[0]);
        // Ends the forcing, which brings back the state's own back-face culling. The next step
        // needs that, since a backface change repeats glCullFace just when culling is active.
        states.SetForceCullMode(kCullUnknown);
        s_Calls.clear();
        states.SetUserBackfaceMode(true);
        // The front face is sent before the raster state is applied again, hence index 0.
        CHECK_EQUAL(double(GL_CCW), s_Calls.at(0).args[0]);
        CHECK_EQUAL(1, Count("glCullFace"));
        s_Calls.clear();
        states.SetBackfaceMode(true);
        // Both flags are now set and cancel out, which gives the default winding again.
        CHECK_EQUAL(double(GL_CW), s_Calls.at(0).args[0]);
    }

    TEST_FIXTURE(StatesFixture, ClearRestoresTheColourMaskAndForgetsTheBlendState)
    {
        const DeviceBlendState* noColor = [&] {
            GfxBlendState desc;
            desc.renderTargetWriteMask = 0;
            return states.CreateBlendState(desc);
        }();
        // Leaves the cached colour mask at 0, so the clear below has to open it.
        states.SetBlendState(noColor);
        s_Calls.clear();
        states.Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(1, 0, 0, 1), 1.0F, 0);
        CHECK_EQUAL(1, Count("glColorMask"));
        CHECK_EQUAL(1, Count("glDepthMask"));
        // glClear comes last, after the masks and clear values it depends on.
        CHECK_EQUAL(double(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT), s_Calls.back().args[0]);
        s_Calls.clear();
        // The same pointer is not skipped, because the clear forgot it; the mask goes from 15 back
        // to 0.
        states.SetBlendState(noColor);
        CHECK_EQUAL(1, Count("glColorMask"));
        // A colourless target clears no colour.
        s_Calls.clear();
        states.Clear(kGfxClearColor, ColorRGBAf(), 1.0F, 0, false);
        // glClear is still issued, but with no buffer bits.
        CHECK_EQUAL(0.0, s_Calls.back().args[0]);
    }
}

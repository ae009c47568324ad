/*
 * Translates the engine's blend, depth, stencil and raster descriptions into GL calls and leaves
 * out those that GL's cached state makes needless. The Create methods intern a description and the
 * Set methods apply the resulting pointer, first comparing pointers (raster excepted) and then,
 * except for stencil, single values. Clear changes write masks behind the current states, so it
 * updates the caches and forgets the pointers concerned. Raster state also depends on the forced
 * cull mode, the backface flags and the global bias, so changes to culling or winding go through
 * ReapplyRaster. Invalidate must follow whatever changes GL state outside this class, such as a
 * context switch.
 */
#include "Runtime/GfxDevice/opengl/RenderStatesGL.h"
#include "Runtime/GfxDevice/GfxDeviceStateEnums.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <GL/glew.h>

namespace
{
    // Compare function 0 turns the depth test off; as a GL value it is NEVER.
    const unsigned kCompareFunctions[kFuncCount] = { GL_NEVER, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER,
                                                     GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS };
    // Indexed directly by the engine's enum value, as are the other two tables, so the entries
    // must stay in the order of the enum.
    const unsigned kStencilOperations[kStencilOpCount] = { GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT,
                                                           GL_INCR_WRAP, GL_DECR_WRAP };
    const unsigned kBlendFactors[kBlendModeCount] = { GL_ZERO, GL_ONE, GL_DST_COLOR, GL_SRC_COLOR, GL_ONE_MINUS_DST_COLOR,
                                                      GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA,
                                                      GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE,
                                                      GL_ONE_MINUS_SRC_ALPHA };

    // Values read from asset data: anything outside a table takes its
    // first (or additive) entry rather than a read past it.
    unsigned CompareFunctionGL(uint8_t value) { return value < kFuncCount ? kCompareFunctions[value] : GL_NEVER; }
    unsigned StencilOperationGL(uint8_t value) { return value < kStencilOpCount ? kStencilOperations[value] : GL_KEEP; }
    unsigned BlendFactorGL(uint8_t value) { return value < kBlendModeCount ? kBlendFactors[value] : GL_ZERO; }
    unsigned BlendEquationGL(uint8_t value)
    {
        switch (value)
        {
            case kBlendOpSub: return GL_FUNC_SUBTRACT;
            case kBlendOpRevSub: return GL_FUNC_REVERSE_SUBTRACT;
            case kBlendOpMin: return GL_MIN;
            case kBlendOpMax: return GL_MAX;
            default: return GL_FUNC_ADD;
        }
    }

    // Subtraction and min/max are separate capabilities; plain addition and unknown values, which
    // become GL_FUNC_ADD, need neither.
    bool EquationSupported(uint8_t op, const GraphicsCaps& caps)
    {
        if (op == kBlendOpSub || op == kBlendOpRevSub)
            return caps.supportsBlendSubtract;
        if (op == kBlendOpMin || op == kBlendOpMax)
            return caps.supportsBlendMinMax;
        return true;
    }

    // The entries are matched to the GLStateCalls members by position, so both must keep the same
    // order. Wrapping each call in a lambda means GLEW's function pointers are read when the call
    // is made, not when this table is built, which may be before GLEW has loaded them.
    const GLStateCalls kDefaultCalls = {
        [](unsigned cap) { glEnable(cap); },
        [](unsigned cap) { glDisable(cap); },
        [](unsigned char r, unsigned char g, unsigned char b, unsigned char a) { glColorMask(r, g, b, a); },
        [](unsigned src, unsigned dst) { glBlendFunc(src, dst); },
        [](unsigned src, unsigned dst, unsigned srcAlpha, unsigned dstAlpha) {
            glBlendFuncSeparateEXT(src, dst, srcAlpha, dstAlpha);
        },
        [](unsigned mode) { glBlendEquation(mode); },
        [](unsigned color, unsigned alpha) { glBlendEquationSeparateEXT(color, alpha); },
        [](unsigned func) { glDepthFunc(func); },
        [](unsigned char flag) { glDepthMask(flag); },
        [](unsigned face, unsigned func, int ref, unsigned mask) { glStencilFuncSeparate(face, func, ref, mask); },
        [](unsigned face, unsigned fail, unsigned depthFail, unsigned pass) {
            glStencilOpSeparate(face, fail, depthFail, pass);
        },
        [](unsigned mask) { glStencilMask(mask); },
        [](unsigned face) { glCullFace(face); },
        [](unsigned mode) { glFrontFace(mode); },
        [](float factor, float units) { glPolygonOffset(factor, units); },
        [](unsigned face, unsigned mode) { glPolygonMode(face, mode); },
        [](float r, float g, float b, float a) { glClearColor(r, g, b, a); },
        [](double depth) { glClearDepth(depth); },
        [](int stencil) { glClearStencil(stencil); },
        [](unsigned mask) { glClear(mask); },
    };
}

const GLStateCalls& GetDefaultGLStateCalls()
{
    return kDefaultCalls;
}

// Keeps a reference to the table, not a copy, so the table must outlive this object.
RenderStatesGL::RenderStatesGL(const GLStateCalls& calls) : m_GL(calls) {}

const DeviceBlendState* RenderStatesGL::CreateBlendState(const GfxBlendState& state)
{
    // Finds the entry or inserts a new one. Map nodes do not move when others are added and no
    // entry is erased here, so the returned pointer stays valid as long as this object and can be
    // compared for equality.
    DeviceBlendStateGL& value = m_BlendStates[state];
    value.sourceState = state;
    return &value;
}

const DeviceDepthState* RenderStatesGL::CreateDepthState(const GfxDepthState& state)
{
    DeviceDepthStateGL& value = m_DepthStates[state];
    value.sourceState = state;
    // The GL value is worked out once here, so setting the state needs no lookup. The source
    // description is kept as well because SetDepthState compares the engine's function.
    value.depthFunc = CompareFunctionGL(state.depthFunc);
    return &value;
}

const DeviceStencilState* RenderStatesGL::CreateStencilState(const GfxStencilState& state)
{
    DeviceStencilStateGL& value = m_StencilStates[state];
    value.sourceState = state;
    value.stencilFuncFront = CompareFunctionGL(state.stencilFuncFront);
    value.stencilFailOpFront = StencilOperationGL(state.stencilFailOpFront);
    value.depthFailOpFront = StencilOperationGL(state.stencilZFailOpFront);
    value.depthPassOpFront = StencilOperationGL(state.stencilPassOpFront);
    value.stencilFuncBack = CompareFunctionGL(state.stencilFuncBack);
    value.stencilFailOpBack = StencilOperationGL(state.stencilFailOpBack);
    value.depthFailOpBack = StencilOperationGL(state.stencilZFailOpBack);
    value.depthPassOpBack = StencilOperationGL(state.stencilPassOpBack);
    return &value;
}

const DeviceRasterState* RenderStatesGL::CreateRasterState(const GfxRasterState& state)
{
    // Raster states live in a table with acquire and release, unlike the other three kinds, which
    // stay until this object is destroyed.
    return m_RasterStates.Acquire(state);
}

void RenderStatesGL::ReleaseRasterState(const DeviceRasterState* state)
{
    // The current raster goes along because ReapplyRaster uses that pointer again later.
    m_RasterStates.Release(state, m_CurrentRaster);
}

size_t RenderStatesGL::GetStateObjectCount() const
{
    return m_BlendStates.size() + m_DepthStates.size() + m_StencilStates.size() + m_RasterStates.Size();
}

void RenderStatesGL::SetBlendState(const DeviceBlendState* state, bool targetHasColor)
{
    // The pointer alone decides, not targetHasColor: after a change to a target with or without
    // colour, ForgetBlendState has to come first for the mask to be worked out again.
    if (state == m_CurrentBlend)
        return;
    m_CurrentBlend = state;
    // Null sends nothing to GL; it just makes the next state go through the value checks.
    if (state == nullptr)
        return;
    const GfxBlendState& desc = state->sourceState;
    const GraphicsCaps& caps = GetGraphicsCaps();

    // Bit 8 is red, 4 green, 2 blue and 1 alpha, so a mask of 9 writes red and alpha. A target
    // without colour gets 0.
    const int mask = targetHasColor ? int(desc.renderTargetWriteMask & 15) : 0;
    if (mask != m_ColorMask)
    {
        m_GL.colorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
        m_ColorMask = mask;
    }

    // One and zero for both colour and alpha simply replace the target, so blending is turned off
    // whatever the operation. Factors and equation are not sent, and their caches keep what GL
    // last received.
    if (desc.srcBlend == kBlendOne && desc.dstBlend == kBlendZero && desc.srcBlendAlpha == kBlendOne &&
        desc.dstBlendAlpha == kBlendZero)
    {
        if (m_Blending != 0)
            m_GL.disable(GL_BLEND);
        m_Blending = 0;
        return;
    }

    const unsigned factors[4] = { BlendFactorGL(desc.srcBlend), BlendFactorGL(desc.dstBlend),
                                  BlendFactorGL(desc.srcBlendAlpha), BlendFactorGL(desc.dstBlendAlpha) };
    // All four factors are compared and cached even when the driver takes just the colour pair. A
    // change in alpha alone then repeats glBlendFunc with the same values, which does no harm.
    if (factors[0] != m_BlendFactors[0] || factors[1] != m_BlendFactors[1] || factors[2] != m_BlendFactors[2] ||
        factors[3] != m_BlendFactors[3])
    {
        if (caps.supportsSeparateAlphaBlend)
            m_GL.blendFuncSeparate(factors[0], factors[1], factors[2], factors[3]);
        else
            m_GL.blendFunc(factors[0], factors[1]);
        for (int i = 0; i < 4; ++i)
            m_BlendFactors[i] = factors[i];
    }

    const unsigned color = BlendEquationGL(desc.blendOp);
    const unsigned alpha = BlendEquationGL(desc.blendOpAlpha);
    // Both operations must be supported for either to be sent. Otherwise GL and the cache both
    // keep the earlier equation, and blending still goes on with the new factors.
    if ((color != m_BlendEquations[0] || alpha != m_BlendEquations[1]) && EquationSupported(desc.blendOp, caps) &&
        EquationSupported(desc.blendOpAlpha, caps))
    {
        if (caps.supportsSeparateAlphaBlend)
            m_GL.blendEquationSeparate(color, alpha);
        else
            m_GL.blendEquation(color);
        m_BlendEquations[0] = color;
        m_BlendEquations[1] = alpha;
    }

    // Covers both off (0) and unknown (-1).
    if (m_Blending != 1)
        m_GL.enable(GL_BLEND);
    m_Blending = 1;
}

void RenderStatesGL::SetDepthState(const DeviceDepthState* state)
{
    if (state == m_CurrentDepth)
        return;
    m_CurrentDepth = state;
    if (state == nullptr)
        return;
    const DeviceDepthStateGL& depth = static_cast<const DeviceDepthStateGL&>(*state);
    // Compares the engine's function rather than the GL one: disabled and never both translate to
    // GL_NEVER, so a comparison of GL values would miss a change between them.
    const int func = depth.sourceState.depthFunc;
    if (func != m_DepthFunc)
    {
        if (func == kFuncDisabled)
            m_GL.disable(GL_DEPTH_TEST);
        else
        {
            m_GL.depthFunc(depth.depthFunc);
            m_GL.enable(GL_DEPTH_TEST);
        }
        m_DepthFunc = func;
    }
    // The write flag is cached apart from the function, so two states that differ in just one of
    // them cause calls for that one alone.
    const int write = depth.sourceState.depthWrite ? 1 : 0;
    if (write != m_DepthWrite)
    {
        m_GL.depthMask(GLboolean(write));
        m_DepthWrite = write;
    }
}

void RenderStatesGL::SetStencilState(const DeviceStencilState* state, int reference)
{
    // The reference is not part of the state object but is an argument of glStencilFuncSeparate,
    // so the same object with a new reference has to be sent again.
    if (state == m_CurrentStencil && reference == m_CurrentStencilRef)
        return;
    m_CurrentStencil = state;
    if (state == nullptr)
        return;
    const DeviceStencilStateGL& stencil = static_cast<const DeviceStencilStateGL&>(*state);
    const GfxStencilState& desc = stencil.sourceState;
    // Stencil has no cache of single values: a change of state or reference sends all six calls,
    // even when the test is being turned off.
    if (desc.stencilEnable)
        m_GL.enable(GL_STENCIL_TEST);
    else
        m_GL.disable(GL_STENCIL_TEST);
    m_GL.stencilFuncSeparate(GL_FRONT, stencil.stencilFuncFront, reference, desc.readMask);
    m_GL.stencilOpSeparate(GL_FRONT, stencil.stencilFailOpFront, stencil.depthFailOpFront, stencil.depthPassOpFront);
    m_GL.stencilFuncSeparate(GL_BACK, stencil.stencilFuncBack, reference, desc.readMask);
    m_GL.stencilOpSeparate(GL_BACK, stencil.stencilFailOpBack, stencil.depthFailOpBack, stencil.depthPassOpBack);
    m_GL.stencilMask(desc.writeMask);
    m_CurrentStencilRef = reference;
}

// There is no early return for the same pointer, because the forced cull mode and the global bias
// can change the result for an unchanged state. The value caches below stop needless calls
// instead.
void RenderStatesGL::SetRasterState(const DeviceRasterState* state)
{
    m_CurrentRaster = state;
    if (state == nullptr)
        return;
    const GfxRasterState& desc = state->sourceState;
    // A forced mode other than -1 takes the place of the state's own cull mode.
    const int cull = m_ForcedCullMode != -1 ? m_ForcedCullMode : int(desc.cullMode);
    if (cull != m_CullMode)
    {
        if (cull == kCullBack || cull == kCullFront)
        {
            m_GL.cullFace(cull == kCullBack ? GL_BACK : GL_FRONT);
            m_GL.enable(GL_CULL_FACE);
        }
        else if (cull == kCullOff)
            m_GL.disable(GL_CULL_FACE);
        m_CullMode = cull;
    }
    // The state's bias and the global bias add up: a depthBias of 2 with a global bias of -1 gives
    // 1 unit. The offset is enabled if either sum is not zero. The initial -1000 differs from
    // ordinary sums, so even a zero offset is sent the first time.
    const float factor = desc.slopeScaledDepthBias + m_GlobalSlopeBias;
    const float units = float(desc.depthBias) + m_GlobalDepthBias;
    if (factor != m_PolygonOffsetFactor || units != m_PolygonOffsetUnits)
    {
        m_GL.polygonOffset(factor, units);
        if (factor != 0.0F || units != 0.0F)
            m_GL.enable(GL_POLYGON_OFFSET_FILL);
        else
            m_GL.disable(GL_POLYGON_OFFSET_FILL);
        m_PolygonOffsetFactor = factor;
        m_PolygonOffsetUnits = units;
    }
}

void RenderStatesGL::ReapplyRaster()
{
    // The pointer is saved first because setting null clears m_CurrentRaster. With no current
    // raster nothing is sent, but the cull mode stays unknown and the next raster state sends it.
    const DeviceRasterState* current = m_CurrentRaster;
    SetRasterState(nullptr);
    // The cull mode is sent again even when unchanged.
    m_CullMode = -1;
    SetRasterState(current);
}

void RenderStatesGL::ApplyFrontFace()
{
    // The two flags cancel each other: one alone gives GL_CCW, none or both give GL_CW.
    m_GL.frontFace(m_UserBackface != m_InvertedBackface ? GL_CCW : GL_CW);
}

void RenderStatesGL::SetForceCullMode(CullMode mode)
{
    if (int(mode) == m_ForcedCullMode)
        return;
    m_ForcedCullMode = mode;
    ReapplyRaster();
}

void RenderStatesGL::SetUserBackfaceMode(bool enable)
{
    if (enable == m_UserBackface)
        return;
    m_UserBackface = enable;
    ApplyFrontFace();
    // Culling depends on the winding just changed, so an active cull mode is sent again; with
    // culling off or unknown there is nothing to repeat.
    if (m_CullMode == kCullFront || m_CullMode == kCullBack)
        ReapplyRaster();
}

void RenderStatesGL::SetBackfaceMode(bool inverted)
{
    if (inverted == m_InvertedBackface)
        return;
    m_InvertedBackface = inverted;
    ApplyFrontFace();
    if (m_CullMode == kCullFront || m_CullMode == kCullBack)
        ReapplyRaster();
}

// Stores the values without a GL call. They take effect at the next SetRasterState, for which the
// same state is enough.
void RenderStatesGL::SetGlobalDepthBias(float bias, float slopeBias)
{
    m_GlobalDepthBias = bias;
    m_GlobalSlopeBias = slopeBias;
}

void RenderStatesGL::SetWireframe(bool wireframe)
{
    if (wireframe)
    {
        // GL enables polygon offset separately for filled and line mode, so without this a depth
        // bias would be lost in wireframe.
        m_GL.enable(GL_POLYGON_OFFSET_LINE);
        m_GL.polygonMode(GL_FRONT_AND_BACK, GL_LINE);
    }
    else
    {
        m_GL.disable(GL_POLYGON_OFFSET_LINE);
        m_GL.polygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
    m_Wireframe = wireframe;
}

void RenderStatesGL::SetSRGBWrite(bool enable)
{
    // Stored before the capability check, so that ReapplySRGBWrite and GetSRGBWrite work from the
    // latest request.
    m_SRGBRequested = enable;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.supportsSRGBReadWrite)
        return;
    // An unknown suppression counts as set.
    const bool wanted = enable && !(caps.sRGBWriteOffForBackBuffer && m_SRGBSuppressed != 0);
    if (int(wanted) == m_SRGBApplied)
        return;
    if (wanted)
        m_GL.enable(GL_FRAMEBUFFER_SRGB);
    else
        m_GL.disable(GL_FRAMEBUFFER_SRGB);
    m_SRGBApplied = wanted ? 1 : 0;
}

bool RenderStatesGL::GetSRGBWrite() const
{
    // Reports the request, not what GL has: while suppression holds the write off, this still
    // returns true.
    return GetGraphicsCaps().supportsSRGBReadWrite && m_SRGBRequested;
}

void RenderStatesGL::Clear(uint32_t flags, const ColorRGBAf& color, float depth, int stencil, bool targetHasColor)
{
    unsigned mask = 0;
    if ((flags & kGfxClearColor) != 0 && targetHasColor)
    {
        // glClear obeys the colour mask, so a partial, zero or unknown mask would leave channels
        // uncleared.
        if (m_ColorMask != 15)
        {
            m_GL.colorMask(1, 1, 1, 1);
            m_ColorMask = 15;
            // The next blend state sends its own mask again.
            m_CurrentBlend = nullptr;
        }
        m_GL.clearColor(color.r, color.g, color.b, color.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & kGfxClearDepth) != 0)
    {
        // glClear obeys the depth mask too. It is sent without looking at the cache, and
        // forgetting the depth state makes the next one compare its write flag with 1 and turn
        // writes off again if need be.
        m_GL.depthMask(GL_TRUE);
        m_DepthWrite = 1;
        m_CurrentDepth = nullptr;
        m_GL.clearDepth(depth);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if ((flags & kGfxClearStencil) != 0)
    {
        m_GL.clearStencil(stencil);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // Called even with a mask of 0, for instance when colour alone was asked for on a target
    // without colour.
    m_GL.clear(mask);
}

// Changes the fields without telling GL. Calling Invalidate afterwards sends the front face and
// applies the current raster state without the forced mode.
void RenderStatesGL::ResetUserBackfaceAndForcedCull()
{
    m_UserBackface = false;
    m_ForcedCullMode = -1;
}

void RenderStatesGL::Invalidate()
{
    m_DepthFunc = m_DepthWrite = m_Blending = -1;
    // No entry of the factor table has this value, so the next comparison is bound to differ.
    for (unsigned& factor : m_BlendFactors)
        factor = ~0u;
    m_BlendEquations[0] = m_BlendEquations[1] = ~0u;
    m_CullMode = -1;
    m_SRGBApplied = -1;
    m_SRGBSuppressed = -1;
    // The stencil pointer is kept; the changed reference is what makes a repeated set with
    // reference 0, for example, reach GL again.
    m_CurrentStencilRef = -1;
    m_CurrentDepth = nullptr;
    m_CurrentBlend = nullptr;
    m_PolygonOffsetFactor = m_PolygonOffsetUnits = -1000.0F;
    m_ColorMask = -1;
    ApplyFrontFace();
    // Comes after the resets because it goes through the same caches: the cull mode and polygon
    // offset are sent just because they now count as unknown.
    ReapplyRaster();
}

#pragma once
// The legacy device's render states: state objects interned per description
// (equal descriptions give one pointer, so setting compares pointers) and
// their application against a cache of what GL has, so a setter that would
// change nothing issues no GL call. -1 in a cached value marks it unknown.
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/RasterStateTable.h"
#include "Runtime/Math/Color.h"
#include <cstdint>
#include <map>

// The GL calls the render states make; the real functions by default,
// recorders in tests.
struct GLStateCalls
{
    void (*enable)(unsigned cap);
    void (*disable)(unsigned cap);
    void (*colorMask)(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
    void (*blendFunc)(unsigned src, unsigned dst);
    void (*blendFuncSeparate)(unsigned src, unsigned dst, unsigned srcAlpha, unsigned dstAlpha);
    void (*blendEquation)(unsigned mode);
    void (*blendEquationSeparate)(unsigned color, unsigned alpha);
    void (*depthFunc)(unsigned func);
    void (*depthMask)(unsigned char flag);
    void (*stencilFuncSeparate)(unsigned face, unsigned func, int ref, unsigned mask);
    void (*stencilOpSeparate)(unsigned face, unsigned fail, unsigned depthFail, unsigned pass);
    void (*stencilMask)(unsigned mask);
    void (*cullFace)(unsigned face);
    void (*frontFace)(unsigned mode);
    void (*polygonOffset)(float factor, float units);
    void (*polygonMode)(unsigned face, unsigned mode);
    void (*clearColor)(float r, float g, float b, float a);
    void (*clearDepth)(double depth);
    void (*clearStencil)(int stencil);
    void (*clear)(unsigned mask);
};
const GLStateCalls& GetDefaultGLStateCalls();

struct DeviceBlendStateGL : public DeviceBlendState
{
};

struct DeviceDepthStateGL : public DeviceDepthState
{
    unsigned depthFunc = 0;
};

struct DeviceStencilStateGL : public DeviceStencilState
{
    unsigned stencilFuncFront = 0;
    unsigned stencilFailOpFront = 0;
    unsigned depthFailOpFront = 0;
    unsigned depthPassOpFront = 0;
    unsigned stencilFuncBack = 0;
    unsigned stencilFailOpBack = 0;
    unsigned depthFailOpBack = 0;
    unsigned depthPassOpBack = 0;
};

class RenderStatesGL
{
public:
    explicit RenderStatesGL(const GLStateCalls& calls = GetDefaultGLStateCalls());

    const DeviceBlendState* CreateBlendState(const GfxBlendState& state);
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state);
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state);
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state);
    void ReleaseRasterState(const DeviceRasterState* state);
    size_t GetStateObjectCount() const;

    // targetHasColor: the active render target has a colour surface (else
    // nothing is written to colour).
    void SetBlendState(const DeviceBlendState* state, bool targetHasColor = true);
    void SetDepthState(const DeviceDepthState* state);
    void SetStencilState(const DeviceStencilState* state, int reference);
    void SetRasterState(const DeviceRasterState* state);
    void SetForceCullMode(CullMode mode);
    void SetUserBackfaceMode(bool enable);
    void SetBackfaceMode(bool inverted);
    void SetGlobalDepthBias(float bias, float slopeBias);
    void SetWireframe(bool wireframe);
    bool GetWireframe() const { return m_Wireframe; }
    void SetSRGBWrite(bool enable);
    bool GetSRGBWrite() const;
    // Set by the render-target code when every bound colour target is
    // linear; -1 unknown.
    void SetSRGBWriteSuppressed(int suppressed) { m_SRGBSuppressed = suppressed; }
    // Applies the last request again (after the suppression changed).
    void ReapplySRGBWrite() { SetSRGBWrite(m_SRGBRequested); }
    // The next blend state is applied in full (its colour mask may differ
    // for a new target).
    void ForgetBlendState() { m_CurrentBlend = nullptr; }
    // flags: 1 colour, 2 depth, 4 stencil.
    void Clear(uint32_t flags, const ColorRGBAf& color, float depth, int stencil, bool targetHasColor = true);

    // After a context switch: every cached value unknown, so the next
    // setter reaches GL; the front face and culling are sent again.
    void Invalidate();
    void ResetUserBackfaceAndForcedCull();

private:
    void ApplyFrontFace();
    void ReapplyRaster();

    const GLStateCalls& m_GL;
    std::map<GfxBlendState, DeviceBlendStateGL> m_BlendStates;
    std::map<GfxDepthState, DeviceDepthStateGL> m_DepthStates;
    std::map<GfxStencilState, DeviceStencilStateGL> m_StencilStates;
    RasterStateTable m_RasterStates;

    const DeviceBlendState* m_CurrentBlend = nullptr;
    const DeviceDepthState* m_CurrentDepth = nullptr;
    const DeviceStencilState* m_CurrentStencil = nullptr;
    int m_CurrentStencilRef = -1;
    const DeviceRasterState* m_CurrentRaster = nullptr;

    int m_DepthFunc = -1;
    int m_DepthWrite = -1;
    int m_Blending = -1;
    unsigned m_BlendFactors[4] = { ~0u, ~0u, ~0u, ~0u };
    unsigned m_BlendEquations[2] = { ~0u, ~0u };
    int m_ColorMask = -1;
    int m_CullMode = -1;
    float m_PolygonOffsetFactor = -1000.0F;
    float m_PolygonOffsetUnits = -1000.0F;
    bool m_Wireframe = false;
    bool m_UserBackface = false;
    bool m_InvertedBackface = false;
    int m_ForcedCullMode = -1;
    float m_GlobalDepthBias = 0.0F;
    float m_GlobalSlopeBias = 0.0F;
    bool m_SRGBRequested = false;
    int m_SRGBApplied = -1;
    int m_SRGBSuppressed = -1;
};

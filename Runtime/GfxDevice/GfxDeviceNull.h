#pragma once
// The device of batch runs (renderer 4): every required operation does the
// least. States come from tables, matrices, viewport and scissor are
// stored, buffers live on the heap, textures are dropped, readbacks fail,
// timers never have a result and the dynamic geometry buffer packs chunks
// into those heap buffers.
#include "Runtime/Core/Hook.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RasterStateTable.h"
#include <map>

struct GraphicsCaps;

class GfxDeviceNull : public GfxThreadableDevice
{
public:
    GfxDeviceNull();
    ~GfxDeviceNull() override;

    // No optional features, one render target, textures up to 16384.
    static void FillCaps(GraphicsCaps& caps);

    // The operations every device implements (written from GfxDevice.h by
    // scripts/gen-device-overrides.py).
#include "Runtime/GfxDevice/GfxDeviceOverrides.inc"

    // What the device holds now, for tests and tools.
    const DeviceBlendState* GetCurrentBlendState() const { return m_BlendState; }
    const DeviceDepthState* GetCurrentDepthState() const { return m_DepthState; }
    const DeviceRasterState* GetCurrentRasterState() const { return m_RasterState; }
    const DeviceStencilState* GetCurrentStencilState() const { return m_StencilState; }
    int GetCurrentStencilRef() const { return m_StencilRef; }
    bool GetBackfaceMode() const { return m_BackfaceMode; }
    bool GetUserBackfaceMode() const { return m_UserBackfaceMode; }
    CullMode GetForceCullMode() const { return m_ForcedCullMode; }
    size_t GetLiveBufferCount() const { return m_LiveBuffers; }
    size_t GetRasterStateCount() const
    {
        return m_RasterStates.Size();
    }

private:
    template<typename Description, typename State>
    const State* FindOrCreate(std::map<Description, State*>& table, const Description& description);
    void UpdateWorldView();

    std::map<GfxBlendState, DeviceBlendState*> m_BlendStates;
    std::map<GfxDepthState, DeviceDepthState*> m_DepthStates;
    std::map<GfxStencilState, DeviceStencilState*> m_StencilStates;
    RasterStateTable m_RasterStates;
    const DeviceBlendState* m_BlendState = nullptr;
    const DeviceDepthState* m_DepthState = nullptr;
    const DeviceRasterState* m_RasterState = nullptr;
    const DeviceStencilState* m_StencilState = nullptr;
    int m_StencilRef = 0;

    Matrix4x4f m_WorldMatrix;
    Matrix4x4f m_ViewMatrix;
    Matrix4x4f m_ProjectionMatrix;
    Matrix4x4f m_DeviceProjectionMatrix;
    Matrix4x4f m_WorldViewMatrix;
    RectT<int> m_Viewport;
    RectT<int> m_ScissorRect;
    bool m_ScissorEnabled = false;
    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    bool m_BackfaceMode = false;
    bool m_ActiveStages[kShaderTypeCount] = {};

    GfxRenderTargetSetup m_RenderTargets;
    size_t m_LiveBuffers = 0;
};

// The dynamic geometry buffer library (a layer up) installs how the null
// device makes its buffer.
typedef DynamicVBO* (*NullDeviceDynamicVBOCreator)(GfxDevice& device);
extern HookSlot<NullDeviceDynamicVBOCreator> gNullDeviceDynamicVBOHook;

#pragma once
// The device of renderer 0: desktop OpenGL 2.1 on a compatibility context,
// fixed-function matrix stacks, GLSL programs and framebuffer objects. Every
// setter compares with the shadow of the GL state before calling GL.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/GfxDevice/opengl/DeviceStateGL.h"
#include "Runtime/GfxDevice/opengl/RenderStatesGL.h"

class VertexDeclarationCacheGL : public VertexDeclarationCache
{
public:
    ~VertexDeclarationCacheGL() override { Clear(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};

class GfxDeviceGL : public GfxThreadableDevice
{
public:
    GfxDeviceGL();
    ~GfxDeviceGL() override;

    // The operations every device implements (written from GfxDevice.h by
    // scripts/gen-device-overrides.py).
#include "Runtime/GfxDevice/GfxDeviceOverrides.inc"

    void InvalidateState() override;
    int GetDeviceLevel() const override { return 5; }
    void SetInvertProjectionMatrix(bool) override {}
    void DestroyGpuProgram(const GpuProgram* program) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& channels) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle depthHandle) override;
    void RegisterNativeTexture(TextureID texture, intptr_t nativeTex, TextureDimension dim) override;
    void UnregisterNativeTexture(TextureID texture) override;
    SparseTextureInfo CreateSparseTexture(TextureID texture, int width, int height, TextureFormat format, int mipCount,
                                          TextureColorSpace colorSpace) override;
    void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* srcData, int srcSize,
                                 int srcPitch) override;
    void SetActiveContext(void* context) override;
    bool TimerQueriesIsActive() override;
    void UnbindObjects() override;
    RenderTextureFormat GetDefaultRTFormat() const override { return RenderTextureFormat(0); }
    RenderTextureFormat GetDefaultHDRRTFormat() const override { return RenderTextureFormat(2); }
    intptr_t GetNativeTexturePointer(TextureID texture) override;
    void SetStereoTarget(StereoscopicEye eye) override;
    bool ActivateDisplay(uint32_t displayId) override;
    bool SetDisplayTarget(uint32_t displayId) override;
    void OnDeviceCreated(bool onRenderThread) override;
    // Behind a render thread the main context goes with the device: made
    // current on the thread that takes it, released by the one that gives it.
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    // Only this device has it: outside a frame the buffer bindings are not
    // trusted.
    virtual void ExecWorkaroundBufferBindingTracking();

    DeviceStateGL& GetState() { return m_State; }
    RenderStatesGL& GetRenderStates() { return m_RenderStates; }
    // Made on first need (when framebuffer objects exist).
    uint32_t GetRenderTargetFramebuffer();
    uint32_t GetResolveFramebuffer();

private:
    // Uploads a matrix uniform unless the program's cache holds it already.
    void SetShaderMatrixConstant(const Matrix4x4f& matrix, int location);
    void ApplySRGBSuppression();

    DeviceStateGL m_State;
    RenderStatesGL m_RenderStates;
    VertexDeclarationCacheGL m_VertexDeclarations;
    Matrix4x4f m_WorldMatrix;
    RectT<int> m_Viewport;
    RectT<int> m_ScissorRect;
    int m_ScissorEnabled = -1;
    const BuiltinShaderParamIndices* m_BuiltinParamIndices;
    BuiltinShaderParamIndices m_EmptyBuiltinParamIndices;
    dynamic_array<uint8_t> m_OverrideParameters;
};

// Null when no master context can be made.
GfxDevice* CreateGLGfxDevice();

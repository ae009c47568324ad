// The lighting pass of the light pre-pass: every active light drawn as its
// screen-space shape into the light buffer, tested against the base pass's
// stencil byte, with its shadows rendered (or taken from the cache) first.
#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/RenderLoops/ActiveLightingContext.h"
#include "Runtime/Camera/RenderLoops/DeferredLightPass.h"
#include "Runtime/Camera/RenderLoops/LightGeometry.h"
#include "Runtime/Camera/RenderLoops/LightingLayers.h"
#include "Runtime/Camera/RenderLoops/PrePassRenderLoop.h"
#include "Runtime/Camera/RenderLoops/PrePassStencil.h"
#include "Runtime/Camera/RenderLoops/RenderLoopProfileScope.h"
#include "Runtime/Camera/ShadowMapRendering.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
    ProfilerInformation gPrePassLighting("RenderPrePass.Lighting", kGroupRender);
    ProfilerInformation gPrePassLight("RenderPrePass.Light", kGroupRender);

    // Pass 0 draws for the LDR light buffer and pass 1 for the HDR one, the indices RenderLight
    // picks. A shader with fewer passes gives no material and so no lighting.
    const int kPrePassLightPassCount = 2;
    const int kFakeLightBufferSize = 16;

    // Kept between frames and shared by all lights. RenderLight dereferences it unchecked, so
    // GetLightMaterial must have returned non-null first.
    Norvo::Material* s_LightMaterial = nullptr;

    Norvo::Material* GetLightMaterial()
    {
        return RefreshBuiltinShaderMaterial(GraphicsSettings::kLegacyDeferredLighting, s_LightMaterial, kPrePassLightPassCount);
    }

    // What stays the same for all lights of one RenderLighting call. It holds references to the
    // caller's variables and must not outlive that call.
    struct LightPassState
    {
        DeferredLightShadowState shadows;
        bool hdr;
        RenderTexture* target;
        // Refers to the caller's pointer, so the buffer made by the first light is seen by later
        // lights and by the caller.
        RenderTexture*& lightBuffer;
        // RenderLight sends x and y to the lightmap fade, and y, z and w to the shadow data.
        Vector4f fade;
        const LightingLayers& layers;
    };

    // Leaves state.lightBuffer null when no temporary buffer is to be had; that light is skipped
    // and the next one tries again.
    void CreateLightBuffer(GfxDevice& device, LightPassState& state)
    {
        const RenderTextureFormat format = state.hdr ? device.GetDefaultHDRRTFormat() : kRTFormatARGB32;
        state.lightBuffer = GetNamedTempBuffer("Light Buffer", kDepthFormatNone, format, 0);
        if (state.lightBuffer == nullptr)
            return;
        // The lights test the base pass's depth and stencil, so the target's depth stays attached.
        // Old colour need not be loaded because the clear overwrites it.
        ActivateOverTargetDepth(state.lightBuffer, state.target, RenderTexture::kDontRestoreColor);
        // Colour only: clearing stencil here would wipe the per-object bytes the lights test.
        GraphicsHelper::Clear(kGfxClearColor, GetLightBufferClearColor(state.hdr), 1.0F, 0, g_SharedPassContext.Get());
    }

    // Shadow map, volume mark and shape are drawn in that order, because each step relies on state
    // or pixels left by the one before.
    void RenderLight(GfxDevice& device, const LightingContext& lighting, LightPassState& state, ShaderPassContext& passContext)
    {
        const ActiveLight& light = *lighting.activeLight;
        const SharedLightData& data = *light.lightData;
        RenderLoopProfileScope profile(gPrePassLight, Object::IDToPointer(data.m_Owner));
        const PrePassLightStencil mode = GetPrePassLightStencil(light.bakedState);

        if (state.lightBuffer == nullptr)
        {
            CreateLightBuffer(device, state);
            if (state.lightBuffer == nullptr)
                return;
        }

        const bool drawAsQuad = SetupDeferredLightValues(device, light, *s_LightMaterial, passContext);
        // This may render a shadow map into another target, so it comes before the light buffer is
        // made active. The returned texture has to last until the shape is drawn.
        RenderTexture* releaseAfter = SetupDeferredLightShadows(device, lighting, state.shadows, *s_LightMaterial, passContext);
        ActivateOverTargetDepthIfNeeded(device, state.lightBuffer, state.target);

        // The mark and the draw must use the same mask, or they would disagree on which layers the
        // light leaves out.
        const uint32_t lightMask = LightMask(data.m_CullingMask, state.layers);
        const bool withMark = NeedsLightVolumeMark(data.m_Type, light.bakedState, light.intersectsNear, light.intersectsFar);
        if (withMark)
            MarkLightVolume(device, *state.shadows.context, light, lightMask, passContext);

        BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
        builtins.SetVectorParam(kShaderVecNorvoLightmapFade, Vector4f(state.fade.x, state.fade.y, 0.0F, 0.0F));
        // x is the light left in full shadow: a strength of 0.75 gives 0.25.
        builtins.SetVectorParam(kShaderVecLightShadowData,
                                Vector4f(1.0F - data.m_Shadows.m_Strength, state.fade.y, state.fade.z, state.fade.w));
        const ChannelAssigns* channels = s_LightMaterial->SetPassSlow(state.hdr ? 1 : 0, passContext, 0, true);
        int reference = 0;
        // Fills in the reference too. With an empty mask, a marked realtime light gets 0x90, an
        // unmarked one 0x80 and a mixed one 0xC0.
        const GfxStencilState stencil = LightDrawStencilState(mode, lightMask, withMark, reference);
        device.SetStencilState(device.CreateStencilState(stencil), reference);
        SetLightVolumeRasterAndDepth(device, light);
        RenderDeferredLightShape(*state.shadows.context, light, drawAsQuad, channels);
        // Only now has the draw that samples the shadow map been issued.
        ReleaseShadowMapAfterLight(releaseAfter);
    }
}

Norvo::Material* GetPrePassLightMaterial()
{
    return s_LightMaterial;
}

void CleanupPrepassRenderLoop()
{
    // Drops the pointer without destroying the material; whoever wants it destroyed must fetch it
    // first.
    s_LightMaterial = nullptr;
}

void PrePassRenderLoop::RenderLighting(ActiveLightingContext& lights, RenderTexture* target, TextureID depthTextureID,
                                       RenderTexture* normals, RenderTexture*& lightBuffer, const Vector4f& fade,
                                       const LightingLayers& layers, MinMaxAABB&, bool forwardShadowReceivers)
{
    GfxDevice& device = *GetGfxDevice();
    Camera& camera = *m_Context->m_Camera;
    ShaderPassContext& passContext = *g_SharedPassContext;
    RenderLoopProfileScope profile(gPrePassLighting, &camera);
    ScopedGPUSection section(5);
    // Leaves before the camera events and before a light buffer exists, so the caller's null
    // pointer stays null and the final pass uses its fallback texture.
    if (GetLightMaterial() == nullptr)
        return;
    InitLightMeshes();

    const DeferredPropertyNames& names = GetDeferredPropertyNames();
    if (GetGraphicsCaps().supportsNativeDepthTexture && normals != nullptr)
    {
        // A bare texture ID carries no size, so the normals buffer supplies it. Without a target
        // the texel size is derived: 1/800 for a width of 800.
        const float texelX = target != nullptr ? target->GetTexelSizeX() : 1.0F / float(normals->GetGLWidth());
        const float texelY = target != nullptr ? target->GetTexelSizeY() : 1.0F / float(normals->GetGLHeight());
        for (const Prismal::FastPropertyName& name : {names.cameraDepth, names.lastCameraDepth})
            passContext.properties.SetTextureWithExplicitSize(name, depthTextureID, normals->GetGLWidth(),
                                                              normals->GetGLHeight(), texelX, texelY);
    }
    // Has to stay alive over the whole light loop, since the shadow state comes from it.
    const DeferredLightingScope scope(device, *m_Context, normals, forwardShadowReceivers, passContext);
    const DeferredLightShadowState& shadows = scope.GetShadowState();
    LightPassState state{shadows, camera.IsUsingHDR(), target, lightBuffer, fade, layers};
    camera.ExecuteCameraEvent(kRenderCameraEventBeforeLighting, passContext);
    ForEachLightingContext(lights, [&](const LightingContext& lighting) { RenderLight(device, lighting, state, passContext); });

    // A light may have left its shadow keywords on; later draws must not inherit them.
    SetNoShadowsKeywords(passContext);
    // Same x and y as for the lights, but z and w go from 0 to 1.
    device.GetBuiltinParamValues().SetVectorParam(kShaderVecNorvoLightmapFade, Vector4f(fade.x, fade.y, 1.0F, 1.0F));
    device.SetStencilState(shadows.noStencil, 0);

    // Reached when no light drew, or when no light managed to get a buffer.
    if (lightBuffer == nullptr)
    {
        lightBuffer = GetNamedTempBuffer("Fake Light Buffer", kDepthFormatNone, kRTFormatARGB32, 0, kFakeLightBufferSize,
                                         kFakeLightBufferSize);
        if (lightBuffer != nullptr)
        {
            RenderTexture::SetActive(lightBuffer, 0, -1, 0);
            GraphicsHelper::Clear(kGfxClearColor, GetLightBufferClearColor(state.hdr), 1.0F, 0, &passContext);
            device.IgnoreNextUnresolveOnRS(target != nullptr ? target->GetDepthSurfaceHandle()
                                                             : device.GetBackBufferDepthSurface());
        }
    }
    // Puts the buffer in the render loop's slot, where it can be looked up after lighting.
    if (lightBuffer != nullptr)
        AddRenderLoopTempBuffer(m_Context->m_RenderLoop, kBuiltinRTPrePassLight, lightBuffer);
    camera.ExecuteCameraEvent(kRenderCameraEventAfterLighting, passContext);
}

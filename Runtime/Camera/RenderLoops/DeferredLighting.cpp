// The lighting pass of deferred shading: every active light drawn as its
// screen-space shape into the light buffer, tested against the G-buffer's
// stencil byte, with its shadows rendered (or taken from the cache) first.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/RenderLoops/ActiveLightingContext.h"
#include "Runtime/Camera/RenderLoops/DeferredLightPass.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/Camera/RenderLoops/LightGeometry.h"
#include "Runtime/Camera/RenderLoops/LightingLayers.h"
#include "Runtime/Camera/RenderLoops/PrePassStencil.h"
#include "Runtime/Camera/RenderLoops/RenderLoopProfileScope.h"
#include "Runtime/Camera/ShadowMapRendering.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStateEnums.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
    ProfilerInformation gLighting("RenderDeferred.Lighting", kGroupRender);
    ProfilerInformation gLight("RenderDeferred.Light", kGroupRender);

    // Light modes as the active lights carry them.
    enum { kBakeRealtime = 0, kBakeMixed = 1, kBakeBoth = 2 };

    // What stays the same for all lights of one pass. It owns nothing: the textures are plain
    // pointers and the layers a reference, so it must not outlive the RenderLighting call that
    // builds it.
    struct DeferredLightState
    {
        DeferredLightShadowState shadows;
        RenderTexture* lightBuffer;
        // May be null, in which case the back buffer's depth and stencil are used.
        RenderTexture* target;
        Vector4f fade;
        const LightingLayers& layers;
        // Lights are added in HDR, multiplied into the encoded LDR buffer.
        bool hdr;
    };

    // Hands the z and w of the fade to either the shadow constant or the lightmap constant, with
    // zeros in the other. It also replaces the shadow data written by SetupDeferredLightShadows,
    // and runs for unshadowed lights too.
    void SetLightPassFades(BuiltinShaderParamValues& builtins, int bakeMode, int pass, float shadowStrength,
                           const Vector4f& fade)
    {
        // Mixed lights have a single pass, number 0, so the other branch is reached just by the
        // second pass of a both-modes light. With strength 0.8 and fade (a, b, c, d), this branch
        // sets the shadow data to (0.2, b, c, d) and the lightmap fade to (a, b, 0, 0).
        if (bakeMode == kBakeRealtime || pass == 0)
        {
            builtins.SetVectorParam(kShaderVecNorvoLightmapFade, Vector4f(fade.x, fade.y, 0.0F, 0.0F));
            builtins.SetVectorParam(kShaderVecLightShadowData, Vector4f(1.0F - shadowStrength, fade.y, fade.z, fade.w));
        }
        else
        {
            builtins.SetVectorParam(kShaderVecNorvoLightmapFade, fade);
            builtins.SetVectorParam(kShaderVecLightShadowData, Vector4f(1.0F - shadowStrength, fade.y, 0.0F, 0.0F));
        }
    }

    // Realtime and both-modes lights light every geometry pixel, mixed ones
    // only those neither lightmapped nor probe-lit; the first of the two
    // passes of a both-modes light names bit 6 but does not read it.
    PrePassLightStencil LightPassStencil(int bakeMode, int pass)
    {
        PrePassLightStencil stencil;
        // For a mixed light the mask and the reference both hold the two bits, so a pixel with
        // just the drawn bit does not match. The other modes leave the second bit out of the mask,
        // so its value in the pixel has no effect.
        stencil.readMask = kPrePassStencilDrawn | (bakeMode == kBakeMixed ? uint32_t(kPrePassStencilDynamicallyLit) : 0u);
        stencil.reference = kPrePassStencilDrawn;
        if (pass == 0 && bakeMode != kBakeRealtime)
            stencil.reference |= kPrePassStencilDynamicallyLit;
        return stencil;
    }

    // The order matters: shadows may switch the render target, the volume mark needs the target's
    // stencil active, and the draw reads that mark.
    void RenderLightDeferred(GfxDevice& device, const LightingContext& lighting, DeferredLightState& state,
                             ShaderPassContext& passContext)
    {
        const ActiveLight& light = *lighting.activeLight;
        const SharedLightData& data = *light.lightData;
        RenderLoopProfileScope profile(gLight, Object::IDToPointer(data.m_Owner));
        Norvo::Material& material = *DeferredPrivate::s_LightMaterial;
        const int bakeMode = light.bakedState;

        const bool drawAsQuad = SetupDeferredLightValues(device, light, material, passContext);
        RenderTexture* releaseAfter = SetupDeferredLightShadows(device, lighting, state.shadows, material, passContext);
        ActivateOverTargetDepthIfNeeded(device, state.lightBuffer, state.target);

        const uint32_t lightMask = LightMask(data.m_CullingMask, state.layers);
        // Decides both whether the mark is drawn and whether the draw's stencil state expects one;
        // the two uses must agree, or the light would test for a mark nobody wrote.
        const bool withMark = NeedsLightVolumeMark(data.m_Type, bakeMode, light.intersectsNear, light.intersectsFar);
        if (withMark)
            MarkLightVolume(device, *state.shadows.context, light, lightMask, passContext);

        const DeferredPropertyNames& names = GetDeferredPropertyNames();
        // A both-modes light is drawn twice with different fades and stencil tests, while its
        // values and shadows are set up once before the loop.
        const int passCount = bakeMode == kBakeBoth ? 2 : 1;
        for (int pass = 0; pass < passCount; ++pass)
        {
            SetLightPassFades(device.GetBuiltinParamValues(), bakeMode, pass, data.m_Shadows.m_Strength, state.fade);
            // The blend factors are material properties, so they are set before the pass is
            // applied. Over a stored 0.5, a light value of 0.25 gives 0.75 in HDR (One, One) and
            // 0.125 in LDR (DstColor, Zero).
            material.SetFloat(names.srcBlend, float(state.hdr ? kBlendOne : kBlendDstColor));
            material.SetFloat(names.dstBlend, float(state.hdr ? kBlendOne : kBlendZero));
            const ChannelAssigns* channels = material.SetPassSlow(0, passContext, 0, true);
            int reference = 0;
            const GfxStencilState stencil = LightDrawStencilState(LightPassStencil(bakeMode, pass), lightMask, withMark, reference);
            // Stencil, raster and depth state follow SetPassSlow, so they replace whatever the
            // pass itself set.
            device.SetStencilState(device.CreateStencilState(stencil), reference);
            SetLightVolumeRasterAndDepth(device, light);
            RenderDeferredLightShape(*state.shadows.context, light, drawAsQuad, channels);
        }
        // Both passes sample the map, so it goes back to the pool after the loop and not inside
        // it.
        ReleaseShadowMapAfterLight(releaseAfter);
    }
}

// Takes the normals from G-buffer entry 2 and accumulates the light in entry 3. The before and
// after lighting events run even when there is no light material and nothing is drawn.
void DeferredRenderLoop::RenderLighting(ActiveLightingContext& lights, RenderTexture* target, TextureID,
                                        RenderTexture* gbuffer[kGBufferTargetCount], const Vector4f& fade,
                                        const LightingLayers& layers, bool hasShadowReceivers)
{
    GfxDevice& device = *GetGfxDevice();
    Camera& camera = *m_Context->m_Camera;
    ShaderPassContext& passContext = *g_SharedPassContext;
    RenderLoopProfileScope profile(gLighting, &camera);
    ScopedGPUSection section(5);
    // The light shapes are drawn from these meshes, so they have to exist before the first light.
    InitLightMeshes();
    // Must stay a named local: it lasts through the after-lighting event and puts the wireframe
    // and matrix state back when the function returns.
    const DeferredLightingScope scope(device, *m_Context, gbuffer[2], hasShadowReceivers, passContext);
    DeferredLightState state{scope.GetShadowState(), gbuffer[3], target, fade, layers, camera.IsUsingHDR()};
    camera.ExecuteCameraEvent(kRenderCameraEventBeforeLighting, passContext);
    // RenderLightDeferred dereferences the material unchecked, so this test guards every light.
    if (DeferredPrivate::s_LightMaterial != nullptr)
        ForEachLightingContext(lights, [&](const LightingContext& lighting) {
            RenderLightDeferred(device, lighting, state, passContext);
        });
    // The last light leaves its shadow keywords and stencil test behind; both are cleared before
    // the event below so that its commands do not run with them.
    SetNoShadowsKeywords(passContext);
    device.SetStencilState(scope.GetShadowState().noStencil, 0);
    camera.ExecuteCameraEvent(kRenderCameraEventAfterLighting, passContext);
}

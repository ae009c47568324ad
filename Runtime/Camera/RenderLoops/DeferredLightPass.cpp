/*
 * Prepares and draws one deferred light at a time inside a DeferredLightingScope, which records
 * the shadow quality and the camera matrices before anything changes them. A light's values are
 * set first, then its shadows, which may leave another render target active, so the light buffer
 * is activated again before the stencil mark and the shape are drawn. Values reach the shaders by
 * three routes: properties in the pass context, the device's builtin constants and the lighting
 * material. A shadow map returned by the shadow step must stay alive until the light's last draw.
 */
#include "Runtime/Camera/RenderLoops/DeferredLightPass.h"
#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/LightShaderSetup.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/RenderLoops/ActiveLightingContext.h"
#include "Runtime/Camera/RenderLoops/CullingCameraMatrices.h"
#include "Runtime/Camera/RenderLoops/LightGeometry.h"
#include "Runtime/Camera/RenderLoops/PrePassStencil.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Camera/ShadowMapJobHeader.h"
#include "Runtime/Camera/ShadowMapPreparation.h"
#include "Runtime/Camera/ShadowMapRendering.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStateEnums.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
}

// The table is built on the first call and shared afterwards, so the returned reference stays
// valid and callers need not copy it.
const DeferredPropertyNames& GetDeferredPropertyNames()
{
    using Prismal::MakeFastPropertyName;
    // Filled by position, in the order the struct declares its fields. They all have the same
    // type, so two swapped entries would compile and bind textures or values under the wrong
    // shader names.
    static const DeferredPropertyNames names = {
        MakeFastPropertyName("_LightPos"),
        MakeFastPropertyName("_LightDir"),
        MakeFastPropertyName("_LightColor"),
        MakeFastPropertyName("_LightAsQuad"),
        MakeFastPropertyName("_LightTextureB0"),
        MakeFastPropertyName("_CameraDepthTexture"),
        MakeFastPropertyName("_LastCameraDepthTexture"),
        MakeFastPropertyName("_CameraNormalsTexture"),
        MakeFastPropertyName("_LastCameraNormalsTexture"),
        MakeFastPropertyName("_SrcBlend"),
        MakeFastPropertyName("_DstBlend"),
        {MakeFastPropertyName("_CameraGBufferTexture0"), MakeFastPropertyName("_CameraGBufferTexture1"),
         MakeFastPropertyName("_CameraGBufferTexture2"), MakeFastPropertyName("_CameraGBufferTexture3")},
        MakeFastPropertyName("_StencilNonBackground"),
        MakeFastPropertyName("_LightBuffer"),
        MakeFastPropertyName("_CameraReflectionsTexture"),
    };
    return names;
}

int CurrentShadowQuality()
{
    // Without quality settings shadows count as disabled, which makes SetupDeferredLightShadows
    // take its early way out. The scope reads this once, so one lighting pass keeps one quality
    // from its first light to its last.
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().shadows : QualitySettings::kShadowsDisable;
}

int GetLightShadowTypeForQuality(int shadowQuality, int lightShadowType)
{
    // The condition groups as (hard only and type not 0) ? 1 : type. Under hard-only quality a
    // light of type 2 becomes 1 and a light of type 0 stays 0; under other qualities the light's
    // type passes through.
    return shadowQuality == QualitySettings::kShadowsHardOnly && lightShadowType != 0 ? 1 : lightShadowType;
}

bool CalculateDeferredLightMatrix(const SharedLightData& light, Matrix4x4f& out)
{
    Matrix4x4f translate;
    // Moves coordinates centred on the light's axis so that the axis falls on 0.5, the middle of a
    // texture.
    translate.SetTranslate(Vector3f(0.5F, 0.5F, 0.0F));
    Matrix4x4f scale;
    switch (light.m_Type)
    {
        case kLightDirectional:
        {
            // With a cookie size of 10, a point 5 units to the light's side maps to 5 / 10 + 0.5 =
            // 1 and one at -5 maps to 0, so the cookie spans 10 world units. The zero z scale
            // drops the distance along the light.
            const float inverseSize = 1.0F / light.m_CookieSize;
            scale.SetScale(Vector3f(inverseSize, inverseSize, 0.0F));
            out = translate * scale * light.m_WorldToLocal;
            return true;
        }
        case kLightSpot:
        {
            // The factors apply from right to left: into light space, flipped and halved in x and
            // y, projected, then shifted. As the shift comes after the projection it is multiplied
            // by w, and becomes the half-texture offset once x and y are divided by w.
            Matrix4x4f projection;
            projection.SetPerspectiveCotan(light.m_SpotCotangent, 0.0F, light.m_Range);
            scale.SetScale(Vector3f(-0.5F, -0.5F, 1.0F));
            out = translate * projection * scale * light.m_WorldToLocal;
            return true;
        }
        case kLightPoint:
            out = light.m_WorldToLocal;
            return true;
        // The output is left untouched here, so a caller must not read it after false;
        // SetupDeferredLightValues skips the upload in that case.
        default:
            return false;
    }
}

void ActivateOverTargetDepth(RenderTexture* color, RenderTexture* target, unsigned options)
{
    RenderSurfaceHandle colorSurface = color->GetColorSurfaceHandle();
    // A default handle stands for the back buffer's depth. ActivateOverTargetDepthIfNeeded can't
    // use it, because it compares surface objects and so has to ask the device for the real one.
    RenderSurfaceHandle depthSurface = target != nullptr ? target->GetDepthSurfaceHandle() : RenderSurfaceHandle();
    RenderTexture* textures[1] = {color};
    RenderTexture::SetActive(1, &colorSurface, depthSurface, textures, 0, -1, options);
}

void ActivateOverTargetDepthIfNeeded(GfxDevice& device, RenderTexture* color, RenderTexture* target)
{
    if (color == nullptr)
        return;
    const RenderSurfaceHandle depth = target != nullptr ? target->GetDepthSurfaceHandle() : device.GetBackBufferDepthSurface();
    // Both surfaces must match: the right colour over another depth surface would test the light
    // against a stencil that does not belong to this geometry.
    if (device.GetActiveRenderColorSurface(0).object == color->GetColorSurfaceHandle().object &&
        device.GetActiveRenderDepthSurface().object == depth.object)
        return;
    ActivateOverTargetDepth(color, target, 0);
}

// The initialisers run before the body, so the wireframe flag and the matrices are captured before
// the lines below change them. The context is kept by pointer and has to outlive the scope.
DeferredLightingScope::DeferredLightingScope(GfxDevice& device, const RenderLoopContext& context, RenderTexture* normals,
                                             bool forwardShadowReceivers, ShaderPassContext& passContext)
    : m_Device(device), m_Wireframe(device.GetWireframe()),
      m_Shadows{&context,
                CurrentShadowQuality(),
                device.CreateStencilState(NoStencilState()),
                device.GetViewMatrix(),
                device.GetProjectionMatrix(),
                forwardShadowReceivers},
      m_Matrices(device)
{
    // One texture goes under both names, so a shader reading either gets this camera's normals.
    // Without a texture the earlier bindings stay.
    if (normals != nullptr)
    {
        const DeferredPropertyNames& names = GetDeferredPropertyNames();
        normals->SetGlobalProperty(names.cameraNormals, passContext);
        normals->SetGlobalProperty(names.lastCameraNormals, passContext);
    }
    device.SetWireframe(false);
    device.SetBackfaceMode(false);
    device.SetWorldMatrix(Matrix4x4f::identity);
}

DeferredLightingScope::~DeferredLightingScope()
{
    // The body runs before the members are destroyed, so wireframe comes back first and m_Matrices
    // ends after it.
    m_Device.SetWireframe(m_Wireframe);
}

// Has to run before the lighting material's pass is applied, since it fills both that material and
// the properties the pass picks up.
bool SetupDeferredLightValues(GfxDevice& device, const ActiveLight& light, Norvo::Material& material,
                              ShaderPassContext& passContext)
{
    const SharedLightData& data = *light.lightData;
    SetupLightShaderKeyword(data, passContext);
    Matrix4x4f lightMatrix;
    if (CalculateDeferredLightMatrix(data, lightMatrix))
        device.GetBuiltinParamValues().SetMatrixParam(kShaderMatLightMatrix0, lightMatrix);
    AssignCookieToMaterial(data, &material);

    // A volume cut by both the near and the far plane has no complete side left to draw, and a
    // directional light has no volume at all, so both cover the screen instead.
    const bool drawAsQuad = (light.intersectsNear && light.intersectsFar) || data.m_Type == kLightDirectional;
    const Vector3f position = data.m_LocalToWorld.GetPosition();
    const DeferredPropertyNames& names = GetDeferredPropertyNames();
    passContext.properties.SetFloat(names.lightAsQuad, drawAsQuad ? 1.0F : 0.0F);
    // The w component turns a squared distance into a fraction of the range: with range 10 it is
    // 0.01, so 5 units away gives 25 * 0.01 = 0.25 and the edge of the range gives 1.
    passContext.properties.SetVector(names.lightPos, Vector4f(position, 1.0F / (data.m_Range * data.m_Range)));
    // Elements 8 to 10 are the light's z axis in world space; w is 0 because this is a direction
    // and not a position.
    passContext.properties.SetVector(names.lightDir, Vector4f(data.m_LocalToWorld.m_Data[8], data.m_LocalToWorld.m_Data[9],
                                                              data.m_LocalToWorld.m_Data[10], 0.0F));
    passContext.properties.SetVector(names.lightColor, data.m_VertexLight.color);
    material.SetTexture(names.attenuation, builtintex::GetAttenuationTexture());
    return drawAsQuad;
}

RenderTexture* SetupDeferredLightShadows(GfxDevice& device, const LightingContext& lighting,
                                         const DeferredLightShadowState& state, Norvo::Material& material,
                                         ShaderPassContext& passContext)
{
    const SharedLightData& light = *lighting.activeLight->lightData;
    // Nothing on the device has been changed yet, so this return has no camera state to put back,
    // unlike the later ones.
    if (state.shadowQuality == QualitySettings::kShadowsDisable ||
        (lighting.shadowMapJob == nullptr && lighting.cachedShadowMap == nullptr))
    {
        SetNoShadowsKeywords(passContext);
        return nullptr;
    }
    const int shadowType = GetLightShadowTypeForQuality(state.shadowQuality, light.m_Shadows.m_Type);
    SetShadowsKeywords(passContext, light.m_Type, shadowType, false, true);
    const RenderLoopContext& context = *state.context;
    Camera& camera = *context.m_Camera;
    device.SetViewMatrix(context.m_CurCameraMatrix);
    // The previous light's draw leaves its stencil test set, which must not carry over into the
    // shadow drawing.
    device.SetStencilState(state.noStencil, 0);
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();

    // A cached map wins over a job when the light has both, so shadows already drawn are not
    // rendered a second time.
    const bool fromCache = lighting.cachedShadowMap != nullptr;
    const bool stereo = camera.GetStereoEnabled();
    ShadowCachingData record;
    if (fromCache)
    {
        record = *lighting.cachedShadowMap;
        // No map is rendered on this branch, so the point light's position and inverse range are
        // set here; range 10 gives w = 0.1.
        if (light.m_Type == kLightPoint)
            builtins.SetVectorParam(kShaderVecLightPositionRange,
                                    Vector4f(light.m_LocalToWorld.GetPosition(), 1.0F / light.m_Range));
    }
    else
    {
        ShadowMapJobHeader& job = *lighting.shadowMapJob;
        {
            const ScopedCullingCameraMatrices cullingView(
                stereo ? &camera : nullptr, context.m_ShadowCullData != nullptr ? context.m_ShadowCullData->sceneCullParameters : nullptr);
            // The light buffer is left in mid-pass and returned to with its contents still needed.
            // The exemption covers the next switch, so it is asked for right before the shadow
            // maps are rendered.
            device.IgnoreNextUnresolveOnCurrentRenderTarget();
            record.shadowMap = RenderShadowMaps(&job, passContext);
        }
        record.cascadeCount = job.cascadeCount;
        for (int c = 0; c < kMaxShadowCascades; ++c)
        {
            record.worldToShadow[c] = job.worldToShadow[c];
            record.splitSpheres[c] = job.splitSpheres[c];
        }
        // Runs one step further than the loop above because cascades are bounded on both sides: 4
        // cascades have 5 split distances.
        for (int c = 0; c <= kMaxShadowCascades; ++c)
            record.splitDistances[c] = job.splitDistances[c];
    }

    // Rendering shadows moved the matrices; the light's draw needs the camera's.
    auto restoreCameraState = [&] {
        device.SetProjectionMatrix(state.savedProjection);
        device.SetViewMatrix(state.savedView);
        SetClippingPlaneShaderProps(device);
        device.SetBackfaceMode(false);
    };
    RenderTexture* shadowMap = record.shadowMap;
    // The job can end without a map. The shadow keywords were already switched on above and must
    // go off again, or the light would be drawn with a variant that samples a map it does not
    // have.
    if (shadowMap == nullptr)
    {
        SetNoShadowsKeywords(passContext);
        restoreCameraState();
        return nullptr;
    }
    bool releaseAfter = false;
    // The x component is the share of light left in full shadow: strength 0.75 gives 0.25. It must
    // be set before the screen-space map is computed below, even though the lighting pass writes
    // this constant again before its draw.
    builtins.SetVectorParam(kShaderVecLightShadowData, Vector4f(1.0F - light.m_Shadows.m_Strength, 0.0F, 0.0F, 0.0F));
    // Spot lights have a single projection, so entry 0 is enough. Point lights match neither
    // branch and get no world-to-shadow matrix.
    if (light.m_Type == kLightSpot)
        builtins.SetMatrixParam(kShaderMatWorld2Shadow, record.worldToShadow[0]);
    else if (light.m_Type == kLightDirectional)
    {
        builtins.SetMatrixParam(kShaderMatWorld2Shadow, record.worldToShadow[0]);
        // Needs the width of the cascade map, so it has to come before shadowMap is replaced by
        // the screen-space one.
        SetCascadedShadowShaderParams(record.worldToShadow, record.cascadeCount, record.splitDistances,
                                      record.splitSpheres, shadowMap->GetGLWidth(), passContext);
        // Without stereo the cache holds the finished screen-space map, so a cached one is used as
        // it is. With stereo it holds the cascade map, and the screen-space map is computed anew
        // on each call and released after the light.
        if (!fromCache || stereo)
        {
            shadowMap = ComputeScreenSpaceShadowMap(camera, light, shadowMap, shadowType, passContext);
            if (!stereo)
                record.shadowMap = shadowMap;
            releaseAfter = stereo;
        }
    }
    if (shadowMap == nullptr)
    {
        SetNoShadowsKeywords(passContext);
        restoreCameraState();
        return nullptr;
    }
    // Comes after the replacement above, so the offsets fit the map the material really samples.
    SetShadowMapTexelOffsets(builtins, shadowMap->GetGLWidth(), shadowMap->GetGLHeight());
    material.SetTexture(ShadowMapTextureName(), shadowMap);
    if (!fromCache)
    {
        // A directional map is of use to the forward path just when screen-space shadows are on;
        // maps of other light types are kept whenever forward receivers follow.
        const bool keepForForward = state.forwardShadowReceivers &&
                                    !(light.m_Type == kLightDirectional && !UseScreenSpaceShadows());
        // A stored map belongs to the cache and is not returned for release. A spot light without
        // stereo is cached if forward receivers follow, and otherwise handed back to the caller.
        // For a stereo directional light both happen: the cascade map in the record is cached
        // while the screen-space map is returned.
        if (stereo || keepForForward)
            StoreShadowMapInCache(context.m_ShadowMapCache, record, light.m_Owner);
        else
            releaseAfter = true;
    }
    restoreCameraState();
    return releaseAfter ? shadowMap : nullptr;
}

void ReleaseShadowMapAfterLight(RenderTexture* shadowMap)
{
    // Accepts null, so the result of SetupDeferredLightShadows can be passed on unchecked. Call it
    // after the last draw that samples the map.
    if (shadowMap != nullptr)
        if (RenderBufferManager* manager = GetRenderBufferManagerPtr())
            manager->ReleaseTempBuffer(shadowMap);
}

void RenderDeferredLightShape(const RenderLoopContext& context, const ActiveLight& light, bool asQuad,
                              const ChannelAssigns* channels)
{
    const Matrix4x4f& localToWorld = light.lightData->m_LocalToWorld;
    RenderLightGeom(context, light, localToWorld.GetPosition(), localToWorld, asQuad, channels);
}

const ChannelAssigns* BeginStencilVolumeMark(GfxDevice& device, ShaderPassContext& passContext,
                                             const GfxStencilState& stencil, int reference)
{
    Norvo::Material* material = Norvo::Material::GetDefault();
    // The pass is applied first because it brings the shader's own render states, which the states
    // set below then replace.
    const ChannelAssigns* channels = material != nullptr ? material->SetPassSlow(0, passContext, 0, true) : nullptr;
    GfxBlendState noColor;
    noColor.renderTargetWriteMask = 0;
    noColor.srcBlend = kBlendOne;
    noColor.dstBlend = kBlendZero;
    device.SetBlendState(device.CreateBlendState(noColor));
    // Both faces must reach the depth test, since it is their different results that tell inside
    // from outside. With geometry at depth 10 and a volume from 8 to 12, the front face passes and
    // the back face fails; with geometry at 20 both pass, and at 5 both fail.
    GfxRasterState noCulling;
    noCulling.cullMode = kCullOff;
    device.SetRasterState(device.CreateRasterState(noCulling));
    GfxDepthState testOnly;
    testOnly.depthWrite = false;
    testOnly.depthFunc = kFuncLEqual;
    device.SetDepthState(device.CreateDepthState(testOnly));
    device.SetStencilState(device.CreateStencilState(stencil), reference);
    return channels;
}

void EndStencilVolumeMark(GfxDevice& device)
{
    // Raster, depth and stencil state stay as the mark left them, so the light's draw has to set
    // its own.
    GfxBlendState allColor;
    device.SetBlendState(device.CreateBlendState(allColor));
}

void MarkLightVolume(GfxDevice& device, const RenderLoopContext& context, const ActiveLight& light, uint32_t lightMask,
                     ShaderPassContext& passContext)
{
    // Filled in by LightVolumeMarkStencilState together with the state; the two have to be passed
    // on as a pair.
    int reference = 0;
    const GfxStencilState mark = LightVolumeMarkStencilState(lightMask, reference);
    const ChannelAssigns* channels = BeginStencilVolumeMark(device, passContext, mark, reference);
    // Draws the real volume and not a quad, as a quad has no front and back to compare with the
    // geometry.
    RenderDeferredLightShape(context, light, false, channels);
    EndStencilVolumeMark(device);
}

void SetLightVolumeRasterAndDepth(GfxDevice& device, const ActiveLight& light)
{
    // From inside, the front faces lie behind the near plane, so the back faces are drawn: with
    // one at depth 8, geometry at 5 is lit and geometry at 12 is not. From outside, a front face
    // at 8 rejects geometry at 5 but accepts everything behind it, even beyond the volume.
    const bool fromInside = DrawLightFromInside(light.lightData->m_Type, light.intersectsNear, light.intersectsFar);
    GfxRasterState raster;
    raster.cullMode = fromInside ? kCullFront : kCullBack;
    device.SetRasterState(device.CreateRasterState(raster));
    GfxDepthState depth;
    depth.depthWrite = false;
    depth.depthFunc = fromInside ? kFuncGreater : kFuncLEqual;
    device.SetDepthState(device.CreateDepthState(depth));
}

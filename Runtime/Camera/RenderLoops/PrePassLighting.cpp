// The lighting pass of the light pre-pass: every active light drawn as its
// screen-space shape into the light buffer, tested against the base pass's
// stencil byte, with its shadows rendered (or taken from the cache) first.
#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/LightShaderSetup.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/RenderLoops/ActiveLightingContext.h"
#include "Runtime/Camera/RenderLoops/LightGeometry.h"
#include "Runtime/Camera/RenderLoops/LightingLayers.h"
#include "Runtime/Camera/RenderLoops/PrePassRenderLoop.h"
#include "Runtime/Camera/RenderLoops/PrePassStencil.h"
#include "Runtime/Camera/RenderLoops/RenderLoopProfileScope.h"
#include "Runtime/Camera/ShadowMapPreparation.h"
#include "Runtime/Camera/ShadowMapRendering.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStateEnums.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
    ProfilerInformation gLighting("RenderPrePass.Lighting", kGroupRender);
    ProfilerInformation gLight("RenderPrePass.Light", kGroupRender);

    const int kLightPassCount = 2;
    const int kFakeLightBufferSize = 16;

    Norvo::Material* s_LightMaterial = nullptr;

    Prismal::FastPropertyName MakeName(const char* text)
    {
        Prismal::FastPropertyName name;
        name.Init(text);
        return name;
    }

    struct LightPropertyNames
    {
        Prismal::FastPropertyName lightPos = MakeName("_LightPos");
        Prismal::FastPropertyName lightDir = MakeName("_LightDir");
        Prismal::FastPropertyName lightColor = MakeName("_LightColor");
        Prismal::FastPropertyName lightAsQuad = MakeName("_LightAsQuad");
        Prismal::FastPropertyName attenuation = MakeName("_LightTextureB0");
        Prismal::FastPropertyName shadowMap = MakeName("_ShadowMapTexture");
        Prismal::FastPropertyName cameraDepth = MakeName("_CameraDepthTexture");
        Prismal::FastPropertyName lastCameraDepth = MakeName("_LastCameraDepthTexture");
        Prismal::FastPropertyName cameraNormals = MakeName("_CameraNormalsTexture");
        Prismal::FastPropertyName lastCameraNormals = MakeName("_LastCameraNormalsTexture");
    };

    const LightPropertyNames& Names()
    {
        static const LightPropertyNames names;
        return names;
    }

    Norvo::Material* GetLightMaterial()
    {
        if (GraphicsSettings* settings = GetGraphicsSettingsPtr())
            settings->GetBuiltinShaderSettings(GraphicsSettings::kLegacyDeferredLighting)
                .CreateMaterialIfNeeded(&s_LightMaterial, kLightPassCount);
        return s_LightMaterial;
    }

    int CurrentShadowQuality()
    {
        const QualitySettings* quality = GetQualitySettingsPtr();
        return quality != nullptr ? quality->GetCurrent().shadows : QualitySettings::kShadowsDisable;
    }

    Vector3f PositionOf(const Matrix4x4f& m) { return Vector3f(m.m_Data[12], m.m_Data[13], m.m_Data[14]); }

    // Cookie space for directional and spot lights, light space for point lights.
    bool CalculatePrePassLightMatrix(const SharedLightData& light, Matrix4x4f& out)
    {
        Matrix4x4f translate;
        translate.SetTranslate(Vector3f(0.5F, 0.5F, 0.0F));
        Matrix4x4f scale;
        switch (light.m_Type)
        {
            case kLightDirectional:
            {
                const float inverseSize = 1.0F / light.m_CookieSize;
                scale.SetScale(Vector3f(inverseSize, inverseSize, 0.0F));
                out = translate * scale * light.m_WorldToLocal;
                return true;
            }
            case kLightSpot:
            {
                Matrix4x4f projection;
                projection.SetPerspectiveCotan(light.m_SpotCotangent, 0.0F, light.m_Range);
                scale.SetScale(Vector3f(-0.5F, -0.5F, 1.0F));
                out = translate * projection * scale * light.m_WorldToLocal;
                return true;
            }
            case kLightPoint:
                out = light.m_WorldToLocal;
                return true;
            default:
                return false;
        }
    }

    struct LightPassState
    {
        RenderLoopContext* context;
        int shadowQuality;
        bool hdr;
        RenderTexture* target;
        RenderTexture*& lightBuffer;
        const DeviceStencilState* noStencil;
        Matrix4x4f savedView;
        Matrix4x4f savedProjection;
        Vector4f fade;
        const LightingLayers& layers;
        bool forwardShadowReceivers;
    };

    void CreateLightBuffer(GfxDevice& device, LightPassState& state)
    {
        const RenderTextureFormat format = state.hdr ? device.GetDefaultHDRRTFormat() : kRTFormatARGB32;
        state.lightBuffer = GetNamedTempBuffer("Light Buffer", kDepthFormatNone, format, 0);
        if (state.lightBuffer == nullptr)
            return;
        ActivateOverTargetDepth(state.lightBuffer, state.target, RenderTexture::kDontRestoreColor);
        GraphicsHelper::Clear(kGfxClearColor, GetLightBufferClearColor(state.hdr), 1.0F, 0, g_SharedPassContext.Get());
    }

    void SetShadowOffsets(BuiltinShaderParamValues& builtins, const RenderTexture& map)
    {
        const float ox = 0.5F / float(map.GetGLWidth());
        const float oy = 0.5F / float(map.GetGLHeight());
        builtins.SetVectorParam(kShaderVecShadowOffsets0, Vector4f(-ox, -oy, 0.0F, 0.0F));
        builtins.SetVectorParam(kShaderVecShadowOffsets1, Vector4f(ox, -oy, 0.0F, 0.0F));
        builtins.SetVectorParam(kShaderVecShadowOffsets2, Vector4f(-ox, oy, 0.0F, 0.0F));
        builtins.SetVectorParam(kShaderVecShadowOffsets3, Vector4f(ox, oy, 0.0F, 0.0F));
    }

    // Renders or fetches the light's shadows and sets their constants.
    // Returns a map to hand back after the light, or null.
    RenderTexture* SetupLightShadows(GfxDevice& device, const LightingContext& lighting, LightPassState& state,
                                     ShaderPassContext& passContext)
    {
        const SharedLightData& light = *lighting.activeLight->lightData;
        if (state.shadowQuality == QualitySettings::kShadowsDisable ||
            (lighting.shadowMapJob == nullptr && lighting.cachedShadowMap == nullptr))
        {
            SetNoShadowsKeywords(passContext);
            return nullptr;
        }
        const int shadowType = GetPrePassShadowType(state.shadowQuality, light.m_Shadows.m_Type);
        SetShadowsKeywords(passContext, light.m_Type, shadowType, false, true);
        const RenderLoopContext& context = *state.context;
        Camera& camera = *context.m_Camera;
        device.SetViewMatrix(context.m_CurCameraMatrix);
        device.SetStencilState(state.noStencil, 0);
        BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();

        const bool fromCache = lighting.cachedShadowMap != nullptr;
        const bool stereo = camera.GetStereoEnabled();
        ShadowCachingData record;
        if (fromCache)
        {
            record = *lighting.cachedShadowMap;
            if (light.m_Type == kLightPoint)
                builtins.SetVectorParam(kShaderVecLightPositionRange,
                                        Vector4f(PositionOf(light.m_LocalToWorld), 1.0F / light.m_Range));
        }
        else
        {
            // The culling parameters hold no eye matrices here: the camera's own are kept.
            Camera::MatrixState savedCamera;
            if (stereo)
                camera.SaveMatrixState(savedCamera);
            device.IgnoreNextUnresolveOnCurrentRenderTarget();
            ShadowMapJobHeader& job = *lighting.shadowMapJob;
            record.shadowMap = RenderShadowMaps(&job, passContext);
            if (stereo)
                camera.RestoreMatrixState(savedCamera);
            record.cascadeCount = job.cascadeCount;
            for (int c = 0; c < kMaxShadowCascades; ++c)
            {
                record.worldToShadow[c] = job.worldToShadow[c];
                record.splitSpheres[c] = job.splitSpheres[c];
            }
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
        if (shadowMap == nullptr)
        {
            SetNoShadowsKeywords(passContext);
            restoreCameraState();
            return nullptr;
        }
        bool releaseAfter = false;
        builtins.SetVectorParam(kShaderVecLightShadowData, Vector4f(1.0F - light.m_Shadows.m_Strength, 0.0F, 0.0F, 0.0F));
        if (light.m_Type == kLightSpot)
            builtins.SetMatrixParam(kShaderMatWorld2Shadow, record.worldToShadow[0]);
        else if (light.m_Type == kLightDirectional)
        {
            builtins.SetMatrixParam(kShaderMatWorld2Shadow, record.worldToShadow[0]);
            SetCascadedShadowShaderParams(record.worldToShadow, record.cascadeCount, record.splitDistances,
                                          record.splitSpheres, shadowMap->GetGLWidth(), passContext);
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
        SetShadowOffsets(builtins, *shadowMap);
        s_LightMaterial->SetTexture(Names().shadowMap, shadowMap);
        if (!fromCache)
        {
            const bool keepForForward = state.forwardShadowReceivers &&
                                        !(light.m_Type == kLightDirectional && !UseScreenSpaceShadows());
            if (stereo || keepForForward)
                StoreShadowMapInCache(context.m_ShadowMapCache, record, light.m_Owner);
            else
                releaseAfter = true;
        }
        ActivateOverTargetDepth(state.lightBuffer, state.target, 0);
        restoreCameraState();
        return releaseAfter ? shadowMap : nullptr;
    }

    void MarkLightVolume(GfxDevice& device, const LightingContext& lighting, uint32_t lightMask, const LightPassState& state,
                         ShaderPassContext& passContext)
    {
        const ActiveLight& light = *lighting.activeLight;
        const SharedLightData& data = *light.lightData;
        Norvo::Material* material = Norvo::Material::GetDefault();
        const ChannelAssigns* channels = material != nullptr ? material->SetPassSlow(0, passContext, 0, true) : nullptr;
        GfxBlendState noColor;
        noColor.renderTargetWriteMask = 0;
        noColor.srcBlend = kBlendOne;
        noColor.dstBlend = kBlendZero;
        device.SetBlendState(device.CreateBlendState(noColor));
        GfxRasterState noCulling;
        noCulling.cullMode = kCullOff;
        device.SetRasterState(device.CreateRasterState(noCulling));
        GfxDepthState testOnly;
        testOnly.depthWrite = false;
        testOnly.depthFunc = kFuncLEqual;
        device.SetDepthState(device.CreateDepthState(testOnly));
        int reference = 0;
        const GfxStencilState mark = LightVolumeMarkStencilState(lightMask, reference);
        device.SetStencilState(device.CreateStencilState(mark), reference);
        RenderLightGeom(*state.context, light, PositionOf(data.m_LocalToWorld), data.m_LocalToWorld, false, channels);
        GfxBlendState allColor;
        device.SetBlendState(device.CreateBlendState(allColor));
    }

    void RenderLight(GfxDevice& device, const LightingContext& lighting, LightPassState& state, ShaderPassContext& passContext)
    {
        const ActiveLight& light = *lighting.activeLight;
        const SharedLightData& data = *light.lightData;
        RenderLoopProfileScope profile(gLight, Object::IDToPointer(data.m_Owner));
        const PrePassLightStencil mode = GetPrePassLightStencil(light.bakedState);

        if (state.lightBuffer == nullptr)
        {
            CreateLightBuffer(device, state);
            if (state.lightBuffer == nullptr)
                return;
        }

        SetupLightShaderKeyword(data, passContext);
        BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
        Matrix4x4f lightMatrix;
        if (CalculatePrePassLightMatrix(data, lightMatrix))
            builtins.SetMatrixParam(kShaderMatLightMatrix0, lightMatrix);
        AssignCookieToMaterial(data, s_LightMaterial);

        const bool drawAsQuad = (light.intersectsNear && light.intersectsFar) || data.m_Type == kLightDirectional;
        const Vector3f position = PositionOf(data.m_LocalToWorld);
        const LightPropertyNames& names = Names();
        passContext.properties.SetFloat(names.lightAsQuad, drawAsQuad ? 1.0F : 0.0F);
        passContext.properties.SetVector(names.lightPos,
                                         Vector4f(position, 1.0F / (data.m_Range * data.m_Range)));
        passContext.properties.SetVector(names.lightDir, Vector4f(data.m_LocalToWorld.m_Data[8], data.m_LocalToWorld.m_Data[9],
                                                                  data.m_LocalToWorld.m_Data[10], 0.0F));
        passContext.properties.SetVector(names.lightColor, data.m_VertexLight.color);
        s_LightMaterial->SetTexture(names.attenuation, builtintex::GetAttenuationTexture());

        RenderTexture* releaseAfter = SetupLightShadows(device, lighting, state, passContext);

        const uint32_t lightMask = LightMask(data.m_CullingMask, state.layers);
        const bool withMark = NeedsLightVolumeMark(data.m_Type, light.bakedState, light.intersectsNear, light.intersectsFar);
        if (withMark)
            MarkLightVolume(device, lighting, lightMask, state, passContext);

        builtins.SetVectorParam(kShaderVecNorvoLightmapFade, Vector4f(state.fade.x, state.fade.y, 0.0F, 0.0F));
        builtins.SetVectorParam(kShaderVecLightShadowData,
                                Vector4f(1.0F - data.m_Shadows.m_Strength, state.fade.y, state.fade.z, state.fade.w));
        const ChannelAssigns* channels = s_LightMaterial->SetPassSlow(state.hdr ? 1 : 0, passContext, 0, true);
        int reference = 0;
        const GfxStencilState stencil = LightDrawStencilState(mode, lightMask, withMark, reference);
        device.SetStencilState(device.CreateStencilState(stencil), reference);
        const bool fromInside = DrawLightFromInside(data.m_Type, light.intersectsNear, light.intersectsFar);
        GfxRasterState raster;
        raster.cullMode = fromInside ? kCullFront : kCullBack;
        device.SetRasterState(device.CreateRasterState(raster));
        GfxDepthState depth;
        depth.depthWrite = false;
        depth.depthFunc = fromInside ? kFuncGreater : kFuncLEqual;
        device.SetDepthState(device.CreateDepthState(depth));
        RenderLightGeom(*state.context, light, position, data.m_LocalToWorld, drawAsQuad, channels);

        if (releaseAfter != nullptr)
            if (RenderBufferManager* manager = GetRenderBufferManagerPtr())
                manager->ReleaseTempBuffer(releaseAfter);
    }
}

int GetPrePassShadowType(int shadowQuality, int lightShadowType)
{
    return shadowQuality == QualitySettings::kShadowsHardOnly && lightShadowType != 0 ? 1 : lightShadowType;
}

Norvo::Material* GetPrePassLightMaterial()
{
    return s_LightMaterial;
}

void CleanupPrepassRenderLoop()
{
    s_LightMaterial = nullptr;
}

void PrePassRenderLoop::RenderLighting(ActiveLightingContext& lights, RenderTexture* target, TextureID depthTextureID,
                                       RenderTexture* normals, RenderTexture*& lightBuffer, const Vector4f& fade,
                                       const LightingLayers& layers, MinMaxAABB&, bool forwardShadowReceivers)
{
    GfxDevice& device = *GetGfxDevice();
    Camera& camera = *m_Context->m_Camera;
    ShaderPassContext& passContext = *g_SharedPassContext;
    RenderLoopProfileScope profile(gLighting, &camera);
    const int shadowQuality = CurrentShadowQuality();
    if (GetLightMaterial() == nullptr)
        return;
    InitLightMeshes();

    const LightPropertyNames& names = Names();
    if (GetGraphicsCaps().supportsNativeDepthTexture && normals != nullptr)
    {
        const float texelX = target != nullptr ? target->GetTexelSizeX() : 1.0F / float(normals->GetGLWidth());
        const float texelY = target != nullptr ? target->GetTexelSizeY() : 1.0F / float(normals->GetGLHeight());
        for (const Prismal::FastPropertyName& name : {names.cameraDepth, names.lastCameraDepth})
            passContext.properties.SetTextureWithExplicitSize(name, depthTextureID, normals->GetGLWidth(),
                                                              normals->GetGLHeight(), texelX, texelY);
    }
    if (normals != nullptr)
    {
        normals->SetGlobalProperty(names.cameraNormals, passContext);
        normals->SetGlobalProperty(names.lastCameraNormals, passContext);
    }

    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    device.SetBackfaceMode(false);
    LightPassState state{m_Context,
                         shadowQuality,
                         camera.IsUsingHDR(),
                         target,
                         lightBuffer,
                         device.CreateStencilState(NoStencilState()),
                         device.GetViewMatrix(),
                         device.GetProjectionMatrix(),
                         fade,
                         layers,
                         forwardShadowReceivers};
    {
        DeviceMVPMatricesState savedMatrices(device);
        device.SetWorldMatrix(Matrix4x4f::identity);
        camera.ExecuteCameraEvent(kRenderCameraEventBeforeLighting, passContext);

        for (int i = 0; i < lights.lightCount; ++i)
            RenderLight(device, lights.lights[i], state, passContext);
        if (lights.mainLight.activeLight != nullptr)
            RenderLight(device, lights.mainLight, state, passContext);

        SetNoShadowsKeywords(passContext);
        device.GetBuiltinParamValues().SetVectorParam(kShaderVecNorvoLightmapFade, Vector4f(fade.x, fade.y, 1.0F, 1.0F));
        device.SetStencilState(state.noStencil, 0);

        if (lightBuffer == nullptr)
        {
            lightBuffer = GetNamedTempBuffer("Fake Light Buffer", kDepthFormatNone, kRTFormatARGB32, 0,
                                             kFakeLightBufferSize, kFakeLightBufferSize);
            if (lightBuffer != nullptr)
            {
                RenderTexture::SetActive(lightBuffer, 0, -1, 0);
                GraphicsHelper::Clear(kGfxClearColor, GetLightBufferClearColor(state.hdr), 1.0F, 0, &passContext);
                device.IgnoreNextUnresolveOnRS(target != nullptr ? target->GetDepthSurfaceHandle()
                                                                 : device.GetBackBufferDepthSurface());
            }
        }
        if (lightBuffer != nullptr)
            AddRenderLoopTempBuffer(m_Context->m_RenderLoop, kBuiltinRTPrePassLight, lightBuffer);
        camera.ExecuteCameraEvent(kRenderCameraEventAfterLighting, passContext);
    }
    device.SetWireframe(wireframe);
}

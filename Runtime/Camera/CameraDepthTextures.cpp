// The depth and depth-normals textures a camera renders before its scene.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Camera/RenderLoops/ReplacementPasses.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderLoops/CameraRenderSteps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
    // Named once at namespace scope, so each update reports under the same marker whichever camera
    // runs it.
    ProfilerInformation gUpdateDepthTextureMarker("UpdateDepthTexture", kGroupRender);
    ProfilerInformation gUpdateDepthNormalsTextureMarker("UpdateDepthNormalsTexture", kGroupRender);

    // Takes the pointer by reference so that the camera's own member ends up null. A null texture
    // is accepted and left null, which lets callers release without checking first.
    void ReleaseTemporary(RenderTexture*& texture)
    {
        if (texture != nullptr)
        {
            // The manager may be gone. The pointer is then dropped without a release call, and
            // still cleared below.
            if (RenderBufferManager* manager = GetRenderBufferManagerPtr())
                manager->ReleaseTempBuffer(texture);
        }
        texture = nullptr;
    }

    // True for the three OpenGL renderers. On them UpdateDepthTextures makes the camera's target
    // active again after its passes; on others it leaves the active target as the passes left it.
    bool RebindsTargetAfterDepthTextures(const GfxDevice& device)
    {
        const GfxDeviceRenderer renderer = device.GetRenderer();
        return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore;
    }
}

void Camera::UpdateDepthTextures(const CullResults& results, ShaderPassContext& context)
{
    // Cleared first, because the context keeps its keywords between calls: every early return
    // below then leaves the keyword off unless this camera turned it on.
    context.keywords.Disable(s_SoftParticlesKeyword);
    QualitySettings* quality = GetQualitySettingsPtr();
    // Orthographic cameras never get soft particles, nor does any camera while there are no
    // quality settings.
    const bool softParticles = quality != nullptr && quality->GetCurrent().softParticles && !m_Orthographic;

    int mode = m_DepthTextureMode;
    const int path = CalculateRenderingPath();
    const bool deferred = path == 2 || path == 3;
    // Done here as well as further down, because a deferred camera can end with mode 0 and return
    // before the later check is reached.
    if (deferred && softParticles)
        context.keywords.Enable(s_SoftParticlesKeyword);

    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool samplesGBufferDepth = caps.supportsNativeDepthTexture;
    // Without native depth textures a deferred camera needs the separate depth pass, even if
    // nobody asked for the texture.
    if (deferred && !samplesGBufferDepth)
        mode |= kDepthTexDepthBit;
    // No replacement shader is marked as drawing the screen-space shadow
    // depth, so a replacement pass never asks for it.
    if (!deferred && results.replacementShader == nullptr && CameraNeedsScreenSpaceShadowDepth(*this, results))
        mode |= kDepthTexDepthBit;
    // Deferred drops the depth-normals pass in any case, and the depth pass where native depth is
    // supported. With both bits requested, mode becomes 0 with native depth and keeps just the
    // depth bit without it.
    if (deferred)
    {
        if (samplesGBufferDepth)
            mode &= ~kDepthTexDepthBit;
        mode &= ~kDepthTexDepthNormalsBit;
    }

    // Returning here renders nothing, and a texture still held from an earlier call is not
    // released; CleanupDepthTextures does that.
    if (mode == 0 || !caps.supportsRenderTextureFormat[kRTFormatDepth] || !IsValidToRender() || !caps.supportsRenderTextures)
        return;
    // On the other paths soft particles do not request the depth texture themselves. They are
    // switched on only when the mode or the shadows already cause it to be rendered.
    if ((mode & kDepthTexDepthBit) != 0 && softParticles)
        context.keywords.Enable(s_SoftParticlesKeyword);

    if ((mode & kDepthTexDepthBit) != 0)
        RenderDepthTexture(results, context);
    if ((mode & kDepthTexDepthNormalsBit) != 0)
        RenderDepthNormalsTexture(results, context);

    // BeginDepthTextureRender makes its own texture active, so the camera's target has to be bound
    // again before the scene is drawn.
    GfxDevice* device = GetGfxDevice();
    if (device != nullptr && RebindsTargetAfterDepthTextures(*device) && (m_DepthTexture != nullptr || m_DepthNormalsTexture != nullptr))
        RenderTexture::SetActive(m_CurrentTargetTexture);
}

// Shared start of both passes. On success the new texture is active, cleared and set up for the
// camera, and the caller must keep the pointer for ReleaseTemporary. On null no target was changed
// and no event ran, so the caller skips its pass and its closing event.
RenderTexture* Camera::BeginDepthTextureRender(const char* name, DepthBufferFormat depthFormat, RenderTextureFormat colorFormat,
                                               const ColorRGBAf& clearColor, int beforeEvent, ShaderPassContext& context)
{
    RenderBufferManager* manager = GetRenderBufferManagerPtr();
    RenderTexture* texture =
        manager != nullptr ? manager->GetTempBuffer(-1, -1, depthFormat, colorFormat, 0, kRTReadWriteLinear, 1) : nullptr;
    if (texture == nullptr)
        return nullptr;
    texture->SetName(name);
    texture->SetFilterMode(0);
    RenderTexture::SetActive(texture);
    // The clear acts on the active target, so it follows SetActive. The event comes last, which
    // lets its commands draw into the cleared texture with the camera's setup in place.
    GraphicsHelper::Clear(7, clearColor, 1.0F, 0, &context);
    SetupRender(context, 0);
    ExecuteCameraEvent(beforeEvent, context);
    return texture;
}

void Camera::RenderDepthTexture(const CullResults& results, ShaderPassContext& context)
{
    PROFILER_AUTO_OBJECT(gUpdateDepthTextureMarker, this);
    ScopedGPUSection section(3);
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    device->BeginProfileEvent("UpdateDepthTexture");
    // The last texture goes back before the member is overwritten; otherwise its pointer would be
    // lost and the buffer never returned.
    ReleaseTemporary(m_DepthTexture);
    m_DepthTexture = BeginDepthTextureRender("Camera DepthTexture", kDepthFormat24, kRTFormatDepth,
                                             ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F), kRenderCameraEventBeforeDepthTexture, context);
    // With no texture, the pass and its closing event are skipped, but the profile event opened
    // above is still ended.
    if (m_DepthTexture != nullptr)
    {
        RenderSceneDepthPass(results.visibleRecords, GetShaderReplaceData(results), false, context);
        device->SetBackfaceMode(false);
        // Static, so the names are looked up on the first call only.
        static const Prismal::FastPropertyName depthName = Prismal::MakeFastPropertyName("_CameraDepthTexture");
        static const Prismal::FastPropertyName lastDepthName = Prismal::MakeFastPropertyName("_LastCameraDepthTexture");
        // Both names refer to the same texture. They are set before the closing event so that
        // commands attached there can already sample it.
        m_DepthTexture->SetGlobalProperty(depthName, context);
        m_DepthTexture->SetGlobalProperty(lastDepthName, context);
        ExecuteCameraEvent(kRenderCameraEventAfterDepthTexture, context);
    }
    device->EndProfileEvent();
}

// A shader that is found but not supported counts as missing, so callers have one null check to
// make.
Shader* Camera::GetCameraDepthNormalsTextureShader()
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Camera-DepthNormalTexture") : nullptr;
    return shader != nullptr && shader->IsSupported() ? shader : nullptr;
}

void Camera::RenderDepthNormalsTexture(const CullResults& results, ShaderPassContext& context)
{
    // Checked before anything is released or opened: without the shader the member and the
    // profiler stay untouched.
    Shader* shader = GetCameraDepthNormalsTextureShader();
    if (shader == nullptr)
        return;
    PROFILER_AUTO_OBJECT(gUpdateDepthNormalsTextureMarker, this);
    ScopedGPUSection section(3);
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    device->BeginProfileEvent("UpdateDepthNormalsTexture");
    ReleaseTemporary(m_DepthNormalsTexture);
    // Here the result is the color buffer, unlike the depth pass, whose texture is itself in the
    // depth format.
    m_DepthNormalsTexture = BeginDepthTextureRender("Camera DepthNormalsTexture", kDepthFormat16, kRTFormatARGB32,
                                                    ColorRGBAf(0.5F, 0.5F, 1.0F, 1.0F), kRenderCameraEventBeforeDepthNormalsTexture,
                                                    context);
    if (m_DepthNormalsTexture != nullptr)
    {
        // The scene is drawn with this shader in place of the materials' own, matched by the
        // "RenderType" tag.
        RenderCameraWithReplacement(*this, results, shader, "RenderType", context);
        device->SetBackfaceMode(false);
        static const Prismal::FastPropertyName normalsName = Prismal::MakeFastPropertyName("_CameraDepthNormalsTexture");
        static const Prismal::FastPropertyName lastNormalsName = Prismal::MakeFastPropertyName("_LastCameraDepthNormalsTexture");
        m_DepthNormalsTexture->SetGlobalProperty(normalsName, context);
        m_DepthNormalsTexture->SetGlobalProperty(lastNormalsName, context);
        ExecuteCameraEvent(kRenderCameraEventAfterDepthNormalsTexture, context);
    }
    device->EndProfileEvent();
}

// Can be called repeatedly: the first call nulls both members, and later ones find nothing to
// release.
void Camera::CleanupDepthTextures()
{
    ReleaseTemporary(m_DepthTexture);
    ReleaseTemporary(m_DepthNormalsTexture);
}

// Rendering a culled camera: the order of its steps, the render setup with
// the camera's built-in shader values, the path and HDR decisions and the
// clean-up afterwards.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffer/RenderEventsContext.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/CameraRenderingHooks.h"
#include "Runtime/Camera/CameraScriptEvents.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LensFlare.h"
#include "Runtime/Camera/RenderLoops/CameraRenderSteps.h"
#include "Runtime/Camera/RenderLoops/DoRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/PlayerRenderingPath.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/GlobalShaderProperties.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    ProfilerInformation gDrawingMarker("Drawing", kGroupRender);

    // Yields 0, meaning anti-aliasing off, when there are no quality settings yet, so callers need
    // no null test of their own.
    int QualityAntiAliasing()
    {
        QualitySettings* quality = GetQualitySettingsPtr();
        return quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
    }

    // Path 2 depends on supportsPrePassRenderLoop and path 3 on supportsDeferredRenderLoop;
    // CalculateRenderingPath falls back to 1, the forward path, when they can't be used.
    bool IsDeferredPath(int path)
    {
        return path == 2 || path == 3;
    }

    // The multisampling capability beside multisampled render textures that
    // lets image effects share an anti-aliased target; no device has it.
    bool HasSharedMultisampleTargets()
    {
        return false;
    }

    // With 4 samples in the quality settings on a multisampling device this is true, and a forward
    // camera is then not forced into an intermediate target even if it has image filters. With 0
    // samples it is false and the filters decide.
    bool MultisampledTargetsSkipIntermediate()
    {
        return GetGraphicsCaps().supportsMultiSampling && QualityAntiAliasing() >= 2 && !HasSharedMultisampleTargets();
    }

    bool SupportsDefaultHDRFormat(const GfxDevice* device)
    {
        if (device == nullptr)
            return false;
        // The format indexes the capability table, so the range test has to come before the lookup
        // in the condition below.
        const int format = device->GetDefaultHDRRTFormat();
        const GraphicsCaps& caps = GetGraphicsCaps();
        return format >= 0 && format < GraphicsCaps::kRenderTextureFormatCount && caps.supportsRenderTextureFormat[format];
    }

    // Pairs the begin and end of a device profile event with a scope, so a return in the middle
    // can't leave the event open. A null device makes both ends do nothing. Copying is deleted
    // because a second destructor would end the event twice.
    struct DeviceProfileEvent
    {
        GfxDevice* device;
        DeviceProfileEvent(GfxDevice* device, const char* name) : device(device)
        {
            if (device != nullptr)
                device->BeginProfileEvent(name);
        }
        ~DeviceProfileEvent()
        {
            if (device != nullptr)
                device->EndProfileEvent();
        }
        DeviceProfileEvent(const DeviceProfileEvent&) = delete;
        DeviceProfileEvent& operator=(const DeviceProfileEvent&) = delete;
    };

    // Looks the object up by ID, since a pointer to a destroyed camera can't be asked. The caller
    // must have read the ID before running the callback.
    bool IsAlive(int instanceID)
    {
        return Object::IDToPointer(instanceID) != nullptr;
    }

    // A script destroyed the camera mid-render: the culling jobs still hold
    // the results, the camera's own temporaries went with it.
    void EndRenderOfDestroyedCamera(CullResults& results)
    {
        SyncFenceCullResults(results);
    }
}

void Camera::ExecuteCameraEvent(int cameraEvent, ShaderPassContext& context)
{
    ExecuteCommandBuffers(cameraEvent, context);
}

// Passing null makes the main overload extract the parameters itself, after the pre-render scripts
// have run, so a camera moved in OnPreRender is drawn from its new place.
void Camera::Render(CullResults& results, ShaderPassContext& context, int renderFlags)
{
    Render(results, context, nullptr, renderFlags);
}

// Runs one camera from pre-render callbacks to clean-up. After each step that can run scripts the
// camera is looked up again by ID, and if it is gone the function leaves without touching another
// member. The ordinary way out ends with the job sync and CleanupAfterRendering.
void Camera::Render(CullResults& results, ShaderPassContext& context, const CameraRenderingParams* params, int renderFlags)
{
    if (!IsValidToRender() || !results.isValid)
        return;
    // A callback fired during this render can call Render on the same camera. The nested call is
    // refused and leaves m_IsRendering set, because the outer call still owns it.
    if (m_IsRendering)
    {
        DebugStringToFile("Attempting to render from a camera that is currently rendering. Create a copy of the camera "
                          "(Camera.CopyFrom) if you wish to do this.",
                          0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    GfxDevice* device = GetGfxDevice();
    if (device != nullptr && !device->IsInsideFrame())
        device->BeginFrame();

    m_IsRendering = true;
    // Velocity is the movement since the previous render times the inverse frame time: 0.5 units
    // moved with an inverse delta of 60 gives 30 units per second. Without a time manager it
    // becomes zero, but the last position is still updated.
    if (Transform* transform = GetTransformPtr())
    {
        const Vector3f position = transform->GetPosition();
        TimeManager* time = GetTimeManagerPtr();
        m_Velocity = (position - m_LastPosition) * (time != nullptr ? time->GetInvDeltaTime() : 0.0F);
        m_LastPosition = position;
    }
    // Set before the callbacks below, so code they run finds this camera as the current one.
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetCurrentCamera(this);
    GlobalCallbacks::Get().beforeCameraRender.Invoke();

    // Scripts may destroy the camera in any of their callbacks; from then on
    // only the results are ours to finish.
    const int instanceID = GetInstanceID();
    const bool scripts = (renderFlags & kRenderFlagNoScriptCallbacks) == 0;
    if (scripts)
    {
        // No culling job may read a renderer or a light the scripts destroy.
        SyncFenceCullResults(results);
        MessageData data;
        if (Norvo::GameObject* gameObject = GetGameObjectPtr())
            gameObject->SendMessageAny(kPreRender, data);
        // The message just sent may already have destroyed the camera, so *this can be handed on
        // only after a fresh lookup.
        if (IsAlive(instanceID))
            FireCameraScriptEvent(*this, "OnPreRender");
        if (!IsAlive(instanceID))
        {
            EndRenderOfDestroyedCamera(results);
            return;
        }
        // Has to follow both callbacks and precede the depth textures and the render loop, which
        // read these results.
        DropRenderersRemovedByScripts(results);
    }

    // Copied into a local, so the set-up works from one fixed set of matrices. Parameters given by
    // the caller win over the camera's own.
    const CameraRenderingParams ownParams = params != nullptr ? *params : ExtractCameraRenderingParams();
    UpdateDepthTextures(results, context);
    // Comes after the depth texture pass, so the target choice and matrices set here are the ones
    // the render loop starts with. The added flag has the image filters prepare their targets for
    // this render.
    SetupRender(context, ownParams, renderFlags | kRenderFlagPrepareImageFilters);
    DoRender(results, nullptr, renderFlags);
    if (!IsAlive(instanceID))
    {
        EndRenderOfDestroyedCamera(results);
        return;
    }

    // A standalone render goes on regardless of the enabled state. Otherwise GetEnabled is read
    // now, after the post-render scripts, so a camera disabled by one of them skips its flares and
    // image filters.
    if ((renderFlags & kRenderFlagStandalone) != 0 || GetEnabled())
    {
        // Rendering with a replacement shader leaves out the flares and the OnRenderObject
        // callbacks, but still runs the image filters.
        if (results.replacementShader == nullptr)
            DoRenderPostLayers();
        // The OnRenderObject callbacks can destroy the camera too, so the lookup must come before
        // m_RenderLoop is read.
        if (IsAlive(instanceID))
            if (m_RenderLoop != nullptr)
                RenderImageFilters(*m_RenderLoop, m_TargetTexture, false);
        if (!IsAlive(instanceID))
        {
            EndRenderOfDestroyedCamera(results);
            return;
        }
    }

    // During the scene pass this may have pointed at an intermediate target of the filters. From
    // here on the camera's own target is the current one, for the GUI layer and the last camera
    // event.
    m_CurrentTargetTexture = m_TargetTexture;
    // Cleared before the GUI layer runs, so the re-entry check at the top no longer applies to
    // calls made from there.
    m_IsRendering = false;

    // Asked again instead of reusing the earlier answer, because code run since then may have
    // changed the enabled state.
    if ((renderFlags & kRenderFlagStandalone) != 0 || GetEnabled())
    {
        if (scripts)
            DoRenderGUILayer();
        if (!IsAlive(instanceID))
        {
            EndRenderOfDestroyedCamera(results);
            return;
        }
        ExecuteCameraEvent(kRenderCameraEventAfterEverything, context);
    }

    // With script callbacks switched off the earlier sync was skipped, so culling jobs may still
    // be running here. They must finish before the intermediate renderers are cleared and the
    // results are cleaned up.
    SyncFenceCullResults(results);
    if ((renderFlags & kRenderFlagKeepIntermediateRenderers) == 0)
        ClearIntermediateRenderers(0);
    CleanupAfterRendering(&results);
}

// Draws the scene, then fires the post-render callbacks and the GI overlays. A loop function
// passed in replaces the built-in loop and receives m_RenderLoop even when it is null; the
// built-in loop is skipped in that case.
void Camera::DoRender(CullResults& results, CameraRenderLoopFunc renderLoop, int renderFlags)
{
    if (!IsValidToRender())
        return;
    PROFILER_AUTO_OBJECT(gDrawingMarker, this);
    GfxDevice* device = GetGfxDevice();
    DeviceProfileEvent event(device, "Drawing");

    if (renderLoop != nullptr)
        renderLoop(*this, m_RenderLoop, results);
    else if (m_RenderLoop != nullptr)
        DoRenderLoop(*m_RenderLoop, RenderingPath(results.sceneCullParameters.renderPath), results, GetShadowMapCache(),
                     false);

    const int instanceID = GetInstanceID();
    if ((renderFlags & kRenderFlagNoScriptCallbacks) == 0 && IsAlive(instanceID))
    {
        MessageData data;
        if (Norvo::GameObject* gameObject = GetGameObjectPtr())
            gameObject->SendMessageAny(kPostRender, data);
        if (IsAlive(instanceID))
            FireCameraScriptEvent(*this, "OnPostRender");
    }
    // A post-render script may have destroyed the camera.
    const auto renderGIOverlays = gCameraRenderingHooks.Get().renderGIOverlays;
    // The lookup stands first so that short-circuiting keeps GetEnabled from being called on a
    // destroyed camera.
    if (IsAlive(instanceID) && ((renderFlags & kRenderFlagStandalone) != 0 || GetEnabled()) &&
        renderGIOverlays != nullptr)
        renderGIOverlays(*this);

    // Reached even if a script destroyed the camera: these last steps use only the local device
    // pointer and a static function. The reset keeps a backface mode set while drawing from
    // leaking into what is drawn next.
    if (device != nullptr)
        device->SetBackfaceMode(false);
    Shader::HandleShadersWithErrors();
}

void Camera::SetupRender(ShaderPassContext& context, int renderFlags)
{
    SetupRender(context, ExtractCameraRenderingParams(), renderFlags);
}

// Goes from keywords to image filters, then the target, then device state. The order matters: the
// HDR result feeds the filters, the filters supply the intermediate target, and the target decides
// which viewport rectangle applies.
void Camera::SetupRender(ShaderPassContext& context, const CameraRenderingParams& params, int renderFlags)
{
    GfxDevice* device = GetGfxDevice();
    m_UsingHDR = CalculateUsingHDR();
    // Both outcomes set the keyword explicitly, because the context may still carry the choice
    // made for another camera. The colour space keyword below follows the same rule.
    if (m_UsingHDR)
        context.keywords.Enable(s_HDRKeyword);
    else
        context.keywords.Disable(s_HDRKeyword);
    if (GetActiveColorSpace() == kColorSpaceLinear)
        context.keywords.Disable(s_GammaColorSpaceKeyword);
    else
        context.keywords.Enable(s_GammaColorSpaceKeyword);

    ImageFilters& filters = GetRenderLoopImageFilters(*m_RenderLoop);
    // Deferred paths always need an intermediate target. A forward camera with 4x quality
    // anti-aliasing on a multisampling device is not forced into one, and without anti-aliasing it
    // is forced only if it has filters. CalculateNeedsToRenderIntoRT makes the same decision and
    // has to be kept in step.
    bool forceIntoRT;
    if (IsDeferredPath(CalculateRenderingPath()))
        forceIntoRT = true;
    else if (MultisampledTargetsSkipIntermediate())
        forceIntoRT = false;
    else
        forceIntoRT = filters.HasFilters();

    // Callers that only re-establish camera state, such as RestoreRenderState with flags of 0,
    // leave the filters' targets as they are.
    if ((renderFlags & kRenderFlagPrepareImageFilters) != 0)
        filters.Prepare(forceIntoRT, m_UsingHDR, CalculateAntiAliasingForRT());

    // Null stands for "no intermediate target chosen". It then falls back to m_TargetTexture
    // below, and if that is null too, ApplyRenderTexture binds the camera's colour and depth
    // buffers.
    m_CurrentTargetTexture = nullptr;
    if (!GetUsesScreenForCompositing(forceIntoRT))
    {
        if ((renderFlags & kRenderFlagUseFinalFilterTarget) != 0)
            m_CurrentTargetTexture = filters.GetTargetFinal();
        else
        {
            m_CurrentTargetTexture = filters.GetTargetBeforeOpaque();
            // A camera that keeps what its target holds starts from it.
            RenderTexture* target = m_TargetTexture;
            // These two clear modes leave colour alone, so without the copy the intermediate
            // target would show whatever it held before instead of the target's picture. A caller
            // can suppress the copy with a flag.
            if (m_CurrentTargetTexture != nullptr && target != nullptr &&
                (m_ClearFlags == kDepthOnly || m_ClearFlags == kDontClear) &&
                (renderFlags & kRenderFlagDontCopyTargetIntoFilters) == 0)
                ImageFilters::Blit(target, m_CurrentTargetTexture);
        }
    }
    if (m_CurrentTargetTexture == nullptr)
        m_CurrentTargetTexture = m_TargetTexture;

    // Without a device the keywords and the current target are still settled; only the device
    // state and shader values are left out.
    if (device == nullptr)
        return;
    // Without this flag the target is only chosen in m_CurrentTargetTexture, and neither the
    // target nor the viewport is set on the device here.
    if ((renderFlags & kRenderFlagSetupTarget) != 0)
    {
        RenderTexture::EnsureRenderTextureIsCreated(m_CurrentTargetTexture);
        // Must come before the viewport: binding keeps the old viewport, and the result picks the
        // rectangle, the camera rect on the back buffer or the render rectangle in a texture.
        const bool onBackBuffer = ApplyRenderTexture();
        RectInt viewport = RectfToRectInt(onBackBuffer ? GetCameraRect() : GetRenderRectangle());
        ApplyViewportOffsetIfNeeded(*device, viewport);
        device->SetViewport(viewport);
    }
    device->SetProjectionMatrix(params.projection);
    device->SetViewMatrix(params.worldToCamera);
    if (const auto setBillboardShaderProps = gCameraRenderingHooks.Get().setBillboardShaderProps)
    {
        const QualitySettings* quality = GetQualitySettingsPtr();
        const bool faceCameraPosition = quality != nullptr && quality->GetCurrent().billboardsFaceCameraPosition;
        setBillboardShaderProps(context.keywords, device->GetBuiltinParamValues(), faceCameraPosition,
                                params.worldToCamera, params.position);
    }
    SetCameraShaderProps(context, params);
}

// Fills two places: the device's built-in parameter values, and the context's property sheet for
// the reflection matrix. Without a device neither is written.
void Camera::SetCameraShaderProps(ShaderPassContext& context, const CameraRenderingParams& params)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    UpdateGlobalShaderProperties(-1.0F);
    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    values.SetVectorParam(kShaderVecWorldSpaceCameraPos, Vector4f(params.position.x, params.position.y, params.position.z, 0.0F));

    // The scale by -1 in z turns the view axis round, so a point at view z of -5 gets 5. The
    // inverse is taken from this flipped matrix, which keeps the two shader matrices exact
    // opposites of each other.
    Matrix4x4f worldToCamera;
    worldToCamera.SetScale(Vector3f(1.0F, 1.0F, -1.0F));
    worldToCamera *= params.worldToCamera;
    Matrix4x4f cameraToWorld;
    InvertMatrix4x4_Full(worldToCamera.GetPtr(), cameraToWorld.GetPtr());
    values.SetMatrixParam(kShaderMatWorldToCamera, worldToCamera);
    values.SetMatrixParam(kShaderMatCameraToWorld, cameraToWorld);

    // Clearing the translation leaves a matrix that turns directions only, independent of where
    // the camera stands. The scale then flips y.
    Matrix4x4f reflection = worldToCamera;
    reflection.Get(0, 3) = reflection.Get(1, 3) = reflection.Get(2, 3) = 0.0F;
    reflection.Scale(Vector3f(1.0F, -1.0F, 1.0F));
    // Initialised on the first call and kept, so the string is not looked up again for each
    // camera.
    static Prismal::FastPropertyName reflectionName;
    if (!reflectionName.IsValid())
        reflectionName.Init("_Reflection");
    context.properties.SetMatrix(reflectionName, reflection);

    SetClippingPlaneShaderProps(*device);

    const float nearClip = GetProjectionNear();
    const float farClip = GetProjectionFar();
    // Holds the projection's flip sign, near, far and 1/far. A near of 0.5 and a far of 100
    // without a flip give (1, 0.5, 100, 0.01). A far plane of zero yields 1 in the last slot
    // instead of a division by zero.
    values.SetVectorParam(kShaderVecProjectionParams,
                          Vector4f(device->GetInvertProjectionMatrix() ? -1.0F : 1.0F, nearClip, farClip,
                                   farClip != 0.0F ? 1.0F / farClip : 1.0F));
    const Rectf rect = GetCameraRect();
    // The last two slots are one plus the size of a pixel: a width of 1920 gives about 1.00052, so
    // a shader gets 1/width by subtracting 1.
    values.SetVectorParam(kShaderVecScreenParams,
                          Vector4f(rect.width, rect.height, 1.0F + 1.0F / rect.width, 1.0F + 1.0F / rect.height));
    // Near 0.5 and far 100 give a ratio of 200 and the vector (-199, 200, -1.99, 2). For a depth d
    // running from 0 at the near plane to 1 at the far plane, 1/(x*d + y) goes from 0.005 to 1, a
    // fraction of the far distance, and 1/(z*d + w) goes from 0.5 to 100, the distance itself.
    const float farOverNear = nearClip != 0.0F ? farClip / nearClip : 1.0F;
    const float inverseFar = farClip != 0.0F ? 1.0F / farClip : 1.0F;
    values.SetVectorParam(kShaderVecZBufferParams,
                          Vector4f(1.0F - farOverNear, farOverNear, (1.0F - farOverNear) * inverseFar, farOverNear * inverseFar));
    const Matrix4x4f& projection = params.projection;
    // Judged by the bottom row (0, 0, 0, 1) of the matrix in use, not by m_Orthographic, so a
    // projection passed in by the caller is classified correctly. A perspective matrix has a
    // nonzero z entry in that row.
    const bool orthographic = projection.Get(3, 0) == 0.0F && projection.Get(3, 1) == 0.0F &&
                              projection.Get(3, 2) == 0.0F && projection.Get(3, 3) == 1.0F;
    // Half extents of the orthographic view: a size of 5 with an aspect of 1.6 gives 8 and 5. They
    // are written for perspective cameras too, where the last slot is 0.
    values.SetVectorParam(kShaderVecNorvoOrthoParams,
                          Vector4f(m_OrthographicSize * m_Aspect, m_OrthographicSize, 0.0F, orthographic ? 1.0F : 0.0F));
    values.SetMatrixParam(kShaderMatNorvoCameraProjection, projection);
    Matrix4x4f inverseProjection;
    InvertMatrix4x4_Full(projection.GetPtr(), inverseProjection.GetPtr());
    values.SetMatrixParam(kShaderMatNorvoCameraInvProjection, inverseProjection);
}

// Makes this the current camera and binds its target, viewport and matrices without drawing. The
// prepare flag is not passed, so the image filters do not set up new targets.
void Camera::StandaloneSetup(ShaderPassContext& context)
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetCurrentCamera(this);
    SetupRender(context, kRenderFlagStandalone | kRenderFlagSetupTarget);
}

// Binds the current target texture if there is one, otherwise the camera's separate colour and
// depth buffers. Returns whether the first colour surface is the back buffer, and false without a
// device.
bool Camera::ApplyRenderTexture()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return false;
    RenderSurfaceHandle colors[kMaxTargetColorBuffers];
    for (int i = 0; i < kMaxTargetColorBuffers; ++i)
        colors[i] = m_TargetColorBuffers[i];
    // Colour slot 0 and depth fall back to the back buffer independently of each other; the
    // further colour slots are passed on as they are.
    if (!colors[0].IsValid())
        colors[0] = device->GetBackBufferColorSurface();
    RenderSurfaceHandle depth = m_TargetDepthBuffer.IsValid() ? m_TargetDepthBuffer : device->GetBackBufferDepthSurface();

    RenderSurfaceHandle bound;
    if (m_CurrentTargetTexture != nullptr)
    {
        RenderSurfaceHandle color = m_CurrentTargetTexture->GetColorSurfaceHandle();
        RenderTexture* textures[1] = {m_CurrentTargetTexture};
        RenderTexture::SetActive(1, &color, m_CurrentTargetTexture->GetDepthSurfaceHandle(), textures, 0, -1,
                                 RenderTexture::kKeepViewport);
        bound = color;
    }
    else
    {
        // At least one colour surface is bound even if the camera's buffer count is 0, which is
        // when the back buffer fallback in slot 0 matters.
        const int count = std::max(1, m_TargetColorBufferCount);
        RenderTexture* textures[kMaxTargetColorBuffers];
        for (int i = 0; i < kMaxTargetColorBuffers; ++i)
            textures[i] = m_TargetBuffersOriginatingRT[i];
        RenderTexture::SetActive(count, colors, depth, textures, 0, -1, RenderTexture::kKeepViewport);
        // Records the texture the first buffer came from, so m_CurrentTargetTexture matches what
        // was bound. It stays null if that buffer belongs to no texture.
        m_CurrentTargetTexture = textures[0];
        bound = colors[0];
    }
    return bound.object != nullptr && bound.object->backBuffer;
}

// Resolves the player setting first, then checks whether a deferred path can really be used. An
// orthographic camera set to path 3, for instance, ends up with 1. Paths that are not deferred are
// returned unchanged.
int Camera::CalculateRenderingPath() const
{
    int path = m_RenderingPath;
    if (path == kCameraRenderPathUsePlayerSettings)
        path = GetPlayerRenderingPath();
    if (!IsDeferredPath(path))
        return path;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if ((path == 2 && !caps.supportsPrePassRenderLoop) || (path == 3 && !caps.supportsDeferredRenderLoop))
        return 1;
    if (m_Orthographic || !caps.supportsRenderTextures)
        return 1;
    // An oblique near plane breaks the deferred reconstruction of depth.
    const Matrix4x4f& projection = GetProjectionMatrix();
    // In an ordinary centred projection the first two entries of the third row are zero; a value
    // of 0.1 in either sends the camera to path 1.
    if (projection.Get(2, 0) != 0.0F || projection.Get(2, 1) != 0.0F)
        return 1;
    return path;
}

// HDR needs the camera's setting, a supported format and, on path 3, mixed bit depth targets.
// After that, quality anti-aliasing rules it out except on deferred paths: with 4 samples a
// forward camera gets no HDR while a path 2 camera keeps it.
bool Camera::CalculateUsingHDR() const
{
    if (!m_HDR || !SupportsDefaultHDRFormat(GetGfxDevice()))
        return false;
    const int path = CalculateRenderingPath();
    if (path == 3 && !GetGraphicsCaps().supportsMixedBitDepthMRT)
        return false;
    return QualityAntiAliasing() == 0 || IsDeferredPath(path);
}

bool Camera::CalculateNeedsToRenderIntoRT() const
{
    if (IsDeferredPath(CalculateRenderingPath()))
        return true;
    if (MultisampledTargetsSkipIntermediate())
        return false;
    // A camera without a render loop has no filters to ask and so answers false.
    return m_RenderLoop != nullptr && GetRenderLoopImageFilters(*m_RenderLoop).HasFilters();
}

// The count comes from the camera's target texture, not from the quality settings; 1 means no
// multisampling. Deferred paths get 1 even when the target is multisampled.
int Camera::CalculateAntiAliasingForRT() const
{
    RenderTexture* target = m_TargetTexture;
    if (target == nullptr || !GetGraphicsCaps().supportsMultiSampling || IsDeferredPath(CalculateRenderingPath()))
        return 1;
    return target->GetAntiAliasing();
}

// True means SetupRender leaves the filters' targets out and draws straight to the camera's
// target. A forced intermediate target, a target texture or a first colour buffer off the back
// buffer each rule that out.
bool Camera::GetUsesScreenForCompositing(bool forceIntoRT) const
{
    if (forceIntoRT || m_TargetTexture.GetInstanceID() != 0)
        return false;
    const RenderSurfaceHandle& color = m_TargetColorBuffers[0];
    if (color.IsValid() && !color.object->backBuffer)
        return false;
    if (MultisampledTargetsSkipIntermediate())
        return true;
    // Cameras that clear colour may start in an intermediate target. Those that clear only depth
    // or nothing build on what the screen already shows, so they stay on it.
    return m_ClearFlags != kSkybox && m_ClearFlags != kSolidColor;
}

// The tests are independent, so one camera can collect several warnings. m_HDR is not consulted:
// the list describes obstacles to HDR whether or not the camera asks for it.
std::vector<std::string> Camera::GetHDRWarnings() const
{
    std::vector<std::string> warnings;
    const int path = CalculateRenderingPath();
    if (QualityAntiAliasing() > 0 && path == 1)
        warnings.push_back("HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This camera will "
                           "render without HDR buffers. Disable Antialiasing in the Quality settings if you want to use HDR.");
    if (!SupportsDefaultHDRFormat(GetGfxDevice()))
        warnings.push_back("HDR RenderTexture format is not supported on this platform. This camera will render without "
                           "HDR buffers.");
    if (path == 3 && !GetGraphicsCaps().supportsMixedBitDepthMRT)
        warnings.push_back("HDR in combination with Deferred Shading Rendering Path requires mixed bit depth MRTs, which "
                           "are not available on this platform. This camera will render without HDR buffers.");
    return warnings;
}

// The callbacks come last and may destroy the camera, so no member is touched after them and the
// caller has to check that the camera still exists.
void Camera::DoRenderPostLayers()
{
    RenderCameraFlareLayer(*this);
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->InvokeOnRenderObjectCallbacks();
}

void Camera::DoRenderGUILayer()
{
    if (const auto renderGUILayer = gCameraRenderingHooks.Get().renderGUILayer)
        renderGUILayer(*this);
}

void Camera::CleanupAfterRendering(const CullResults* results)
{
    CleanupCameraAfterRendering(*this, results);
    CleanupDepthTextures();
    // While stereo rendering to a texture the shadow maps are kept, so they are still in the cache
    // after this render ends.
    if (!m_IsStereoRenderingToTexture)
        ClearShadowMapCache(m_ShadowCache);
}

namespace
{
    Prismal::FastPropertyName DepthTextureName()
    {
        static Prismal::FastPropertyName name;
        if (!name.IsValid())
            name.Init("_CameraDepthTexture");
        return name;
    }

    Prismal::FastPropertyName DepthNormalsTextureName()
    {
        static Prismal::FastPropertyName name;
        if (!name.IsValid())
            name.Init("_CameraDepthNormalsTexture");
        return name;
    }

    // If the property is absent, both outputs keep the values they came in with. RestoreTexture
    // relies on that, reading an ID of 0 as "nothing was saved".
    void ReadTexture(const ShaderPropertySheet& sheet, Prismal::FastPropertyName name, TextureID& id, TextureDimension& dimension)
    {
        const int offset = sheet.FindTextureOffset(name);
        if (offset < 0)
            return;
        const ShaderPropertySheet::TextureProperty& property = sheet.GetTextureProperty(offset);
        id = property.texEnv.m_TextureID;
        dimension = property.texEnv.m_TexDim;
    }
}

namespace
{
    // A property the saved state did not have stays absent.
    void RestoreTexture(ShaderPropertySheet& sheet, Prismal::FastPropertyName name, TextureID id, TextureDimension dimension)
    {
        // A property added since the state was saved is not removed but overwritten with the saved
        // ID of 0, so its texture no longer stays bound.
        if (id.m_ID != 0 || sheet.FindTextureOffset(name) >= 0)
            sheet.SetTextureWithNoAuxiliaryProperties(name, id, dimension);
    }
}

// The active texture and current camera are saved as instance IDs, with 0 for none, because either
// object may be destroyed before the state is restored. Without a device the viewport, sRGB and
// matrix fields are left untouched.
void Camera::StoreRenderState(CameraRenderOldState& state, const ShaderPassContext& context)
{
    if (GfxDevice* device = GetGfxDevice())
    {
        state.viewport = device->GetViewport();
        state.sRGBWrite = device->GetSRGBWrite();
        state.world = device->GetWorldMatrix();
        state.view = device->GetViewMatrix();
        state.projection = device->GetProjectionMatrix();
    }
    RenderTexture* active = RenderTexture::GetActive();
    state.activeRenderTextureID = active != nullptr ? active->GetInstanceID() : 0;
    RenderManager* manager = GetRenderManagerPtr();
    state.currentCameraID = manager != nullptr ? manager->GetCurrentCameraID() : 0;
    ReadTexture(context.properties, DepthTextureName(), state.depthTexture, state.depthTextureDimension);
    ReadTexture(context.properties, DepthNormalsTextureName(), state.depthNormalsTexture, state.depthNormalsTextureDimension);
}

// Works from the broad to the exact: the previous camera sets itself up again first, then the
// saved target, viewport and matrices are laid over what that set-up changed.
void Camera::RestoreRenderState(CameraRenderOldState& state, ShaderPassContext& context)
{
    RenderManager* manager = GetRenderManagerPtr();
    // A camera destroyed in the meantime resolves to null, and the manager is then left with no
    // current camera.
    Camera* previous = state.currentCameraID != 0 ? dynamic_cast<Camera*>(Object::IDToPointer(state.currentCameraID)) : nullptr;
    if (manager != nullptr)
        manager->SetCurrentCamera(previous);
    // Brings back the keywords and built-in shader values, which the saved state does not hold.
    // Flags of 0 keep it from binding a target or preparing the filters.
    if (previous != nullptr)
        previous->SetupRender(context, 0);
    RenderTexture* active = state.activeRenderTextureID != 0
                                ? dynamic_cast<RenderTexture*>(Object::IDToPointer(state.activeRenderTextureID))
                                : nullptr;
    // Bound before the viewport is restored, because this call does not ask for the viewport to be
    // kept.
    RenderTexture::SetActive(active);
    if (GfxDevice* device = GetGfxDevice())
    {
        device->SetSRGBWrite(state.sRGBWrite);
        device->SetViewport(state.viewport);
        device->SetProjectionMatrix(state.projection);
        device->SetViewMatrix(state.view);
        device->SetWorldMatrix(state.world);
        // Run again because the view and projection matrices have just been replaced by the saved
        // ones.
        SetClippingPlaneShaderProps(*device);
    }
    RestoreTexture(context.properties, DepthTextureName(), state.depthTexture, state.depthTextureDimension);
    RestoreTexture(context.properties, DepthNormalsTextureName(), state.depthNormalsTexture, state.depthNormalsTextureDimension);
}

// The renders outside the render manager's pass: one standalone render
// (optionally with a replacement shader), the six faces of a cubemap, and
// both eyes of a stereo camera.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CubemapOrthoBases.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/VR/VRDeviceInterface.h"

namespace
{
    ProfilerInformation gStandaloneRenderMarker("Camera.Render", kGroupRender);
    ProfilerInformation gRenderToCubemapMarker("Camera.RenderToCubemap", kGroupRender);

    // Begins a device frame when none is open; false when the device is
    // then not fit to draw (the frame is ended again).
    bool EnsureDeviceFrame(GfxDevice& device, bool& beganFrame)
    {
        beganFrame = false;
        if (!device.IsInsideFrame())
        {
            device.BeginFrame();
            beganFrame = true;
        }
        if (!device.IsValidState())
        {
            // Ends only a frame begun here, so a caller's open frame survives a failed check. The
            // flag is cleared afterwards, so a caller that gets false has nothing left to close.
            if (beganFrame)
                device.EndFrame();
            beganFrame = false;
            return false;
        }
        return true;
    }

    void UpdateAllRenderers()
    {
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->UpdateAllRenderers();
    }
}

void Camera::StandaloneRender(unsigned renderFlags, Shader* replacement, const std::string& replacementTag)
{
    PROFILER_AUTO_OBJECT(gStandaloneRenderMarker, this);
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    // Each return below this line has to pair this with EndProfileEvent, as the early exit after
    // the cull does.
    device->BeginProfileEvent("Camera.Render");
    UpdateAllRenderers();
    GlobalCallbacks::Get().beforeStandaloneCameraRender.Invoke();
    // Canvases outside the frame's render step: aligned, rebuilt, then drawn
    // by this camera alone.
    if (gPlayerLoopCallbacks.AlignCanvasRectTransformWithCamera != nullptr)
        gPlayerLoopCallbacks.AlignCanvasRectTransformWithCamera();
    if (gPlayerLoopCallbacks.WillRenderCanvases != nullptr)
        gPlayerLoopCallbacks.WillRenderCanvases();
    GlobalCallbacks::Get().standaloneCameraRender.Invoke(this);

    const bool restoreState = (renderFlags & kRenderFlagDontRestoreRenderState) == 0;
    CameraRenderOldState oldState;
    // Stored before SetCurrentCamera below, so the restore brings back the camera that was current
    // on entry. With kRenderFlagDontRestoreRenderState this camera stays the current one.
    if (restoreState)
        StoreRenderState(oldState, *g_SharedPassContext);
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetCurrentCamera(this);
    if (m_ImplicitAspect)
        RecomputeAspect();

    // A standalone cull: disabled and inactive cameras (a probe's hidden
    // camera) render too.
    CullResults results;
    // Taken while the camera is surely alive. After the cull and after the render it is looked up
    // by this ID, because the object behind "this" may be gone by then.
    const int instanceID = GetInstanceID();
    StandaloneCull(replacement, replacementTag, results);

    bool beganFrame = false;
    // An OnPreCull script may have destroyed the camera: nothing to draw.
    if (Object::IDToPointer(instanceID) == nullptr || !EnsureDeviceFrame(*device, beganFrame))
    {
        SyncFenceCullResults(results);
        device->EndProfileEvent();
        return;
    }
    int flags = int(renderFlags) | kRenderFlagStandalone;
    if (replacement != nullptr)
        flags |= kRenderFlagNoScriptCallbacks;
    Render(results, *g_SharedPassContext, nullptr, flags);

    // A script of the render may have destroyed the camera.
    if (restoreState && Object::IDToPointer(instanceID) != nullptr)
        RestoreRenderState(oldState, *g_SharedPassContext);
    SyncFenceCullResults(results);
    if (beganFrame)
        device->EndFrame();
    device->EndProfileEvent();
}

// Renders each selected face into one pooled square target and copies it to the cube: by
// ReadPixels for a Cubemap, by a blit for a render texture. An unfit target, device or buffer
// gives false before any camera setting changes. A mask that selects no face still gives true.
bool Camera::StandaloneRenderToCubemap(Texture* target, int faceMask, CameraCubemapCullCallback callback, void* userData)
{
    PROFILER_AUTO_OBJECT(gRenderToCubemapMarker, this);
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return false;

    // At most one of these two pointers is set. A null target, or a texture of another kind,
    // leaves both null and ends in the last error below.
    Cubemap* cubemap = dynamic_cast<Cubemap*>(target);
    RenderTexture* cubeTexture = cubemap == nullptr ? dynamic_cast<RenderTexture*>(target) : nullptr;
    RenderTextureFormat colorFormat = device->GetDefaultRTFormat();
    if (cubemap != nullptr)
    {
        if (!cubemap->IsReadable())
        {
            ErrorStringObject("Unable to render to cubemap, make sure it's marked as'Readable'", this);
            return false;
        }
        const TextureFormat format = cubemap->GetTextureFormat();
        if (format != kTexFormatARGB32 && format != kTexFormatRGB24)
        {
            ErrorStringObject("Unsupported cubemap format - needs to be ARGB32 or RGB24", this);
            return false;
        }
    }
    else if (cubeTexture != nullptr)
    {
        if (cubeTexture->GetDimension() != kTexDimCUBE)
        {
            ErrorStringObject("Render texture must be a cubemap", this);
            return false;
        }
        // The temporary takes the target's own colour format, so both sides of the face blit
        // agree. A Cubemap target keeps the device default instead.
        colorFormat = cubeTexture->GetColorFormat();
    }
    else
    {
        ErrorString("A valid Cubemap texture or render texture must be provided");
        return false;
    }

    const GraphicsCaps& caps = GetGraphicsCaps();
    // Unlike the target checks above, this refusal logs nothing.
    if (!caps.supportsRenderTextures || !caps.supportsRenderToCubemap)
        return false;
    bool beganFrame = false;
    if (!EnsureDeviceFrame(*device, beganFrame))
        return false;
    device->BeginProfileEvent("Camera.RenderToCubemap");

    UpdateAllRenderers();
    const int size = target->GetDataWidth();
    // A Cubemap has no sample count to match, so its temporary uses 1.
    const int antiAliasing = cubeTexture != nullptr ? cubeTexture->GetAntiAliasing() : 1;
    RenderBufferManager* buffers = GetRenderBufferManagerPtr();
    RenderTexture* temporary =
        buffers != nullptr ? buffers->GetTempBuffer(size, size, kDepthFormat24, colorFormat, 0, kRTReadWriteDefault, antiAliasing)
                           : nullptr;
    // A missing buffer manager lands here too, which is why buffers can be used without a check
    // when the temporary is released at the end.
    if (temporary == nullptr)
    {
        ErrorStringObject("Error while rendering to cubemap - failed to get temporary render texture", this);
        device->EndProfileEvent();
        if (beganFrame)
            device->EndFrame();
        return false;
    }

    CameraRenderOldState oldState;
    StoreRenderState(oldState, *g_SharedPassContext);
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetCurrentCamera(this);

    // The target is kept apart from the temporary settings and written back on its own. Both have
    // to be read before the overwrites that follow.
    const PPtr<RenderTexture> keptTarget = m_TargetTexture;
    const CameraTemporarySettings kept = GetTemporarySettings();
    m_TargetTexture = temporary;
    // Half of 90 degrees is 45, whose tangent is 1, so with aspect 1 the view covers exactly one
    // cube face and the six meet without gaps. The implicit flags are cleared so that these values
    // count as set explicitly.
    m_FieldOfView = 90.0F;
    m_ImplicitFieldOfView = false;
    m_Aspect = 1.0F;
    m_ImplicitAspect = false;
    DirtyProjection();
    // Lasts for the faces only: a camera set to 3 renders them with 1 and has 3 again once the
    // kept settings are back.
    if (m_RenderingPath == 2 || m_RenderingPath == 3)
        m_RenderingPath = 1;
    device->SetUserBackfaceMode(true);

    const Vector3f position = GetPosition();
    for (int face = 0; face < 6; ++face)
    {
        // Bit n selects face n. A mask of 0x21 is 100001 in binary, so faces 0 and 5 are drawn and
        // the rest skipped.
        if ((faceMask & (1 << face)) == 0)
            continue;
        // Bound anew for each face, because the copy into a render texture leaves the cube's face
        // as the active target.
        RenderTexture::SetActive(temporary);
        Matrix4x4f view;
        // The view is the face's rotation times a translation: a world point is first moved by
        // minus the camera position, then turned into the face's axes. The camera's own rotation
        // plays no part, so the faces stay aligned with the world.
        view.SetBasisTransposed(kCubemapOrthoBases[face][0], kCubemapOrthoBases[face][1], kCubemapOrthoBases[face][2]);
        Matrix4x4f translation;
        translation.SetTranslate(-position);
        view *= translation;
        SetWorldToCameraMatrix(view);

        // Each face looks another way and needs results of its own. The filter has to be in place
        // before the cull that reads it.
        CullResults results;
        results.sceneCullParameters.filterNode = callback;
        results.sceneCullParameters.filterNodeUserData = userData;
        StandaloneCull(nullptr, std::string(), results);
        Render(results, *g_SharedPassContext, nullptr, kRenderFlagStandalone | kRenderFlagSetupTarget);

        if (cubemap != nullptr)
            cubemap->ReadPixels(face, 0, 0, size, size, 0, 0, device->GetInvertProjectionMatrix(), false);
        else
        {
            RenderTexture::SetActive(cubeTexture, 0, face);
            device->IgnoreNextUnresolveOnCurrentRenderTarget();
            ImageFilters::Blit(temporary, cubeTexture, ImageFilters::GetBlitCopyMaterial(), 0, false, face,
                               Vector2f(1.0F, 1.0F), Vector2f(0.0F, 0.0F));
        }
        SyncFenceCullResults(results);
    }

    ResetWorldToCameraMatrix();
    m_TargetTexture = keptTarget;
    SetTemporarySettings(kept);
    // The projection was last dirtied for the 90 degree view, so it has to be dirtied again now
    // that the kept settings are back.
    DirtyProjection();
    RestoreRenderState(oldState, *g_SharedPassContext);
    device->SetUserBackfaceMode(false);
    buffers->ReleaseTempBuffer(temporary);

    // Done once, after the last face, so a single update covers the whole cube. A render texture
    // already has its faces from the blits.
    if (cubemap != nullptr)
    {
        cubemap->SetStoredColorSpace(TextureColorSpace(1));
        cubemap->UpdateImageData();
    }
    device->EndProfileEvent();
    if (beganFrame)
        device->EndFrame();
    return true;
}

void Camera::RenderStereo(int renderFlags)
{
    IVRDevice* vr = GetIVRDevice();
    if (vr == nullptr)
        return;
    m_IsStereoRenderingToTexture = true;
    MatrixState kept;
    SaveMatrixState(kept);
    const Rectf viewport = m_NormalizedViewPortRect;

    // The device points the camera at its eye targets; the window comes back after the last eye.
    RenderTexture* const keptTarget = m_TargetTexture;
    vr->SetActiveCameraPreRender(this);
    // Eyes run from eyeBegin up to but not including eyeEnd. The eye number also indexes
    // eyeResults, so it has to be 0 or 1.
    const int eyeBegin = GetStereoEyeBegin();
    const int eyeEnd = GetStereoEyeEnd();
    CullResults eyeResults[2];
    const bool singleCull = IsSingleCullStereoCamera();
    // A single cull serves both eyes and lands in slot 0. It uses the device's culling matrices
    // when there are some, otherwise those the camera already has.
    if (singleCull)
    {
        Matrix4x4f view, projection;
        if (vr->GetCullingParameters(view, projection))
        {
            SetWorldToCameraMatrix(view);
            SetProjectionMatrix(projection);
        }
        Cull(eyeResults[0]);
    }
    else
    {
        m_IsStereoRenderingToTexture = false;
        for (int eye = eyeBegin; eye < eyeEnd; ++eye)
        {
            // These overrides stay on the camera after the loop, until RestoreMatrixState at the
            // end.
            SetWorldToCameraMatrix(GetStereoViewMatrix(StereoscopicEye(eye)));
            SetProjectionMatrix(GetStereoProjectionMatrix(StereoscopicEye(eye)));
            Cull(eyeResults[eye]);
        }
    }

    const int instanceID = GetInstanceID();
    for (int eye = eyeBegin; eye < eyeEnd; ++eye)
    {
        vr->SetStereoRenderTarget(eye);
        const CameraRenderingParams params = ExtractStereoCameraRenderingParams(StereoscopicEye(eye));
        // With eyeEnd 2, eye 0 tests 1 < 2 and keeps the intermediate renderers, while eye 1 tests
        // 2 < 2 and does not. Dropping them earlier would leave the second eye without them.
        const int flags = renderFlags | (eye + 1 < eyeEnd ? kRenderFlagKeepIntermediateRenderers : 0);
        Render(singleCull ? eyeResults[0] : eyeResults[eye], *g_SharedPassContext, &params, flags);
        if (Object::IDToPointer(instanceID) == nullptr)
        {
            // The camera is gone, so no member may be touched from here on; only the local results
            // are dealt with.
            for (CullResults& results : eyeResults)
                SyncFenceCullResults(results);
            return;
        }
        vr->EndEye(eye);
        m_NormalizedViewPortRect = viewport;
        if (m_ImplicitAspect)
            RecomputeAspect();
    }

    vr->SetStereoRenderTarget(0);
    // Comes after the last SetStereoRenderTarget, since that call may itself point the camera at
    // an eye texture and would undo this.
    SetTargetTexture(keptTarget);
    vr->PostRender();
    m_CurrentTargetTexture = m_TargetTexture;
    ApplyRenderTexture();
    ClearShadowMapCache(m_ShadowCache);

    m_NormalizedViewPortRect = viewport;
    if (m_ImplicitAspect)
        RecomputeAspect();
    RestoreMatrixState(kept);
    // With the matrices back, the view, projection and skybox projection are marked dirty so that
    // nothing worked out for the last eye is reused.
    DirtyView();
    DirtyProjection();
    m_DirtySkyboxProjectionMatrix = true;
    m_IsStereoRenderingToTexture = false;
}

RenderTexture* Camera::GetBuiltinRenderTexture(int type) const
{
    // Type 2 is answered from the camera itself; other types are looked up among the render loop's
    // temporary buffers.
    const int kCameraTarget = 2;
    if (type == kCameraTarget)
        return m_CurrentTargetTexture;
    return GetRenderLoopTempBuffer(m_RenderLoop, type);
}

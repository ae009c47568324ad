/*
 * Drives a head-mounted display through the OVRPlugin table, with work split between the engine's
 * main and render threads. Start-up, shutdown and distortion window changes travel as negative
 * frame numbers through SendEvent and are carried out in BeginFrameGfxThread, where non-negative
 * numbers are real frames. BeginFrame and EndFrame bracket a frame, and the fence left by EndFrame
 * holds back the next OnPreRenderCameraUpdated. Both threads use the eye texture and surface
 * arrays, so these change only around waits for the render thread. Render-thread failures come
 * back as a flag that ApplyRenderThreadFailures acts on.
 */
#include "Runtime/VR/HMD/VRDeviceOculus.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/MobileSensors.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/VR/HMD/VRInputOculus.h"
#include "Runtime/VR/VRModule.h"

namespace
{
const unsigned kCapsLinearColor = 0x1;
const unsigned kCapsCleared = 0x200;
const unsigned kCapsThreadedRendering = 0x4;
const int kFloatEyeTextureScale = 12;
const int kFloatRenderScaleMode = 13;
const int kStringDeviceModel = 1;
const unsigned kClearColorDepthStencil = 7;
const float kMinRunTimeRenderScale = 0.01F;
const float kMaxRunTimeRenderScale = 4.0F;
const char* const kCapsRefused = "Could not set Oculus caps. VR disabled.";

ProfilerInformation gOculusWaitForGPU("OculusWaitForGPU", kGroupPlayerLoop);

void OnLogMessage(int level, const char* message)
{
    if (message == nullptr)
        return;
    if (level == 0 || level == 1)
        LogString(message);
    else
        WarningString(message);
}

// Scoped bracket around run-time calls on the render thread: the run time
// changes graphics state behind the device's back.
struct PluginRenderScope
{
    // The device is fetched once and kept, so the destructor closes the bracket on the same device
    // that opened it.
    PluginRenderScope() : device(GetRealGfxDevice())
    {
        if (device != nullptr)
            device->BeforePluginRender();
    }
    ~PluginRenderScope()
    {
        if (device != nullptr)
            device->AfterPluginRender();
    }
    // A copy would call AfterPluginRender a second time for one BeforePluginRender.
    PluginRenderScope(const PluginRenderScope&) = delete;
    PluginRenderScope& operator=(const PluginRenderScope&) = delete;
    GfxDevice* device;
};

Transform* TransformOf(const Camera* camera)
{
    const Norvo::GameObject* gameObject = camera != nullptr ? camera->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
}

bool IsUsableTextureSize(const ovrpSizei& size)
{
    return size.w >= 1 && size.w <= VRDeviceOculus::kMaxEyeTextureSize && size.h >= 1 &&
           size.h <= VRDeviceOculus::kMaxEyeTextureSize;
}
}

VRDeviceOculus::VRDeviceOculus() : VRDevice(NORVO_NEW(VRInputOculus, kMemVR)())
{
    // The same object the base was just given, kept under its own type; the cast holds because the
    // constructor passes nothing else.
    m_OculusInput = static_cast<VRInputOculus*>(GetInput());
}

VRDeviceOculus::~VRDeviceOculus()
{
    // Has to run while the plug-in table and the texture arrays still exist, because the render
    // thread reads them as it releases the surfaces.
    CleanupGfxResources();
}

bool VRDeviceOculus::IsInitialized() const
{
    // A live query, not a stored state: the answer turns true only after the render thread has
    // handled the initialize event. m_PluginLoaded comes first because a failed load can leave the
    // table partly filled.
    return m_PluginLoaded && GetOVRStatus(m_Plugin, kOVRStatusInitialized);
}

bool VRDeviceOculus::IsPlayingUnpaused() const
{
    return IsWorldPlaying() && GetVRPlayerPause() == 0;
}

int VRDeviceOculus::GetAdapterId() const
{
    return m_PluginLoaded ? m_Plugin.ovrp_GetAdapterId() : 0;
}

bool VRDeviceOculus::Initialize()
{
    m_PluginLoaded = LoadOVRPlugin(m_Plugin, GetPluginName());
    if (!m_PluginLoaded)
        return false;
    if (m_Plugin.ovrp_PreInitialize() == 0)
    {
        // m_PluginLoaded guards the later run-time calls, so clearing it makes a failed
        // pre-initialization look like a plug-in that was never found.
        m_PluginLoaded = false;
        return false;
    }
    // The input keeps using this device's own table, so it gets the address only once the table is
    // complete.
    m_OculusInput->SetOculusPlugin(&m_Plugin);
    return true;
}

void VRDeviceOculus::InitializeGfxResources()
{
    GetAdapterId();
    PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr || GetQualitySettingsPtr() == nullptr)
        return;
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        screen->RequestOrientation(3);
        screen->SetScreenTimeout(-1);
    }
    SetGyroEnabled(GetGyro(), false);
    settings->d3d11FullscreenMode = 1;
}

void VRDeviceOculus::CleanupGfxResources()
{
    // Textures and window are released through the run time, so both go before the shutdown event.
    // The closing wait keeps the caller, above all the destructor, from going on while events that
    // use this object are queued.
    DestroyEyeTextures();
    if (GetGfxDevice() != nullptr && IsInitialized())
    {
        SendEvent(kEventDestroyDistortionWindow);
        SendEvent(kEventShutdown);
        WaitForRenderThread();
    }
}

// Only queues the event; a caller that depends on its effect must call WaitForRenderThread
// afterwards. The casts keep the sign bits: a value of -1 would travel as 0xFFFFFFFF and be read
// back as -1 on the render thread.
void VRDeviceOculus::SendEvent(OculusEvent event) const
{
    if (GfxDevice* device = GetGfxDevice())
        device->BeginFrameVR(static_cast<uint32_t>(static_cast<int32_t>(event)));
}

void VRDeviceOculus::WaitForRenderThread()
{
    // The fence sits behind everything queued so far, so passing it means all of that has run.
    if (GfxDevice* device = GetGfxDevice())
        device->WaitOnCPUFence(device->InsertCPUFence());
}

void VRDeviceOculus::RestoreRunInBackground()
{
    if (PlayerSettings* settings = GetPlayerSettingsPtr())
        settings->runInBackground = m_SavedRunInBackground;
}

void VRDeviceOculus::OnEnterPlayMode()
{
    if (!IsPlayingUnpaused())
        RequestRecreate();
    VRDevice::OnEnterPlayMode();
    SendEvent(kEventInitialize);
    SendEvent(kEventSetupDistortionWindow);
    // GetDevicePresent below needs an initialized run time. Without this wait the initialize event
    // could still be queued, and the device would switch itself off.
    WaitForRenderThread();
    PlayerSettings* settings = GetPlayerSettingsPtr();
    // Saved before it is forced to true below, so that RestoreRunInBackground can bring back the
    // player's own setting.
    if (settings != nullptr)
        m_SavedRunInBackground = settings->runInBackground;
    if (GetDevicePresent())
    {
        CreateEyeTextures();
        ReadFieldOfView();
        if (settings != nullptr && m_Enabled)
            settings->runInBackground = true;
    }
    else
        m_Enabled = false;
    m_RunInBackgroundForced = true;
}

void VRDeviceOculus::OnExitPlayMode()
{
    VRDevice::OnExitPlayMode();
    // Comes before the shutdown event because releasing the eye textures calls into the run time.
    DestroyEyeTextures();
    SendEvent(kEventDestroyDistortionWindow);
    SendEvent(kEventShutdown);
    if (m_RunInBackgroundForced)
        RestoreRunInBackground();
    m_RunInBackgroundForced = false;
}

void VRDeviceOculus::OnPause(bool paused)
{
    if (!paused)
    {
        GfxDevice* device = GetGfxDevice();
        if (device != nullptr && !device->HandleInvalidState())
            LogString("Could not recreate Oculus VR window because GfxDevice is in an invalid state (device lost)");
    }
    // Pausing takes down only the distortion window here, not the run time or the eye textures, so
    // resuming needs just the set-up event.
    SendEvent(paused ? kEventDestroyDistortionWindow : kEventSetupDistortionWindow);
}

void VRDeviceOculus::OnEnabledUpdated()
{
    if (m_Enabled)
    {
        if (!IsInitialized())
            RequestRecreate();
        else if (!GetDevicePresent())
            m_Enabled = false;
    }
    // m_Enabled is tested afresh because the block above may have cleared it; a refused enable
    // then restores the background setting.
    PlayerSettings* settings = GetPlayerSettingsPtr();
    if (m_Enabled && settings != nullptr)
        settings->runInBackground = true;
    else if (!m_Enabled)
        RestoreRunInBackground();
    VRDevice::OnEnabledUpdated();
}

void VRDeviceOculus::OnRenderScaleUpdated()
{
    // A scale of 5 is sent as 4 and a scale of 0 as 0.01.
    const float sent = std::clamp(GetRenderScale(), kMinRunTimeRenderScale, kMaxRunTimeRenderScale);
    // Stored even while inactive: the render thread sends this value when it initializes the run
    // time, so a scale chosen earlier is not lost.
    m_RunTimeRenderScale.store(sent);
    if (!GetActive())
        return;
    m_Plugin.ovrp_SetFloat(kFloatRenderScaleMode, 1.0F);
    m_Plugin.ovrp_SetFloat(kFloatEyeTextureScale, sent);
    // Destroying first is required, since CreateEyeTextures returns at once while the first
    // texture is still created. The new sizes are then read from the run time.
    DestroyEyeTextures();
    CreateEyeTextures();
}

// The negated test also refuses NaN, for which each comparison is false. On refusal the outputs
// stay unset, so callers must check the result before reading them.
bool VRDeviceOculus::FieldOfViewFromFrustum(float fovX, float fovY, float& fieldOfView, float& aspect)
{
    // Only a field of view strictly between 0 and 180 degrees makes a frustum.
    if (!(fovX > 0.0F && fovX < kPI && fovY > 0.0F && fovY < kPI))
        return false;
    fieldOfView = Rad2Deg(fovY);
    // The aspect is a ratio of tangents, not of angles. For 90 degrees across and 60 down it is 1
    // / 0.577, about 1.73, where dividing the angles would give 1.5.
    aspect = std::tan(fovX * 0.5F) / std::tan(fovY * 0.5F);
    return true;
}

bool VRDeviceOculus::ReadFieldOfView()
{
    // Only eye 0 is asked, and its values serve both eyes. They are read into locals, so a refused
    // frustum leaves the last good field of view in place.
    const ovrpFrustum frustum = m_Plugin.ovrp_GetEyeFrustum(0);
    float fieldOfView, aspect;
    if (!FieldOfViewFromFrustum(frustum.fovX, frustum.fovY, fieldOfView, aspect))
    {
        RefuseRunTimeValues();
        return false;
    }
    m_FieldOfView = fieldOfView;
    m_Aspect = aspect;
    return true;
}

void VRDeviceOculus::RefuseRunTimeValues()
{
    LogInitializationFailed(GetDeviceType());
    DestroyEyeTextures();
    SetEnabled(false);
}

void VRDeviceOculus::CreateEyeTextures()
{
    // Makes repeated calls cheap: one live texture in the first slot stands for the whole set.
    if (!m_EyeTextures.empty() && m_EyeTextures[0] != nullptr && m_EyeTextures[0]->IsCreated())
        return;
    // Every count and size is checked before anything is allocated from it.
    const int bufferCount = m_Plugin.ovrp_GetBufferCount();
    const ovrpSizei sizes[2] = {m_Plugin.ovrp_GetEyeTextureSize(0), m_Plugin.ovrp_GetEyeTextureSize(1)};
    if (bufferCount < 1 || bufferCount > kMaxBufferCount || !IsUsableTextureSize(sizes[0]) ||
        !IsUsableTextureSize(sizes[1]))
    {
        RefuseRunTimeValues();
        return;
    }
    // Remembered because the loop below makes each new texture active in order to clear it.
    RenderTexture* previous = RenderTexture::GetActive(0);
    DestroyEyeTextures();
    m_BufferCount = bufferCount;
    // Slots run eye by eye: with 3 buffers, slots 0 to 2 belong to eye 0 and slots 3 to 5 to eye
    // 1.
    m_EyeTextures.assign(size_t(2 * bufferCount), nullptr);
    const bool linear = GetActiveColorSpace() == kColorSpaceLinear;
    unsigned caps = m_Plugin.ovrp_GetCaps();
    caps = linear ? (caps | kCapsLinearColor) : (caps & ~kCapsLinearColor);
    caps &= ~kCapsCleared;
    if (m_Plugin.ovrp_SetCaps(caps) == 0)
    {
        WarningString(kCapsRefused);
        // The slots are all still null at this point, so there are no textures to destroy.
        m_EyeTextures.clear();
        SetEnabled(false);
        return;
    }
    const QualitySettings* quality = GetQualitySettingsPtr();
    // An anti-aliasing setting of 0 becomes 1, the smallest sample count passed on.
    const int antiAliasing = std::max(quality != nullptr ? quality->GetCurrent().antiAliasing : 1, 1);
    for (size_t i = 0; i < m_EyeTextures.size(); ++i)
    {
        const ovrpSizei& size = sizes[i / size_t(bufferCount)];
        RenderTexture* texture = CreateObjectFromCode<RenderTexture>(kAwakeCreatedByCode, kMemBaseObject);
        texture->SetHideFlags(61);
        texture->SetWidth(size.w);
        texture->SetHeight(size.h);
        texture->SetColorFormat(RenderTextureFormat(7));
        texture->SetDepthFormat(kDepthFormat24);
        texture->SetSRGBReadWrite(linear);
        texture->SetAntiAliasing(antiAliasing);
        texture->SetVR(true);
        // Must be stored before Create(): CreateEyeTexture finds the slot by searching this array
        // for the new surface's texture ID, and an unlisted texture would never reach the run
        // time.
        m_EyeTextures[i] = texture;
        texture->Create();
        // Lets the render thread finish with this slot before the texture is drawn to and the next
        // slot is written.
        WaitForRenderThread();
        RenderTexture::SetActive(texture);
        GraphicsHelper::Clear(kClearColorDepthStencil, ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F), 1.0F, 0,
                              &*g_SharedPassContext);
        gpu_time_sample();
    }
    RenderTexture::SetActive(previous);
    // Set last, since EndFrameGfxThread submits frames as soon as it sees this flag.
    m_EyeTexturesReady.store(true);
}

void VRDeviceOculus::DestroyEyeTextures()
{
    // The render thread stops presenting before the textures go.
    m_EyeTexturesReady.store(false);
    for (RenderTexture* texture : m_EyeTextures)
        if (texture != nullptr)
            DestroySingleObject(texture);
    // A render thread releases each surface to the run time as it destroys
    // it, looking the surface up here.
    WaitForRenderThread();
    m_EyeTextures.clear();
    m_EyeSurfaces.clear();
}

// Returns false for a surface that belongs to none of the eye textures, as well as when the run
// time refuses the texture. The buffer count is checked first because it is a divisor below.
bool VRDeviceOculus::CreateEyeTexture(unsigned glTexture, RenderSurfaceBase* surface, void*, void* extra)
{
    if (surface == nullptr || m_BufferCount <= 0 || !m_PluginLoaded)
        return false;
    // Surfaces recorded for earlier slots survive the resize; only added slots start as null.
    m_EyeSurfaces.resize(m_EyeTextures.size(), nullptr);
    for (size_t i = 0; i < m_EyeTextures.size(); ++i)
    {
        const RenderTexture* texture = m_EyeTextures[i];
        if (texture == nullptr || texture->GetTextureID() != surface->textureID)
            continue;
        // Recorded so that ReleaseEyeTexture can recognise the surface by address, without needing
        // the RenderTexture object that is being destroyed.
        m_EyeSurfaces[i] = surface;
        const int sRGB = (surface->flags & 0x4) != 0 ? 1 : 0;
        void* native = reinterpret_cast<void*>(static_cast<uintptr_t>(glTexture));
        // Undoes the slot layout: with 3 buffers, slot 4 is eye 1, buffer 1.
        return m_Plugin.ovrp_RecreateEyeTexture(int(i) / m_BufferCount, int(i) % m_BufferCount, native,
                                                surface->width, surface->height, surface->samples, sRGB, extra) != 0;
    }
    return false;
}

void VRDeviceOculus::ReleaseEyeTexture(void*, RenderSurfaceBase* surface)
{
    if (surface == nullptr || m_BufferCount <= 0 || !m_PluginLoaded)
        return;
    for (size_t i = 0; i < m_EyeSurfaces.size(); ++i)
    {
        if (m_EyeSurfaces[i] != surface)
            continue;
        m_Plugin.ovrp_ReleaseEyeTexture(int(i) / m_BufferCount, int(i) % m_BufferCount);
        // The surface is going: never match its address again.
        m_EyeSurfaces[i] = nullptr;
    }
}

// True means only that the textures were rebuilt or the attempt was refused inside
// CreateEyeTextures; false means that the device was inactive and nothing was touched.
bool VRDeviceOculus::RecreateEyeTextures()
{
    if (!GetActive())
        return false;
    DestroyEyeTextures();
    CreateEyeTextures();
    return true;
}

RenderTexture* VRDeviceOculus::CurrentEyeTexture(int eye) const
{
    if (!IsVREye(eye) || m_BufferCount <= 0)
        return nullptr;
    // The frame number cycles through one eye's buffers: eye 1 in frame 7 with 3 buffers gives 3 +
    // 1, slot 4.
    const size_t index = size_t(eye) * size_t(m_BufferCount) + m_FrameIndex % unsigned(m_BufferCount);
    // DestroyEyeTextures empties the array but leaves m_BufferCount as it was, so this range check
    // is what yields null afterwards.
    return index < m_EyeTextures.size() ? m_EyeTextures[index] : nullptr;
}

// The frame index wraps from 0x7FFFFFFF to 1, because 0x80000000 would arrive on the render thread
// as a negative number and be taken for an event.
void VRDeviceOculus::BeginFrame()
{
    if (!GetActive() || !IsPlayingUnpaused() || m_EyeTextures.empty())
        return;
    // Negative frame values are control events: stay below them.
    m_FrameIndex = m_FrameIndex >= 0x7FFFFFFFu ? 1u : m_FrameIndex + 1u;
    if (GfxDevice* device = GetGfxDevice())
        device->BeginFrameVR(m_FrameIndex);
    VRDevice::BeginFrame();
    // Permits one EndFrame, and tells Update that m_FrameIndex already names the current frame.
    m_FrameBegun = true;
}

void VRDeviceOculus::Update()
{
    if (GetVRPlayerPause() != 0)
    {
        m_Enabled = false;
        RequestRecreate();
        return;
    }
    if (!IsInitialized())
        return;
    if (GetActive())
    {
        // Set further down while the headset is absent. Clearing it before the request makes one
        // return of the headset cause one recreate.
        if (m_RecreateWhenPresent)
        {
            m_RecreateWhenPresent = false;
            RequestRecreate();
        }
        if (IsPlayingUnpaused())
        {
            ReadFieldOfView();
            // Poses are asked for the frame about to be drawn: with index 41 that is 42 before
            // BeginFrame, and still 42 after it, when the index has moved on.
            UpdateInputAndCameraTransforms(m_FrameIndex + (m_FrameBegun ? 0u : 1u));
        }
    }
    else if (!GetDevicePresent())
        m_RecreateWhenPresent = true;
}

void VRDeviceOculus::OnPreRenderCameraUpdated()
{
    if (!GetActive())
        return;
    // Zero means that no fence is pending. Resetting it after the wait lets only the first stereo
    // camera of a frame block; later ones go straight to Update.
    if (m_FrameFence != 0)
    {
        PROFILER_AUTO(gOculusWaitForGPU);
        if (GfxDevice* device = GetGfxDevice())
            device->WaitOnCPUFence(m_FrameFence);
        m_FrameFence = 0;
    }
    // Each stereo camera renders with the freshest poses.
    Update();
}

void VRDeviceOculus::SetStereoRenderTarget(int eye)
{
    Camera* camera = GetActiveCamera();
    RenderTexture* texture = CurrentEyeTexture(eye);
    if (camera != nullptr && texture != nullptr)
        camera->SetTargetTexture(texture);
}

void VRDeviceOculus::EndEye(int eye)
{
    if (GetVRPlayerPause() != 0 && !(GetActive() && IsWorldPlaying()))
        return;
    if (GfxDevice* device = GetGfxDevice())
        device->EndEyeVR(uint32_t(eye));
}

void VRDeviceOculus::OnPostRender()
{
    const Camera* camera = GetActiveCamera();
    RenderTexture* left = CurrentEyeTexture(0);
    RenderTexture* right = CurrentEyeTexture(1);
    // In mirror mode the left eye's image is copied into the right eye's texture, which needs both
    // textures to exist.
    if (camera == nullptr || !camera->GetStereoMirrorMode() || left == nullptr || right == nullptr)
        return;
    if (Norvo::Material* material = ImageFilters::GetBlitCopyMaterial())
        ImageFilters::Blit(left, right, material, -1, true, -1, Vector2f(1.0F, 1.0F), Vector2f(0.0F, 0.0F));
}

// Picks the centred part of the texture that fills the window without stretching, cutting off
// whatever does not fit.
void VRDeviceOculus::GetMirrorScaleOffset(float windowWidth, float windowHeight, float textureWidth,
                                          float textureHeight, Vector2f& scale, Vector2f& offset)
{
    scale = Vector2f(1.0F, 1.0F);
    offset = Vector2f(0.0F, 0.0F);
    // A zero, negative or NaN size keeps the full texture and avoids dividing by zero.
    if (!(windowWidth > 0.0F && windowHeight > 0.0F && textureWidth > 0.0F && textureHeight > 0.0F))
        return;
    const float ratio = (windowWidth / windowHeight) / (textureWidth / textureHeight);
    // A 500 x 1000 window and a square texture give ratio 0.5: half the width is shown, starting
    // at 0.25. A 2000 x 1000 window gives ratio 2: half the height, starting at 0.25.
    if (ratio < 1.0F)
    {
        scale = Vector2f(ratio, 1.0F);
        offset = Vector2f((1.0F - ratio) * 0.5F, 0.0F);
    }
    else
    {
        scale = Vector2f(1.0F, 1.0F / ratio);
        offset = Vector2f(0.0F, (1.0F - 1.0F / ratio) * 0.5F);
    }
}

void VRDeviceOculus::EndFrame()
{
    if (!m_FrameBegun || !GetActive() || !IsPlayingUnpaused())
        return;
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    RenderTexture* mirrored = CurrentEyeTexture(0);
    const ScreenManager* screen = GetScreenManagerPtr();
    // A null material doubles as the answer that nothing is to be mirrored, whether for lack of a
    // texture or screen or because the device view is off.
    Norvo::Material* material = mirrored != nullptr && screen != nullptr && GetShowDeviceView()
                                    ? ImageFilters::GetBlitCopyMaterial() : nullptr;
    if (material != nullptr)
    {
        Vector2f scale, offset;
        GetMirrorScaleOffset(float(screen->GetWidth()), float(screen->GetHeight()), float(mirrored->GetWidth()),
                             float(mirrored->GetHeight()), scale, offset);
        ImageFilters::Blit(mirrored, nullptr, material, -1, true, -1, scale, offset);
    }
    device->EndFrameVR(m_FrameIndex);
    // A second EndFrame without a new BeginFrame now returns early instead of submitting the same
    // index again.
    m_FrameBegun = false;
    // The next frame's first stereo camera waits until this one is submitted.
    m_FrameFence = device->InsertCPUFence();
}

void VRDeviceOculus::BeginFrameGfxThread(unsigned frame)
{
    if (!m_PluginLoaded)
        return;
    // The sign tells the two uses of the argument apart: zero and above is a frame to begin, below
    // zero is an OculusEvent.
    const int32_t value = static_cast<int32_t>(frame);
    if (value >= 0)
    {
        // Until a first real frame has begun here, EndFrameGfxThread submits nothing.
        m_RenderFrameBegun = true;
        PluginRenderScope scope;
        m_Plugin.ovrp_BeginFrame(frame);
        return;
    }
    switch (value)
    {
        case kEventInitialize:
        {
            // A repeated initialize event is ignored, so the sender need not know the current
            // state.
            if (IsInitialized())
                return;
            GfxDevice* real = GetRealGfxDevice();
            const int api = GetOVRRenderAPIType(real != nullptr ? int(real->GetRenderer()) : -1);
            bool initialized;
            {
                // The inner braces close the bracket straight after ovrp_Initialize, before the
                // settings below are sent.
                PluginRenderScope scope;
                initialized = m_Plugin.ovrp_Initialize(api, &OnLogMessage) != 0;
            }
            if (!initialized)
            {
                WarningString("Bad config or LibOVR not found. VR disabled.");
                // The render thread only raises a flag; switching the device off is left to
                // ApplyRenderThreadFailures.
                m_RenderThreadFailed.store(true);
                return;
            }
            // Needed here because OnRenderScaleUpdated sends nothing to an inactive device.
            m_Plugin.ovrp_SetFloat(kFloatEyeTextureScale, m_RunTimeRenderScale.load());
            unsigned caps = m_Plugin.ovrp_GetCaps();
            // Code 1 drops all the caps the run time reported, 3 and 5 add threaded rendering, and
            // other codes send the reported caps back unchanged.
            if (api == 1)
                caps = 0;
            else if (api == 3 || api == 5)
                caps |= kCapsThreadedRendering;
            if (m_Plugin.ovrp_SetCaps(caps) != 0)
                m_Plugin.ovrp_Update(0xFFFFFFFFu);
            else
            {
                WarningString(kCapsRefused);
                m_RenderThreadFailed.store(true);
            }
            return;
        }
        case kEventShutdown:
        {
            PluginRenderScope scope;
            if (IsInitialized())
                m_Plugin.ovrp_Shutdown();
            return;
        }
        case kEventSetupDistortionWindow:
        {
            PluginRenderScope scope;
            // Only a successful set-up sets the flag, so a failed one can be tried again by the
            // next event, while a duplicate event does nothing.
            if (!m_DistortionWindow && IsInitialized())
                m_DistortionWindow = m_Plugin.ovrp_SetupDistortionWindow() != 0;
            return;
        }
        case kEventDestroyDistortionWindow:
        {
            if (!m_DistortionWindow)
                return;
            PluginRenderScope scope;
            if (IsInitialized())
                m_Plugin.ovrp_DestroyDistortionWindow();
            // Cleared even when the run time is no longer initialized, since otherwise a later
            // set-up event would be ignored.
            m_DistortionWindow = false;
            return;
        }
        default:
            return;
    }
}

void VRDeviceOculus::EndEyeGfxThread(int eye)
{
    if (!m_PluginLoaded)
        return;
    PluginRenderScope scope;
    m_Plugin.ovrp_EndEye(eye);
}

void VRDeviceOculus::EndFrameGfxThread(unsigned frame)
{
    // m_EyeTexturesReady drops before the eye textures are destroyed, which stops submission while
    // they are being replaced.
    if (!m_PluginLoaded || !m_EyeTexturesReady.load() || !m_RenderFrameBegun)
        return;
    PluginRenderScope scope;
    m_Plugin.ovrp_EndFrame(frame);
}

void VRDeviceOculus::ApplyRenderThreadFailures()
{
    // The exchange reads and clears in one step, so each raised failure is handled once and one
    // arriving just afterwards stays set for the next call.
    if (m_RenderThreadFailed.exchange(false))
        SetEnabled(false);
}

Matrix4x4f VRDeviceOculus::GetViewMatrix(int eye) const
{
    if (!IsVREye(eye))
        return Matrix4x4f::identity;
    return m_OculusInput->GetWorldToCameraMatrix(eye, TransformOf(GetActiveCamera()));
}

// The eye is ignored: both eyes share one projection, built from the camera's vertical field of
// view and the aspect read from the run time.
Matrix4x4f VRDeviceOculus::GetProjectionMatrix(int) const
{
    const Camera* camera = GetActiveCamera();
    Matrix4x4f projection = Matrix4x4f::identity;
    if (camera != nullptr)
        projection.SetPerspective(camera->GetFov(), m_Aspect, camera->GetNear(), camera->GetFar());
    return projection;
}

bool VRDeviceOculus::GetCullingParameters(Matrix4x4f& view, Matrix4x4f& projection)
{
    const Camera* camera = GetActiveCamera();
    if (camera == nullptr)
        return false;
    // The centre eye's view has to be filled in first, because SetCombinedEyeCulling takes it
    // together with the eye separation. Without a camera both outputs stay untouched.
    view = m_OculusInput->GetWorldToCameraMatrix(kVRNodeCenterEye, TransformOf(camera));
    SetCombinedEyeCulling(view, projection, m_FieldOfView, m_Aspect, GetStereoSeparation(), camera->GetNear(), camera->GetFar());
    return true;
}

float VRDeviceOculus::GetStereoSeparation() const
{
    return m_OculusInput->GetEyeSeparation();
}

bool VRDeviceOculus::GetDevicePresent() const
{
    // A disabled device counts as absent even with a headset connected, and the headset status is
    // asked only of an initialized run time.
    return m_Enabled && IsInitialized() && GetOVRStatus(m_Plugin, kOVRStatusHeadsetPresent);
}

bool VRDeviceOculus::GetApplicationHasVRFocus() const
{
    // An inactive device has no VR focus to lose, so it reports true.
    if (!GetActive())
        return true;
    return GetOVRStatus(m_Plugin, kOVRStatusHasVRFocus);
}

void* VRDeviceOculus::GetNativePtr() const
{
    return GetActive() ? m_Plugin.ovrp_GetNativePointer() : nullptr;
}

Vector3f VRDeviceOculus::GetLocalPosition(int node) const
{
    return m_OculusInput->GetLocalPosition(node);
}

Quaternionf VRDeviceOculus::GetLocalRotation(int node) const
{
    return m_OculusInput->GetLocalRotation(node);
}

void VRDeviceOculus::Recenter()
{
    if (IsInitialized())
        m_Plugin.ovrp_RecenterPose();
}

const char* VRDeviceOculus::GetDeviceModel() const
{
    if (!GetDevicePresent())
        return "";
    // The run time's own pointer is passed on uncopied, and a null becomes an empty string, so
    // callers never get null.
    const char* model = m_Plugin.ovrp_GetString(kStringDeviceModel);
    return model != nullptr ? model : "";
}

VRDevice* CreateOculusVRDevice()
{
    // Construction does not load the plug-in; that waits for Initialize.
    return NORVO_NEW_AS_ROOT(VRDeviceOculus, kMemVR, "VR", "OculusVRDevice");
}

// Clearing a camera's target by its clear mode, and its skybox.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <chrono>

namespace
{
    ProfilerInformation gClearMarker("Clear", kGroupRender);

    const uint32_t kClearColor = 1;
    const uint32_t kClearDepthStencil = 2 | 4;
    // The union of the two masks above, 1 | 2 | 4 = 7; a change to either has to be carried over
    // here.
    const uint32_t kClearAll = 7;
}

uint32_t Camera::GetClearMask(uint32_t clearMode, bool skyboxMaterial, bool forceFullClear)
{
    switch (clearMode)
    {
    case kSkybox:
        // A skybox material lets the colour stay uncleared, 6 instead of 7, because Clear draws
        // the skybox over it afterwards. Without a material nothing would cover the old colour, so
        // the mask is 7.
        return skyboxMaterial && !forceFullClear ? kClearDepthStencil : kClearAll;
    case kDepthOnly:
        return kClearDepthStencil;
    case kDontClear:
        return 0;
    default:
        return kClearAll;
    }
}

uint32_t Camera::GetClearNoSkyboxMask(uint32_t clearMode, bool colorOnly)
{
    // Skybox mode takes the default branch here, so the background colour fills the sky: 7, or 1
    // with colorOnly. Depth-only mode with colorOnly has nothing left to clear and gives 0.
    switch (clearMode)
    {
    case kDepthOnly:
        return colorOnly ? 0 : kClearDepthStencil;
    case kDontClear:
        return 0;
    default:
        return colorOnly ? kClearColor : kClearAll;
    }
}

Norvo::Material* Camera::GetSkyboxMaterial() const
{
    return GetCameraSkyboxMaterial(*this);
}

void Camera::Clear()
{
    Norvo::Material* skybox = GetSkyboxMaterial();
    const uint32_t mask = GetClearMask(m_ClearFlags, skybox != nullptr, GetGraphicsCaps().requiresFullClearBeforeSkybox);
    // The stored colour as it is: in linear space the skybox path is the one
    // that converts.
    if (mask != 0)
        ClearFramebuffer(mask, GetRenderRectangle(), m_BackGroundColor);
    // This condition has to agree with the one behind the mask: when GetClearMask leaves colour
    // out, this draw is what overwrites the previous image.
    if (m_ClearFlags == kSkybox && skybox != nullptr)
        RenderSkybox();
}

void Camera::RenderSkybox()
{
    Norvo::Material* skybox = GetSkyboxMaterial();
    // Without a material neither skybox event runs.
    if (skybox == nullptr)
        return;
    ExecuteCameraEvent(kRenderCameraEventBeforeSkybox, *g_SharedPassContext);
    Skybox::RenderSkybox(skybox, *this);
    ExecuteCameraEvent(kRenderCameraEventAfterSkybox, *g_SharedPassContext);
}

void Camera::ClearNoSkybox(bool colorOnly)
{
    const uint32_t mask = GetClearNoSkyboxMask(m_ClearFlags, colorOnly);
    if (mask == 0)
        return;
    // A copy is converted, so the stored background stays as it was set; 0.5 becomes about 0.214.
    ColorRGBAf color = m_BackGroundColor;
    if (GetActiveColorSpace() == kColorSpaceLinear)
        color = GammaToLinearSpace(color);
    ClearFramebuffer(mask, GetRenderRectangle(), color);
}

void Camera::ClearWithSkybox(bool clearDepth, const Camera* camera)
{
    if (camera == nullptr)
        return;
    Norvo::Material* skybox = camera->GetSkyboxMaterial();
    GfxDevice* device = GetGfxDevice();
    if (skybox == nullptr || device == nullptr)
        return;
    // The matrices come from the camera argument and are not put back here afterwards.
    Matrix4x4f projection;
    camera->GetSkyboxProjectionMatrix(camera->GetNear(), projection);
    device->SetProjectionMatrix(projection);
    device->SetViewMatrix(camera->GetWorldToCameraMatrix());
    SetClippingPlaneShaderProps(*device);
    // The mask 6 has no colour bit, so the zero colour is not written.
    if (clearDepth)
        GraphicsHelper::Clear(kClearDepthStencil, ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F), 1.0F, 0, &*g_SharedPassContext);
    Skybox::RenderSkybox(skybox, *camera);
}

void Camera::ClearFramebuffer(uint32_t clearFlags, const Rectf& rect, const ColorRGBAf& color)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    PROFILER_AUTO(gClearMarker);
    device->BeginProfileEvent("Clear");
    // The scissor confines the clear to the camera's rectangle, so the rest of a shared target
    // keeps its contents. The offset has to be applied before the rectangle goes to the device.
    RectInt scissor = RectfToRectInt(rect);
    ApplyViewportOffsetIfNeeded(*device, scissor);
    device->SetScissorRect(scissor);
    // Measures how long the call takes on the CPU, in nanoseconds, not the GPU's work.
    const auto start = std::chrono::steady_clock::now();
    GraphicsHelper::Clear(clearFlags, color, 1.0F, 0, &*g_SharedPassContext);
    device->GetFrameStats().AddClearTicks(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
    // Left on, the scissor would also cut later draws to this rectangle.
    device->DisableScissor();
    device->EndProfileEvent();
}

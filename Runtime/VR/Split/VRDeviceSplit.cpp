/*
 * Borrows two window-sized textures from the render buffer pool, lets the cameras draw each eye
 * into its own, and draws both onto the window as half-width quads. BeginFrame clears the slots,
 * the first camera to pre-render fills them, later cameras of the frame share them, and EndFrame
 * composes and gives them back. Without the copy material the device disables itself for good, yet
 * still returns what it borrowed.
 */
#include "Runtime/VR/Split/VRDeviceSplit.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Lies within the -1 to 100 depth range that EndFrame's projection is given.
const float kQuadDepth = 0.1F;

Prismal::FastPropertyName MainTexName()
{
    // Made on the first call and then kept, so the name is initialised at first use and not during
    // static construction.
    static const Prismal::FastPropertyName name = [] {
        Prismal::FastPropertyName made;
        made.Init("_MainTex");
        return made;
    }();
    return name;
}
}

void VRDeviceSplit::GetEyeQuad(int eye, bool flipped, QuadCorner corners[4])
{
    // Eye 1 spans x 0.5 to 1; other values get the left half, 0 to 0.5.
    const float left = eye == 1 ? 0.5F : 0.0F;
    const float right = left + 0.5F;
    const float bottomV = flipped ? 1.0F : 0.0F;
    const float topV = flipped ? 0.0F : 1.0F;
    // The corners run round the edge: bottom left, top left, top right, bottom right. For eye 0
    // with a flipped texture the first is u 0, v 1 at x 0, y 0.
    corners[0] = {0.0F, bottomV, left, 0.0F, kQuadDepth};
    corners[1] = {0.0F, topV, left, 1.0F, kQuadDepth};
    corners[2] = {1.0F, topV, right, 1.0F, kQuadDepth};
    corners[3] = {1.0F, bottomV, right, 0.0F, kQuadDepth};
}

void VRDeviceSplit::BeginFrame()
{
    // Borrowed for one frame only: whatever is left belongs to the pool again.
    m_EyeTextures[0] = m_EyeTextures[1] = nullptr;
    // Asked once: the lookup logs its error each time it fails.
    if (!m_CannotCompose && ImageFilters::GetBlitCopyMaterial() == nullptr)
    {
        // Nothing here resets this flag, so the message prints once per device and GetEnabled()
        // stays false from then on.
        m_CannotCompose = true;
        printf_console("The split VR device composes the eyes with the shader \"Hidden/BlitCopy\", which the game "
                       "does not include: the cameras draw one picture\n");
    }
}

void VRDeviceSplit::OnPreRenderCameraUpdated()
{
    // The base class computes the eye matrices from the active camera, so it has to run as well.
    VRDeviceStereo::OnPreRenderCameraUpdated();
    AcquireEyeTextures();
}

void VRDeviceSplit::AcquireEyeTextures()
{
    const Camera* camera = GetActiveCamera();
    const ScreenManager* screen = GetScreenManagerPtr();
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (camera == nullptr || screen == nullptr || pool == nullptr)
        return;
    GfxDevice* device = GetGfxDevice();
    // The camera that fills the empty slots settles the format for the whole frame; an HDR camera
    // that comes later draws into the textures already borrowed.
    const RenderTextureFormat format =
        camera->IsUsingHDR() && device != nullptr ? device->GetDefaultHDRRTFormat() : RenderTextureFormat(0);
    const RenderTextureReadWrite readWrite =
        GetActiveColorSpace() == kColorSpaceLinear ? kRTReadWriteLinear : kRTReadWriteDefault;
    for (RenderTexture*& texture : m_EyeTextures)
        if (texture == nullptr)
            texture = pool->GetTempBuffer(screen->GetWidth(), screen->GetHeight(), kDepthFormat24, format, 0,
                                          readWrite, 1);
}

void VRDeviceSplit::SetStereoRenderTarget(int eye)
{
    RenderTexture* texture = GetEyeTexture(eye);
    Camera* camera = GetActiveCamera();
    if (texture == nullptr || camera == nullptr)
        return;
    if (!texture->IsCreated())
        texture->Create();
    // The camera keeps this target after the call. Whoever renders the eye must take it off again
    // before EndFrame returns the texture to the pool.
    camera->SetTargetTexture(texture);
}

void VRDeviceSplit::OnPostRender()
{
    const Camera* camera = GetActiveCamera();
    // Overwrites what the right eye has drawn, so it must come after both eyes are rendered.
    if (camera != nullptr && camera->GetStereoMirrorMode() && m_EyeTextures[0] != nullptr && m_EyeTextures[1] != nullptr)
        ImageFilters::Blit(m_EyeTextures[0], m_EyeTextures[1]);
}

void VRDeviceSplit::EndFrame()
{
    Norvo::Material* material = m_CannotCompose ? nullptr : ImageFilters::GetBlitCopyMaterial();
    GfxDevice* device = GetGfxDevice();
    if (material == nullptr || device == nullptr)
    {
        // Nothing composes; the borrowed textures go back all the same.
        ReleaseEyeTextures();
        return;
    }
    // The eye textures are about to be read, so drawing goes back to the window first.
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    const bool sRGBWrite = device->GetSRGBWrite();
    // The copy is written without sRGB conversion; the former setting comes back after both eyes.
    device->SetSRGBWrite(false);
    const bool hasMainTex = material->HasProperty(MainTexName());
    for (int eye = 0; eye < 2; ++eye)
    {
        RenderTexture* texture = m_EyeTextures[eye];
        const bool bindTexture = texture != nullptr && hasMainTex;
        if (bindTexture)
        {
            // Has to precede SetPassSlow, which applies the material for the draw.
            material->SetTexture(MainTexName(), texture);
            material->SetTextureScaleAndOffset(MainTexName(), Vector2f(1.0F, 1.0F), Vector2f(0.0F, 0.0F));
        }
        {
            DeviceMVPMatricesState savedMatrices(*device);
            LoadFullScreenOrthoMatrix(-1.0F, 100.0F, false, *device);
            QuadCorner corners[4];
            // A negative texel height marks a texture stored upside down.
            GetEyeQuad(eye, texture != nullptr && texture->GetTexelSizeY() < 0.0F, corners);
            const int passCount = material->GetPassCount();
            for (int pass = 0; pass < passCount; ++pass)
            {
                // The channels returned for this pass tell ImmediateBegin what the shader reads,
                // so they are fetched anew for each pass.
                const ChannelAssigns* channels = material->SetPassSlow(pass, *g_SharedPassContext, 0, true);
                device->ImmediateBegin(kPrimitiveQuads, channels);
                for (const QuadCorner& corner : corners)
                {
                    device->ImmediateColor(1.0F, 1.0F, 1.0F, 1.0F);
                    device->ImmediateTexCoordAll(corner.u, corner.v, 0.0F);
                    device->ImmediateVertex(corner.x, corner.y, corner.z);
                }
                device->ImmediateEnd();
            }
        }
        // Keeps the shared material from holding a pooled texture after its release, and an eye
        // without a texture from showing the other eye's picture.
        if (bindTexture)
            material->SetTexture(MainTexName(), nullptr);
    }
    device->SetSRGBWrite(sRGBWrite);
    ReleaseEyeTextures();
}

void VRDeviceSplit::ReleaseEyeTextures()
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    for (RenderTexture*& texture : m_EyeTextures)
    {
        // With the pool gone the pointers are just dropped, so the slots end up null either way.
        if (texture != nullptr && pool != nullptr)
            pool->ReleaseTempBuffer(texture);
        texture = nullptr;
    }
}

VRDevice* CreateSplitVRDevice()
{
    return NORVO_NEW_AS_ROOT(VRDeviceSplit, kMemVR, "VR", "Split (Soft stereo) VR Device");
}

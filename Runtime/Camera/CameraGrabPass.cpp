// What a grab pass takes of the cameras: the render manager's current
// camera, a temporary texture of the render buffer manager, and the device's
// copy of what the camera drew so far into it.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/ShaderImpl/GrabPassState.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    // Gives null both without a render manager and without a current camera, so the callers need a
    // single check.
    Camera* CurrentCamera()
    {
        RenderManager* manager = GetRenderManagerPtr();
        return manager != nullptr ? manager->GetCurrentCameraPtr() : nullptr;
    }

    // The active target's size, else the camera's pixel rectangle.
    bool GetGrabTarget(int& width, int& height, bool& hdr)
    {
        // On failure the three outputs stay as the caller left them, so they may be read only
        // after a true result.
        Camera* camera = CurrentCamera();
        if (camera == nullptr)
            return false;
        if (RenderTexture* active = RenderTexture::GetActive(0))
        {
            width = active->GetWidth();
            height = active->GetHeight();
        }
        else
        {
            const Rectf rect = camera->GetCameraRect();
            // Adding a half before the cut to int rounds to the nearest pixel: 99.6 becomes 100.
            // This works because GetCameraRect never gives a negative size.
            width = int(rect.width + 0.5F);
            height = int(rect.height + 0.5F);
        }
        hdr = camera->IsUsingHDR();
        return true;
    }

    // The formats arrive as plain ints and are cast here to the engine's enums. Null means that
    // there is no pool or that the pool gave no texture. The texture belongs to the pool and goes
    // back through ReleaseTempTexture.
    RenderTexture* GetTempTexture(int width, int height, int depthFormat, int colorFormat)
    {
        RenderBufferManager* pool = GetRenderBufferManagerPtr();
        if (pool == nullptr)
            return nullptr;
        RenderTexture* texture = pool->GetTempBuffer(width, height, DepthBufferFormat(depthFormat),
                                                     RenderTextureFormat(colorFormat), 0, kRTReadWriteDefault, 1);
        if (texture != nullptr)
            texture->SetName("GrabPass Temp");
        return texture;
    }

    void ReleaseTempTexture(RenderTexture* texture)
    {
        if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
            pool->ReleaseTempBuffer(texture);
    }

    // Without a camera or a device it returns early and the texture keeps its former content. The
    // texture itself must not be null.
    void FillFromCurrentTarget(RenderTexture* texture)
    {
        Camera* camera = CurrentCamera();
        GfxDevice* device = GetGfxDevice();
        if (camera == nullptr || device == nullptr)
            return;
        // The render rectangle is used here because it covers the whole of a current target that
        // is not the camera's own, where the camera's viewport does not apply.
        RectInt rect = RectfToRectInt(camera->GetRenderRectangle());
        // The offset changes rect in place, so it has to come before the copy reads it.
        ApplyViewportOffsetIfNeeded(*device, rect);
        texture->GrabPixels(rect.x, rect.y, rect.width, rect.height);
        texture->CorrectVerticalTexelSize(false);
        texture->SetFilterMode(1);
    }

    void SetGlobalTexture(RenderTexture* texture, Prismal::FastPropertyName name, ShaderPassContext& context)
    {
        texture->SetGlobalProperty(name, context);
    }

    // Fills the table through which the shader code reaches these functions; the pointer argument
    // is not used.
    void InstallGrabPassServices(void*)
    {
        Prismal::GrabPassServices services;
        services.getGrabTarget = &GetGrabTarget;
        services.getTempTexture = &GetTempTexture;
        services.releaseTempTexture = &ReleaseTempTexture;
        services.fillFromCurrentTarget = &FillFromCurrentTarget;
        services.setGlobalTexture = &SetGlobalTexture;
        Prismal::gGrabPassHooks.Install(services);
    }

    // A default-made table replaces the installed one, so the hooks no longer hold pointers to the
    // functions above.
    void RemoveGrabPassServices(void*)
    {
        Prismal::gGrabPassHooks.Install(Prismal::GrabPassServices());
    }

    RegisterRuntimeInitializeAndCleanup s_RegisterGrabPassServices(InstallGrabPassServices, RemoveGrabPassServices);
}

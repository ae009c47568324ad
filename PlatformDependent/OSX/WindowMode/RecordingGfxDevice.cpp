/*
 * Stands in for a graphics device by keeping records instead of drawing. Contexts are plain
 * objects owned by the device's list, and the failure switches and renderer type set by a test
 * decide the answers. Buffer setup fills one record, which the blit then consults.
 */
#include "PlatformDependent/OSX/WindowMode/RecordingGfxDevice.h"
#include <algorithm>

RecordingGfxDevice::~RecordingGfxDevice()
{
    for (ShellGLContext* context : contexts)
        delete context;
}

// A forced failure uses up no ID and adds nothing to the list.
ShellGLContext* RecordingGfxDevice::MakeNewContext(int width, int height, bool attachToDisplay, int antiAliasing)
{
    if (failContextCreation)
        return nullptr;
    ShellGLContext* context = new ShellGLContext(m_NextContextID++, width, height, attachToDisplay, antiAliasing);
    contexts.push_back(context);
    return context;
}

bool RecordingGfxDevice::AttachContextToDisplay(ShellGLContext* context)
{
    if (failDisplayAttach || context == nullptr)
        return false;
    context->attachedToDisplay = true;
    return true;
}

void RecordingGfxDevice::DestroyMainContext(ShellGLContext* keep)
{
    if (mainContext == nullptr || mainContext == keep)
        return;
    // Leaves the list before it is deleted; otherwise the destructor would delete it again.
    contexts.erase(std::remove(contexts.begin(), contexts.end(), mainContext), contexts.end());
    delete mainContext;
    mainContext = nullptr;
    ++destroyedContexts;
}

void RecordingGfxDevice::SetViewportAndClear(int width, int height)
{
    viewportWidth = width;
    viewportHeight = height;
}

bool RecordingGfxDevice::ActivateDisplay(int index)
{
    // Recorded before the answer is worked out, so refused displays are listed too.
    activatedDisplays.push_back(index);
    return IsLegacyGL() && activateDisplaySucceeds;
}

void RecordingGfxDevice::SetupDownscaledBuffers(int width, int height, int samples, bool linearColorSpace)
{
    // Starts from an empty record, so no buffer of an earlier setup or renderer remains.
    downscaled = DownscaledBuffers();
    downscaled.samples = samples;
    downscaled.srgb = linearColorSpace;
    if (IsLegacyGL())
    {
        downscaled.textureFramebuffer = true;
        downscaled.multisampleFramebuffer = samples >= 2;
        downscaled.depthStencilRenderbuffer = true;
        return;
    }
    downscaled.colorSurface = true;
    downscaled.depthSurface = true;
    // Without the scaled blit a multisampled frame is resolved at its own size first.
    if (samples >= 2 && !hasBlitScaledExtension)
    {
        downscaled.resolveSurface = true;
        downscaled.resolveWidth = width;
        downscaled.resolveHeight = height;
    }
}

bool RecordingGfxDevice::PreBlit(int renderingWidth, int renderingHeight, int displayWidth, int displayHeight)
{
    // Without a colour target there is no frame to stretch, and no blit is recorded.
    if (!downscaled.colorSurface && !downscaled.textureFramebuffer)
        return false;
    blits.push_back(Blit{renderingWidth, renderingHeight, displayWidth, displayHeight, downscaled.resolveSurface});
    return true;
}

/*
 * Validates the colour and depth buffers a script names and turns them into the active render
 * target. The check and the set-up are separate steps: neither setter runs the check, so a caller
 * that wants the script exception has to call it first. The short setter collects load and store
 * actions from the surfaces and passes them to the full setter, which resolves textures, fills one
 * GfxRenderTargetSetup and activates it. When the first colour buffer leads to no usable render
 * texture, the full setter activates the null target instead.
 */
#include "Runtime/Graphics/GraphicsScriptBindings.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>

namespace
{
    const unsigned kScriptTargetMaxColors = GfxRenderTargetSetup::kMaxColorSurfaces;

    // ID 0 is answered without a lookup, and an object of another type becomes null through the
    // dynamic_cast, so callers need only one null test.
    RenderTexture* ScriptTargetTexture(int instanceID)
    {
        return instanceID != 0 ? dynamic_cast<RenderTexture*>(InstanceIDToObject(instanceID)) : nullptr;
    }

    // A buffer without a surface also answers false, the same as one from a texture. Callers that
    // must tell the two apart test the surface first.
    bool ScriptTargetBackFlag(const ScriptingRenderBuffer* buffer)
    {
        const RenderSurfaceBase* surface = ScriptRenderBufferSurface(buffer);
        return surface != nullptr && surface->backBuffer;
    }
}

void CheckRenderBuffersFromScript(unsigned count, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer* depth)
{
    if (count == 0)
        Scripting::RaiseArgumentException("Graphics.SetRenderTarget called with empty (or null) color RenderBuffer array.");
    if (ScriptRenderBufferSurface(depth) == nullptr)
        Scripting::RaiseArgumentException("Graphics.SetRenderTarget called with bad depth RenderBuffer.");

    // The depth surface is tested for null before this, so false here means a texture and not a
    // missing surface.
    const bool depthFromScreen = ScriptTargetBackFlag(depth);
    // The first colour buffer sets the kind the others must match. With a screen depth, colours
    // {screen, texture} pass at index 0 and raise the mixed-array message at index 1. Colours
    // {texture, screen} raise the depth mismatch already at index 0.
    const bool firstFromScreen = colors != nullptr && ScriptTargetBackFlag(&colors[0]);
    // Entries past the device limit are not examined, and the setters ignore them too.
    const unsigned checked = std::min(count, kScriptTargetMaxColors);
    for (unsigned i = 0; i < checked; ++i)
    {
        if (colors == nullptr || ScriptRenderBufferSurface(&colors[i]) == nullptr)
            Scripting::RaiseArgumentException("Graphics.SetRenderTarget called with bad color RenderBuffer.");
        const bool fromScreen = ScriptTargetBackFlag(&colors[i]);
        if (fromScreen != firstFromScreen)
            Scripting::RaiseArgumentException(
                "Graphics.SetRenderTarget called with the color RenderBuffer array having both from-RT and from-Screen RenderBuffers.");
        if (fromScreen != depthFromScreen)
        {
            if (fromScreen)
                Scripting::RaiseArgumentException(
                    "Graphics.SetRenderTarget called with color RenderBuffer from screen and depth RenderBuffer from RenderTexture");
            Scripting::RaiseArgumentException(
                "Graphics.SetRenderTarget called with depth RenderBuffer from screen and color RenderBuffer from RenderTexture");
        }
    }
}

void SetRenderTargetFromScript(unsigned long count, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer* depth,
                               int mipLevel, int cubeFace, const int* colorLoadActions, unsigned long colorLoadCount,
                               const int* colorStoreActions, unsigned long colorStoreCount, int depthLoadAction,
                               int depthStoreAction)
{
    // Without render texture support the count becomes 0, which leads to the null target below.
    unsigned long n = GetGraphicsCaps().supportsRenderTextures ? count : 0;
    n = std::min<unsigned long>(n, kScriptTargetMaxColors);
    if (colors == nullptr)
        n = 0;

    // Slots from n upwards stay null, since the whole fixed-size array is handed to SetActive.
    RenderTexture* textures[kScriptTargetMaxColors] = {};
    for (unsigned long i = 0; i < n; ++i)
        textures[i] = ScriptTargetTexture(colors[i].renderTextureInstanceID);

    // Only the first colour buffer decides this. The tests run from left to right, so each pointer
    // is known to be non-null before the next one is followed. The script's mip level, face and
    // actions are not used on this path.
    if (n == 0 || textures[0] == nullptr || textures[0]->GetColorSurfaceHandle().object == nullptr ||
        textures[0]->GetColorSurfaceHandle().object->backBuffer)
    {
        RenderTexture::SetActive(nullptr, 0, -1, 0);
        return;
    }

    GfxRenderTargetSetup setup;
    for (unsigned long i = 0; i < n; ++i)
    {
        setup.color[i] = RenderSurfaceHandle(ScriptRenderBufferSurface(&colors[i]));
        // The index is compared with the length of the action array before it is read: with n = 3
        // and colorLoadCount = 1, slots 1 and 2 get 0.
        setup.colorLoadAction[i] = i < colorLoadCount && colorLoadActions != nullptr ? uint8_t(colorLoadActions[i]) : 0;
        setup.colorStoreAction[i] = i < colorStoreCount && colorStoreActions != nullptr ? uint8_t(colorStoreActions[i]) : 0;
    }
    setup.colorCount = int32_t(n);
    setup.depth = RenderSurfaceHandle(ScriptRenderBufferSurface(depth));
    setup.mipLevel = mipLevel;
    setup.cubemapFace = cubeFace;
    setup.depthLoadAction = uint8_t(depthLoadAction);
    setup.depthStoreAction = uint8_t(depthStoreAction);
    setup.flags = 0;
    RenderTexture::SetActive(setup, textures, 0);
}

void SetRenderTargetFromScript(unsigned long count, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer* depth,
                               int mipLevel, int cubeFace)
{
    int loads[kScriptTargetMaxColors] = {};
    int stores[kScriptTargetMaxColors] = {};
    // Limits the loop to the two local arrays and gives 0 for a null colour array. The same number
    // serves as the length of both action arrays in the call below.
    const unsigned long used = colors != nullptr ? std::min<unsigned long>(count, kScriptTargetMaxColors) : 0;
    for (unsigned long i = 0; i < used; ++i)
    {
        // Taking the actions changes the surface, so each buffer is asked once and both values
        // come from that one answer.
        const RenderSurfaceActions taken = TakeScriptRenderBufferActions(&colors[i]);
        loads[i] = taken.load;
        stores[i] = taken.store;
    }
    const RenderSurfaceActions depthTaken = TakeScriptRenderBufferActions(depth);
    SetRenderTargetFromScript(count, colors, depth, mipLevel, cubeFace, loads, used, stores, used, depthTaken.load,
                              depthTaken.store);
}

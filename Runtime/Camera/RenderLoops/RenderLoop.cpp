/*
 * Keeps one camera's render-loop state from frame to frame and runs its image filters.
 * PrepareFrame copies the camera's values into the context and empties the draw lists; temporaries
 * are then registered and looked up by type, and CleanupAfterRenderLoop returns them to the pool.
 * That clean-up has to run before the next PrepareFrame, which nulls the slots without releasing
 * them. RenderImageFilters handles either the opaque or the final stage, with camera events on
 * both sides.
 */
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/ShaderImpl/GrabPassState.h"
#include <algorithm>
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"

RenderLoop::RenderLoop(Camera& owner)
{
    m_Context.m_Camera = &owner;
    // Loops are handed the context, so this back pointer is their way to the draw lists and slots.
    m_Context.m_RenderLoop = this;
    for (RenderTexture*& slot : m_TempBuffers)
        slot = nullptr;
}

void RenderLoop::PrepareFrame(bool dontRenderRenderables)
{
    Camera& camera = *m_Context.m_Camera;
    m_Context.m_CurCameraMatrix = camera.GetWorldToCameraMatrix();
    m_Context.m_CurCameraPos = camera.GetPosition();
    m_Context.m_CameraViewport = camera.GetRenderRectangle();
    // Mode 1 forces sorting by distance to the camera and mode 2 by view depth; other values
    // follow the camera's own projection.
    switch (camera.GetTransparencySortMode())
    {
        case 1:
            m_Context.m_SortOrthographic = false;
            break;
        case 2:
            m_Context.m_SortOrthographic = true;
            break;
        default:
            m_Context.m_SortOrthographic = camera.GetOrthographic();
            break;
    }
    m_Context.m_DontRenderRenderables = dontRenderRenderables;
    // Records hold raw material and node pointers from the last frame, so they must not survive
    // into this one.
    m_Objects[kOpaqueList].clear();
    m_Objects[kTransparentList].clear();
    // The camera's clean-up gave last frame's temporaries back already.
    for (RenderTexture*& slot : m_TempBuffers)
        slot = nullptr;
}

RenderLoop* CreateRenderLoop(Camera& camera)
{
    return NORVO_NEW(RenderLoop, kMemRenderer)(camera);
}

void DeleteRenderLoop(RenderLoop* loop)
{
    // Deleting the loop gives no temporaries back; CleanupAfterRenderLoop has to empty the slots
    // first.
    if (loop != nullptr)
        NORVO_DELETE(loop, kMemRenderer);
}

ImageFilters& GetRenderLoopImageFilters(RenderLoop& loop)
{
    return loop.m_ImageFilters;
}

void AddRenderLoopTempBuffer(RenderLoop* loop, BuiltinRenderTextureType type, RenderTexture* texture)
{
    // A texture already in the slot is replaced without being released. What is registered here
    // must come from the buffer pool, since the clean-up releases it there.
    if (loop != nullptr && type >= 0 && type < kBuiltinRenderTextureTypeCount)
        loop->m_TempBuffers[type] = texture;
}

RenderTexture* GetRenderLoopTempBuffer(RenderLoop* loop, BuiltinRenderTextureType type)
{
    // Checked before the loop pointer, so the active texture is found even with a null loop.
    if (type == kBuiltinRTCurrentActive)
        return RenderTexture::GetActive(0);
    if (loop == nullptr || type < 0 || type >= kBuiltinRenderTextureTypeCount)
        return nullptr;
    return loop->m_TempBuffers[type];
}

void CleanupAfterRenderLoop(RenderLoop& loop)
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    for (RenderTexture*& slot : loop.m_TempBuffers)
    {
        if (slot != nullptr && pool != nullptr)
            pool->ReleaseTempBuffer(slot);
        slot = nullptr;
    }
    Prismal::ClearGrabPassFrameState();
}

namespace
{
    ProfilerInformation gAAResolve("Camera.AAResolve", kGroupRender);

    // Copies what the camera drew on the screen into the texture the first
    // filter reads, as far as both reach.
    void ResolveScreenInto(RenderTexture& texture, Camera& camera)
    {
        PROFILER_AUTO_OBJECT(gAAResolve, &camera);
        ScopedGPUSection section(6);
        GfxDevice& device = *GetGfxDevice();
        device.BeginProfileEvent("Camera.AAResolve");
        device.IgnoreNextUnresolveOnCurrentRenderTarget();
        RectInt rect = RectfToRectInt(camera.GetCameraRect());
        ApplyViewportOffsetIfNeeded(device, rect);
        // Clamped to the texture: a camera rectangle 1920 wide and a texture 1280 wide copy 1280
        // columns.
        texture.GrabPixels(rect.x, rect.y, std::min(rect.width, texture.GetWidth()), std::min(rect.height, texture.GetHeight()));
        texture.CorrectVerticalTexelSize(false);
        device.EndProfileEvent();
    }
}

void RenderImageFilters(RenderLoop& loop, RenderTexture* target, bool opaqueStage)
{
    Camera& camera = *loop.m_Context.m_Camera;
    ShaderPassContext& context = *g_SharedPassContext;
    ImageFilters& filters = loop.m_ImageFilters;
    camera.ExecuteCameraEvent(opaqueStage ? kRenderCameraEventBeforeImageEffectsOpaque : kRenderCameraEventBeforeImageEffects, context);
    const bool needsIntoRT = camera.CalculateNeedsToRenderIntoRT();
    const bool usesScreen = filters.HasFilters() && camera.GetUsesScreenForCompositing(needsIntoRT);
    if (usesScreen)
    {
        RenderTexture* source = nullptr;
        // The final stage continues from the after-opaque target, while the opaque stage needs a
        // copy only if it has filters. The copy must come before DoRender, which reads it.
        if (!opaqueStage)
            source = filters.GetTargetAfterOpaque(needsIntoRT, true);
        else if (!filters.GetOpaqueFilters().empty())
            source = filters.GetTargetBeforeOpaque();
        if (source != nullptr)
            ResolveScreenInto(*source, camera);
    }
    filters.DoRender(target, needsIntoRT, opaqueStage, usesScreen, camera.IsUsingHDR());
    // Without the screen path, later drawing must continue on the opaque stage's result, so the
    // camera is pointed at that texture before the closing event runs.
    if (opaqueStage && !usesScreen)
        camera.SetCurrentTargetTexture(filters.GetTargetAfterOpaque(needsIntoRT, false));
    camera.ExecuteCameraEvent(opaqueStage ? kRenderCameraEventAfterImageEffectsOpaque : kRenderCameraEventAfterImageEffects, context);
}

#pragma once
// What the render manager and the cameras call of the rendering steps that
// are built above them (culling, render loops, the renderer scene, probes,
// the frame debugger, halos). Each step installs its entry when it starts;
// an absent entry gives the neutral answer: nothing is done, false.
#include "Runtime/Graphics/RenderTexture.h"

class Camera;
struct CullResults;
struct ShaderPassContext;

struct CameraRenderingHooks
{
    // Camera::Cull, Camera::Render and Camera::RenderStereo.
    void (*cull)(Camera& camera, CullResults& results) = nullptr;
    void (*render)(Camera& camera, CullResults& results, ShaderPassContext& context, int renderFlags) = nullptr;
    void (*renderStereo)(Camera& camera, int renderFlags) = nullptr;
    // Waits for the culling jobs of the results.
    void (*syncCullResults)(CullResults& results) = nullptr;

    // The renderer scene's bracket of every on-screen camera, and its bounds
    // update of batch mode.
    void (*beginCameraRender)() = nullptr;
    void (*endCameraRender)() = nullptr;
    void (*recalculateDirtyBounds)() = nullptr;
    // Refreshes the transforms and bounds of the queued renderers.
    void (*updateAllRenderersInternal)(bool includePersistent) = nullptr;

    void (*updateReflectionProbes)() = nullptr;
    bool (*isFrameDebuggerEnabled)() = nullptr;
    void (*initializeHaloManager)() = nullptr;
    void (*cleanupHaloManager)() = nullptr;

    // A camera's intermediate renderers.
    void (*clearIntermediateRenderers)(Camera& camera, unsigned long startIndex) = nullptr;
    // The camera's temporaries of one render; also run by its clean-up.
    void (*cleanupAfterRendering)(Camera& camera, const CullResults* results) = nullptr;
};

void SetCameraRenderingHooks(const CameraRenderingHooks& hooks);
const CameraRenderingHooks& GetCameraRenderingHooks();

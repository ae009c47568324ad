#pragma once
// One camera's frame through its render loop: the draw lists, the opaque
// list by rendering path, the sky, the after-opaque image effects, the
// transparent list, and the objects a deferred path hands back.
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Core/Hook.h"

class RenderTexture;
struct ActiveLights;
struct ShaderPassContext;
struct ShaderReplaceData;

void DoRenderLoop(RenderLoop& loop, RenderingPath path, CullResults& cullResults, ShadowMapCache& shadowCache,
                  bool dontRenderRenderables);

// Draws forward the opaque objects a deferred path could not draw, and adds
// them to the depth textures that path made. Path 3 draws them without fog.
void RenderRemainingObjectsThatCantHandleDeferred(RenderingPath path, RenderLoop& loop, CullResults& cullResults,
                                                  bool depthWasResolved, RenderTexture* depthTexture,
                                                  RenderTexture* depthNormalsTexture, RenderObjectDataContainer& leftovers);

// Adds forward-drawn objects to the depth textures a deferred path created;
// nothing without a depth texture or objects.
void UpdateCameraDepthTextures(Camera& camera, RenderTexture* depthTexture, RenderTexture* depthNormalsTexture,
                               RenderObjectDataContainer& objects, const ShaderReplaceData& replaceData,
                               bool depthWasResolved, bool skipDepth, bool simpleSetup, ShaderPassContext& passContext);

// The loops DoRenderLoop dispatches to. The deferred ones belong to later
// steps, which install them; while one is absent its path hands every opaque
// object back, so they are drawn forward.
typedef void (*ForwardPathLoopFunc)(RenderLoopContext& context, RenderObjectDataContainer& objects, bool opaque,
                                    bool disableDynamicBatching, ActiveLights& activeLights, bool clearFrame,
                                    int extraSetupFlags);
typedef void (*DeferredPathLoopFunc)(RenderLoopContext& context, RenderObjectDataContainer& objects,
                                     RenderObjectDataContainer& leftovers, RenderTexture*& depthTexture,
                                     RenderTexture*& depthNormalsTexture, ActiveLights& activeLights,
                                     bool* depthWasResolved);

struct RenderPathLoops
{
    // DoForwardShaderRenderLoop unless a test replaces it.
    ForwardPathLoopFunc forward = nullptr;
    // Path 2 (legacy deferred lighting) and path 3 (deferred shading).
    DeferredPathLoopFunc prePass = nullptr;
    DeferredPathLoopFunc deferred = nullptr;
};

// The slot starts with the three loops of this folder; suites put their own.
// A null forward entry stands for DoForwardShaderRenderLoop.
extern HookSlot<RenderPathLoops> gRenderPathLoopHooks;
ForwardPathLoopFunc GetForwardPathLoop();

#pragma once
// The camera textures the deferred paths owe the rest of the frame: a copy
// of the depth buffer, a base-pass depth texture, and the combined
// depth-normals texture.
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include <cstdint>

class GfxDevice;
struct ActiveLights;
struct ShaderPassContext;

// The pre-pass loop's drawing order: indices into its object list.
typedef int32_t PrePassRenderData;

// A named temporary of the pool: one sample, point filtered and created;
// sizes of 0 or less follow the current camera. Null when the pool refuses.
RenderTexture* GetNamedTempBuffer(const char* name, DepthBufferFormat depthFormat, RenderTextureFormat colorFormat,
                                  unsigned options, int width = -1, int height = -1,
                                  RenderTextureReadWrite readWrite = kRTReadWriteLinear);

// On the GL renderers copies the depth buffer into a "Deferred Depth"
// texture (slot 5) and reports it; other renderers leave the outputs alone.
void ResolveDepthIntoTextureIfNeeded(GfxDevice& device, RenderLoop& loop, DepthBufferFormat depthFormat,
                                     RenderTexture*& depthTexture, TextureID* depthTextureID, bool* depthWasResolved);
// Draws the objects' "PrePassBase" passes into a fresh "Deferred
// BasePassDepth" texture (slot 6), unbatched.
RenderTexture* RenderBasePassDepth(const RenderLoopContext& context, RenderObjectDataContainer& objects,
                                   dynamic_array<PrePassRenderData>& order, ShaderPassContext& passContext);
// Adds forward-drawn objects to the depth buffer (colour and depth are the
// target's surfaces): all of them, or only shadow receivers that have a
// forward sub-shader. Nothing to draw leaves the render target alone.
// width and height are not used.
void RenderForwardObjectsIntoDepth(const RenderLoopContext& context, RenderTexture* target,
                                   RenderObjectDataContainer* objects, RenderSurfaceHandle colorSurface,
                                   RenderSurfaceHandle depthSurface, int width, int height, bool allObjects);
// Whether the forward-drawn objects must reach the depth buffer: for the
// shadows of a shadowed main directional light, or for a camera asking for
// its depth texture (depth texture mode bit 0).
bool ForwardObjectsNeedDepth(const ActiveLights& lights, int depthTextureMode);
// "Camera DepthNormals" (slot 4) combined from the depth and normals
// textures; null without the combine shader.
RenderTexture* CombineDepthNormalsTexture(const RenderLoopContext& context, RenderObjectDataContainer& objects);
// Destroys the combine material; the next combine builds it again.
void DestroyDepthNormalsCombineMaterial();

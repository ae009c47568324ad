#pragma once
// The light pre-pass (rendering path 2): a base pass writes normals, specular
// power, depth and a per-object stencil byte; every light then adds into a
// light buffer; a final pass draws the objects with that buffer bound.
// Objects without a pre-pass sub-shader go back to the caller.
#include "Runtime/Camera/RenderLoops/DeferredCameraTextures.h"
#include "Runtime/Camera/RenderLoops/DeferredGeometryPass.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Color.h"

class GfxDevice;
class MinMaxAABB;
struct Vector4f;
struct ActiveLightingContext;
struct ActiveLights;
struct LightingLayers;
namespace Norvo { class Material; }

// Drawing order of the pre-pass: state first, distance last. With
// coarseDistanceFirst a rough front-to-back order goes before state.
struct RenderPrePassObjectSorter
{
    bool coarseDistanceFirst;
    bool operator()(const RenderObjectData& a, const RenderObjectData& b) const;
};

// The sub-shader the object draws with on this path, or -1.
int GetPrePassSubShaderIndex(const RenderObjectData& object);
// The object's lit colour in the final pass comes from the light buffer;
// without any light drawn this is what the buffer holds.
ColorRGBAf GetLightBufferClearColor(bool hdr);

class PrePassRenderLoop
{
public:
    PrePassRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects);

    // Returns the normals-and-specular buffer.
    RenderTexture* RenderBasePass(RenderTexture* target, const LightingLayers& layers, RenderObjectDataContainer& leftovers,
                                  bool& forwardShadowReceivers, MinMaxAABB& receiverBounds);
    // Draws every light into the light buffer (made by the first light, or a
    // small stand-in when none draws); leaves lightBuffer null only without a
    // lighting material.
    void RenderLighting(ActiveLightingContext& lights, RenderTexture* target, TextureID depthTextureID,
                        RenderTexture* normals, RenderTexture*& lightBuffer, const Vector4f& fade,
                        const LightingLayers& layers, MinMaxAABB& receiverBounds, bool forwardShadowReceivers);
    void RenderFinalPass(RenderTexture* target, RenderTexture* lightBuffer, bool hdr);

    RenderLoopContext* m_Context;
    RenderObjectDataContainer* m_Objects;
    dynamic_array<PrePassRenderData> m_RenderOrder;
};

// Sorts objects in place and draws them; fills leftovers with the objects
// that have no pre-pass sub-shader. Returns the camera's depth texture and
// depth-normals texture (or null) and whether the depth buffer was copied.
void DoPrePassRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects,
                         RenderObjectDataContainer& leftovers, RenderTexture*& depthTexture,
                         RenderTexture*& depthNormalsTexture, ActiveLights& lights, bool* depthWasResolved);
// The lighting material, null until a lighting pass built it.
Norvo::Material* GetPrePassLightMaterial();
// Forgets the lighting material (runtime clean-up).
void CleanupPrepassRenderLoop();

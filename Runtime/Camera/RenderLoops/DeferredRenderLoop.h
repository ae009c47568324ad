#pragma once
// Deferred shading (rendering path 3): the opaque objects write a G-buffer of
// four targets (the fourth collects emission and light) and a stencil byte;
// reflection probes and lights are then drawn as screen-space volumes that
// read it, and a final pass brings the light buffer onto the camera target.
// Objects without a deferred sub-shader go back to the caller.
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct GraphicsCaps;
class MinMaxAABB;
class ReflectionProbe;
struct ActiveLightingContext;
struct ActiveLights;
struct LightingLayers;
struct Vector4f;
namespace Norvo { class Material; }

enum { kGBufferTargetCount = 4 };

// Drawing order: state first, distance last; with sortByDistance a coarse
// front-to-back bucket goes before the lightmaps.
struct RenderDeferredObjectSorter
{
    bool sortByDistance;
    bool operator()(const RenderObjectData& a, const RenderObjectData& b) const;
};

// Low importance first, then large boxes first, so later probes blend over
// the earlier ones; a null probe has importance 1 and no extents.
struct ReflProbeSorter
{
    bool operator()(const ReflectionProbe* a, const ReflectionProbe* b) const;
};

// HDR cameras keep half floats; otherwise 10-bit colour when the device has it.
RenderTextureFormat ChooseReflectionBufferFormat(bool hdr, const GraphicsCaps& caps);

class DeferredRenderLoop
{
public:
    DeferredRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects);

    // Takes the G-buffer targets (target 3 is the camera target with HDR),
    // clears them and draws every object with a deferred sub-shader; the
    // others go to leftovers. hasShadowReceivers tells whether a leftover
    // receives shadows.
    void RenderGBuffer(RenderTexture* target, const LightingLayers& layers, RenderObjectDataContainer& leftovers,
                       bool& hasShadowReceivers, MinMaxAABB& receiverBounds, RenderTexture* gbuffer[kGBufferTargetCount],
                       bool hdr, bool deferredReflections);
    // Draws every light into the light buffer (G-buffer target 3).
    void RenderLighting(ActiveLightingContext& lights, RenderTexture* target, TextureID depthTextureID,
                        RenderTexture* gbuffer[kGBufferTargetCount], const Vector4f& fade, const LightingLayers& layers,
                        bool hasShadowReceivers);
    // Leaves reflections unset when the buffer cannot be made.
    void RenderReflections(RenderTexture* target, RenderTexture*& reflections);
    void AddReflectionsToEmission(RenderTexture* reflections, RenderTexture* emission);
    // Low dynamic range only: the light buffer decoded onto the target.
    void RenderFinalPass(RenderTexture* target, RenderTexture* lightBuffer);

    RenderLoopContext* m_Context;
    RenderObjectDataContainer* m_Objects;
    // Indices into the sorted objects, in the order the G-buffer pass visits them.
    dynamic_array<int32_t> m_DrawOrder;
};

// Sorts objects in place and draws them; fills leftovers with the objects
// that have no deferred sub-shader. Returns the camera's depth texture and
// depth-normals texture (or null) and whether the depth buffer was copied.
// Without a usable deferred shading shader nothing is drawn or handed back.
void DoDeferredRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects,
                          RenderObjectDataContainer& leftovers, RenderTexture*& depthTexture,
                          RenderTexture*& depthNormalsTexture, ActiveLights& lights, bool* depthWasResolved);

namespace DeferredPrivate
{
    // Pass 0 draws one light, pass 1 is the final pass. Made on the first
    // deferred render from the deferred shading shader setting.
    extern Norvo::Material* s_LightMaterial;
    // Pass 0 draws the probes, pass 1 adds them to the emission target.
    extern Norvo::Material* s_ReflectionsMaterial;
}
// Forgets both materials (runtime clean-up).
void CleanupDeferredRenderLoop();

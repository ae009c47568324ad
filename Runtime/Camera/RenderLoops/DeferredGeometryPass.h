#pragma once
// What both deferred paths share in the pass that draws the objects into
// their buffers: the drawing order, the frame's shadow fade and ambient
// values, and skipping pass set-up while consecutive objects share it.
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/sorting.h"
#include <cstdint>

class AABB;
class BaseRenderer;
class BatchRenderer;
class ChannelAssigns;
class Camera;
class GfxDevice;
class MinMaxAABB;
class Shader;
struct SphericalHarmonicsL2;
struct DeviceStencilState;
struct LightingLayers;
struct LightmapTables;
struct ReflectionProbeCache;
struct ReflectionSample;
struct SHConstantCache;
struct ShaderPassContext;

// Empties what a deferred path hands back; false without a device or a
// camera to draw with.
bool BeginDeferredPath(const RenderLoopContext& context, RenderTexture*& depthTexture, RenderTexture*& depthNormalsTexture,
                       bool* depthWasResolved);
// The order of the deferred paths, -1, 0 or 1: layering key, queue, with
// coarseDistanceFirst the top 8 bits of the distance (near buckets first),
// lightmaps, static batch (descending), material ID, then the nearer
// object first.
int CompareDeferredObjects(const RenderObjectData& a, const RenderObjectData& b, bool coarseDistanceFirst);
// Mode 1 (front to back) always sorts coarsely by distance first; mode 0 only
// without hidden-surface-removal hardware; mode 2 never.
bool UseCoarseDistanceFirst(int opaqueSortMode, bool hiddenSurfaceRemoval);
// Fills order with 0 .. n - 1, the order the pass visits the sorted objects
// in, and starts sorting the objects in place on jobs; they are in order once
// the fence completes.
template<class Sorter>
void StartDeferredObjectSort(RenderObjectDataContainer& objects, dynamic_array<int32_t>& order, const Sorter& sorter,
                             JobFence& fence)
{
    order.resize_uninitialized(objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
        order[i] = int32_t(i);
    QSortMT(objects.begin(), objects.end(), sorter, fence);
}
// The sub-shader the object draws with on the shader-side path, or -1.
int GetPathSubShaderIndex(const RenderObjectData& object, int shaderPath);

// Writes "norvo_ShadowFadeCenterAndType" and "norvo_Ambient" (the flat
// ambient, linearised in the linear colour space) and returns the shadow
// fade vector.
Vector4f SetupShadowFadeAndAmbient(GfxDevice& device, const Camera& camera);
// Whether the scene's light probes are baked, and whether they have cells.
bool AreLightProbesBakedForRendering(bool& hasTetrahedra);

// The stencil byte the geometry pass writes for the object.
uint32_t CalculateGeometryPassStencil(const BaseRenderer& renderer, bool withinShadowDistance, const LightingLayers& layers,
                                      bool probesHaveTetrahedra, bool probesBaked);
// An object without a sub-shader for the path goes to the forward list; a
// shadow receiver among them grows the receiver bounds and sets the flag.
void HandBackToForward(const RenderObjectData& object, bool receivesShadows, RenderObjectDataContainer& leftovers,
                       MinMaxAABB& receiverBounds, bool& forwardShadowReceivers);
// The render settings' final ambient probe; zero without render settings.
const SphericalHarmonicsL2& GetAmbientProbeForRendering();
// Sets the object's ambient and light-probe constants, or its reflection
// sample, through the cache's batch when they differ from the cached ones.
void ApplyObjectSH(SHConstantCache& cache, const VisibleNode& node, const SphericalHarmonicsL2& ambientProbe,
                   bool probesBaked);
void ApplyObjectReflections(ReflectionProbeCache& cache, const BaseRenderer& renderer, const AABB& worldBounds,
                            const ReflectionSample& defaultSample);

// Tracks the batch key of the previous object (material, lightmaps, property
// block, shader, sub-shader and mirroring, LOD-fade bucket) and restarts the
// pass set-up when it changes.
class DeferredPassBatcher
{
public:
    DeferredPassBatcher(GfxDevice& device, ShaderPassContext& passContext, BatchRenderer& batch);

    // True when the object shares the previous object's key.
    bool BeginObject(const RenderObjectData& object, int subShaderIndex);
    // True when the pass must be set again; flushes first.
    bool NeedsPassSetup(int passIndex, uint32_t stencil);
    // Draws the object's passes of the light mode through the batch: a pass
    // set again first gets the object's lightmaps (with objectLightmaps) and,
    // with stencilState, the geometry stencil with that reference. False when
    // the sub-shader has no pass of that mode.
    bool DrawPasses(const RenderObjectData& object, int subShaderIndex, int lightMode, uint32_t stencil,
                    const DeviceStencilState* stencilState, const LightmapTables* objectLightmaps);

private:
    struct BatchKey
    {
        const Norvo::Material* material = nullptr;
        uint32_t lightmapIndices = 0;
        const void* customProperties = nullptr;
        const Shader* shader = nullptr;
        int subShaderAndMirror = -1;
        float lodFade = 0.0F;

        bool SameAs(const BatchKey& other) const;
    };

    GfxDevice& m_Device;
    ShaderPassContext& m_PassContext;
    BatchRenderer& m_Batch;
    BatchKey m_Key;
    bool m_HasKey = false;
    bool m_SetPasses = true;
    int m_PreviousPass = -1;
    uint32_t m_PreviousStencil = 0;
    const ChannelAssigns* m_Channels = nullptr;
};

#pragma once
// Draws one list of render objects with forward shading: chooses each
// object's sub-shader and passes, splits its lights, decides which lights
// need shadow maps, sorts the pass records (on jobs) and draws them through
// the batch renderer, setting only the state that changed.
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/ReflectionSample.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class Texture;
struct ActiveLight;
struct ActiveLights;
struct JobFence;
struct ShaderPassContext;
struct ShadowCachingData;
struct ShadowMapJobHeader;
class SharedLightData;
namespace Prismal { class Pass; }

// One pass to draw. The pass index has a field of its own so sub-shaders
// with more than 256 passes keep their order.
struct RenderPassData
{
    enum : uint32_t
    {
        // Bits 8-15 of data: the pass's light mode.
        kLightModeShift = 8,
        kLightModeMask = 0xFF << kLightModeShift,
        // The first record of its object.
        kFirstPassOfObject = 1u << 24,
        // The object has more than one record.
        kObjectHasMultiplePasses = 1u << 25,
    };

    Prismal::Pass* pass;
    int32_t objectIndex;
    uint16_t passIndex;
    uint16_t reserved;
    uint32_t data;

    int GetLightMode() const { return int((data & kLightModeMask) >> kLightModeShift); }
};

// What the pass loop reads of an object's renderer, read once per object
// when the objects are prepared (in list order), so drawing the sorted
// passes walks this packed array instead of renderers spread over the heap.
struct ForwardRendererData
{
    BatchRendererSnapshot batch;
    uint32_t customPropertiesHash = 0;
    bool receivesShadows = false;
    bool usesLightmapScaleOffset = false;
    // Into the loop's reflection samples; -1 for the default sample.
    int32_t reflectionSampleIndex = -1;
};

// A shadowed light of one forward call and its map.
struct ForwardShadowMap
{
    const ActiveLight* light = nullptr;
    // The shadow map, or a directional light's screen-space shadow texture.
    RenderTexture* texture = nullptr;
    // World to shadow of the first cascade.
    Matrix4x4f shadowMatrix = Matrix4x4f::identity;
    MinMaxAABB receiverBounds;
    const ShadowCachingData* cacheEntry = nullptr;
    ShadowMapJobHeader* jobHeader = nullptr;
    // A temporary to hand back at the end of the call (stereo only).
    bool releaseTexture = false;
};

typedef dynamic_array<ForwardShadowMap> ForwardShadowMapList;

// What preparing one list needs of the quality level, the camera and the
// device; the light parameters' flags carry only the probe bits.
struct ForwardPrepareSettings
{
    // Every object takes its vertex-lit sub-shader; no pixel lights, no shadows.
    bool vertexLitPath = false;
    bool canDoShadows = false;
    float shadowDistance = 0.0F;
    bool useRGBMPasses = false;
    uint8_t renderOptions = 0;
    FindForwardLightsParams lightParams = {};
};

ForwardPrepareSettings CalculateForwardPrepareSettings(const RenderLoopContext& context, bool opaque);

class ForwardShaderRenderLoop
{
public:
    ForwardShaderRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects)
        : m_Context(&context), m_Objects(&objects), m_LightBlockOffsets(kMemTempAlloc), m_LightBlocks(kMemTempAlloc),
          m_RendererData(kMemTempAlloc), m_ReflectionSamples(kMemTempAlloc), m_PassData(kMemTempAlloc),
          m_AdditionalShadowMaps(kMemTempAlloc)
    {
    }

    // Chooses each object's sub-shader and passes, appends its light block
    // and pass records and gathers the lights that need shadow maps. Returns
    // the main shadow light, or null. The per-object light lists must be
    // complete.
    const ActiveLight* PrepareObjects(const ActiveLights& activeLights, const ForwardPrepareSettings& settings);

    // The drawing phase: shadow maps, then every pass record in sorted order.
    void PerformRendering(JobFence& sortFence, const ActiveLight* mainShadowLight, const ShadowCullData& shadowCullData,
                          bool disableDynamicBatching, bool clearFrame, bool opaque, int extraSetupFlags);

    // Shadow maps. Returns the main shadow light to use, or null when it has
    // neither a cached map nor a job.
    const ActiveLight* PrepareShadowMaps(const ActiveLight* mainShadowLight, const CullResults& cullResults);
    void RenderLightShadowMaps(ForwardShadowMap& entry, bool softShadows, ShaderPassContext& context);
    // The directional light's screen-space shadow texture.
    RenderTexture* CollectShadows(ShadowCachingData& data, const SharedLightData& light, ShaderPassContext& context);
    // The constants a lit pass needs to sample the shadow map.
    void SetLightShadowProps(const SharedLightData& light, Texture* shadowMap, const Matrix4x4f& shadowMatrix,
                             ShaderPassContext& context);
    // Drops this call's reference to every shadow job header.
    void CleanupShadowJobHeaders();

    // The main entry or an additional entry of the light that has a map.
    const ForwardShadowMap* FindShadowMapWithTexture(const ActiveLight& light) const;
    // Shadow constants and keywords of a base pass whose main light has a map.
    void SetMainLightShadows(const ActiveLight& mainLight, const ActiveLight* mainShadowLight, bool softShadows,
                             ShaderPassContext& passContext);

    RenderLoopContext* m_Context;
    RenderObjectDataContainer* m_Objects;
    // Per object, the byte offset of its light block in m_LightBlocks.
    dynamic_array<int> m_LightBlockOffsets;
    dynamic_array<uint8_t> m_LightBlocks;
    // Per object; filled only for objects that have pass records.
    dynamic_array<ForwardRendererData> m_RendererData;
    // The samples of objects that reflect something other than the default.
    dynamic_array<ReflectionSample> m_ReflectionSamples;
    dynamic_array<RenderPassData> m_PassData;
    ForwardShadowMap m_MainShadowMap;
    // Not added to after PrepareShadowMaps: the jobs point at the entries'
    // receiver bounds.
    ForwardShadowMapList m_AdditionalShadowMaps;
    float m_ShadowFadeA = 0.0F;
    float m_ShadowFadeB = 0.0F;
};

// Adds the light's entry, or grows its receiver bounds when it has one. A
// local light whose sphere lies wholly beyond the shadow distance gets none.
void PutAdditionalShadowLight(const AABB& bounds, const ActiveLight& light, const Matrix4x4f& worldToCamera,
                              float shadowDistance, ForwardShadowMapList& list);

// The only entry: (opaque, disableDynamicBatching, clearFrame, extraSetupFlags)
// are (true, false, true, 0) for the opaque list of the forward paths,
// (false, false, false, 0) for the transparent list and (true, true, false,
// 128) for what a deferred path hands back.
void DoForwardShaderRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects, bool opaque,
                               bool disableDynamicBatching, ActiveLights& activeLights, bool clearFrame,
                               int extraSetupFlags);

#pragma once
// The job records of light and shadow-caster culling that the occlusion
// module works on, beside the scene-culling records it reads.
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Jobs/BlockRangeJob.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include <cstdint>

class Light;
class SharedLightData;
struct ShadowCullData;

enum { kMaxLightCullingRanges = 16 };

// The first six culling planes are the frustum's; further ones clip.
const int kFrustumPlaneCount = 6;

// One block of local lights: their frustum-visible indices were compacted
// to the front of the block's slice of the visible-light list.
struct LocalLightCullJobData
{
    const SceneCullingParameters* cullingParameters = nullptr;
    // Position and range per light.
    const Vector4f* lightSpheres = nullptr;
    int lightCount = 0;
    // 1 where the light casts shadows.
    const uint32_t* shadowFlags = nullptr;
    IndexList* visibleLights = nullptr;
    // The rest is the light-culling jobs' own.
    Light const* const* localLights = nullptr;
    const ShadowCullData* shadowCullData = nullptr;
    IndexList* offScreenLights = nullptr;
    // Per off-screen slot.
    float* offScreenFades = nullptr;
    LightScreenInfo* screenInfos = nullptr;
    // A range's size becomes its visible count once its job ran.
    BlockRange ranges[kMaxLightCullingRanges];
    int offScreenCounts[kMaxLightCullingRanges] = {};
    int rangeCount = 0;
};

// One block of one renderer list of a directional light's casters.
struct ShadowCullingJobData
{
    const SceneCullingParameters* cullingParameters = nullptr;
    Umbra::ShadowCullerExt* shadowCuller = nullptr;
    int rendererListIndex = kStaticRenderers;
    IndexList* outputIndices = nullptr;
    // The rest is the caster-culling jobs' own.
    const ShadowCullData* shadowCullData = nullptr;
    const SharedLightData* lightData = nullptr;
    uint32_t cullingMask = ~0u;
    // Whether lightmapped casters may be left out (the forward path).
    bool excludeLightmapped = false;
    // Point and spot lights: centre and radius.
    Vector4f lightSphere = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    BlockRange ranges[kMaxLightCullingRanges];
    int rangeCount = 0;
};

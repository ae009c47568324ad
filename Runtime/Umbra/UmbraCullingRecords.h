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
};

// One block of one renderer list of a directional light's casters.
struct ShadowCullingJobData
{
    const SceneCullingParameters* cullingParameters = nullptr;
    Umbra::ShadowCullerExt* shadowCuller = nullptr;
    int rendererListIndex = kStaticRenderers;
    IndexList* outputIndices = nullptr;
};

#pragma once
// The parts of the scene-culling records that the occlusion module reads and
// writes: the request of one cull, its visible lists, and the job records of
// light and shadow-caster culling.
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Jobs/BlockRangeJob.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include <cstdint>

namespace Umbra
{
    class Tome;
    class Visibility;
    class ShadowCullerExt;
    class DebugRenderer;
}

struct SceneNode;

// Node indices local to one renderer list.
struct IndexList
{
    int* indices = nullptr;
    int size = 0;
    int reservedSize = 0;
};

// The renderer lists every cull works on, in this order.
enum CullingListIndex
{
    kStaticRenderers = 0,
    kDynamicRenderers = 1,
    kSceneIntermediateRenderers = 2,
    kCameraIntermediateRenderers = 3,
    kTerrainRenderers = 4,
    kVisibleListCount = 5
};

struct RendererCullData
{
    const AABB* bounds = nullptr;
    const SceneNode* nodes = nullptr;
    int rendererCount = 0;
};

struct CullingOutput
{
    IndexList visible[kVisibleListCount];
    // The static list came from the occlusion module.
    bool useOcclusionCulling = false;
    Umbra::Visibility* umbraVisibility = nullptr;
};

const int kMaxCullingPlanes = 10;
// The first six culling planes are the frustum's; further ones clip.
const int kFrustumPlaneCount = 6;

struct CullingParameters
{
    Plane cullingPlanes[kMaxCullingPlanes];
    int cullingPlaneCount = 0;
    Matrix4x4f worldToClipMatrix;
    Vector3f position;
    // Cameras leave it 0.
    float umbraPortalDistance = 0.0F;
};

struct SceneCullingParameters : CullingParameters
{
    RendererCullData renderers[kVisibleListCount];
    CullingOutput* cullingOutput = nullptr;
    const Umbra::Tome* umbraTome = nullptr;
    // The renderer scene's gate states; read only while culling.
    void* umbraGateState = nullptr;
    Umbra::DebugRenderer* umbraDebugRenderer = nullptr;
    uint32_t umbraQueryFlags = 0;
};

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

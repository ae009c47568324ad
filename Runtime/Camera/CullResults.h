#pragma once
// The culling request and result records of one camera: index lists, the
// five renderer lists culling walks, the culling parameters and the
// CullResults the camera's cull fills and its rendering reads.
#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/Culling/LODDataArray.h"
#include "Runtime/Camera/SceneNode.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Simd/VectorTypes.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class BaseRenderer;
class Camera;
class Shader;
struct ShadowCullData;
namespace Umbra
{
    class Tome;
    class Visibility;
    class ShadowCullerExt;
    class DebugRenderer;
}

// Node indices local to one renderer list.
struct IndexList
{
    int* indices = nullptr;
    int size = 0;
    int reservedSize = 0;

    int& operator[](int i) { return indices[i]; }
    int operator[](int i) const { return indices[i]; }
};

// Room for count indices (16-byte aligned, temporary memory), size 0.
void InitIndexList(IndexList& list, int count);
void DestroyIndexList(IndexList& list);

// The renderer lists every culling structure holds, in this order.
enum CullingListType
{
    kStaticRenderers = 0,       // the occlusion part of the renderer scene
    kDynamicRenderers = 1,
    kSceneIntermediateRenderers = 2,
    kCameraIntermediateRenderers = 3,
    kTreeRenderers = 4,
    kVisibleListCount = 5
};

struct RendererCullData
{
    const AABB* bounds = nullptr;
    const SceneNode* nodes = nullptr;
    int count = 0;
};

int CountListsWithValidRendererCount(const RendererCullData* lists);

struct CullingOutput
{
    IndexList visible[kVisibleListCount];
    // The static list comes from the occlusion module.
    bool useOcclusion = false;
    Umbra::Visibility* umbraVisibility = nullptr;
};

void DestroyCullingOutput(CullingOutput& output);

enum
{
    kMaxCullingPlanes = 10,
    // Four lanes per group of four planes.
    kMaxOptimizedCullingPlanes = 12,
    kCullingLayerCount = 32
};

enum LayerCullMode
{
    kLayerCullNone = 0,
    // Against a plane facing like the far plane, at the layer's distance.
    kLayerCullPlanar = 1,
    // Around the camera position.
    kLayerCullSpherical = 2
};

struct CullingParameters
{
    bool isOrthographic = false;
    Vector3f lodPosition = Vector3f::zero;
    float lodFieldOfView = 0.0f;
    float orthoSize = 0.0f;
    int cameraPixelHeight = 0;
    Plane cullingPlanes[kMaxCullingPlanes];
    int cullingPlaneCount = 0;
    uint32_t cullingMask = 0;
    // 0 = no distance for that layer.
    float layerFarCullDistances[kCullingLayerCount] = {};
    int layerCull = kLayerCullNone;
    alignas(16) math::_float4 optimizedCullingPlanes[kMaxOptimizedCullingPlanes];
    int optimizedCullingPlaneCount = 0;
    Matrix4x4f worldToClipMatrix = Matrix4x4f::identity;
    // The culling camera's own view and projection: a stereo camera draws
    // its shadow maps from them, not from one eye's.
    Matrix4x4f worldToCameraMatrix = Matrix4x4f::identity;
    Matrix4x4f projectionMatrix = Matrix4x4f::identity;
    Vector3f position = Vector3f::zero;
    // How far portal queries look; cameras leave it 0.
    float umbraPortalDistance = 0.0f;
};

// Stores the planes (at most kMaxCullingPlanes) and their packed form.
void SetCullingPlanes(CullingParameters& parameters, const Plane* planes, int count);

// Called after each block of a list is culled, with the block's survivors.
typedef void (*CullingNodeFilter)(const SceneNode* nodes, const AABB* bounds, IndexList& visible, void* userData);

struct SceneCullingParameters : CullingParameters
{
    RendererCullData renderers[kVisibleListCount];
    // Indexed by a node's LOD array index.
    const LODDataArray* lodDataArrays = nullptr;
    int lodDataArrayCount = 0;
    bool isForwardPath = false;
    bool needsLights = false;
    int renderPath = 0;
    int cameraType = 0;
    CullingOutput* cullingOutput = nullptr;
    const Umbra::Tome* umbraTome = nullptr;
    void* umbraGateState = nullptr;
    // A debug renderer limits the portal query to one job.
    Umbra::DebugRenderer* umbraDebugRenderer = nullptr;
    uint32_t umbraQueryFlags = 0;
    CullingNodeFilter filterNode = nullptr;
    void* filterNodeUserData = nullptr;
};

// One visible renderer with the state the render loops read instead of it.
struct VisibleNode
{
    Matrix4x4f worldMatrix = Matrix4x4f::identity;
    AABB worldAABB;
    AABB localAABB;
    int32_t transformType = 0;
    BaseRenderer* renderer = nullptr;
    float lodFade = kLODFadeDisabled;
    // Written by per-object light culling: some of the node's lights are
    // off-screen active lights.
    bool hasOffScreenLights = false;
};

// One shadow-casting active light: its casters per renderer list, the fence
// its caster culling finishes on and its occlusion shadow culler.
struct alignas(16) ShadowedLight
{
    int activeLightIndex = -1;
    IndexList visibleShadowCasters[kVisibleListCount];
    JobFence cullingFence;
    Umbra::ShadowCullerExt* umbraShadowCuller = nullptr;
    // The light's own copy of the camera's parameters, holding its caster
    // volume as culling planes.
    SceneCullingParameters cullingParameters;
    // Directional lights: the way the light travels, negated.
    Vector3f lightDirection = Vector3f::zero;
};

struct CullResults
{
    CullResults();
    ~CullResults();
    CullResults(const CullResults&) = delete;
    CullResults& operator=(const CullResults&) = delete;

    // Resets the light counters; with a tome (and the occlusion module) the
    // static list becomes the buffer of a fresh occlusion visibility.
    void Init(const Umbra::Tome* tome);
    // Lists 1 to 4 sized to their renderer counts, and list 0 to the static
    // count when there is no occlusion visibility.
    void InitDynamic(const RendererCullData* lists);

    JobFence staticFence;
    JobFence sceneFence;
    CullingOutput output;
    JobFence prepareFence;
    dynamic_array<VisibleNode> visibleRecords;
    dynamic_array<BaseRenderer*> willRenderRenderers;
    dynamic_array<BaseRenderer*> visibleRenderersByType[11];
    ActiveLights activeLights;
    JobFence perObjectLightFence;
    // Per visible node, its lights: node k's are perObjectLights[offsets[k]
    // .. offsets[k + 1] - 1].
    dynamic_array<CulledLight> perObjectLights;
    dynamic_array<uint32_t> perObjectLightOffsets;
    dynamic_array<ShadowedLight, 16> shadowedLights;
    SceneCullingParameters sceneCullParameters;
    // The parameters hold the renderer scene's node arrays: the scene
    // defers removals until the results are destroyed.
    bool holdsSceneNodes = false;
    dynamic_array<LODDataArray> lodData;
    dynamic_array<SceneNode> treeSceneNodes;
    dynamic_array<AABB> treeBoundingBoxes;
    int treeCount = 0;
    ShadowCullData* shadowCullData = nullptr;
    JobFence furtherFence;
    dynamic_array<int> combinedDynamicVisibleList;
    dynamic_array<Vector3f> combinedDynamicVisibleCorners;
    Shader* replacementShader = nullptr;
    int replacementTagID = -1;
    bool isValid = false;
};

// Waits for every fence of the results that jobs may still hold.
void SyncFenceCullResults(CullResults& results);

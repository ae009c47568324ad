#pragma once
// The inner loops of every culling pass: allocation-free walks over a range
// of scene nodes or an index list that keep the indices passing one family
// of tests. Filtering loops compact their survivors to the front of the same
// list in order and set its size. Re-entrant; jobs run them on disjoint
// ranges.
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Math/Vector4.h"
#include <cstdint>

struct ShadowCullData;
namespace Umbra { class OcclusionBuffer; }

struct ShadowCullContext
{
    const ShadowCullData* shadowCullData = nullptr;
    bool excludeLightmapped = false;
    uint32_t cullingMask = ~0u;
};
typedef ShadowCullContext DirectionalCullContext;

struct PointCullContext : ShadowCullContext
{
    Sphere lightSphere;
};

struct SpotCullContext : ShadowCullContext
{
    Matrix4x4f lightProjection = Matrix4x4f::identity;
    Matrix4x4f lightWorldToLocal = Matrix4x4f::identity;
    Plane lightFrustumPlanes[6];
};

// Culling mask, renderer present, not pending removal, LOD.
bool IsNodeVisibleFast(const SceneNode& node, const SceneCullingParameters& parameters);
// The layer's far-cull distance.
bool IsNodeVisibleSlow(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& parameters);
bool IsNodeVisible(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& parameters);

// Writes the nodes of [begin, end) passing the fast test from the front of the list.
void ProcessIndexListIsNodeVisibleStep1(const SceneCullingParameters& parameters, const SceneNode* nodes, int begin,
                                        int end, IndexList& list);
void ProcessIndexListIsNodeVisibleStep2(const SceneCullingParameters& parameters, const SceneNode* nodes,
                                        const AABB* bounds, IndexList& list);
void ProcessIndexListIsNodeVisibleInOut(const SceneCullingParameters& parameters, const SceneNode* nodes,
                                        const AABB* bounds, IndexList& list);

// The fast test, the packed culling planes and the layer distance in one
// pass over [begin, end): the survivors are written from the front of the list.
void ProcessNodeRangeIsNodeVisibleWithoutUmbra(const SceneCullingParameters& parameters, const SceneNode* nodes,
                                               const AABB* bounds, int begin, int end, IndexList& list);

// The packed culling planes.
void CullObjectsWithoutUmbra(const CullingParameters& parameters, const AABB* bounds, IndexList& list);
// The occlusion module's buffer test; keeps the list as it is without the module.
void CullDynamicObjectsUmbra(const AABB* bounds, const Umbra::OcclusionBuffer* buffer, IndexList& list);

// Writes the indices of [begin, end) whose bounds meet the packed planes.
void CullShadowCastersWithoutUmbra(IndexList& list, const SceneCullingParameters& parameters, const AABB* bounds,
                                   int begin, int end);
void CullDirectionalShadows(IndexList& list, const SceneNode* nodes, const AABB* bounds,
                            const DirectionalCullContext& context);
void CullPointShadows(IndexList& list, const SceneNode* nodes, const AABB* bounds, const PointCullContext& context);
void CullSpotShadows(IndexList& list, const SceneNode* nodes, const AABB* bounds, const SpotCullContext& context);

// Sets the bit in the flag byte of each sphere (centre xyz, radius w) of
// [begin, end) that meets the packed planes; the others lose it only when
// clearOutside is true.
void CullBoundingSpheresWithoutUmbra(const CullingParameters& parameters, const Vector4f* spheres, int begin, int end,
                                     uint8_t* flags, uint8_t bit, bool clearOutside);

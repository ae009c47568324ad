/*
 * Runs the per-node, per-box and per-sphere tests behind camera and shadow culling. Range loops
 * write passing indices into a list from its front, and filter loops then narrow that list in
 * place, so passes can be chained on one buffer. Cheap tests on layer, renderer and LOD come
 * before geometric ones, and some of them also guard the array lookups and pointer reads that
 * follow, so their order matters. Shadow passes share one caster test and add the shape of the
 * light.
 */
#include "Runtime/Camera/Culling/CullingLoops.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/PlaneCulling.h"
#include "Runtime/Geometry/ProjectionPlanes.h"
#include "Runtime/Interfaces/IUmbra.h"
#include "Runtime/Math/Matrix4x4Vectorised.h"
#include "Runtime/Math/Simd/SimdMath.h"
#include "Runtime/Profiler/Profiler.h"

namespace
{
    ProfilerInformation gCullObjectsWithoutUmbra("CullObjectsWithoutUmbra", kGroupRender);
    ProfilerInformation gCullDynamicObjectsWithUmbra("CullDynamicObjectsWithUmbra", kGroupRender);
    ProfilerInformation gCullShadowCastersDetailPoint("Shadows.CullShadowCastersDetailPoint", kGroupRender);
    ProfilerInformation gCullShadowCastersDetailSpot("Shadows.CullShadowCastersDetailSpot", kGroupRender);

    // The range check has to come first, because shifting a 32-bit value by 32 or more is
    // undefined.
    bool LayerInMask(uint32_t layer, uint32_t mask)
    {
        // A layer outside 0-31 is in no mask.
        return layer < 32 && ((mask >> layer) & 1u) != 0;
    }

    // The current mask of the node's group; out-of-range indices read as 0
    // (culled) rather than past the camera's arrays.
    uint32_t CurrentLODMask(const SceneNode& node, const SceneCullingParameters& parameters)
    {
        if (parameters.lodDataArrays == nullptr || int(node.lodArrayIndex) >= parameters.lodDataArrayCount)
            return 0;
        const LODDataArray& data = parameters.lodDataArrays[node.lodArrayIndex];
        if (data.lodMasks == nullptr || node.lodGroupIndex >= data.count)
            return 0;
        return data.lodMasks[node.lodGroupIndex];
    }

    bool WithinLayerDistance(const AABB& bounds, float distance, bool spherical, const Vector3f& cameraPosition,
                             const Vector3f& farNormal, float planeDistance)
    {
        // Spherical mode measures to the centre of the box and ignores its extents. With a limit
        // of 10, a box centred 11 away is dropped even if its near side is at 9. Squared values
        // avoid a square root.
        if (spherical)
            return SqrMagnitude(bounds.GetCenter() - cameraPosition) <= distance * distance;
        // Planar mode tests the whole box, so a box straddling the plane is kept.
        const Plane plane(farNormal, planeDistance);
        return IntersectAABBPlaneBounds(bounds, &plane, 1);
    }

    // Stable in-place compaction. The write position never passes the read position, so no unread
    // entry is overwritten: keeping 3 and 8 out of 3, 5, 8 writes 8 into slot 1 and sets the size
    // to 2.
    template<class Keep>
    void FilterIndexList(IndexList& list, Keep keep)
    {
        int kept = 0;
        for (int i = 0; i < list.size; ++i)
        {
            const int index = list.indices[i];
            if (keep(index))
                list.indices[kept++] = index;
        }
        list.size = kept;
    }

    // The caster test shared by the directional, point and spot passes. Its early exits run from
    // flag checks to the distance test, which is the one that reads the bounds.
    bool PassesCasterTest(const SceneNode& node, const AABB& bounds, const ShadowCullContext& context)
    {
        if (node.renderer == nullptr || node.pendingRemoval)
            return false;
        const BaseRenderer& renderer = *node.renderer;
        if (renderer.GetShadowCastingMode() == kShadowCastingOff)
            return false;
        if (context.excludeLightmapped && renderer.GetLightmapIndices().staticIndex != LightmapIndices::kNoLightmap)
            return false;
        // Also rejects layers of 32 and above, which keeps the per-layer distance lookup below
        // inside its 32 layers.
        if (!LayerInMask(node.layer, context.cullingMask))
            return false;
        const ShadowCullData& data = *context.shadowCullData;
        const float distance = data.layerCullDistances[node.layer];
        // Zero means the layer has no distance limit of its own.
        if (distance == 0.0f)
            return true;
        // The normal and the plane distance matter in planar mode only; spherical mode uses the
        // eye position and the plain distance.
        return WithinLayerDistance(bounds, distance, data.layerCullSpherical, data.eyePos,
                                   data.shadowCullPlanes[5].normal, distance + data.baseFarDistance);
    }
}

bool IsNodeVisibleFast(const SceneNode& node, const SceneCullingParameters& parameters)
{
    if (!LayerInMask(node.layer, parameters.cullingMask) || node.renderer == nullptr || node.pendingRemoval)
        return false;
    // A node mask of 0 means the node does not depend on LOD. Otherwise one shared bit is enough:
    // node mask 6 passes while the group's current mask is 2 and fails while it is 1. A failed
    // lookup reads as 0 and hides the node.
    return node.lodMask == 0 || (CurrentLODMask(node, parameters) & node.lodMask) != 0;
}

bool IsNodeVisibleSlow(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& parameters)
{
    // Needed here as well as in the fast test, because the layer indexes the distance array and
    // this function can be called on its own.
    if (node.layer >= 32)
        return false;
    const float distance = parameters.layerFarCullDistances[node.layer];
    switch (parameters.layerCull)
    {
        case kLayerCullSpherical:
            // Zero means no limit. Without this check a zero distance would keep only boxes
            // centred exactly on the camera.
            return distance == 0.0f ||
                   WithinLayerDistance(bounds, distance, true, parameters.position, Vector3f::zero, 0.0f);
        case kLayerCullPlanar:
            // Here the layer's entry is used directly as the distance term of the plane, so zero
            // gets no special treatment.
            return WithinLayerDistance(bounds, distance, false, parameters.position,
                                       parameters.cullingPlanes[5].normal, distance);
        default:
            return true;
    }
}

bool IsNodeVisible(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& parameters)
{
    // The fast test runs first, so a node it rejects never has its bounds read.
    return IsNodeVisibleFast(node, parameters) && IsNodeVisibleSlow(node, bounds, parameters);
}

// Overwrites the list, which needs room for end - begin entries. The stored indices are absolute
// positions in the node array, so later steps can use them with the same nodes and bounds.
void ProcessIndexListIsNodeVisibleStep1(const SceneCullingParameters& parameters, const SceneNode* nodes, int begin,
                                        int end, IndexList& list)
{
    int kept = 0;
    for (int i = begin; i < end; ++i)
        if (IsNodeVisibleFast(nodes[i], parameters))
            list.indices[kept++] = i;
    list.size = kept;
}

// Applies just the layer distance, so it relies on step 1 having filled the list. The two steps
// together keep the same nodes as the combined test.
void ProcessIndexListIsNodeVisibleStep2(const SceneCullingParameters& parameters, const SceneNode* nodes,
                                        const AABB* bounds, IndexList& list)
{
    FilterIndexList(list, [&](int i) { return IsNodeVisibleSlow(nodes[i], bounds[i], parameters); });
}

void ProcessIndexListIsNodeVisibleInOut(const SceneCullingParameters& parameters, const SceneNode* nodes,
                                        const AABB* bounds, IndexList& list)
{
    // Filters a list that came from elsewhere, so both tests are applied to each entry.
    FilterIndexList(list, [&](int i) { return IsNodeVisible(nodes[i], bounds[i], parameters); });
}

void ProcessNodeRangeIsNodeVisibleWithoutUmbra(const SceneCullingParameters& parameters, const SceneNode* nodes,
                                               const AABB* bounds, int begin, int end, IndexList& list)
{
    int kept = 0;
    // The plane test sits between the two node tests, so the layer distance is worked out only for
    // boxes that meet the planes.
    for (int i = begin; i < end; ++i)
        if (IsNodeVisibleFast(nodes[i], parameters) &&
            IntersectAABBPlaneBoundsOptimized(bounds[i], parameters.optimizedCullingPlanes,
                                              parameters.optimizedCullingPlaneCount) &&
            IsNodeVisibleSlow(nodes[i], bounds[i], parameters))
            list.indices[kept++] = i;
    list.size = kept;
}

void CullObjectsWithoutUmbra(const CullingParameters& parameters, const AABB* bounds, IndexList& list)
{
    PROFILER_AUTO(gCullObjectsWithoutUmbra);
    FilterIndexList(list, [&](int i) {
        return IntersectAABBPlaneBoundsOptimized(bounds[i], parameters.optimizedCullingPlanes,
                                                 parameters.optimizedCullingPlaneCount);
    });
}

void CullDynamicObjectsUmbra(const AABB* bounds, const Umbra::OcclusionBuffer* buffer, IndexList& list)
{
    PROFILER_AUTO(gCullDynamicObjectsWithUmbra);
    if (IUmbra* umbra = GetIUmbra())
        umbra->CullDynamicObjectsUmbra(bounds, buffer, list);
}

// Tests bounds alone and discards what the list held. Renderer, layer and shadow mode are left to
// the per-light filters below, which take such a list as input.
void CullShadowCastersWithoutUmbra(IndexList& list, const SceneCullingParameters& parameters, const AABB* bounds,
                                   int begin, int end)
{
    int kept = 0;
    for (int i = begin; i < end; ++i)
        if (IntersectAABBPlaneBoundsOptimized(bounds[i], parameters.optimizedCullingPlanes,
                                              parameters.optimizedCullingPlaneCount))
            list.indices[kept++] = i;
    list.size = kept;
}

// A directional light has no position or range to test, so the caster test is the whole filter.
void CullDirectionalShadows(IndexList& list, const SceneNode* nodes, const AABB* bounds,
                            const DirectionalCullContext& context)
{
    FilterIndexList(list, [&](int i) { return PassesCasterTest(nodes[i], bounds[i], context); });
}

void CullPointShadows(IndexList& list, const SceneNode* nodes, const AABB* bounds, const PointCullContext& context)
{
    PROFILER_AUTO(gCullShadowCastersDetailPoint);
    FilterIndexList(list, [&](int i) {
        // The caster test goes first and spares rejected nodes the box against sphere test.
        return PassesCasterTest(nodes[i], bounds[i], context) && IntersectAABBSphere(bounds[i], context.lightSphere);
    });
}

void CullSpotShadows(IndexList& list, const SceneNode* nodes, const AABB* bounds, const SpotCullContext& context)
{
    PROFILER_AUTO(gCullShadowCastersDetailSpot);
    Matrix4x4f lightClip;
    // World to light clip space is the same for every caster, so it is computed once outside the
    // loop.
    MultiplyMatrices4x4(&context.lightProjection, &context.lightWorldToLocal, &lightClip);
    FilterIndexList(list, [&](int i) {
        // This also guarantees a renderer, which the code below dereferences. The world box serves
        // as a cheap first test before the matrix work.
        if (!PassesCasterTest(nodes[i], bounds[i], context) ||
            !IntersectAABBFrustumFull(bounds[i], context.lightFrustumPlanes))
            return false;
        // A world box can touch the frustum while the object inside it does
        // not: test the local box against the frustum in object space.
        const TransformInfo& info = nodes[i].renderer->GetCachedTransformInfo();
        Matrix4x4f objectClip;
        // Adding the object's world matrix takes object space straight to light clip space, so the
        // planes extracted from the product are in object space, where the local box is
        // axis-aligned. A long thin object turned by 45 degrees has a large world box, and this
        // step drops it when just the empty corners touch the cone.
        MultiplyMatrices4x4(&lightClip, &info.worldMatrix, &objectClip);
        Plane objectPlanes[6];
        ExtractProjectionPlanes(objectClip, objectPlanes);
        return IntersectAABBFrustumFull(info.localAABB, objectPlanes);
    });
}

void CullBoundingSpheresWithoutUmbra(const CullingParameters& parameters, const Vector4f* spheres, int begin, int end,
                                     uint8_t* flags, uint8_t bit, bool clearOutside)
{
    for (int i = begin; i < end; ++i)
    {
        const math::_float4 sphere(spheres[i].x, spheres[i].y, spheres[i].z, spheres[i].w);
        // Only the given bit changes. With bit 128 a flag of 2 becomes 130 inside the planes and
        // returns to 2 when cleared, so other data in the byte survives. With clearOutside false,
        // a bit set by an earlier pass stays.
        if (IntersectSpherePlaneBoundsOptimized(sphere, parameters.optimizedCullingPlanes,
                                                parameters.optimizedCullingPlaneCount))
            flags[i] |= bit;
        else if (clearOutside)
            flags[i] &= uint8_t(~bit);
    }
}

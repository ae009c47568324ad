/*
 * Works out which of a directional light's shadow cascades a caster's box can throw a shadow into.
 * Preparation turns the cascades into circles seen along the light and into plane volumes; the
 * per-box step then starts with a bit for each cascade and clears those the box misses.
 * Preparation must run first and its keepMasks result be obeyed: the per-box step does not look at
 * it and would return 0 for zero cascades.
 */
#include "Runtime/Camera/ShadowCascadeCulling.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Geometry/PlaneCulling.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Profiler/Profiler.h"
#include <algorithm>

namespace
{
    ProfilerInformation gCullDirectionalCascades("Shadows.CullDirectionalCascades", kGroupRender);

    // Drops the part of the point along the light, so a caster high above a spot lands on the same
    // x and y as the spot itself.
    Vector3f ProjectOntoLight(const CascadeCullingVolumes& volumes, const Vector3f& point)
    {
        return Vector3f(Dot(point, volumes.lightAxisX), Dot(point, volumes.lightAxisY), 0.0f);
    }
}

void PrepareCascadeCulling(const CascadeCullingInput* cascades, int cascadeCount, const Matrix4x4f& lightLocalToWorld,
                           const Vector3f& lightDir, const ShadowCullData& cullData, CascadeCullingVolumes& out)
{
    PROFILER_AUTO(gCullDirectionalCascades);
    out = CascadeCullingVolumes();
    out.cascadeCount = std::clamp(cascadeCount, 0, int(kMaxShadowCascades));
    out.stableFit = CurrentShadowProjection() == 1;
    out.keepMasks = out.cascadeCount == 0 || (out.cascadeCount == 1 && !out.stableFit);
    if (out.keepMasks)
        return;
    out.lightAxisX = lightLocalToWorld.GetAxisX();
    out.lightAxisY = lightLocalToWorld.GetAxisY();
    const float nearClip = cullData.camera != nullptr ? cullData.camera->GetNear() : cullData.projectionNear;
    const bool orthographic = cullData.camera != nullptr && cullData.camera->GetOrthographic();
    for (int c = 0; c < out.cascadeCount; ++c)
    {
        const CascadeCullingInput& cascade = cascades[c];
        out.enabled[c] = cascade.enabled;
        if (!cascade.enabled)
            continue;
        if (out.stableFit)
        {
            const Vector3f center = ProjectOntoLight(out, cascade.sphereCenter);
            out.projectedSpheres[c] = Vector3f(center.x, center.y, cascade.sphereRadius);
        }
        if (out.cascadeCount == 1)
            continue;
        // The shadow frustum cut down to the cascade's stretch of view distance.
        Plane planes[6];
        std::copy(cullData.shadowCullPlanes, cullData.shadowCullPlanes + 6, planes);
        // Lowering a distance moves that plane inwards. With a near clip of 0.5 and a shadow
        // distance of 20, a cascade from 10 to 20 moves the near plane 9.5 forward and leaves the
        // far plane in place.
        planes[kShadowPlaneNear].distance -= cascade.minViewDistance - nearClip;
        planes[kShadowPlaneFar].distance += cascade.maxViewDistance - cullData.shadowDistance;
        // The sides stay off, so these volumes cut by view distance alone. The first cascade is
        // open towards the camera and the last beyond its far end, so casters out there keep a
        // bit.
        const bool disabled[6] = {true, true, true, true, c == 0, c == out.cascadeCount - 1};
        const float nearScale = cullData.projectionNear > 0.0f ? cascade.minViewDistance / cullData.projectionNear : 1.0f;
        const float farScale = cullData.projectionFar > 0.0f ? cascade.maxViewDistance / cullData.projectionFar : 1.0f;
        CalculateShadowCasterCull(orthographic, planes, cullData.cameraClipToWorld, cullData.eyePos, nearScale, farScale,
                                  kLightTypeDirectional, lightDir, out.volumes[c], disabled);
    }
}

uint32_t CalculateCasterCascadeMask(const CascadeCullingVolumes& volumes, const AABB& box)
{
    uint32_t mask = (1u << volumes.cascadeCount) - 1u;
    if (volumes.stableFit)
    {
        const Vector3f center = ProjectOntoLight(volumes, box.GetCenter());
        // Half the box's diagonal, so the circle encloses the box however the light is turned:
        // half extents of 0.5 give about 0.87.
        const float r = Magnitude(box.GetExtent());
        for (int c = 0; c < volumes.cascadeCount; ++c)
        {
            // A disabled cascade has no sphere or volume to test, so its bit stays set.
            if (!volumes.enabled[c])
                continue;
            const Vector3f& sphere = volumes.projectedSpheres[c];
            const float dx = center.x - sphere.x, dy = center.y - sphere.y;
            const float reach = sphere.z + r;
            if (dx * dx + dy * dy > reach * reach)
                mask &= ~(1u << c);
        }
    }
    if (volumes.cascadeCount > 1)
        for (int c = 0; c < volumes.cascadeCount; ++c)
            if (volumes.enabled[c] && (mask & (1u << c)) != 0 &&
                !IntersectAABBPlaneBounds(box, volumes.volumes[c].planes, volumes.volumes[c].count))
                mask &= ~(1u << c);
    return mask;
}

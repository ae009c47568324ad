#pragma once
// Which cascades of a directional light's shadow map each caster can cast
// into: under stable fit a 2D test against each cascade's sphere in light
// space, and with several cascades a test against each cascade's caster
// volume. Works on the shadow-map preparation's own caster and cascade
// records (a box pointer and a cascade mask; enabled, sphere and view range).
#include "Runtime/Camera/ShadowCasterCulling.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include <cstdint>

struct ShadowCullData;

enum { kMaxShadowCascades = 4 };

struct CascadeCullingInput
{
    bool enabled = false;
    Vector3f sphereCenter = Vector3f::zero;
    float sphereRadius = 0.0f;
    float minViewDistance = 0.0f;
    float maxViewDistance = 0.0f;
};

struct CascadeCullingVolumes
{
    int cascadeCount = 0;
    bool stableFit = false;
    // Nothing to test: every caster keeps the mask it has.
    bool keepMasks = false;
    bool enabled[kMaxShadowCascades] = {};
    // Light-space x, y and the radius of each cascade's sphere.
    Vector3f projectedSpheres[kMaxShadowCascades];
    ShadowCasterCull volumes[kMaxShadowCascades];
    Vector3f lightAxisX = Vector3f::zero;
    Vector3f lightAxisY = Vector3f::zero;
};

void PrepareCascadeCulling(const CascadeCullingInput* cascades, int cascadeCount, const Matrix4x4f& lightLocalToWorld,
                           const Vector3f& lightDir, const ShadowCullData& cullData, CascadeCullingVolumes& out);
uint32_t CalculateCasterCascadeMask(const CascadeCullingVolumes& volumes, const AABB& box);

// Casters carry `box` (AABB pointer) and `visibleCascades`; cascades carry
// `enabled`, `sphereCenter`, `sphereRadius`, `minViewDistance` and
// `maxViewDistance`.
template<class CasterArray, class Cascade>
void CullDirectionalCascades(CasterArray& casters, const Cascade* cascades, int cascadeCount,
                             const Matrix4x4f& lightLocalToWorld, const Vector3f& lightDir, const ShadowCullData& cullData)
{
    CascadeCullingInput inputs[kMaxShadowCascades];
    if (cascadeCount > kMaxShadowCascades)
        cascadeCount = kMaxShadowCascades;
    for (int c = 0; c < cascadeCount; ++c)
    {
        inputs[c].enabled = cascades[c].enabled;
        inputs[c].sphereCenter = cascades[c].sphereCenter;
        inputs[c].sphereRadius = cascades[c].sphereRadius;
        inputs[c].minViewDistance = cascades[c].minViewDistance;
        inputs[c].maxViewDistance = cascades[c].maxViewDistance;
    }
    CascadeCullingVolumes volumes;
    PrepareCascadeCulling(inputs, cascadeCount, lightLocalToWorld, lightDir, cullData, volumes);
    if (volumes.keepMasks)
        return;
    for (auto& caster : casters)
        caster.visibleCascades = CalculateCasterCascadeMask(volumes, *caster.box);
}

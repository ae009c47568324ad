// Directional shadow cascades: fitting each cascade's light-space box,
// marking the cascades each caster reaches and placing the cascades as tiles
// of one map.
#include "Runtime/Camera/ShadowMapPreparation.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/ShadowCasterCulling.h"
#include "Runtime/Geometry/BoundingUtils.h"
#include "Runtime/Geometry/PlaneCulling.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

    // Marks a cascade without a fitted sphere. It is squared on its way into splitSpheres, where
    // it becomes 1e18: a sphere around the origin that takes in practically everything.
    const float kNoSphereRadius = -1e9f;

    float CurrentShadowNearPlaneOffset()
    {
        QualitySettings* quality = GetQualitySettingsPtr();
        return quality != nullptr ? quality->GetCurrent().shadowNearPlaneOffset : QualitySettings::QualitySetting().shadowNearPlaneOffset;
    }

    // The camera frustum the cascades slice, and how deep into it the shadow
    // distance reaches.
    struct CascadeFrustum
    {
        Vector3f corners[8];
        bool inViewSpace = false;
        Matrix4x4f cameraToWorld = Matrix4x4f::identity;
        float depthFraction = 1.0f;
    };

    // Yields world-space corners and a depth fraction of 1, unless stable fit has a camera to work
    // with. Then the corners are in view space, so the spheres fitted to them don't change size
    // through rounding as the camera moves or turns.
    CascadeFrustum SetupCascadeFrustum(const ShadowCullData& cull, int projection)
    {
        CascadeFrustum frustum;
        GetFrustumPoints(cull.cameraClipToWorld, frustum.corners);
        if (projection != 1 || cull.camera == nullptr)
            return frustum;

        const Camera& camera = *cull.camera;
        Matrix4x4f projectionMatrix;
        camera.GetImplicitProjectionMatrix(cull.projectionNear, cull.projectionFar, projectionMatrix);
        Matrix4x4f clipToView;
        InvertMatrix4x4_Full(projectionMatrix.m_Data, clipToView.m_Data);
        const Vector4f corner = clipToView * Vector4f(1.0f, 1.0f, 1.0f, 1.0f);
        // A corner that can't be divided by w leaves the world-space frustum set up above in
        // force.
        if (std::fabs(corner.w) <= 1e-7f)
            return frustum;
        // How much longer the ray to a far corner is than the far plane is deep: 1 on the view
        // axis, more towards the corners.
        const float k = Magnitude(Vector3f(corner.x, corner.y, corner.z) / corner.w) / cull.projectionFar;
        const float o = CalculateShadowSphereOffset(camera);
        // The depth at which the corner ray leaves a sphere centred o along the view axis with
        // radius 1 - o, in units of the shadow distance. It is the larger root of k*k*t*t - 2*o*t
        // + o*o - (1-o)*(1-o) = 0. With o = 0 and k = 1.25, t is 0.8, so a shadow distance of 20
        // is sliced only to depth 16.
        frustum.depthFraction = (o + std::sqrt(o * o + k * k * ((1.0f - o) * (1.0f - o) - o * o))) / (k * k);
        GetFrustumPoints(clipToView, frustum.corners);
        frustum.inViewSpace = true;
        frustum.cameraToWorld = camera.GetCameraToWorldMatrix();
        return frustum;
    }

    struct LightBasis
    {
        Vector3f x, y, z;
    };

    // Fits width and height to the cascade's slice of the frustum, but depth to the whole caster
    // and receiver bounds, so that casters outside the slice still land in the map. False means
    // that there is nothing to fit; the caller then fills in default matrices.
    bool FitCascade(ShadowMapJobHeader& header, ShadowCascadeInfo& cascade, int index, const CascadeFrustum& frustum,
                    const LightBasis& basis, int projection)
    {
        const ShadowCullData& cull = header.cullData;
        if (!header.casterBounds.IsValid())
            return false;
        const float nearPlane = cull.projectionNear;
        const float farPlane = cull.projectionFar;
        const float depth = farPlane - nearPlane;
        // The share of the span from near to far that receives shadows. With near 0.5, far 100.5,
        // a shadow distance of 20.5 and a depth fraction of 1, s is 20 / 100 = 0.2. A split at
        // 0.25 then lies at 0.2 * 0.25 = 0.05, which is view distance 5.5.
        const float s = (cull.shadowDistance * frustum.depthFraction - nearPlane) / depth;
        // Written as a negated test so that NaN, as from 0 / 0 when near equals far, is refused
        // too.
        if (!(s > 0.00001f))
            return false;

        const float a = s * header.splitPercentages[index];
        const float b = s * header.splitPercentages[index + 1];
        cascade.minViewDistance = nearPlane + depth * a;
        cascade.maxViewDistance = nearPlane + depth * b;
        Vector3f portion[8];
        GetFrustumPortion(frustum.corners, a, b, portion);

        dynamic_array<Vector3f> hull(kMemTempJobAlloc);
        if (projection == 0)
        {
            const MinMaxAABB receivers = header.receiverBounds != nullptr ? *header.receiverBounds : MinMaxAABB();
            CalculateFocusedLightHull(portion, header.lightDir, receivers, hull);
            if (hull.empty())
                return false;
        }

        const MinMaxAABB& casters = header.casterBounds;
        const Vector3f center = casters.GetCenter();
        // Only a reference point: the extents below are measured from it and then added back, so
        // how far it is pulled back doesn't affect the final box.
        Vector3f position = center - header.lightDir * (Magnitude(casters.GetSize()) * 0.5f * 1.2f);

        MinMaxAABB all = casters;
        if (header.receiverBounds != nullptr)
            all.Encapsulate(*header.receiverBounds);
        float minDepth = std::numeric_limits<float>::infinity();
        float maxDepth = -minDepth;
        Vector3f allCorners[8];
        AABB(all).CalculateVertices(allCorners);
        for (const Vector3f& corner : allCorners)
        {
            const float d = Dot(corner - position, header.lightDir);
            minDepth = std::min(minDepth, d);
            maxDepth = std::max(maxDepth, d);
        }
        const float zc = (minDepth + maxDepth) * 0.5f;
        const float halfDepth = (maxDepth - minDepth) * 0.5f;

        float minX = std::numeric_limits<float>::infinity(), maxX = -minX, minY = minX, maxY = -minX;
        auto grow = [&](const Vector3f& world) {
            const float x = Dot(world - position, basis.x);
            const float y = Dot(world - position, basis.y);
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        };
        if (projection == 1)
        {
            Vector3f sphereCenter;
            float radius;
            CalculateBoundingSphereFromFrustumPoints(portion, sphereCenter, radius);
            if (frustum.inViewSpace)
            {
                // Must come before the move to world space, while z is still view depth. The
                // sphere reaches deeper than its slice: centred at depth 8 with radius 6, it
                // covers up to 14, capped at the shadow distance.
                cascade.maxViewDistance = std::min(std::fabs(sphereCenter.z) + radius, cull.shadowDistance);
                sphereCenter = frustum.cameraToWorld.MultiplyPoint3(sphereCenter);
            }
            cascade.sphereCenter = sphereCenter;
            cascade.sphereRadius = radius;
            const float x = Dot(sphereCenter - position, basis.x);
            const float y = Dot(sphereCenter - position, basis.y);
            // A square of twice the radius, whichever way the camera is turned. This constant size
            // keeps the texel size constant, without which the snapping below would not hold the
            // map still.
            minX = x - radius;
            maxX = x + radius;
            minY = y - radius;
            maxY = y + radius;
        }
        else if (projection == 0)
        {
            for (const Vector3f& point : hull)
                grow(point);
        }
        else
        {
            for (const Vector3f& corner : portion)
                grow(corner);
        }

        float width = maxX - minX;
        float height = maxY - minY;
        if (header.cascadeCount >= 2)
        {
            // Ten texels of border against filtering across tiles.
            width += width / float(header.tileWidth) * 10.0f;
            height += height / float(header.tileHeight) * 10.0f;
        }
        // Taken after the border is added, so that the snapping below uses the texel size the map
        // really has.
        cascade.texelSizeX = width / float(header.tileWidth);
        cascade.texelSizeY = height / float(header.tileHeight);

        position += basis.x * ((minX + maxX) * 0.5f) + basis.y * ((minY + maxY) * 0.5f) + header.lightDir * zc;
        // Snapping to whole texels keeps the map from shimmering as the
        // camera moves.
        if (cascade.texelSizeX > 0.0f && cascade.texelSizeY > 0.0f)
        {
            // Computed in doubles because the remainder is tiny next to a large world coordinate.
            // With texels of 0.25, a position of 10.3 leaves 0.05 and snaps to 10.25; a negative
            // one snaps towards zero, since fmod keeps the sign.
            const double alongX = double(position.x) * basis.x.x + double(position.y) * basis.x.y + double(position.z) * basis.x.z;
            const double alongY = double(position.x) * basis.y.x + double(position.y) * basis.y.y + double(position.z) * basis.y.z;
            position -= basis.x * float(std::fmod(alongX, double(cascade.texelSizeX)));
            position -= basis.y * float(std::fmod(alongY, double(cascade.texelSizeY)));
        }
        // Steps back from the middle of the depth range. With a half depth of 50 the origin lies
        // 55 before the middle and the contents span 5 to 105, which the planes below enclose from
        // 5, less the offset, to 110.
        position -= header.lightDir * (halfDepth * 1.1f);
        cascade.lightMatrix.SetPositionAndOrthoNormalBasis(position, basis.x, basis.y, basis.z);

        // A positive offset pulls the near plane towards the light, even behind the origin; a
        // negative one is ignored.
        cascade.nearZ = 0.1f * halfDepth - std::max(CurrentShadowNearPlaneOffset(), 0.0f);
        cascade.farZ = 2.2f * halfDepth;
        cascade.projMatrix.SetOrtho(-width * 0.5f, width * 0.5f, -height * 0.5f, height * 0.5f, cascade.nearZ, cascade.farZ);

        // The light's z axis points along its rays, so the scene has positive z in light space;
        // the flip makes the view look down negative z.
        Matrix4x4f flipZ;
        flipZ.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        Matrix4x4f worldToLight;
        InvertMatrix4x4_Full(cascade.lightMatrix.m_Data, worldToLight.m_Data);
        cascade.viewMatrix = flipZ * worldToLight;
        cascade.worldToClip = cascade.projMatrix * cascade.viewMatrix;
        cascade.shadowMatrix = ShadowTextureSpaceMatrix() * cascade.worldToClip;
        return true;
    }
}

// Four cascades share a 2 by 2 grid and two lie side by side: a 2048 square map gives four tiles
// of 1024 by 1024, or two of 1024 by 2048. Tile sizes come first because fitting divides by them.
void PrepareDirectionalCascades(ShadowMapJobHeader& header)
{
    const int count = header.cascadeCount;
    header.atlasColumns = count == 1 ? 1 : 2;
    header.atlasRows = count == 4 ? 2 : 1;
    header.tileWidth = header.width / header.atlasColumns;
    header.tileHeight = header.height / header.atlasRows;

    const int projection = CurrentShadowProjection();
    const CascadeFrustum frustum = SetupCascadeFrustum(header.cullData, projection);
    LightBasis basis{Vector3f(1, 0, 0), Vector3f(0, 1, 0), header.lightDir};
    if (header.light != nullptr && header.light->lightData != nullptr)
    {
        const Matrix4x4f& lightToWorld = header.light->lightData->m_LocalToWorld;
        basis.x = lightToWorld.GetAxisX();
        basis.y = lightToWorld.GetAxisY();
    }

    for (int c = 0; c < count; ++c)
    {
        ShadowCascadeInfo& cascade = header.cascades[c];
        cascade.shadowMatrix.SetIdentity();
        cascade.sphereCenter = Vector3f::zero;
        // Reset before every fit, since only stable fit writes a sphere; otherwise values from an
        // earlier run would remain.
        cascade.sphereRadius = kNoSphereRadius;
        cascade.enabled = FitCascade(header, cascade, c, frustum, basis, projection);
        if (!cascade.enabled)
        {
            cascade.shadowMatrix.SetIdentity();
            cascade.projMatrix.SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f);
        }
        header.worldToShadow[c] = cascade.shadowMatrix;
        header.splitSpheres[c] = Vector4f(cascade.sphereCenter.x, cascade.sphereCenter.y, cascade.sphereCenter.z,
                                          cascade.sphereRadius * cascade.sphereRadius);
        ++header.cascadeIndex;
    }
}

// Runs after the cascades are prepared. It starts from each cascade's own untiled shadowMatrix,
// not from worldToShadow, so running it again doesn't shrink the tiles twice.
void ApplyShadowCascadeAtlas(ShadowMapJobHeader& header)
{
    const int columns = std::max(header.atlasColumns, 1);
    const int rows = std::max(header.atlasRows, 1);
    int firstEnabled = kMaxShadowCascades - 1;
    for (int c = 0; c < header.cascadeCount; ++c)
    {
        const ShadowCascadeInfo& cascade = header.cascades[c];
        if (!cascade.enabled)
        {
            header.worldToShadow[c].SetIdentity();
            continue;
        }
        firstEnabled = std::min(firstEnabled, c);
        Matrix4x4f tile;
        tile.SetScale(Vector3f(1.0f / float(columns), 1.0f / float(rows), 1.0f));
        // Elements 12 and 13 are the x and y translation. In a 2 by 2 grid cascade 3 is scaled by
        // 0.5 and moved by (0.5, 0.5), cascade 1 by (0.5, 0).
        tile.m_Data[12] = float(c % columns) / float(columns);
        tile.m_Data[13] = float(c / columns) / float(rows);
        header.worldToShadow[c] = tile * cascade.shadowMatrix;
    }
    // Shaders may index any slot: unused ones repeat a usable matrix.
    const Matrix4x4f fallback = header.worldToShadow[firstEnabled];
    // With two enabled cascades, slots 2 and 3 both repeat cascade 0.
    for (int c = 0; c < kMaxShadowCascades; ++c)
        if (c >= header.cascadeCount || !header.cascades[c].enabled)
            header.worldToShadow[c] = fallback;
}

/*
 * Gathers what shadow-caster culling needs to know about a camera and derives the shadow sphere
 * and fade values from the same shadow distance. SetupShadowCullData picks the matrix to cull
 * with, takes the frustum planes from it and then adds the sphere. The quality level's shadow
 * projection decides whether there is a sphere: CalculateSphericalShadowRange reports false under
 * close fit, and its callers rely on the defaults they stored beforehand.
 */
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/QualitySettings.h"
#include <algorithm>
#include <limits>

namespace
{
    const float kShadowSphereOffset = 0.4f;
    const float kUnboundedShadowRadius = 1e15f;

    Vector3f ClipToWorldPoint(const Matrix4x4f& clipToWorld, const Vector3f& p)
    {
        Vector3f world = Vector3f::zero;
        clipToWorld.PerspectiveMultiplyPoint3(p, world);
        return world;
    }

    // True when the frustum of clipToWorld is a plain perspective from the eye:
    // every far corner lies where its near corner's ray from the eye leads.
    bool IsPlainPerspectiveFromEye(const Matrix4x4f& clipToWorld, const Vector3f& eye, float projectionNear,
                                   float projectionFar)
    {
        // The ratio below divides by the near distance, and a near plane at or behind the eye has
        // no rays to extend.
        if (projectionNear <= 0.0f)
            return false;
        // With near 0.5 and far 100 the ratio is 200: a far corner must lie 200 times as far from
        // the eye as its near corner, in the same direction.
        const float ratio = projectionFar / projectionNear;
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const float* c : corners)
        {
            const Vector3f nearCorner = ClipToWorldPoint(clipToWorld, Vector3f(c[0], c[1], -1));
            const Vector3f farCorner = ClipToWorldPoint(clipToWorld, Vector3f(c[0], c[1], 1));
            const Vector3f extrapolated = eye + (nearCorner - eye) * ratio;
            // Both sides are squared, so the allowed error is a tenth of the distance from the
            // near corner to the far one.
            if (SqrMagnitude(extrapolated - farCorner) > 0.01f * SqrMagnitude(farCorner - nearCorner))
                return false;
        }
        return true;
    }
}

float CalculateShadowSphereOffset(const Camera& camera)
{
    if (camera.GetOrthographic())
        return kShadowSphereOffset;
    // A wider view pulls the sphere back towards the camera; the clamp keeps the factor in range
    // for angles outside 0 to 180.
    return kShadowSphereOffset * std::clamp(1.0f - camera.GetFov() / 180.0f, 0.0f, 1.0f);
}

bool CalculateSphericalShadowRange(const Camera& camera, Vector3f& center, float& radius)
{
    if (CurrentShadowProjection() == 0)
        return false;
    const Vector3f viewDir = NormalizeSafe(-camera.GetCameraToWorldMatrix().GetAxisZ());
    const float offset = CalculateShadowSphereOffset(camera);
    radius = camera.CalculateShadowDistance();
    // The centre needs the full shadow distance, so it is computed before the radius shrinks.
    // Offset and radius add up to that distance, so the sphere touches it straight ahead: 40 at 60
    // degrees gives a centre 10.67 ahead and a radius of 29.33.
    center = camera.GetPosition() + viewDir * (radius * offset);
    radius *= 1.0f - offset;
    return true;
}

void CalculateLightShadowCenterAndType(const Camera& camera, Vector4f& centerAndType, float& shadowDistance,
                                       float& sphereRadius)
{
    // Under close fit the range call leaves its outputs alone, so the radius stays at the full
    // shadow distance and the centre at the camera.
    shadowDistance = sphereRadius = camera.CalculateShadowDistance();
    Vector3f center = camera.GetPosition();
    const bool spherical = CalculateSphericalShadowRange(camera, center, sphereRadius);
    centerAndType = Vector4f(center, spherical ? 1.0f : 0.0f);
}

void CalculateLightShadowFade(const Camera& camera, float shadowStrength, float shadowDistance, float sphereRadius,
                              Vector4f& result)
{
    if (sphereRadius <= 0.0f)
    {
        // A slope of 0 and an offset of 1 hold the fade term at 1 for any distance.
        result = Vector4f(1.0f - shadowStrength, std::numeric_limits<float>::infinity(), 0.0f, 1.0f);
        return;
    }
    // Shadows fade out over the last fifth of the shadow distance.
    const float fadeStart = sphereRadius - 0.2f * shadowDistance;
    // The divisor is a fifth of shadowDistance, which must not be zero. z * r + w then runs from 0
    // at fadeStart to 1 at sphereRadius.
    const float z = 1.0f / (sphereRadius - fadeStart);
    result = Vector4f(1.0f - shadowStrength, camera.GetFar() / shadowDistance, z, -fadeStart * z);
}

void SetupShadowCullData(const Camera& camera, const Vector3f& eyePos, Shader* replacementShader, int replacementTagID,
                         const SceneCullingParameters* sceneCullParameters, ShadowCullData& data)
{
    // The record keeps plain pointers to the camera, shader and scene parameters, so they must
    // outlive its use.
    data.camera = &camera;
    const Rectf rect = camera.GetCameraRect();
    data.viewWidth = rect.width;
    data.viewHeight = rect.height;
    data.shadowDistance = camera.CalculateShadowDistance();
    data.viewDir = NormalizeSafe(-camera.GetCameraToWorldMatrix().GetAxisZ());
    data.eyePos = eyePos;
    data.projectionNear = camera.GetProjectionNear();
    data.projectionFar = camera.GetProjectionFar();
    data.farPlaneScale = data.shadowDistance / data.projectionFar;
    data.cameraWorldToClip = camera.GetWorldToClipMatrix();
    InvertMatrix4x4_Full(data.cameraWorldToClip.GetPtr(), data.cameraClipToWorld.GetPtr());
    data.cullWorldToClip = data.cameraWorldToClip;
    if (!IsPlainPerspectiveFromEye(data.cameraClipToWorld, eyePos, data.projectionNear, data.projectionFar))
    {
        // Oblique or custom projections: cull with the camera's own frustum.
        Matrix4x4f projection;
        camera.GetImplicitProjectionMatrix(camera.GetNear(), camera.GetFar(), projection);
        MultiplyMatrices4x4REF(&projection, &camera.GetWorldToCameraMatrix(), &data.cullWorldToClip);
        // From here cameraClipToWorld is the inverse of the culling matrix, while
        // cameraWorldToClip still holds the camera's actual one.
        InvertMatrix4x4_Full(data.cullWorldToClip.GetPtr(), data.cameraClipToWorld.GetPtr());
    }

    camera.CalculateFrustumPlanes(data.shadowCullPlanes, data.cullWorldToClip, data.shadowDistance,
                                  data.baseFarDistance, false);
    std::copy(data.shadowCullPlanes, data.shadowCullPlanes + 6, data.cameraCullPlanes);
    // The two plane sets differ only in the far plane: the shadow set stops at the shadow
    // distance, this one at the camera's far distance.
    data.cameraCullPlanes[5].distance = data.baseFarDistance + camera.GetFar();

    data.shadowCullCenter = Vector3f::zero;
    // Set before the range call, which writes nothing under close fit. The square, 1e30, still
    // fits in a float.
    data.shadowCullRadius = kUnboundedShadowRadius;
    data.useSphereCulling = CalculateSphericalShadowRange(camera, data.shadowCullCenter, data.shadowCullRadius);
    data.shadowCullSquareRadius = data.shadowCullRadius * data.shadowCullRadius;

    std::copy(camera.GetLayerCullDistances(), camera.GetLayerCullDistances() + kCullingLayerCount,
              data.layerCullDistances);
    // The camera's layer culling mode travels in its scene culling parameters.
    data.layerCullSpherical = sceneCullParameters != nullptr && sceneCullParameters->layerCull == kLayerCullSpherical;
    data.replacementShader = replacementShader;
    data.replacementTagID = replacementTagID;
    data.sceneCullParameters = sceneCullParameters;
}

int CurrentShadowProjection()
{
    QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().shadowProjection : 0;
}

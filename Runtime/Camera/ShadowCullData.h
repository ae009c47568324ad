#pragma once
// The per-camera record shadow-caster culling works from: the camera's
// frusta, the shadow distance and the optional culling sphere.
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

class Camera;
class Shader;

struct ShadowCullData
{
    const Camera* camera = nullptr;
    Matrix4x4f cameraClipToWorld = Matrix4x4f::identity;
    Matrix4x4f cullWorldToClip = Matrix4x4f::identity;
    Matrix4x4f cameraWorldToClip = Matrix4x4f::identity;
    Vector3f eyePos = Vector3f::zero;
    Vector3f viewDir = Vector3f::zero;
    float viewWidth = 0.0f;
    float viewHeight = 0.0f;
    float layerCullDistances[kCullingLayerCount] = {};
    bool layerCullSpherical = false;
    float baseFarDistance = 0.0f;
    // Left, right, bottom, top, near, far.
    Plane cameraCullPlanes[6];
    Plane shadowCullPlanes[6];
    Vector3f shadowCullCenter = Vector3f::zero;
    float shadowCullRadius = 0.0f;
    float shadowCullSquareRadius = 0.0f;
    bool useSphereCulling = false;
    float shadowDistance = 0.0f;
    float projectionNear = 0.0f;
    float projectionFar = 0.0f;
    float farPlaneScale = 0.0f;
    const SceneCullingParameters* sceneCullParameters = nullptr;
    Shader* replacementShader = nullptr;
    int replacementTagID = -1;
};

// Fills the record for one camera render: the shadow frustum (from the
// camera's implicit projection when its projection is not a plain
// perspective from the eye), and the culling sphere under stable fit.
void SetupShadowCullData(const Camera& camera, const Vector3f& eyePos, Shader* replacementShader, int replacementTagID,
                         const SceneCullingParameters* sceneCullParameters, ShadowCullData& data);
// How far the stable-fit sphere sits ahead of the camera, as a share of the
// shadow distance.
// The quality level's shadow projection: 0 close fit, 1 stable fit; close
// fit without quality settings.
int CurrentShadowProjection();
float CalculateShadowSphereOffset(const Camera& camera);
// False, leaving both untouched, under close fit.
bool CalculateSphericalShadowRange(const Camera& camera, Vector3f& center, float& radius);
void CalculateLightShadowCenterAndType(const Camera& camera, Vector4f& centerAndType, float& shadowDistance,
                                       float& sphereRadius);
void CalculateLightShadowFade(const Camera& camera, float shadowStrength, float shadowDistance, float sphereRadius,
                              Vector4f& result);

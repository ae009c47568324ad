#pragma once
// The convex volume of every point whose shadow can fall into a camera's
// shadow frustum, for one light: the frustum planes facing the light plus the
// planes through the light and the frustum's silhouette edges.
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

// Plane order: left, right, bottom, top, near, far.
enum ShadowFrustumPlane
{
    kShadowPlaneLeft = 0,
    kShadowPlaneRight = 1,
    kShadowPlaneBottom = 2,
    kShadowPlaneTop = 3,
    kShadowPlaneNear = 4,
    kShadowPlaneFar = 5
};

enum
{
    kLightTypeSpot = 0,
    kLightTypeDirectional = 1,
    kLightTypePoint = 2,
    kLightTypeArea = 3
};

struct ShadowCasterCull
{
    enum { kMaxPlanes = 10 };
    Plane planes[kMaxPlanes];
    int count = 0;
};

// lightPosOrDir is the direction a directional light shines in, otherwise
// the light's position. Disabled planes are neither stored nor used for
// edges of their own; null disables none.
void CalculateShadowCasterCull(bool orthographic, const Plane planes[6], const Matrix4x4f& clipToWorld,
                               const Vector3f& eyePos, float nearScale, float farScale, int lightType,
                               const Vector3f& lightPosOrDir, ShadowCasterCull& result, const bool* disabledPlanes);

// The plane through the light and the frustum edge where planes a and b
// meet (c names the third plane along the edge), facing away from both.
// False when a directional light runs parallel to the edge.
bool AddShadowCasterCullPlane(bool orthographic, const Plane planes[6], const Matrix4x4f& clipToWorld,
                              const Vector3f& eyePos, float nearScale, float farScale, int a, int b, int c,
                              int lightType, const Vector3f& lightPosOrDir, Plane& result);

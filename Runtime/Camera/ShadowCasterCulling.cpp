/*
 * Builds the volume of possible shadow casters by sorting the six frustum planes into those facing
 * the light and the rest. Facing planes are stored as they are; wherever a facing plane meets one
 * that isn't, a new plane is laid through their shared edge and along the light. Normals point
 * into the volume, so a point is inside when its distance to each plane is not negative.
 */
#include "Runtime/Camera/ShadowCasterCulling.h"
#include <cmath>

namespace
{
    const float kPlaneFacingEpsilon = 0.01f;
    const float kParallelEdgeEpsilon = 0.001f;
    // Side planes walked around the frustum: left, bottom, right, top.
    const int kSideOrder[4] = {kShadowPlaneLeft, kShadowPlaneBottom, kShadowPlaneRight, kShadowPlaneTop};

    Vector3f ClipToWorld(const Matrix4x4f& clipToWorld, const Vector3f& p)
    {
        const Vector4f h = clipToWorld.MultiplyVector4(Vector4f(p, 1.0f));
        if (std::fabs(h.w) <= 1e-7f)
            return Vector3f::zero;
        return Vector3f(h.x / h.w, h.y / h.w, h.z / h.w);
    }

    struct CasterBuilder
    {
        bool orthographic;
        const Plane* planes;
        const Matrix4x4f& clipToWorld;
        const Vector3f& eyePos;
        float nearScale;
        float farScale;
        int lightType;
        const Vector3f& light;
        ShadowCasterCull& result;

        // A plane that no longer fits is dropped. That only makes the volume larger, so casters
        // may be kept needlessly but none is lost.
        bool Full() const { return result.count >= ShadowCasterCull::kMaxPlanes; }
        void Store(const Plane& plane)
        {
            if (!Full())
                result.planes[result.count++] = plane;
        }
        void AddEdge(int a, int b, int c)
        {
            Plane plane;
            if (!Full() && AddShadowCasterCullPlane(orthographic, planes, clipToWorld, eyePos, nearScale, farScale, a,
                                                    b, c, lightType, light, plane))
                Store(plane);
        }
    };
}

bool AddShadowCasterCullPlane(bool orthographic, const Plane planes[6], const Matrix4x4f& clipToWorld,
                              const Vector3f& eyePos, float nearScale, float farScale, int a, int b, int c,
                              int lightType, const Vector3f& lightPosOrDir, Plane& result)
{
    static const Vector3f kOffsets[6] = {Vector3f(-1, 0, 0), Vector3f(1, 0, 0), Vector3f(0, -1, 0),
                                         Vector3f(0, 1, 0),  Vector3f(0, 0, -1), Vector3f(0, 0, 1)};
    // Planes a and b fix two device coordinates of the edge and c runs along the third. Left,
    // bottom and far give (-1, -1, -1) and (-1, -1, 1).
    const Vector3f device[2] = {kOffsets[a] + kOffsets[b] - kOffsets[c], kOffsets[a] + kOffsets[b] + kOffsets[c]};
    Vector3f points[2];
    for (int i = 0; i < 2; ++i)
    {
        points[i] = ClipToWorld(clipToWorld, device[i]);
        // Slides the point along its ray from the eye to the wanted depth: a near plane at 0.5
        // with a scale of 20 puts it at depth 10.
        if (!orthographic)
            points[i] = eyePos + (points[i] - eyePos) * (device[i].z < 0.0f ? nearScale : farScale);
    }
    const Vector3f edge = points[1] - points[0];
    Vector3f normal;
    if (lightType == kLightTypeDirectional)
    {
        normal = Cross(NormalizeSafe(edge), lightPosOrDir);
        const float length = Magnitude(normal);
        // With both vectors of unit length this is the sine of the angle between them; near zero,
        // no single plane is defined.
        if (length < kParallelEdgeEpsilon)
            return false;
        normal = normal / length;
    }
    else
        normal = Normalize(Cross(edge, lightPosOrDir - points[0]));
    if (Dot(normal, planes[a].normal + planes[b].normal) < 0.0f)
        normal = -normal;
    result = Plane(normal, -Dot(normal, points[0]));
    return true;
}

void CalculateShadowCasterCull(bool orthographic, const Plane planes[6], const Matrix4x4f& clipToWorld,
                               const Vector3f& eyePos, float nearScale, float farScale, int lightType,
                               const Vector3f& lightPosOrDir, ShadowCasterCull& result, const bool* disabledPlanes)
{
    result.count = 0;
    CasterBuilder builder{orthographic, planes, clipToWorld, eyePos, nearScale, farScale, lightType, lightPosOrDir, result};
    auto disabled = [&](int plane) { return disabledPlanes != nullptr && disabledPlanes[plane]; };

    bool facing[6];
    bool usable[6];
    for (int i = 0; i < 6; ++i)
    {
        usable[i] = true;
        if (lightType == kLightTypeDirectional)
        {
            // Keeps the planes the light leaves through. For light shining down that is the bottom
            // plane, while the volume stays open upwards, where casters may stand.
            facing[i] = Dot(planes[i].normal, lightPosOrDir) < 0.0f;
            if (facing[i] && !disabled(i))
                builder.Store(planes[i]);
            continue;
        }
        const float distance = Dot(planes[i].normal, lightPosOrDir) + planes[i].distance;
        facing[i] = distance > -kPlaneFacingEpsilon;
        if (!facing[i])
            continue;
        // A light within 0.01 of a plane gets no edge planes from it, as they would nearly
        // coincide with the plane itself.
        usable[i] = distance >= kPlaneFacingEpsilon;
        if (!disabled(i))
        {
            // Pushed out so that a light just outside lies on the plane.
            Plane plane = planes[i];
            if (distance < 0.0f)
                plane.distance -= distance;
            builder.Store(plane);
        }
    }

    // Neighbours in kSideOrder share an edge; in the enum's order left would be followed by right,
    // which it never meets.
    for (int k = 0; k < 4; ++k)
    {
        const int a = kSideOrder[k], b = kSideOrder[(k + 1) % 4];
        if (!disabled(a) && facing[a] != facing[b] && usable[a] && usable[b])
            builder.AddEdge(a, b, kShadowPlaneFar);
    }
    for (int cap : {int(kShadowPlaneNear), int(kShadowPlaneFar)})
    {
        if (disabled(cap))
            continue;
        for (int k = 0; k < 4; ++k)
        {
            const int a = kSideOrder[k], b = kSideOrder[(k + 1) % 4];
            // Side a counts here even when disabled. The cascades depend on this: with all four
            // sides off, they still get the slanted planes along the edges of their near and far
            // caps.
            if (facing[cap] != facing[a] && usable[cap] && usable[a])
                builder.AddEdge(cap, a, b);
        }
    }
}

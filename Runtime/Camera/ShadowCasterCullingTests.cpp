#include "Runtime/Camera/ShadowCasterCulling.h"
#include <UnitTest++/UnitTest++.h>
#include <cmath>

namespace
{
    // An orthographic view whose clip space is the world box [-1, 1]^3.
    struct UnitBoxView
    {
        UnitBoxView()
        {
            planes[kShadowPlaneLeft] = Plane(1, 0, 0, 1);
            planes[kShadowPlaneRight] = Plane(-1, 0, 0, 1);
            planes[kShadowPlaneBottom] = Plane(0, 1, 0, 1);
            planes[kShadowPlaneTop] = Plane(0, -1, 0, 1);
            planes[kShadowPlaneNear] = Plane(0, 0, 1, 1);
            planes[kShadowPlaneFar] = Plane(0, 0, -1, 1);
        }

        ShadowCasterCull Build(int lightType, const Vector3f& light)
        {
            ShadowCasterCull result;
            CalculateShadowCasterCull(true, planes, Matrix4x4f::identity, Vector3f::zero, 1.0f, 1.0f, lightType, light,
                                      result, nullptr);
            return result;
        }

        static bool Holds(const ShadowCasterCull& cull, const Plane& plane)
        {
            for (int i = 0; i < cull.count; ++i)
                if (SqrMagnitude(cull.planes[i].normal - plane.normal) < 1e-10f &&
                    std::fabs(cull.planes[i].distance - plane.distance) < 1e-5f)
                    return true;
            return false;
        }

        static bool Inside(const ShadowCasterCull& cull, const Vector3f& point)
        {
            for (int i = 0; i < cull.count; ++i)
                if (Dot(cull.planes[i].normal, point) + cull.planes[i].distance < -1e-4f)
                    return false;
            return true;
        }

        Plane planes[6];
    };
}

SUITE(ShadowCasterCulling)
{
    TEST_FIXTURE(UnitBoxView, DirectionalLight_KeepsCastersUpTheLightAndDropsTheRest)
    {
        const ShadowCasterCull cull = Build(kLightTypeDirectional, Normalize(Vector3f(0.5f, 0, 1)));
        // Right and far face the light; four edges of theirs are silhouettes
        // and one of the near plane.
        CHECK_EQUAL(8, cull.count);
        CHECK(Holds(cull, planes[kShadowPlaneRight]));
        CHECK(Holds(cull, planes[kShadowPlaneFar]));
        CHECK(Inside(cull, Vector3f(0, 0, 0)));
        CHECK(Inside(cull, Vector3f(-5, 0, -10)));  // its shadow falls into the box
        CHECK(!Inside(cull, Vector3f(0, 5, -10)));
        CHECK(!Inside(cull, Vector3f(0, 0, 5)));
    }

    TEST_FIXTURE(UnitBoxView, DirectionalLightAlongAnEdge_AddsNoPlaneForIt)
    {
        // Nearly parallel to the two edges of the right plane that run along z.
        const ShadowCasterCull cull = Build(kLightTypeDirectional, Normalize(Vector3f(1e-4f, 0, 1)));
        CHECK_EQUAL(6, cull.count);
    }

    TEST_FIXTURE(UnitBoxView, PointLightCloseToAPlane_StoresItButUsesNoEdgeOfIt)
    {
        // Above the top plane; x = 0.995 lies 0.005 inside the right plane.
        const ShadowCasterCull close = Build(kLightTypePoint, Vector3f(0.995f, 1.5f, 0));
        const ShadowCasterCull clear = Build(kLightTypePoint, Vector3f(0.5f, 1.5f, 0));
        CHECK(Holds(close, planes[kShadowPlaneRight]));
        CHECK(!Holds(close, planes[kShadowPlaneTop]));
        CHECK_EQUAL(clear.count - 1, close.count);

        // Just outside: the plane is pushed out to the light.
        const ShadowCasterCull pushed = Build(kLightTypePoint, Vector3f(1.005f, 1.5f, 0));
        CHECK(Holds(pushed, Plane(-1, 0, 0, 1.005f)));
    }

    TEST_FIXTURE(UnitBoxView, PointLightInside_StoresEveryPlaneAndNoEdge)
    {
        CHECK_EQUAL(6, Build(kLightTypePoint, Vector3f(0.2f, -0.3f, 0.1f)).count);
    }

    TEST_FIXTURE(UnitBoxView, BuildingStopsAtTenPlanes)
    {
        // Beyond the right and top planes: four facing planes, six silhouette edges.
        const ShadowCasterCull cull = Build(kLightTypeSpot, Vector3f(3, 3, 0));
        CHECK_EQUAL(10, cull.count);
        ShadowCasterCull onePlaneLess;
        const bool disabled[6] = {false, false, false, false, false, true};
        CalculateShadowCasterCull(true, planes, Matrix4x4f::identity, Vector3f::zero, 1, 1, kLightTypeSpot,
                                  Vector3f(3, 3, 0), onePlaneLess, disabled);
        CHECK_EQUAL(7, onePlaneLess.count);
    }
}

#include "Runtime/Geometry/Ray.h"

#include <UnitTest++/UnitTest++.h>

SUITE(RayTests)
{
    TEST(SqrDistToPoint_MeasuresToTheWholeLine)
    {
        // A non-unit direction: the distance must not depend on its length.
        const Ray ray(Vector3f(1.0F, 1.0F, 0.0F), Vector3f(2.0F, 0.0F, 0.0F));
        struct Case
        {
            Vector3f point;
            float sqrDistance;
        };
        const Case cases[] = {
            {Vector3f(1.0F, 1.0F, 0.0F), 0.0F},   // the origin
            {Vector3f(7.0F, 1.0F, 0.0F), 0.0F},   // ahead on the line
            {Vector3f(-5.0F, 1.0F, 0.0F), 0.0F},  // behind the origin, on the line
            {Vector3f(4.0F, 4.0F, 0.0F), 9.0F},   // beside the ray
            {Vector3f(-3.0F, 1.0F, 2.0F), 4.0F},  // beside the backward extension
            {Vector3f(0.0F, -1.0F, 1.0F), 5.0F},
        };
        for (const Case& c : cases)
            CHECK_CLOSE(c.sqrDistance, ray.SqrDistToPoint(c.point), 1e-5F);
    }
}

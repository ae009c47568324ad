// The plane-set distance and the transformed box-sphere test checked against
// reference computations over many generated cases.
#include "Runtime/Geometry/PlaneCulling.h"

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Random/Random.h"

#include <UnitTest++/UnitTest++.h>

#include <algorithm>
#include <cmath>

SUITE(IntersectionReferenceTests)
{
    void GenerateUnitFrustumPlanes(Plane* planes)
    {
        planes[0] = Plane(Vector3f(-1, 0, 0), -1);
        planes[1] = Plane(Vector3f(1, 0, 0), 1);
        planes[2] = Plane(Vector3f(0, -1, 0), -1);
        planes[3] = Plane(Vector3f(0, 1, 0), 1);
        planes[4] = Plane(Vector3f(0, 0, -1), -1);
        planes[5] = Plane(Vector3f(0, 0, 1), 1);
    }

    // Returns how deep the point lies behind the nearest of the planes it is behind, or 0 when it
    // is behind none. The local array holds six distances, so count must not exceed 6. Distances
    // of -0.5, 2 and -3 become -0.5, -INFINITY and -3; the largest is -0.5, so the result is 0.5.
    float PointDistanceToFrustumRef(const Vector3f& point, const Plane* planes, int count)
    {
        if (count <= 0)
            return 0.0F;
        float distances[6];
        for (int i = 0; i < count; ++i)
        {
            distances[i] = planes[i].GetDistanceToPoint(point);
            if (distances[i] > 0.0F)
                distances[i] = -INFINITY;
        }
        float largest = -INFINITY;
        for (int i = 0; i < count; ++i)
            largest = std::max(largest, distances[i]);
        // If every distance was positive, largest is still -INFINITY, and negating it would report
        // an infinite depth.
        return largest == -INFINITY ? 0.0F : -largest;
    }

    // Stretches a draw from 0..1 to -1..1: 0.25 becomes -0.5.
    float SignedDraw(Rand& rand)
    {
        float f = Random01(rand);
        return (f + f) - 1.0F;
    }

    TEST(PointDistanceToFrustum)
    {
        Plane planes[6];
        GenerateUnitFrustumPlanes(planes);
        // The fixed seed repeats the same points on each run; every coordinate falls within
        // -1.5..1.5.
        Rand rand(1);
        for (int n = 0; n < 1000; ++n)
        {
            float x = (Random01(rand) - 0.5F) * 3.0F;
            float y = (Random01(rand) - 0.5F) * 3.0F;
            float z = (Random01(rand) - 0.5F) * 3.0F;
            const Vector4f point(x, y, z, 0.0F);
            float ref = PointDistanceToFrustumRef(Vector3f(x, y, z), planes, 6);
            float distance = PointDistanceToFrustum(point, planes, 6);
            // A positive depth must match exactly, without tolerance. Otherwise the reference only
            // says 0, so just the sign of the tested result is checked.
            if (ref > 0.0F)
                CHECK_EQUAL(distance, ref);
            else
                CHECK(distance <= 0.0F);
        }
    }

    TEST(TransformedAABBSphere)
    {
        // Kept across all cases: the skewed branch below writes the top three rows only, so the
        // fourth row stays as identity or the last SetTRS left it.
        Matrix4x4f m = Matrix4x4f::identity;
        // All cases share one sequence, so adding, dropping or reordering a draw changes every
        // later case.
        Rand rand(1);
        for (int i = -3; i <= 3; ++i)
            for (int j = -3; j <= 3; ++j)
                for (int k = -3; k <= 3; ++k)
                    for (int type = 0; type <= 2; ++type)
                    {
                        Vector3f position;
                        position.x = SignedDraw(rand) * 10.0F;
                        position.y = SignedDraw(rand) * 10.0F;
                        position.z = SignedDraw(rand) * 10.0F;

                        Vector3f scale(1, 1, 1);
                        bool markedSkewed = false;
                        TransformType transformType = kTransformNoScale;
                        if (type == 1)
                        {
                            // s can be negative, which mirrors the box; the determinant below
                            // accounts for that.
                            float s = SignedDraw(rand) * 4.0F;
                            scale = Vector3f(s, s, s);
                            transformType = kTransformUniformScale;
                        }
                        else if (type == 2)
                        {
                            transformType = kTransformNonUniformScale;
                            float choice[4];
                            for (float& c : choice)
                                c = SignedDraw(rand);
                            // The fourth draw alone picks the skewed path, where nine independent
                            // entries give columns that are in general not perpendicular.
                            if (choice[3] <= 0.0F)
                            {
                                for (int column = 0; column < 3; ++column)
                                    for (int row = 0; row < 3; ++row)
                                        m.Get(row, column) = SignedDraw(rand);
                                m.Get(0, 3) = position.x;
                                m.Get(1, 3) = position.y;
                                m.Get(2, 3) = position.z;
                                markedSkewed = true;
                            }
                        }

                        if (!markedSkewed)
                        {
                            Quaternionf q;
                            q.x = SignedDraw(rand);
                            q.y = SignedDraw(rand);
                            q.z = SignedDraw(rand);
                            q.w = SignedDraw(rand);
                            // Four free draws seldom have unit length, and only a unit quaternion
                            // stands for a pure rotation.
                            q = Normalize(q);
                            m.SetTRS(position, q, scale);
                        }

                        const Vector3f c[3] = {m.GetAxisX(), m.GetAxisY(), m.GetAxisZ()};
                        float skew = std::max(std::max(std::fabs(Dot(c[0], c[1])), std::fabs(Dot(c[1], c[2]))),
                                              std::fabs(Dot(c[0], c[2])));
                        // Perpendicular columns leave only rounding error in these dot products,
                        // hence a small threshold instead of zero.
                        bool skewed = skew > 0.0001F;
                        CHECK_EQUAL(markedSkewed, skewed);

                        float size = Random01(rand) * 9.9F + 0.1F;
                        Vector3f center;
                        center.x = SignedDraw(rand) * 10.0F;
                        center.y = SignedDraw(rand) * 10.0F;
                        center.z = SignedDraw(rand) * 10.0F;
                        const AABB box(center, Vector3f(2.0F * size, 4.0F * size, 8.0F * size));

                        // Offsets are in units of size, against half extents of 2, 4 and 8. For k,
                        // steps of 1 stay inside the slab (1.2), steps of 2 leave a gap of 0.4 and
                        // steps of 3 a gap of 1.6, so cases fall on both sides of the 0.5 radius.
                        const Vector3f offset(1.2F * k, 2.2F * j, 3.9F * i);
                        const Vector3f localPoint = center + offset * size;
                        const Sphere sphere(m.MultiplyPoint3(localPoint), 0.5F * size);

                        // Distance from the sphere's centre to the box's face
                        // planes on its side, through the nearest corner.
                        Vector3f corner;
                        for (int axis = 0; axis < 3; ++axis)
                            corner[axis] = offset[axis] < 0.0F ? box.GetMin()[axis] : box.GetMax()[axis];
                        const Vector3f worldCorner = m.MultiplyPoint3(corner);
                        // The sign tells whether the matrix mirrors, in which case the cross
                        // products below point inwards along their axis.
                        float det = Dot(Cross(c[0], c[1]), c[2]);
                        float largest = 0.0F;
                        float sumOfSquares = 0.0F;
                        for (int axis = 0; axis < 3; ++axis)
                        {
                            Vector3f n = Cross(c[(axis + 1) % 3], c[(axis + 2) % 3]);
                            // Turns the face normal to the side the sphere was offset to. With det
                            // > 0 the cross product follows the positive axis, so it flips for
                            // negative offsets; with det < 0 it flips for the others.
                            if ((offset[axis] < 0.0F) == (det > 0.0F))
                                n = -n;
                            n = n / Magnitude(n);
                            float d = Dot(n, sphere.GetCenter()) - Dot(n, worldCorner);
                            largest = std::max(largest, d);
                            if (d > 0.0F)
                                sumOfSquares += d * d;
                        }
                        // Gaps combine by Pythagoras only along perpendicular normals. With no
                        // scale, k = 2, j = 2, i = 0 gives two gaps of 0.4 * size: the root is
                        // about 0.57 * size, a miss against 0.5 * size, while the largest gap
                        // alone would be a hit.
                        float reference = skewed ? largest : std::sqrt(sumOfSquares);

                        bool expected = reference < sphere.GetRadius();
                        CHECK_EQUAL(expected, IntersectTransformedAABBSphere(box, m, transformType, sphere));
                    }
    }
}

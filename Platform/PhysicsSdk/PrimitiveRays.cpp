/*
 * Solves a segment against a sphere, box, capsule or the face planes of a convex hull in closed
 * form, in double precision and in the shape's own frame. The two entry points keep the direction
 * as the whole segment, unnormalised, so a parameter t is a fraction of it: 0 at the start, 1 at
 * the end. The solvers report an entry at t >= 0 together with an outward normal of whatever
 * length falls out. One last step then compares t with the caller's fraction and, only on a hit,
 * writes back the fraction and the unit normal.
 */
#include "Platform/PhysicsSdk/PrimitiveRays.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>

namespace physicssdk::detail
{
    // Batched units compile this file with others: its helpers keep a name.
    namespace primitiverays
    {
        // The point at t is o + d * t. Since d is not a unit vector, the quadratics below keep its
        // squared length as their leading coefficient.
        struct Ray
        {
            double o[3];
            double d[3];
        };

        // The entry of a ray into a sphere about c: false when the ray
        // starts inside it or passes by.
        bool enterSphere(const Ray& ray, const double c[3], double r, double& t)
        {
            double o[3] = {ray.o[0] - c[0], ray.o[1] - c[1], ray.o[2] - c[2]};
            // Putting o + d * t into |p|^2 = r^2 gives a*t^2 + 2*b*t + k = 0, so the nearer root
            // is (-b - sqrt(b*b - a*k)) / a. With o = (-3, 0, 0), d = (10, 0, 0) and r = 1: a =
            // 100, b = -30, k = 8, disc = 100 and t = 20 / 100 = 0.2, the point x = -1.
            double a = 0, b = 0, k = -r * r;
            for (int i = 0; i < 3; ++i)
            {
                a += ray.d[i] * ray.d[i];
                b += o[i] * ray.d[i];
                k += o[i] * o[i];
            }
            // A start on the surface has k = 0 and goes on, so a ray heading inward from there
            // gets t = 0. Writing !(a > 0) turns away a segment of no length, and a NaN, before
            // the division.
            if (k < 0 || !(a > 0))
                return false;
            double disc = b * b - a * k;
            if (disc < 0)
                return false;
            t = (-b - std::sqrt(disc)) / a;
            // From outside, both roots share a sign, so a negative one puts the sphere behind the
            // start. A ray leaving from the surface ends here too, its nearer root being -2b / a.
            return t >= 0;
        }

        bool raySphere(const Ray& ray, double r, double& t, double n[3])
        {
            const double centre[3] = {0, 0, 0};
            if (!enterSphere(ray, centre, r, t))
                return false;
            // The centre is the origin, so the hit point is itself the outward normal, of length
            // r.
            for (int i = 0; i < 3; ++i)
                n[i] = ray.o[i] + ray.d[i] * t;
            return true;
        }

        bool rayBox(const Ray& ray, const double h[3], double& t, double n[3])
        {
            // enter is the latest entry into a slab and leave the earliest exit; the box is met
            // only where enter <= leave. With h = (1, 1, 1), a start at (-3, 0, 0) and d = (4, 0,
            // 0), x gives 0.5 to 1, so t = 0.5 and the normal is (-1, 0, 0).
            double enter = -INFINITY, leave = INFINITY;
            int axis = -1;
            for (int i = 0; i < 3; ++i)
            {
                // A ray parallel to a slab either misses the box or leaves the interval alone.
                // Dividing here could give 0 / 0 for a start on the face.
                if (ray.d[i] == 0)
                {
                    if (std::fabs(ray.o[i]) > h[i])
                        return false;
                    continue;
                }
                double a = (-h[i] - ray.o[i]) / ray.d[i], b = (h[i] - ray.o[i]) / ray.d[i];
                if (a > b)
                    std::swap(a, b);
                // Strictly greater, so a ray through an edge takes its normal from the lower axis.
                if (a > enter)
                {
                    enter = a;
                    axis = i;
                }
                leave = std::min(leave, b);
            }
            // Entered behind the start (inside), or never.
            if (axis < 0 || enter < 0 || enter > leave)
                return false;
            t = enter;
            n[0] = n[1] = n[2] = 0;
            n[axis] = ray.d[axis] < 0 ? 1 : -1;
            return true;
        }

        // The capsule's segment runs along x from -hh to hh.
        bool rayCapsule(const Ray& ray, double r, double hh, double& t, double n[3])
        {
            // x is the point of the segment nearest the start. This check must come first: a start
            // inside the cylinder part can lie outside an end sphere, whose entry would otherwise
            // be reported from within the capsule.
            const double x = std::fmax(-hh, std::fmin(hh, ray.o[0]));
            const double dy = ray.o[1], dz = ray.o[2], dx = ray.o[0] - x;
            if (dx * dx + dy * dy + dz * dz < r * r)
                return false;
            bool found = false;
            double best = INFINITY, at[3] = {0, 0, 0};
            // The side: the cylinder about x between the caps' centres.
            const double a = ray.d[1] * ray.d[1] + ray.d[2] * ray.d[2];
            const double b = ray.o[1] * ray.d[1] + ray.o[2] * ray.d[2];
            const double k = ray.o[1] * ray.o[1] + ray.o[2] * ray.o[2] - r * r;
            const double disc = b * b - a * k;
            // a is 0 for a ray parallel to x, which leaves only the end spheres to try.
            if (a > 0 && disc >= 0)
            {
                const double side = (-b - std::sqrt(disc)) / a;
                const double along = ray.o[0] + ray.d[0] * side;
                if (side >= 0 && std::fabs(along) <= hh)
                {
                    found = true;
                    best = side;
                    at[0] = along;
                }
            }
            // The capsule is the union of the cylinder part and both spheres, so from outside the
            // smallest entry is where its surface is met.
            for (double end : {-hh, hh})
            {
                const double centre[3] = {end, 0, 0};
                double cap;
                if (enterSphere(ray, centre, r, cap) && cap < best)
                {
                    found = true;
                    best = cap;
                    at[0] = end;
                }
            }
            if (!found)
                return false;
            t = best;
            // at is the axis point the normal is measured from: the foot of the hit on the side,
            // the cap's centre at an end. Its y and z stay 0.
            for (int i = 0; i < 3; ++i)
                n[i] = ray.o[i] + ray.d[i] * t - at[i];
            return true;
        }

        // A hit at t with the outward normal n, unless beyond the fraction
        // the segment may still reach.
        PrimitiveRay hitAt(double t, const double n[3], btScalar& fraction, btVector3& normal)
        {
            // A hit exactly at the limit still counts, and a miss leaves both outputs as they
            // were.
            if (t > double(fraction))
                return PrimitiveRay::Miss;
            const btVector3 outward{btScalar(n[0]), btScalar(n[1]), btScalar(n[2])};
            // A sphere or capsule of next to no radius gives a normal too short to normalise and
            // counts as missed.
            if (outward.fuzzyZero())
                return PrimitiveRay::Miss;
            fraction = btScalar(t);
            normal = outward.normalized();
            return PrimitiveRay::Hit;
        }
    }

    PrimitiveRay rayPrimitive(const GeometryHolder& geometry, const btVector3& from, const btVector3& to,
                              btScalar& fraction, btVector3& normal)
    {
        using namespace primitiverays;
        const Ray ray{{from.x(), from.y(), from.z()}, {to.x() - from.x(), to.y() - from.y(), to.z() - from.z()}};
        double t = 0, n[3] = {0, 0, 0};
        bool hit = false;
        switch (geometry.getType())
        {
            case GeometryType::Sphere: hit = raySphere(ray, geometry.sphere().radius, t, n); break;
            case GeometryType::Box:
            {
                const Vec3& e = geometry.box().halfExtents;
                const double h[3] = {e.x, e.y, e.z};
                hit = rayBox(ray, h, t, n);
                break;
            }
            case GeometryType::Capsule:
            {
                const CapsuleGeometry& capsule = geometry.capsule();
                hit = rayCapsule(ray, capsule.radius, capsule.halfHeight, t, n);
                break;
            }
            // fraction is untouched here, so the caller can pass the same limit on to another
            // test.
            default: return PrimitiveRay::NotPrimitive;
        }
        return hit ? hitAt(t, n, fraction, normal) : PrimitiveRay::Miss;
    }

    PrimitiveRay rayHullFaces(const btConvexPolyhedron& hull, btScalar margin, const btVector3& from,
                              const btVector3& to, btScalar& fraction, btVector3& normal)
    {
        using namespace primitiverays;
        const double o[3] = {from.x(), from.y(), from.z()};
        const double d[3] = {to.x() - from.x(), to.y() - from.y(), to.z() - from.z()};
        // enter stays at -INFINITY for a hull without faces or a segment that approaches none, and
        // the final test makes both a miss.
        double enter = -INFINITY, leave = INFINITY, n[3] = {0, 0, 0};
        for (int f = 0; f < hull.m_faces.size(); ++f)
        {
            // Outside the face where n.x + w > 0; pushed out by the margin.
            const btScalar* plane = hull.m_faces[f].m_plane;
            // Taking the margin off w moves the face outwards by that distance, which relies on
            // unit plane normals.
            double along = 0, outside = double(plane[3]) - margin;
            for (int i = 0; i < 3; ++i)
            {
                along += plane[i] * d[i];
                outside += plane[i] * o[i];
            }
            if (along == 0)
            {
                if (outside > 0)
                    return PrimitiveRay::Miss;
                continue;
            }
            // A start 2 outside the moved face with along = -8 crosses it at t = 0.25. Heading
            // against the normal enters the half-space, heading with it leaves.
            const double t = -outside / along;
            if (along < 0)
            {
                if (t > enter)
                {
                    enter = t;
                    for (int i = 0; i < 3; ++i)
                        n[i] = plane[i];
                }
            }
            else
                leave = std::min(leave, t);
        }
        // Entered behind the start (inside), or never.
        if (!(enter >= 0) || enter > leave)
            return PrimitiveRay::Miss;
        return hitAt(enter, n, fraction, normal);
    }
}

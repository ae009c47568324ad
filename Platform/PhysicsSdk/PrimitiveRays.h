#pragma once
// Exact ray tests against the primitive shapes (sphere, box, capsule) and
// convex hulls in a shape's own frame. Bullet casts a point at a convex
// shape by an iterative search that stops once it is within about a
// centimetre of the surface: a ray that started that close to a box, a
// sphere or a capsule missed it, one that started within a hull's margin
// or a centimetre outside it missed the hull, and hits from further out
// landed up to a millimetre off. These follow the geometry instead.
#include <LinearMath/btVector3.h>

class btConvexPolyhedron;

#include "Platform/PhysicsSdk/Geometry.h"

namespace physicssdk::detail
{
    enum class PrimitiveRay
    {
        NotPrimitive,
        Miss,
        Hit
    };

    // The segment from `from` to `to`, in the shape's frame, against the
    // geometry: on a hit, the fraction of the segment at which it enters
    // the shape (no further than `fraction` was) and the outward normal
    // there. A segment that starts inside the shape misses it, as Bullet's
    // casts do; one that starts on its surface and goes in meets it at 0.
    PrimitiveRay rayPrimitive(const GeometryHolder& geometry, const btVector3& from, const btVector3& to,
                              btScalar& fraction, btVector3& normal);

    // The same against a hull's faces pushed out by its margin, the surface
    // bodies rest on (a little beyond it at the edges and corners, which
    // the margin rounds).
    PrimitiveRay rayHullFaces(const btConvexPolyhedron& hull, btScalar margin, const btVector3& from,
                              const btVector3& to, btScalar& fraction, btVector3& normal);
}

/*
 * Makes contact points for two bodies that do not touch yet but lie closer than the sum of their
 * shapes' contact offsets, and keeps broad-phase boxes wide enough for such pairs to meet.
 * addContactsAhead handles one manifold: resolveSide reduces each body to a collider, a geometry
 * and a world transform, findFaceHits looks for feet of one shape ahead of faces of the other, and
 * addFaceHits writes the nearest into the manifold. The search runs in the face side's own frame
 * and collects into a FaceHits buffer, which addFaceHits then takes to world space. Separately,
 * recountContactOffset stores an actor's largest offset on its body, and refreshBounds gives the
 * broad phase a widened box.
 */
#include <algorithm>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>

#include "Platform/PhysicsSdk/BulletLayer.h"

namespace physicssdk::detail
{
    namespace
    {
        // How far inside a face's edges a point must lie to be on the face:
        // at an edge or a corner the surface turns, and a point ahead there
        // would catch a body passing over a seam or a crest.
        const btScalar kInsideFace = 1e-4f;
        // Coplanar triangles of a mesh meet at inner edges that are no edges.
        const btScalar kCoplanarCosine = 1.0f - 1e-5f;
        // Used both as the limit on the difference of two gaps and as the limit on the distance
        // between two feet, when deciding that two hits are one foot over one plane. The cosine
        // above lets their normals differ by about 0.26 degrees.
        const btScalar kCoplanarGap = 1e-4f;
        // Sizes the arrays of feet. feetOf writes eight box corners without a check, so this must
        // not drop below 8; a hull with more points keeps its 8 deepest.
        const int kMostFeet = 8;

        // One body's side of a pair: the shape that names the collider, and
        // the geometry met in the world (a height field's grid, an actor's
        // one child).
        struct PairSide
        {
            const btCollisionObject* object = nullptr;
            // Holds the ShapeImpl in its user pointer and is the shape given to the contact
            // callback. The geometry below is what gets measured, and differs from it only when
            // the collider is itself a compound.
            const btCollisionShape* layerShape = nullptr;
            const btCollisionShape* geometry = nullptr;
            btTransform world;
            // Stays -1 unless the collider was reached through the actor's own compound. Stepping
            // into a height field's inner compound leaves it alone, which addFaceHits relies on
            // when it decides whether to store a triangle index.
            int childIndex = -1;
            float contactOffset = 0.0f;
        };

        bool resolveSide(const btCollisionObject& object, PairSide& side)
        {
            // On a false return the side may be only partly filled, so the caller must drop it. A
            // false return also means that the pair gets no contacts ahead.
            side.object = &object;
            side.world = object.getWorldTransform();
            const btCollisionShape* shape = object.getCollisionShape();
            // An actor of one shape framed off its centre holds it as a compound's one child.
            if (!shape->getUserPointer())
            {
                if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE)
                    return false;
                const auto* compound = static_cast<const btCompoundShape*>(shape);
                // With several children, nothing here tells which of them the manifold is about,
                // so only a single child is accepted.
                if (compound->getNumChildShapes() != 1)
                    return false;
                // Child transforms are chained onto the right of the body's: an unrotated body at
                // x = 10 with its child at x = 2 puts the geometry at x = 12. A height field
                // inside such a compound goes through this twice.
                side.world = side.world * compound->getChildTransform(0);
                side.childIndex = 0;
                shape = compound->getChildShape(0);
                if (!shape->getUserPointer())
                    return false;
            }
            const auto* collider = static_cast<const ShapeImpl*>(shape->getUserPointer());
            // A trigger is met where the shapes overlap.
            if (collider->isTrigger())
                return false;
            side.layerShape = shape;
            side.contactOffset = collider->getContactOffset();
            // A height field is a grid turned in a compound of its own.
            if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE)
            {
                const auto* compound = static_cast<const btCompoundShape*>(shape);
                if (compound->getNumChildShapes() != 1)
                    return false;
                side.world = side.world * compound->getChildTransform(0);
                shape = compound->getChildShape(0);
            }
            side.geometry = shape;
            return true;
        }

        // The points of a convex shape that can first meet a surface facing
        // `up` (in the shape's frame): a box's and a hull's corners, a
        // capsule's two ends, else the one farthest along -up. At most kMostFeet.
        int feetOf(const btConvexShape& shape, const btVector3& up, btVector3* feet)
        {
            switch (shape.getShapeType())
            {
                case BOX_SHAPE_PROXYTYPE:
                {
                    // The margin is included because the search needs the outer surface; without
                    // it, each gap would come out too large. The bits of i pick the signs, so i =
                    // 5 gives (+x, -y, +z).
                    const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
                    for (int i = 0; i < 8; ++i)
                        feet[i] = btVector3(i & 1 ? h.x() : -h.x(), i & 2 ? h.y() : -h.y(), i & 4 ? h.z() : -h.z());
                    return 8;
                }
                case CAPSULE_SHAPE_PROXYTYPE:
                {
                    const auto& capsule = static_cast<const btCapsuleShape&>(shape);
                    btVector3 half(0, 0, 0);
                    // The half height reaches only to the centres of the end caps, so the radius
                    // is added along -up. With radius 0.5, half height 1 on the y axis and up =
                    // +y, the feet are at y = 0.5 and y = -1.5.
                    half[capsule.getUpAxis()] = capsule.getHalfHeight();
                    const btVector3 down = -up * capsule.getRadius();
                    feet[0] = half + down;
                    feet[1] = -half + down;
                    return 2;
                }
                case CONVEX_HULL_SHAPE_PROXYTYPE:
                {
                    // The hull's lowest corners along -up, its margin round them.
                    const auto& hull = static_cast<const btConvexHullShape&>(shape);
                    const btVector3 down = -up * hull.getMargin();
                    btScalar depth[kMostFeet];
                    int count = 0;
                    for (int i = 0; i < hull.getNumPoints(); ++i)
                    {
                        const btVector3 corner = hull.getScaledPoint(i);
                        const btScalar below = -corner.dot(up);
                        // An insertion sort that keeps the deepest corners first. While there is
                        // room the new corner starts in a fresh slot; once full it starts one past
                        // the end and must beat the last entry to get in. With depths 9 8 7 6 5 4
                        // 3 2 held, a corner at 5.5 moves 5, 4 and 3 down, drops the 2 and lands
                        // in slot 4.
                        int at = count < kMostFeet ? count++ : kMostFeet;
                        while (at > 0 && depth[at - 1] < below)
                        {
                            // Slot kMostFeet does not exist, so the first step down from a full
                            // array copies nothing, and the shallowest entry is overwritten by the
                            // next shift or by the new corner.
                            if (at < kMostFeet)
                            {
                                depth[at] = depth[at - 1];
                                feet[at] = feet[at - 1];
                            }
                            --at;
                        }
                        if (at < kMostFeet)
                        {
                            depth[at] = below;
                            feet[at] = corner + down;
                        }
                    }
                    return count;
                }
                default: break;
            }
            feet[0] = shape.localGetSupportingVertex(-up);
            return 1;
        }

        // A foot of the moving shape found ahead of one face of the other.
        struct FaceHit
        {
            btVector3 onFace, foot, normal;
            btScalar gap = 0.0f;
            // Set only when the point lies within kInsideFace of a triangle's edge.
            // keepInnerEdgeHits then decides whether the hit stays; box and hull faces refuse such
            // points at once.
            bool onBoundary = false;
            int triangle = -1;
        };

        struct FaceHits
        {
            // Room for the largest box case, 8 feet against each of 6 faces, which makes 48. A
            // mesh can offer more than that, and add ignores hits once the buffer is full.
            FaceHit hits[kMostFeet * 6];
            int count = 0;
            void add(const FaceHit& hit)
            {
                if (count < int(sizeof(hits) / sizeof(hits[0])))
                    hits[count++] = hit;
            }
        };

        // The feet of `other` (placed in the face side's frame by `toFace`)
        // ahead of the plane through `onPlane` facing `normal`, within `reach`.
        template<class InsideTest>
        void footHits(const btConvexShape& other, const btTransform& toFace, const btVector3& normal,
                      const btVector3& onPlane, btScalar reach, int triangle, InsideTest inside, FaceHits& hits)
        {
            btVector3 feet[kMostFeet];
            // The transpose of a rotation is its inverse, so this turns the face normal into the
            // other shape's frame, where feetOf expects it. The feet come back in that same frame
            // and are placed by toFace below.
            const int count = feetOf(other, toFace.getBasis().transpose() * normal, feet);
            for (int i = 0; i < count; ++i)
            {
                const btVector3 foot = toFace * feet[i];
                const btScalar gap = (foot - onPlane).dot(normal);
                // Only feet strictly in front of the plane count, so touching and sunken ones are
                // passed over. The negated comparison also refuses a gap that is not a number.
                // With a reach of 0.04, a foot 0.03 ahead passes and one 0.05 ahead does not.
                if (!(gap > 0.0f) || gap > reach)
                    continue;
                FaceHit hit;
                hit.foot = foot;
                hit.onFace = foot - normal * gap;
                hit.normal = normal;
                hit.gap = gap;
                hit.triangle = triangle;
                // The test is made on the foot's projection onto the plane, not on the foot
                // itself, so the gap plays no part in whether the point lies within the face's
                // outline.
                int where = inside(hit.onFace);
                if (where < 0)
                    continue;
                hit.onBoundary = where == 0;
                hits.add(hit);
            }
        }

        // 1 strictly inside the triangle, 0 on its edges, -1 outside.
        int insideTriangle(const btVector3* corners, const btVector3& normal, const btVector3& point)
        {
            int result = 1;
            for (int i = 0; i < 3; ++i)
            {
                const btVector3 edge = corners[(i + 1) % 3] - corners[i];
                const btScalar length = edge.length();
                if (!(length > 0.0f))
                    return -1;
                // Signed distance from the edge's line, positive towards the interior when the
                // corners run counterclockwise about the normal. For corners (0,0,0), (1,0,0),
                // (0,1,0) and normal +z, the point (0.2,0.2,0) is clear of each edge and gives 1,
                // while (0.5,0,0) is at distance 0 from the first edge and gives 0.
                const btScalar inward = edge.cross(point - corners[i]).dot(normal) / length;
                if (inward < -kInsideFace)
                    return -1;
                if (inward < kInsideFace)
                    result = 0;
            }
            return result;
        }

        struct TriangleFaces final : public btTriangleCallback
        {
            const btConvexShape& other;
            btTransform toFace;
            btVector3 otherCentre;
            btScalar reach;
            FaceHits& hits;
            TriangleFaces(const btConvexShape& shape, const btTransform& to, btScalar within, FaceHits& out)
                : other(shape), toFace(to), otherCentre(to.getOrigin()), reach(within), hits(out)
            {}
            void processTriangle(btVector3* corners, int, int triangleIndex) override
            {
                btVector3 normal = (corners[1] - corners[0]).cross(corners[2] - corners[0]);
                // A triangle without area has no normal, and normalizing a zero vector would
                // spread invalid numbers into the hits.
                if (!(normal.length2() > 0.0f))
                    return;
                normal.normalize();
                // Triangles are met from either side.
                if ((otherCentre - corners[0]).dot(normal) < 0.0f)
                    normal = -normal;
                const btVector3 triangle[3] = {corners[0], corners[1], corners[2]};
                const auto inside = [&](const btVector3& point) { return insideTriangle(triangle, normal, point); };
                footHits(other, toFace, normal, corners[0], reach, triangleIndex, inside, hits);
            }
        };

        // A foot met on a triangle's edge stands on a face when a coplanar
        // neighbour holds it too (an inner edge of a flat stretch).
        void keepInnerEdgeHits(FaceHits& hits)
        {
            int kept = 0;
            for (int i = 0; i < hits.count; ++i)
            {
                // A foot over the diagonal of a flat quad is reported by both triangles with equal
                // gap and normal, so each vouches for the other. On a crest the normals differ,
                // and on the rim of a mesh there is no neighbour, so those hits are dropped.
                bool face = !hits.hits[i].onBoundary;
                for (int j = 0; !face && j < hits.count; ++j)
                    face = j != i && hits.hits[j].normal.dot(hits.hits[i].normal) > kCoplanarCosine &&
                           btFabs(hits.hits[j].gap - hits.hits[i].gap) < kCoplanarGap &&
                           (hits.hits[j].foot - hits.hits[i].foot).length2() < kCoplanarGap * kCoplanarGap;
                // A foot on several triangles stands for one point.
                for (int j = 0; face && j < kept; ++j)
                    face = (hits.hits[j].foot - hits.hits[i].foot).length2() >= kCoplanarGap * kCoplanarGap;
                if (face)
                    hits.hits[kept++] = hits.hits[i];
            }
            hits.count = kept;
        }

        // The feet of `other` ahead of a face of `face`, in the face side's frame.
        void findFaceHits(const PairSide& face, const PairSide& other, btScalar reach, FaceHits& hits)
        {
            // Feet are defined for convex shapes only. A mesh can therefore be the face side but
            // not the foot side, and two concave shapes find nothing in either direction.
            if (!other.geometry->isConvex())
                return;
            const auto& convex = static_cast<const btConvexShape&>(*other.geometry);
            const btTransform toFace = face.world.inverseTimes(other.world);
            switch (face.geometry->getShapeType())
            {
                case BOX_SHAPE_PROXYTYPE:
                {
                    const btVector3 h = static_cast<const btBoxShape*>(face.geometry)->getHalfExtentsWithMargin();
                    for (int axis = 0; axis < 3; ++axis)
                        for (btScalar sign : {btScalar(1), btScalar(-1)})
                        {
                            btVector3 normal(0, 0, 0);
                            normal[axis] = sign;
                            const auto inside = [&](const btVector3& p) {
                                for (int j = 0; j < 3; ++j)
                                    if (j != axis && !(btFabs(p[j]) < h[j] - kInsideFace))
                                        return -1;
                                return 1;
                            };
                            footHits(convex, toFace, normal, normal * h[axis], reach, -1, inside, hits);
                        }
                    return;
                }
                case STATIC_PLANE_PROXYTYPE:
                {
                    const auto* plane = static_cast<const btStaticPlaneShape*>(face.geometry);
                    const btVector3& normal = plane->getPlaneNormal();
                    const auto everywhere = [](const btVector3&) { return 1; };
                    footHits(convex, toFace, normal, normal * plane->getPlaneConstant(), reach, -1, everywhere, hits);
                    return;
                }
                case CONVEX_HULL_SHAPE_PROXYTYPE:
                {
                    const auto* impl = static_cast<const ShapeImpl*>(face.layerShape->getUserPointer());
                    const btConvexPolyhedron* hull = impl->getGeometryType() == GeometryType::ConvexMesh
                                                         ? convexMeshFaces(*face.geometry)
                                                         : nullptr;
                    // Without face data there are no planes to stand on. Hulls whose geometry type
                    // is not ConvexMesh end here too, though they can still supply feet when they
                    // are the other side.
                    if (!hull)
                        return;
                    const btScalar margin = face.geometry->getMargin();
                    for (int f = 0; f < hull->m_faces.size(); ++f)
                    {
                        const btFace& polygon = hull->m_faces[f];
                        const btVector3 normal(polygon.m_plane[0], polygon.m_plane[1], polygon.m_plane[2]);
                        const int corners = polygon.m_indices.size();
                        if (corners < 3)
                            continue;
                        // The margin lies round the hull: its faces stand out by it.
                        const btVector3 lift = normal * margin;
                        const btVector3 onPlane = hull->m_vertices[polygon.m_indices[0]] + lift;
                        const auto inside = [&](const btVector3& p) {
                            for (int i = 0; i < corners; ++i)
                            {
                                const btVector3 a = hull->m_vertices[polygon.m_indices[i]] + lift;
                                const btVector3 b = hull->m_vertices[polygon.m_indices[(i + 1) % corners]] + lift;
                                const btVector3 edge = b - a;
                                const btScalar length = edge.length();
                                // Repeated corners make an edge without direction. It bounds
                                // nothing, so it is skipped rather than divided by.
                                if (!(length > 0.0f))
                                    continue;
                                if (!(edge.cross(p - a).dot(normal) / length > kInsideFace))
                                    return -1;
                            }
                            return 1;
                        };
                        footHits(convex, toFace, normal, onPlane, reach, -1, inside, hits);
                    }
                    return;
                }
                default: break;
            }
            // Shapes with neither faces nor triangles, such as spheres and capsules, leave here
            // without hits. Planes count as concave in Bullet, but their case has already
            // returned.
            if (!face.geometry->isConcave())
                return;
            // The triangles near the convex shape's bounds, widened by the reach.
            btVector3 lo, hi;
            // toFace gives the bounds in the mesh's own frame, which is where processAllTriangles
            // expects its query box. Without the widening, triangles ahead of the shape but
            // outside its bounds would not be visited.
            convex.getAabb(toFace, lo, hi);
            const btVector3 by(reach, reach, reach);
            TriangleFaces triangles(convex, toFace, reach, hits);
            static_cast<const btConcaveShape*>(face.geometry)->processAllTriangles(&triangles, lo - by, hi + by);
            keepInnerEdgeHits(hits);
        }

        void addFaceHits(btPersistentManifold& manifold, const PairSide& face, const PairSide& other, bool faceIsB,
                         FaceHits& hits)
        {
            // The nearest feet first; a manifold holds four points.
            std::sort(hits.hits, hits.hits + hits.count,
                      [](const FaceHit& x, const FaceHit& y) { return x.gap < y.gap; });
            // From here A and B are fixed roles, with faceIsB telling which one owns the face.
            // swapped then maps A and B onto the manifold's body 0 and body 1, so both flags are
            // needed to place a point.
            const PairSide& a = faceIsB ? other : face;
            const PairSide& b = faceIsB ? face : other;
            const btCollisionObjectWrapper wrapA(nullptr, a.layerShape, a.object, a.object->getWorldTransform(), -1,
                                                 a.childIndex);
            const btCollisionObjectWrapper wrapB(nullptr, b.layerShape, b.object, b.object->getWorldTransform(), -1,
                                                 b.childIndex);
            const bool swapped = manifold.getBody0() != a.object;
            const btCollisionObjectWrapper& wrap0 = swapped ? wrapB : wrapA;
            const btCollisionObjectWrapper& wrap1 = swapped ? wrapA : wrapB;
            const btCollisionObject* body0 = manifold.getBody0();
            const btCollisionObject* body1 = manifold.getBody1();
            for (int i = 0; i < std::min(hits.count, int(MANIFOLD_CACHE_SIZE)); ++i)
            {
                const FaceHit& hit = hits.hits[i];
                // Bullet's normal points from the manifold's second body to its first.
                btVector3 onFace = face.world * hit.onFace;
                btVector3 foot = face.world * hit.foot;
                btVector3 faceNormal = face.world.getBasis() * hit.normal;
                const btVector3 onA = faceIsB ? foot : onFace;
                const btVector3 onB = faceIsB ? onFace : foot;
                // A face's normal points out of its owner. If B owns the face, it already points
                // from B to A; if A owns it, it has to be turned round.
                const btVector3 normalOnB = faceIsB ? faceNormal : -faceNormal;
                const btVector3 on0 = swapped ? onB : onA;
                const btVector3 on1 = swapped ? onA : onB;
                const btVector3 normalOn1 = swapped ? -normalOnB : normalOnB;
                // The manifold keeps each point in its body's local frame, so that it can follow
                // the bodies as they move. The distance is the positive gap, marking the surfaces
                // as still apart.
                btManifoldPoint point(body0->getWorldTransform().invXform(on0),
                                      body1->getWorldTransform().invXform(on1), normalOn1, hit.gap);
                point.m_positionWorldOnA = on0;
                point.m_positionWorldOnB = on1;
                point.m_index0 = wrap0.m_index;
                point.m_index1 = wrap1.m_index;
                // A mesh's point names its triangle, as Bullet's own do.
                const bool faceOn0 = faceIsB == swapped;
                if (hit.triangle >= 0 && face.childIndex < 0)
                    (faceOn0 ? point.m_index0 : point.m_index1) = hit.triangle;
                point.m_combinedFriction = btManifoldResult::calculateCombinedFriction(body0, body1);
                point.m_combinedRestitution = btManifoldResult::calculateCombinedRestitution(body0, body1);
                const int added = manifold.addManifoldPoint(point);
                // A full manifold replaces one of its points, so the returned index is the one to
                // use. The callback must get this stored point, since its changes to the local
                // copy would be lost.
                btManifoldPoint& kept = manifold.getContactPoint(added);
                if (gContactAddedCallback && ((body0->getCollisionFlags() | body1->getCollisionFlags()) &
                                              btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK))
                    gContactAddedCallback(kept, &wrap0, kept.m_partId0, kept.m_index0, &wrap1, kept.m_partId1,
                                          kept.m_index1);
            }
        }
    }

    bool addContactsAhead(btPersistentManifold& manifold)
    {
        PairSide a, b;
        if (!resolveSide(*manifold.getBody0(), a) || !resolveSide(*manifold.getBody1(), b))
            return false;
        // Matches the widening in refreshBounds: with offsets of 0.01 and 0.03, feet up to 0.04
        // ahead of a face are found. If the sum is zero there is nothing to look for, and the
        // manifold is left untouched.
        const btScalar reach = a.contactOffset + b.contactOffset;
        if (!(reach > 0.0f))
            return false;
        FaceHits hits;
        // The faces of body 1 are tried first, and those of body 0 only if that finds nothing, so
        // one call never mixes points from both directions. The second search can reuse the buffer
        // because its count is still 0. A pair that meets only edge to edge yields no hits either
        // way and returns false.
        findFaceHits(b, a, reach, hits);
        if (hits.count)
        {
            addFaceHits(manifold, b, a, true, hits);
            return true;
        }
        findFaceHits(a, b, reach, hits);
        if (!hits.count)
            return false;
        addFaceHits(manifold, a, b, false, hits);
        return true;
    }

    void SceneImpl::refreshBounds(btCollisionObject& object)
    {
        // Two objects pair in the broad phase within the sum of their
        // offsets; moving ones reach at least as far as Bullet's own bounds.
        btScalar widen = objectContactOffset(object);
        // With an offset of 0.01 and a breaking threshold of 0.02, a moving object is widened by
        // 0.02 and a static one by 0.01.
        if (!object.isStaticObject())
            widen = std::max(widen, gContactBreakingThreshold);
        const btVector3 by(widen, widen, widen);
        btVector3 lo, hi;
        object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
        lo -= by;
        hi += by;
        if (m_World->getDispatchInfo().m_useContinuous &&
            object.getInternalType() == btCollisionObject::CO_RIGID_BODY && !object.isStaticOrKinematicObject())
        {
            // With continuous detection on, the box also covers the body at its interpolation
            // transform. Both boxes get the same widening before they are joined.
            btVector3 lo2, hi2;
            object.getCollisionShape()->getAabb(object.getInterpolationWorldTransform(), lo2, hi2);
            lo.setMin(lo2 - by);
            hi.setMax(hi2 + by);
        }
        // The limit is on the squared diagonal, so a moving object's box may span just under a
        // million units. A diagonal that is not a number fails the comparison as well. Static
        // objects are exempt and keep their box at any size.
        if (object.isStaticObject() || (hi - lo).length2() < btScalar(1e12))
            m_World->getBroadphase()->setAabb(object.getBroadphaseHandle(), lo, hi, m_World->getDispatcher());
        else
            // As Bullet does: a body gone too far to bound stops simulating.
            object.setActivationState(DISABLE_SIMULATION);
    }

    bool ActorCore::recountContactOffset()
    {
        // Starting from zero means that an actor without shapes gets offset 0. With shapes at 0.01
        // and 0.03 the result is 0.03.
        float largest = 0.0f;
        for (int i = 0; i < m_Shapes.size(); ++i)
            largest = std::max(largest, m_Shapes[i]->getContactOffset());
        // Compared before the body is written, so that the old value is still the one being
        // tested. The return value tells the caller whether the bounds need refreshing, which this
        // method does not do itself.
        const bool changed = largest != contactOffset();
        m_Body->setCcdSweptSphereRadius(largest);
        return changed;
    }

    void SceneImpl::contactOffsetChanged(ActorCore& core)
    {
        // A body outside the broad phase has no handle for setAabb to update. During simulation
        // the box is left as it is, and this call does not queue a later refresh.
        if (!m_Simulating && core.body().getBroadphaseHandle())
            refreshBounds(core.body());
    }
}

// The manager's queries of the 2D world: overlaps (ordered by depth), ray,
// line and 3D-ray casts and circle/box casts (nearest first), all through one
// fixture filter. Each query lives on the stack for one call and changes
// nothing in the world. Inputs off the finite numbers answer nothing without
// touching the world, so no sort ever sees a NaN key.
#include "Runtime/Physics2D/Physics2DManager.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2CircleShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2PolygonShape.h"
#include "External/Box2D/Box2D/Collision/b2Collision.h"
#include "External/Box2D/Box2D/Collision/b2Distance.h"
#include "External/Box2D/Box2D/Collision/b2TimeOfImpact.h"
#include "External/Box2D/Box2D/Common/b2BlockAllocator.h"
#include "External/Box2D/Box2D/Dynamics/Contacts/b2Contact.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "External/Box2D/Box2D/Dynamics/b2World.h"
#include "External/Box2D/Box2D/Dynamics/b2WorldCallbacks.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Profiler/Profiler.h"
#include <algorithm>
#include <cmath>

namespace
{
    // Named after the public queries. Two markers are opened inside other queries as well:
    // OverlapPointAll around the start probe of a ray, and LinecastAll inside
    // GetRayIntersectionAll, so those costs show up nested. BatchIntersect opens none.
    ProfilerInformation gQuery2DOverlapPoint("Physics2D.OverlapPoint", kGroupPhysics, false);
    ProfilerInformation gQuery2DOverlapPointAll("Physics2D.OverlapPointAll", kGroupPhysics, false);
    ProfilerInformation gQuery2DOverlapCircle("Physics2D.OverlapCircle", kGroupPhysics, false);
    ProfilerInformation gQuery2DOverlapCircleAll("Physics2D.OverlapCircleAll", kGroupPhysics, false);
    ProfilerInformation gQuery2DOverlapArea("Physics2D.OverlapArea", kGroupPhysics, false);
    ProfilerInformation gQuery2DOverlapAreaAll("Physics2D.OverlapAreaAll", kGroupPhysics, false);
    ProfilerInformation gQuery2DRaycast("Physics2D.Raycast", kGroupPhysics, false);
    ProfilerInformation gQuery2DRaycastAll("Physics2D.RaycastAll", kGroupPhysics, false);
    ProfilerInformation gQuery2DLinecast("Physics2D.Linecast", kGroupPhysics, false);
    ProfilerInformation gQuery2DLinecastAll("Physics2D.LinecastAll", kGroupPhysics, false);
    ProfilerInformation gQuery2DGetRayIntersection("Physics2D.GetRayIntersection", kGroupPhysics, false);
    ProfilerInformation gQuery2DGetRayIntersectionAll("Physics2D.GetRayIntersectionAll", kGroupPhysics, false);
    ProfilerInformation gQuery2DCircleCast("Physics2D.CircleCast", kGroupPhysics, false);
    ProfilerInformation gQuery2DCircleCastAll("Physics2D.CircleCastAll", kGroupPhysics, false);
    ProfilerInformation gQuery2DBoxCast("Physics2D.BoxCast", kGroupPhysics, false);
    ProfilerInformation gQuery2DBoxCastAll("Physics2D.BoxCastAll", kGroupPhysics, false);

    // Stands in for an infinite distance. A hit's fraction times this length is its distance in
    // units: 0.0005 of the cast is 50 units.
    const float kQuery2DInfiniteCastLength = 100000.0F;
    // Compared with a squared length, so segments up to about 1.19e-7 long count as points and are
    // not handed to Box2D's ray cast, which needs a direction.
    const float kQuery2DMinSegmentLengthSq = 1.4210855e-14F;
    // A 3D ray whose z changes by no more than this runs along the collider planes and has no
    // usable crossing with them.
    const float kQuery2DMinRayDepthChange = 1e-6F;
    // Slack on the distance left after both shapes' radii are taken off. The overlap tests and the
    // start-inside test of the casts share it, so they agree on what touching means.
    const float kQuery2DTouchDistance = 2.5e-5F;
    // Smaller radii, zero and negative ones included, turn the circle overlap into a point test.
    const float kQuery2DMinOverlapRadius = 1e-5F;
    // A cast's radius, or each side of its box, has to be strictly greater than this.
    const float kQuery2DMinCastSize = 1e-4F;
    const float kQuery2DDegToRad = 0.017453292F;
    const float kQuery2DMaxFloat = 3.4028235e38F;

    typedef dynamic_array<Collider2D*> ColliderList2D;
    typedef dynamic_array<RaycastHit2D> HitList2D;

    // The public queries check their input with these before building a query object, because
    // comparisons with NaN are false and would slip through the range tests further down.
    inline bool Query2DFinite(float v) { return std::isfinite(v); }
    inline bool Query2DFinite(const Vector2f& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
    inline bool Query2DFinite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
    // Depth bounds may be infinite but never NaN.
    inline bool Query2DDepthsUsable(float minDepth, float maxDepth) { return !std::isnan(minDepth) && !std::isnan(maxDepth); }

    inline b2Vec2 Query2DToB2(const Vector2f& v) { return b2Vec2(v.x, v.y); }
    inline Vector2f Query2DFromB2(const b2Vec2& v) { return Vector2f(v.x, v.y); }

    // A zero vector stays zero instead of becoming NaN, so a cast without direction ends where it
    // starts. (3, 4) has length 5 and gives (0.6, 0.8).
    Vector2f Query2DUnit(const Vector2f& v)
    {
        const float length = std::sqrt(v.x * v.x + v.y * v.y);
        return length > 0.0F ? Vector2f(v.x / length, v.y / length) : Vector2f(0.0F, 0.0F);
    }

    // Makes the bounds finite and ascending, so callers may pass them in either order: (5, -5)
    // becomes (-5, 5). Has to run before PassQueryFilter2D sees the bounds, since a reversed range
    // would reject every depth.
    void NormalizeQueryDepthRange2D(float& minDepth, float& maxDepth)
    {
        if (minDepth <= -std::numeric_limits<float>::infinity())
            minDepth = -kQuery2DMaxFloat;
        if (maxDepth >= std::numeric_limits<float>::infinity())
            maxDepth = kQuery2DMaxFloat;
        if (!(minDepth < maxDepth))
            std::swap(minDepth, maxDepth);
    }

    // Depth is the z of the game object's transform, or 0 without one. The collider must have a
    // game object; PassQueryFilter2D checks that before a collider reaches a result list.
    float ColliderDepth2D(const Collider2D* collider)
    {
        const Transform* transform = static_cast<const Transform*>(collider->GetGameObjectPtr()->QueryComponentTransform());
        return transform != nullptr ? transform->GetPosition().z : 0.0F;
    }

    // The one filter of every query: triggers, a live collider on a game
    // object, the layer's mask bit and the inclusive depth range.
    Collider2D* PassQueryFilter2D(b2Fixture* fixture, int layerMask, float minDepth, float maxDepth)
    {
        // A sensor passes only when the settings object exists and lets queries hit triggers;
        // without settings it is dropped.
        if (fixture->IsSensor())
        {
            const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
            if (settings == nullptr || !settings->GetQueriesHitTriggers())
                return nullptr;
        }
        Collider2D* collider = static_cast<Collider2D*>(fixture->GetUserData());
        if (collider == nullptr || collider->GetGameObjectPtr() == nullptr)
            return nullptr;
        // The modulo keeps the shift below 32, where it is defined, and the unsigned mask lets bit
        // 31 work like the others. Layer 8 tests the bit 256, and a mask of -1 lets every layer
        // through.
        const unsigned layer = collider->GetGameObjectPtr()->GetLayer() % 32u;
        if ((uint32_t(layerMask) & (1u << layer)) == 0)
            return nullptr;
        const float z = ColliderDepth2D(collider);
        if (minDepth > z || z > maxDepth)
            return nullptr;
        return collider;
    }

    // A collider can be reported more than once, through several fixtures or through several
    // children of a chain, so the overlap queries look here before adding it. The search is linear
    // in the hits found so far.
    bool ListHasCollider2D(const ColliderList2D& list, const Collider2D* collider)
    {
        return std::find(list.begin(), list.end(), collider) != list.end();
    }

    // Lowest z comes first, which is the one the single-result overlaps return. std::sort is not
    // stable, so colliders at the same depth come out in no particular order.
    void SortCollidersByDepth2D(ColliderList2D& list)
    {
        std::sort(list.begin(), list.end(),
                  [](const Collider2D* a, const Collider2D* b) { return ColliderDepth2D(a) < ColliderDepth2D(b); });
    }

    // Whether a shape child lies within touching distance of the query shape
    // at the identity transform.
    bool ShapeChildTouches2D(const b2Shape* queryShape, const b2Fixture* fixture, int child)
    {
        // The overlap shapes are built in world coordinates, so only the fixture needs a real
        // transform.
        b2DistanceInput input;
        input.proxyA.Set(queryShape, 0);
        input.proxyB.Set(fixture->GetShape(), child);
        input.transformA.SetIdentity();
        input.transformB = fixture->GetBody()->GetTransform();
        // With radii on, b2Distance takes both shapes' radii off the gap, the polygon skin
        // included, and answers 0 when they overlap. Circles of radius 0.5 and 0.3 with centres
        // 0.8 apart therefore touch.
        input.useRadii = true;
        b2SimplexCache cache;
        // b2Distance starts from the cached simplex, so an unset count would make it read garbage.
        cache.count = 0;
        b2DistanceOutput output;
        b2Distance(&output, &cache, &input);
        return output.distance <= kQuery2DTouchDistance;
    }

    bool FixtureTouchesShape2D(const b2Shape* queryShape, const b2Fixture* fixture)
    {
        // A chain is the shape type with more than one child. Each child is an edge to be tested
        // on its own, and the first that touches settles the answer.
        const int children = fixture->GetShape()->GetType() == b2Shape::e_chain ? fixture->GetShape()->GetChildCount() : 1;
        for (int child = 0; child < children; ++child)
            if (ShapeChildTouches2D(queryShape, fixture, child))
                return true;
        return false;
    }

    // Collects the colliders that contain one point, each listed once. The OverlapPoint methods
    // use it, and so do rays, to find what their start lies in.
    class OverlapPointQuery2D : public b2QueryCallback
    {
    public:
        OverlapPointQuery2D(const Vector2f& point, int layerMask, float minDepth, float maxDepth, ColliderList2D* results)
            : m_Point(point), m_LayerMask(layerMask), m_MinDepth(minDepth), m_MaxDepth(maxDepth), m_Results(results)
        {
        }

        int RunQuery()
        {
            NormalizeQueryDepthRange2D(m_MinDepth, m_MaxDepth);
            b2AABB box;
            // A box without area is enough here: the broad phase returns the fixtures whose stored
            // box contains the point, and ReportFixture makes the exact test.
            box.lowerBound = box.upperBound = Query2DToB2(m_Point);
            m_Results->clear_and_free();
            GetPhysicsWorld2D()->QueryAABB(this, box);
            SortCollidersByDepth2D(*m_Results);
            return int(m_Results->size());
        }

        // Box2D keeps enlarged boxes in its broad phase, so a report is only a candidate. The
        // filter and the duplicate check run first, the exact shape test last.
        bool ReportFixture(b2Fixture* fixture) override
        {
            Collider2D* collider = PassQueryFilter2D(fixture, m_LayerMask, m_MinDepth, m_MaxDepth);
            if (collider != nullptr && !ListHasCollider2D(*m_Results, collider) && fixture->TestPoint(Query2DToB2(m_Point)))
                m_Results->push_back(collider);
            // Returning false would end the whole query at this fixture.
            return true;
        }

    private:
        Vector2f m_Point;
        int m_LayerMask;
        float m_MinDepth;
        float m_MaxDepth;
        // Owned by the caller, cleared and filled by RunQuery; it has to outlive the query.
        ColliderList2D* m_Results;
    };

    // Collects the colliders a circle touches, tangent ones included. The constructor decides
    // between circle and point mode, and both the search box and the exact test follow that
    // choice, so the two stay in step.
    class OverlapCircleQuery2D : public b2QueryCallback
    {
    public:
        OverlapCircleQuery2D(const Vector2f& point, float radius, int layerMask, float minDepth, float maxDepth,
                             ColliderList2D* results)
            : m_LayerMask(layerMask), m_MinDepth(minDepth), m_MaxDepth(maxDepth), m_Point(point), m_Results(results),
              m_PointMode(radius < kQuery2DMinOverlapRadius)
        {
            m_Circle.m_radius = radius;
            // The centre goes into the shape itself and the transform stays at identity, as
            // ShapeChildTouches2D expects.
            m_Circle.m_p = Query2DToB2(point);
            m_Transform.SetIdentity();
        }

        int RunQuery()
        {
            NormalizeQueryDepthRange2D(m_MinDepth, m_MaxDepth);
            // A negative radius would turn the circle's box inside out, so point mode searches
            // with the bare point.
            if (m_PointMode)
                m_Box.lowerBound = m_Box.upperBound = Query2DToB2(m_Point);
            else
                m_Circle.ComputeAABB(&m_Box, m_Transform, 0);
            m_Results->clear_and_free();
            GetPhysicsWorld2D()->QueryAABB(this, m_Box);
            SortCollidersByDepth2D(*m_Results);
            return int(m_Results->size());
        }

        bool ReportFixture(b2Fixture* fixture) override
        {
            Collider2D* collider = PassQueryFilter2D(fixture, m_LayerMask, m_MinDepth, m_MaxDepth);
            // One touching fixture is enough for a collider; its other fixtures skip the costlier
            // shape test.
            if (collider == nullptr || ListHasCollider2D(*m_Results, collider))
                return true;
            const bool match = m_PointMode ? fixture->TestPoint(Query2DToB2(m_Point)) : FixtureTouchesShape2D(&m_Circle, fixture);
            if (match)
                m_Results->push_back(collider);
            return true;
        }

    private:
        int m_LayerMask;
        float m_MinDepth;
        float m_MaxDepth;
        Vector2f m_Point;
        b2CircleShape m_Circle;
        b2AABB m_Box;
        b2Transform m_Transform;
        ColliderList2D* m_Results;
        bool m_PointMode;
    };

    // Collects the colliders that touch an axis-aligned rectangle. Unlike the other two overlaps
    // it orders its depth bounds in the constructor, so RunQuery has only the search left to do.
    class OverlapAreaQuery2D : public b2QueryCallback
    {
    public:
        OverlapAreaQuery2D(const Vector2f& a, const Vector2f& b, int layerMask, float minDepth, float maxDepth,
                           ColliderList2D* results)
            : m_LayerMask(layerMask), m_MinDepth(minDepth), m_MaxDepth(maxDepth), m_Results(results)
        {
            NormalizeQueryDepthRange2D(m_MinDepth, m_MaxDepth);
            // Any two opposite corners will do: (3, 1) and (1, 4) become the rectangle from (1, 1)
            // to (3, 4). Sorting the coordinates also makes the corner list below run
            // counter-clockwise, the winding Box2D polygons use.
            const float minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
            const float minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
            const b2Vec2 corners[4] = {b2Vec2(minX, minY), b2Vec2(maxX, minY), b2Vec2(maxX, maxY), b2Vec2(minX, maxY)};
            m_Polygon.Set(corners, 4);
            m_Transform.SetIdentity();
            // The polygon already lies in world space, so its box under the identity transform is
            // the search box.
            m_Polygon.ComputeAABB(&m_Box, m_Transform, 0);
        }

        int RunQuery()
        {
            m_Results->clear_and_free();
            // The list is already cleared at this point, so a box that Box2D does not accept gives
            // an empty answer rather than old hits.
            if (!m_Box.IsValid())
                return 0;
            GetPhysicsWorld2D()->QueryAABB(this, m_Box);
            SortCollidersByDepth2D(*m_Results);
            return int(m_Results->size());
        }

        bool ReportFixture(b2Fixture* fixture) override
        {
            Collider2D* collider = PassQueryFilter2D(fixture, m_LayerMask, m_MinDepth, m_MaxDepth);
            if (collider != nullptr && !ListHasCollider2D(*m_Results, collider) && FixtureTouchesShape2D(&m_Polygon, fixture))
                m_Results->push_back(collider);
            return true;
        }

    private:
        int m_LayerMask;
        float m_MinDepth;
        float m_MaxDepth;
        b2PolygonShape m_Polygon;
        b2AABB m_Box;
        b2Transform m_Transform;
        ColliderList2D* m_Results;
    };

    // The pointer refers into the list and holds only until the next push_back, which may move the
    // elements. Null means the collider has no hit yet.
    RaycastHit2D* FindHitOfCollider2D(HitList2D& hits, const Collider2D* collider)
    {
        for (RaycastHit2D& hit : hits)
            if (hit.collider == collider)
                return &hit;
        return nullptr;
    }

    // The segment A->B through the world; every collider along the whole
    // segment once, at its nearest entry. The depth range comes normalised.
    class Raycast2DQuery : public b2RayCastCallback
    {
    public:
        Raycast2DQuery(int layerMask, float minDepth, float maxDepth, const Vector2f& a, const Vector2f& b, HitList2D* results)
            : m_LayerMask(layerMask), m_MinDepth(minDepth), m_MaxDepth(maxDepth), m_PointA(a), m_PointB(b), m_Results(results)
        {
        }

        // Adds hits in two stages: first the colliders holding the start point, if the settings or
        // the caller ask for them, then those the ray enters. A segment too short to have a
        // direction gets only the first stage, which is how a 3D ray straight along z finds its
        // candidates.
        int RunQuery(bool startInsideOverride)
        {
            const Vector2f delta = m_PointB - m_PointA;
            const float lengthSq = delta.x * delta.x + delta.y * delta.y;
            const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
            if (startInsideOverride || (settings != nullptr && settings->GetQueriesStartInColliders()))
            {
                // Box2D's ray cast reports shapes it enters from outside, so colliders around the
                // start need this separate point query. That query clears the list it is given,
                // hence a list of its own.
                ColliderList2D inside(kMemTempAlloc);
                {
                    PROFILER_AUTO(gQuery2DOverlapPointAll);
                    OverlapPointQuery2D(m_PointA, m_LayerMask, m_MinDepth, m_MaxDepth, &inside).RunQuery();
                }
                // There is no entered surface at the start, so the normal points back along the
                // cast. A segment without length has no direction and gets a zero normal.
                const Vector2f normal = lengthSq > kQuery2DMinSegmentLengthSq ? Query2DUnit(m_PointA - m_PointB) : Vector2f(0.0F, 0.0F);
                for (Collider2D* collider : inside)
                {
                    // Point, centroid, normal and collider are set here; distance and fraction
                    // keep the values of a fresh RaycastHit2D.
                    RaycastHit2D hit;
                    hit.centroid = hit.point = m_PointA;
                    hit.normal = normal;
                    hit.collider = collider;
                    m_Results->push_back(hit);
                }
            }
            if (lengthSq > kQuery2DMinSegmentLengthSq)
            {
                GetPhysicsWorld2D()->RayCast(this, Query2DToB2(m_PointA), Query2DToB2(m_PointB));
                // Box2D calls back in the order of its tree, not by distance, so the order has to
                // be made here. Callers with a fixed buffer keep just the front of this list.
                std::sort(m_Results->begin(), m_Results->end(),
                          [](const RaycastHit2D& x, const RaycastHit2D& y) { return x.fraction < y.fraction; });
            }
            return int(m_Results->size());
        }

        // The return value steers Box2D's ray: -1 ignores the fixture and 1 goes on with the full
        // length. Returning the fraction instead would clip the ray there and lose the colliders
        // behind it.
        float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
        {
            Collider2D* collider = PassQueryFilter2D(fixture, m_LayerMask, m_MinDepth, m_MaxDepth);
            if (collider == nullptr)
                return -1.0F;
            const Vector2f hitPoint = Query2DFromB2(point);
            // A fraction of 0 gives a distance of exactly 0, free of rounding from the
            // subtraction.
            const float distance = fraction > 0.0F ? Magnitude(hitPoint - m_PointA) : 0.0F;
            // Fixtures of one collider may arrive in any order, so a nearer one overwrites the hit
            // in place: 0.6 followed by 0.4 ends as 0.4, and 0.4 followed by 0.6 stays.
            if (RaycastHit2D* existing = FindHitOfCollider2D(*m_Results, collider))
            {
                if (existing->fraction > fraction)
                {
                    existing->centroid = existing->point = hitPoint;
                    existing->normal = Query2DFromB2(normal);
                    existing->distance = distance;
                    existing->fraction = fraction;
                }
                return 1.0F;
            }
            RaycastHit2D hit;
            hit.centroid = hit.point = hitPoint;
            hit.normal = Query2DFromB2(normal);
            hit.distance = distance;
            hit.fraction = fraction;
            hit.collider = collider;
            m_Results->push_back(hit);
            return 1.0F;
        }

    private:
        int m_LayerMask;
        float m_MinDepth;
        float m_MaxDepth;
        Vector2f m_PointA;
        Vector2f m_PointB;
        HitList2D* m_Results;
    };

    // Cuts the found hits down to the caller's buffer and returns how many were written: 5 found
    // with room for 3 copies the first 3. Entries past the count are left as they were. Callers
    // check beforehand that maxHits is positive and the buffer is not null.
    int CopyHits2D(const HitList2D& found, RaycastHit2D* hits, int maxHits, bool rescale)
    {
        const int count = std::min(int(found.size()), maxHits);
        for (int i = 0; i < count; ++i)
        {
            hits[i] = found[i];
            if (rescale)
                hits[i].fraction *= kQuery2DInfiniteCastLength;
        }
        return count;
    }

    // The end of a ray cast; falls back to the infinite cast length when the
    // segment's length overflows. Tells whether fractions are rescaled.
    Vector2f RayCastEnd2D(const Vector2f& origin, const Vector2f& unit, float distance, bool& rescale)
    {
        // Only plus infinity asks for rescaling; the hits of a finite cast keep their fractions
        // between 0 and 1.
        rescale = distance == std::numeric_limits<float>::infinity();
        const float length = rescale ? kQuery2DInfiniteCastLength : distance;
        Vector2f end = origin + unit * length;
        const Vector2f delta = end - origin;
        // The squares overflow long before the end point does: a finite distance of 1e20 squares
        // to 1e40, past the float range, so the length comes out infinite and the fallback below
        // applies.
        const float castLength = std::sqrt(delta.x * delta.x + delta.y * delta.y);
        if (!std::isfinite(castLength))
        {
            end = origin + unit * kQuery2DInfiniteCastLength;
            rescale = false;
        }
        return end;
    }

    // One candidate of a circle or box cast. ReportFixture sets the fixture, SweepContact fills in
    // the rest, and ConvertToRaycastHit turns it into a hit.
    struct FixtureContact2D
    {
        b2Fixture* fixture;
        // The earliest touched child of the fixture's shape, or -1 while none has been touched.
        int childIndex;
        float fraction;
        float distance;
        // Where the cast shape stands at the moment of touching. Together with bodyTransform, the
        // collider's body during the sweep, it is the pose at which the contact is evaluated.
        b2Transform castTransform;
        b2Transform bodyTransform;
    };

    // A circle or box swept through the world; the per-call block allocator
    // holds the temporary contacts, so several casts may run at once.
    class Cast2DQueryBase : public b2QueryCallback
    {
    public:
        // Only stores the arguments. The cast shape comes from a virtual method of the derived
        // class, whose members do not exist yet at this point, so the rest of the set-up waits for
        // RunQuery.
        Cast2DQueryBase(const Vector2f& origin, const Vector2f& end, float angle, int layerMask, float minDepth,
                        float maxDepth, HitList2D* results)
            : m_Origin(origin), m_End(end), m_Angle(angle), m_LayerMask(layerMask), m_MinDepth(minDepth),
              m_MaxDepth(maxDepth), m_CastShape(nullptr), m_Results(results), m_Contacts(kMemTempAlloc), m_Initialized(false)
        {
        }

        // Returns a shape held by the derived object and centred on its own origin. The base keeps
        // the pointer for as long as the query lives and does not delete it.
        virtual b2Shape* InitializeCastShape() = 0;

        // Works in four passes: gather the fixtures whose boxes meet the swept box, sweep the cast
        // shape against each, sort the touched ones by fraction, and reduce them to one hit per
        // collider.
        int RunQuery(bool startInsideOverride)
        {
            if (!m_Initialized)
                InitializeQuery();
            m_Results->clear_and_free();
            m_Contacts.clear_and_free();
            GetPhysicsWorld2D()->QueryAABB(this, m_SweptBox);
            if (m_Contacts.empty())
                return 0;
            const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
            const bool startInside = startInsideOverride || (settings != nullptr && settings->GetQueriesStartInColliders());
            // Compacts in place. kept never exceeds c, so a survivor is written at or before the
            // slot it was read from and no unread contact is overwritten.
            size_t kept = 0;
            for (size_t c = 0; c < m_Contacts.size(); ++c)
                if (SweepContact(m_Contacts[c], startInside))
                    m_Contacts[kept++] = m_Contacts[c];
            m_Contacts.resize_uninitialized(kept);
            if (m_Contacts.empty())
                return 0;
            // This order also decides which fixture speaks for a collider, since AddFixtureContact
            // keeps the first one that yields a hit.
            std::sort(m_Contacts.begin(), m_Contacts.end(),
                      [](const FixtureContact2D& a, const FixtureContact2D& b) { return a.fraction < b.fraction; });
            for (const FixtureContact2D& contact : m_Contacts)
                AddFixtureContact(contact);
            return int(m_Results->size());
        }

        // Only gathers; the costly sweeps wait until the broad phase is done. A chain can be
        // recorded several times, once for each child box that is met, and AddFixtureContact
        // brings the repeats down to one hit.
        bool ReportFixture(b2Fixture* fixture) override
        {
            if (PassQueryFilter2D(fixture, m_LayerMask, m_MinDepth, m_MaxDepth) != nullptr)
            {
                FixtureContact2D contact = {};
                contact.fixture = fixture;
                contact.childIndex = -1;
                m_Contacts.push_back(contact);
            }
            return true;
        }

    private:
        // Prepares what depends on the cast alone and is shared by all candidates. The collider's
        // half of the time-of-impact input is filled in for each contact by SweepContact.
        void InitializeQuery()
        {
            m_CastShape = InitializeCastShape();
            NormalizeQueryDepthRange2D(m_MinDepth, m_MaxDepth);
            // A Box2D contact needs a fixture on both sides, so the cast shape is put into this
            // one, which belongs to no body.
            m_QueryFixture.m_shape = m_CastShape;
            m_StartTransform.Set(Query2DToB2(m_Origin), m_Angle);
            b2Transform endTransform;
            endTransform.Set(Query2DToB2(m_End), m_Angle);
            b2AABB startBox, endBox;
            m_CastShape->ComputeAABB(&startBox, m_StartTransform, 0);
            m_CastShape->ComputeAABB(&endBox, endTransform, 0);
            // The shape moves in a straight line without turning, so the box around its start and
            // end boxes covers the whole path.
            m_SweptBox.Combine(startBox, endBox);
            m_TOIInput.proxyA.Set(m_CastShape, 0);
            // With the local centre at zero, c0 and c are the positions of the shape's own origin
            // at fractions 0 and 1. The equal angles keep it from turning on the way.
            m_TOIInput.sweepA.localCenter.SetZero();
            m_TOIInput.sweepA.c0 = Query2DToB2(m_Origin);
            m_TOIInput.sweepA.c = Query2DToB2(m_End);
            m_TOIInput.sweepA.a0 = m_TOIInput.sweepA.a = m_Angle;
            m_TOIInput.sweepA.alpha0 = 0.0F;
            m_Initialized = true;
        }

        // Finds the earliest touched child of the contact's fixture.
        bool SweepContact(FixtureContact2D& contact, bool startInside)
        {
            const b2Body* body = contact.fixture->GetBody();
            contact.bodyTransform = body->GetTransform();
            // Start and end of this sweep are the same, so the collider stands still while the
            // cast shape moves. A b2Sweep follows the centre of mass and not the body's origin,
            // which is why the local centre is taken through the transform.
            b2Sweep& sweepB = m_TOIInput.sweepB;
            sweepB.localCenter = body->GetLocalCenter();
            sweepB.c0 = sweepB.c = b2Mul(contact.bodyTransform, sweepB.localCenter);
            sweepB.a0 = sweepB.a = body->GetAngle();
            sweepB.alpha0 = 0.0F;
            // Reset for each contact, because the one before may have left the smaller limit of
            // its own hit.
            m_TOIInput.tMax = 1.0F;
            const b2Shape* shape = contact.fixture->GetShape();
            const int children = shape->GetChildCount();
            for (int child = 0; child < children; ++child)
            {
                float t = -1.0F;
                // Shapes that touch at the start are recognised by plain distance at the start
                // pose and get fraction 0, so no time-of-impact search is run for them.
                if (startInside)
                {
                    b2DistanceInput input;
                    input.proxyA.Set(m_CastShape, 0);
                    input.proxyB.Set(shape, child);
                    input.transformA = m_StartTransform;
                    input.transformB = contact.bodyTransform;
                    input.useRadii = true;
                    b2SimplexCache cache;
                    cache.count = 0;
                    b2DistanceOutput output;
                    b2Distance(&output, &cache, &input);
                    if (output.distance <= kQuery2DTouchDistance)
                        t = 0.0F;
                }
                if (t < 0.0F)
                {
                    m_TOIInput.proxyB.Set(shape, child);
                    b2TOIOutput output;
                    b2TimeOfImpact(&output, &m_TOIInput);
                    // With start-inside off, a child that overlaps the cast shape at the start is
                    // passed over, while other children of the same fixture can still be hit.
                    // Separated and failed results give no hit.
                    if (output.state == b2TOIOutput::e_touching || (output.state == b2TOIOutput::e_overlapped && startInside))
                        t = output.t;
                    else
                        continue;
                }
                // The same interpolation the sweep uses. From (0, 0) to (10, 0), t = 0.25 puts the
                // centre at (2.5, 0), at a distance of 2.5.
                b2Vec2 centre = (1.0F - t) * m_TOIInput.sweepA.c0 + t * m_TOIInput.sweepA.c;
                contact.castTransform.Set(centre, m_Angle);
                contact.distance = Magnitude(Query2DFromB2(centre) - m_Origin);
                contact.fraction = t;
                contact.childIndex = child;
                // The remaining children are searched only up to this time. After a hit at 0.6, a
                // child met at 0.3 replaces it, while one that would be met at 0.8 comes back as
                // separated and is skipped.
                m_TOIInput.tMax = t;
            }
            return contact.childIndex >= 0;
        }

        // Contacts arrive sorted by fraction, so the first one of a collider that converts is its
        // nearest. A contact that yields no manifold point adds nothing, which leaves the collider
        // open to its next fixture.
        void AddFixtureContact(const FixtureContact2D& contact)
        {
            const Collider2D* collider = static_cast<const Collider2D*>(contact.fixture->GetUserData());
            if (RaycastHit2D* existing = FindHitOfCollider2D(*m_Results, collider))
            {
                if (existing->fraction > contact.fraction)
                    ConvertToRaycastHit(contact, *existing);
                return;
            }
            RaycastHit2D hit;
            if (ConvertToRaycastHit(contact, hit))
                m_Results->push_back(hit);
        }

        // The time of impact tells when the shapes meet but not where, so a temporary contact is
        // evaluated at the touching pose to get the point and the normal. hit is written only when
        // the manifold has a point; otherwise it stays as it was and the answer is false.
        bool ConvertToRaycastHit(const FixtureContact2D& contact, RaycastHit2D& hit)
        {
            b2Contact* temporary = b2Contact::Create(&m_QueryFixture, 0, contact.fixture, contact.childIndex, &m_Allocator);
            // Create answers null when Box2D has no contact type for this pair of shapes.
            if (temporary == nullptr)
                return false;
            // Create may swap the two fixtures to suit the contact type, so the transforms, the
            // radii and the sign of the normal all have to follow the order found here.
            const bool queryFirst = temporary->GetFixtureA() == &m_QueryFixture;
            const b2Transform& xfA = queryFirst ? contact.castTransform : contact.bodyTransform;
            const b2Transform& xfB = queryFirst ? contact.bodyTransform : contact.castTransform;
            b2Manifold* manifold = temporary->GetManifold();
            temporary->Evaluate(manifold, xfA, xfB);
            const bool touched = manifold->pointCount > 0;
            if (touched)
            {
                b2WorldManifold world;
                world.Initialize(manifold, xfA, temporary->GetFixtureA()->GetShape()->m_radius, xfB,
                                 temporary->GetFixtureB()->GetShape()->m_radius);
                hit.collider = static_cast<Collider2D*>(contact.fixture->GetUserData());
                // A face resting flat on another can give two manifold points; the hit carries the
                // first.
                hit.point = Query2DFromB2(world.points[0]);
                // A world manifold's normal points from A to B. Flipping it when the cast shape is
                // A makes it point from the collider towards the cast shape in both orders.
                hit.normal = queryFirst ? -Query2DFromB2(world.normal) : Query2DFromB2(world.normal);
                hit.fraction = contact.fraction;
                hit.distance = contact.distance;
                hit.centroid = Query2DFromB2(contact.castTransform.p);
            }
            // Destroy wakes the bodies of both fixtures while the manifold still counts points.
            // The query fixture has no body and a query must not wake anything, so the count is
            // cleared first.
            manifold->pointCount = 0;
            b2Contact::Destroy(temporary, &m_Allocator);
            return touched;
        }

        Vector2f m_Origin;
        Vector2f m_End;
        float m_Angle;
        int m_LayerMask;
        float m_MinDepth;
        float m_MaxDepth;
        b2Shape* m_CastShape;
        b2Fixture m_QueryFixture;
        b2Transform m_StartTransform;
        b2AABB m_SweptBox;
        // The A half is set once, while the B half and tMax are rewritten for each contact. One
        // query object therefore serves one thread; parallel casts each build their own.
        b2TOIInput m_TOIInput;
        b2BlockAllocator m_Allocator;
        HitList2D* m_Results;
        dynamic_array<FixtureContact2D> m_Contacts;
        bool m_Initialized;
    };

    // The cast with a circle. Its angle is fixed at 0, since turning a circle about its centre
    // changes nothing.
    class CircleCast2DQuery : public Cast2DQueryBase
    {
    public:
        CircleCast2DQuery(const Vector2f& origin, const Vector2f& end, float radius, int layerMask, float minDepth,
                          float maxDepth, HitList2D* results)
            : Cast2DQueryBase(origin, end, 0.0F, layerMask, minDepth, maxDepth, results), m_Radius(radius)
        {
        }

        b2Shape* InitializeCastShape() override
        {
            // The centre stays at zero because the start, end and cast transforms carry the
            // position; a centre set here would be added on top of it.
            m_Circle.m_p.SetZero();
            m_Circle.m_radius = m_Radius;
            return &m_Circle;
        }

    private:
        b2CircleShape m_Circle;
        float m_Radius;
    };

    // The cast with a box held at a fixed angle, given in radians, for the whole sweep.
    class BoxCast2DQuery : public Cast2DQueryBase
    {
    public:
        BoxCast2DQuery(const Vector2f& origin, const Vector2f& end, float angle, const Vector2f& size, int layerMask,
                       float minDepth, float maxDepth, HitList2D* results)
            : Cast2DQueryBase(origin, end, angle, layerMask, minDepth, maxDepth, results), m_Size(size)
        {
        }

        b2Shape* InitializeCastShape() override
        {
            // SetAsBox takes half extents: a size of (2, 1) gives 1 and 0.5, centred on the
            // shape's origin.
            m_Box.SetAsBox(0.5F * m_Size.x, 0.5F * m_Size.y);
            return &m_Box;
        }

    private:
        b2PolygonShape m_Box;
        Vector2f m_Size;
    };

    // The contact factory's table is filled once, before any thread casts.
    void EnsureContactRegisters2D()
    {
        // b2Contact::Create would otherwise fill the table on first use, without a lock. A
        // function-local static runs its initialiser once while other threads wait for it, so the
        // first casts may come from several workers together.
        static const bool registered = [] {
            if (!b2Contact::s_initialized)
            {
                b2Contact::InitializeRegisters();
                b2Contact::s_initialized = true;
            }
            return true;
        }();
        (void)registered;
    }

    bool CastInputsUsable2D(const Vector2f& origin, const Vector2f& direction, float distance, float minDepth, float maxDepth)
    {
        return Query2DFinite(origin) && Query2DFinite(direction) && !std::isnan(distance) &&
               Query2DDepthsUsable(minDepth, maxDepth);
    }

    // The casts answer -1 for shapes too small or inputs off the finite
    // numbers: then neither the world nor the list is touched.
    // The circle cast without a marker: the batch runs it on worker threads.
    int RunCircleCast2D(const Vector2f& origin, float radius, const Vector2f& direction, float distance, int layerMask,
                        float minDepth, float maxDepth, HitList2D& found, bool& rescale)
    {
        // Set before the checks, so the caller can read it even when the cast is refused.
        rescale = false;
        // Written as a negated comparison so that a NaN radius is refused too. A radius of exactly
        // 1e-4 is also refused.
        if (!(radius > kQuery2DMinCastSize) || !std::isfinite(radius) ||
            !CastInputsUsable2D(origin, direction, distance, minDepth, maxDepth))
            return -1;
        EnsureContactRegisters2D();
        // A zero direction makes the end equal to the origin, so the shape is cast in place.
        const Vector2f end = RayCastEnd2D(origin, Query2DUnit(direction), distance, rescale);
        // Passing false leaves the start-inside choice to Physics2DSettings alone.
        return CircleCast2DQuery(origin, end, radius, layerMask, minDepth, maxDepth, &found).RunQuery(false);
    }

    // Follows the same steps and answers as the circle cast. The angle comes in degrees and is
    // turned into radians for Box2D, so 90 becomes about 1.5708. Both sides of the box have to
    // pass the size limit.
    int RunBoxCast2D(const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction, float distance,
                     int layerMask, float minDepth, float maxDepth, HitList2D& found, bool& rescale)
    {
        rescale = false;
        if (!(size.x > kQuery2DMinCastSize) || !(size.y > kQuery2DMinCastSize) || !Query2DFinite(size) ||
            !std::isfinite(angle) || !CastInputsUsable2D(origin, direction, distance, minDepth, maxDepth))
            return -1;
        EnsureContactRegisters2D();
        const Vector2f end = RayCastEnd2D(origin, Query2DUnit(direction), distance, rescale);
        return BoxCast2DQuery(origin, end, angle * kQuery2DDegToRad, size, layerMask, minDepth, maxDepth, &found).RunQuery(false);
    }

    int RunRayQuery2D(const Vector2f& a, const Vector2f& b, int layerMask, float minDepth, float maxDepth,
                      bool startInsideOverride, HitList2D& found)
    {
        // Raycast2DQuery filters with the bounds as given, so they are ordered here, on this
        // function's own copies. Its start probe orders them once more, which changes nothing.
        NormalizeQueryDepthRange2D(minDepth, maxDepth);
        return Raycast2DQuery(layerMask, minDepth, maxDepth, a, b, &found).RunQuery(startInsideOverride);
    }

    // Does for a result list what CopyHits2D does for a fixed buffer. Only for casts of infinite
    // distance, and once per cast, since a second pass would multiply again.
    void RescaleFractions2D(HitList2D& hits)
    {
        for (RaycastHit2D& hit : hits)
            hit.fraction *= kQuery2DInfiniteCastLength;
    }

    // The overlap lists come sorted by depth, so the front is the collider with the lowest z.
    Collider2D* FirstCollider2D(const ColliderList2D& list) { return list.empty() ? nullptr : list[0]; }
}

// Returns the number of colliders found. Old content is dropped before the input is checked, so a
// NaN point leaves an empty list and not the previous answer.
int Physics2DManager::OverlapPointAll(const Vector2f& point, int layerMask, float minDepth, float maxDepth,
                                      dynamic_array<Collider2D*>& results)
{
    PROFILER_AUTO(gQuery2DOverlapPointAll);
    results.clear_and_free();
    if (!Query2DFinite(point) || !Query2DDepthsUsable(minDepth, maxDepth))
        return 0;
    return OverlapPointQuery2D(point, layerMask, minDepth, maxDepth, &results).RunQuery();
}

Collider2D* Physics2DManager::OverlapPoint(const Vector2f& point, int layerMask, float minDepth, float maxDepth)
{
    PROFILER_AUTO(gQuery2DOverlapPoint);
    ColliderList2D found(kMemTempAlloc);
    if (!Query2DFinite(point) || !Query2DDepthsUsable(minDepth, maxDepth))
        return nullptr;
    // The whole query runs even for one answer, because the lowest z is known only after all
    // candidates have been seen.
    OverlapPointQuery2D(point, layerMask, minDepth, maxDepth, &found).RunQuery();
    return FirstCollider2D(found);
}

// The radius only has to be finite. One of 0 or below is not refused; the query then tests the
// bare centre point.
int Physics2DManager::OverlapCircleAll(const Vector2f& point, float radius, int layerMask, float minDepth, float maxDepth,
                                       dynamic_array<Collider2D*>& results)
{
    PROFILER_AUTO(gQuery2DOverlapCircleAll);
    results.clear_and_free();
    if (!Query2DFinite(point) || !Query2DFinite(radius) || !Query2DDepthsUsable(minDepth, maxDepth))
        return 0;
    return OverlapCircleQuery2D(point, radius, layerMask, minDepth, maxDepth, &results).RunQuery();
}

Collider2D* Physics2DManager::OverlapCircle(const Vector2f& point, float radius, int layerMask, float minDepth, float maxDepth)
{
    PROFILER_AUTO(gQuery2DOverlapCircle);
    ColliderList2D found(kMemTempAlloc);
    if (!Query2DFinite(point) || !Query2DFinite(radius) || !Query2DDepthsUsable(minDepth, maxDepth))
        return nullptr;
    OverlapCircleQuery2D(point, radius, layerMask, minDepth, maxDepth, &found).RunQuery();
    // Null when nothing touched the circle; otherwise the same collider that OverlapCircleAll
    // would list first, except that ties in depth may fall either way.
    return FirstCollider2D(found);
}

// The corners may come in any order, and colliders that merely touch the rectangle's border are
// included.
int Physics2DManager::OverlapAreaAll(const Vector2f& a, const Vector2f& b, int layerMask, float minDepth, float maxDepth,
                                     dynamic_array<Collider2D*>& results)
{
    PROFILER_AUTO(gQuery2DOverlapAreaAll);
    results.clear_and_free();
    if (!Query2DFinite(a) || !Query2DFinite(b) || !Query2DDepthsUsable(minDepth, maxDepth))
        return 0;
    return OverlapAreaQuery2D(a, b, layerMask, minDepth, maxDepth, &results).RunQuery();
}

Collider2D* Physics2DManager::OverlapArea(const Vector2f& a, const Vector2f& b, int layerMask, float minDepth, float maxDepth)
{
    PROFILER_AUTO(gQuery2DOverlapArea);
    ColliderList2D found(kMemTempAlloc);
    if (!Query2DFinite(a) || !Query2DFinite(b) || !Query2DDepthsUsable(minDepth, maxDepth))
        return nullptr;
    OverlapAreaQuery2D(a, b, layerMask, minDepth, maxDepth, &found).RunQuery();
    // Takes the front of the depth order, not the collider nearest to either corner.
    return FirstCollider2D(found);
}

// Writes the nearest hits into the caller's buffer and returns their number. Only the heading of
// direction counts, not its length: direction (0, 2) with distance 3 ends 3 units above the
// origin. The distance may be infinite, and the fractions then hold units.
int Physics2DManager::Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth,
                              float maxDepth, bool startInsideOverride, RaycastHit2D* hits, int maxHits)
{
    PROFILER_AUTO(gQuery2DRaycast);
    if (maxHits <= 0 || hits == nullptr || !CastInputsUsable2D(origin, direction, distance, minDepth, maxDepth))
        return 0;
    bool rescale = false;
    const Vector2f end = RayCastEnd2D(origin, Query2DUnit(direction), distance, rescale);
    HitList2D found(kMemTempAlloc);
    RunRayQuery2D(origin, end, layerMask, minDepth, maxDepth, startInsideOverride, found);
    // found holds the complete sorted result before it is cut to maxHits, so a small buffer still
    // receives the nearest hits and not the first ones Box2D happened to report.
    return CopyHits2D(found, hits, maxHits, rescale);
}

int Physics2DManager::RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask,
                                 float minDepth, float maxDepth, bool startInsideOverride, dynamic_array<RaycastHit2D>& results)
{
    PROFILER_AUTO(gQuery2DRaycastAll);
    if (!CastInputsUsable2D(origin, direction, distance, minDepth, maxDepth))
        return 0;
    bool rescale = false;
    const Vector2f end = RayCastEnd2D(origin, Query2DUnit(direction), distance, rescale);
    const int count = RunRayQuery2D(origin, end, layerMask, minDepth, maxDepth, startInsideOverride, results);
    // Puts the fractions of an infinite cast into units, the same convention the buffer version
    // gets from CopyHits2D.
    if (count > 0 && rescale)
        RescaleFractions2D(results);
    return int(results.size());
}

// The segment is given by its two ends, so fractions run from 0 at start to 1 at end. Equal ends
// are allowed: the ray stage is then skipped and only colliders around the point can be found.
int Physics2DManager::Linecast(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth, float maxDepth,
                               bool startInsideOverride, RaycastHit2D* hits, int maxHits)
{
    PROFILER_AUTO(gQuery2DLinecast);
    if (maxHits <= 0 || hits == nullptr || !Query2DFinite(start) || !Query2DFinite(end) || !Query2DDepthsUsable(minDepth, maxDepth))
        return 0;
    HitList2D found(kMemTempAlloc);
    RunRayQuery2D(start, end, layerMask, minDepth, maxDepth, startInsideOverride, found);
    return CopyHits2D(found, hits, maxHits, false);
}

int Physics2DManager::LinecastAll(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth, float maxDepth,
                                  bool startInsideOverride, dynamic_array<RaycastHit2D>& results)
{
    PROFILER_AUTO(gQuery2DLinecastAll);
    if (!Query2DFinite(start) || !Query2DFinite(end) || !Query2DDepthsUsable(minDepth, maxDepth))
        return 0;
    RunRayQuery2D(start, end, layerMask, minDepth, maxDepth, startInsideOverride, results);
    return int(results.size());
}

// Finds the colliders a 3D ray pierces, treating each as a flat shape in the plane of its depth.
// The ray's projection onto the XY plane is first cast as a segment to gather candidates within
// the ray's depth range. Each candidate is then tested at the point where the ray crosses its own
// plane, and the results come in the order the ray meets those planes.
int Physics2DManager::GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask,
                                            dynamic_array<RaycastHit2D>& results)
{
    PROFILER_AUTO(gQuery2DGetRayIntersectionAll);
    results.clear_and_free();
    if (!Query2DFinite(origin) || !Query2DFinite(direction) || std::isnan(distance))
        return 0;
    const float dirLength = Magnitude(direction);
    const Vector3f unit = dirLength > 0.0F ? direction / dirLength : Vector3f(0.0F, 0.0F, 0.0F);
    const bool infinite = distance == std::numeric_limits<float>::infinity();
    // Turns the ray's t into a fraction: t = 10 on a distance of 20 gives 0.5. An infinite ray has
    // no whole to divide by, so its t stays in units, as with the other infinite casts.
    const float scale = infinite ? 1.0F : 1.0F / distance;
    const Vector3f end = origin + unit * (infinite ? kQuery2DInfiniteCastLength : distance);
    // An end past the float range cannot be cast, and a ray that stays at one depth crosses no
    // plane at a single point.
    if (!Query2DFinite(end) || std::fabs(origin.z - end.z) <= kQuery2DMinRayDepthChange)
        return 0;
    HitList2D found(kMemTempAlloc);
    {
        PROFILER_AUTO(gQuery2DLinecastAll);
        // The depth bounds are the ray's own z span; RunRayQuery2D puts them in order when the ray
        // runs towards lower z. Start-inside is forced on, because a collider around the projected
        // start can still be pierced further along, and a ray straight along z projects to a
        // single point.
        RunRayQuery2D(Vector2f(origin.x, origin.y), Vector2f(end.x, end.y), layerMask, origin.z, end.z, true, found);
    }
    if (found.empty())
        return 0;
    const bool forward = end.z > origin.z;
    // The 2D cast ordered the hits along the projected segment, which says nothing about when the
    // ray reaches each depth. They are sorted again by z, ascending for a forward ray and
    // descending for a backward one.
    std::sort(found.begin(), found.end(), [forward](const RaycastHit2D& a, const RaycastHit2D& b) {
        const float za = ColliderDepth2D(a.collider), zb = ColliderDepth2D(b.collider);
        return forward ? za < zb : za > zb;
    });
    const float s = forward ? 1.0F : -1.0F;
    const Ray ray(origin, unit);
    for (const RaycastHit2D& hit : found)
    {
        const float z = ColliderDepth2D(hit.collider);
        float t = 0.0F;
        // For a collider at z = 5 the plane is (0, 0, 1) with -5 on a forward ray and (0, 0, -1)
        // with 5 on a backward one; both describe z = 5.
        if (!IntersectRayPlane(ray, Plane(Vector3f(0.0F, 0.0F, s), -s * z), &t))
            continue;
        const Vector2f p(origin.x + t * unit.x, origin.y + t * unit.y);
        // The projected segment may cross the collider while the ray is at another depth. A ray
        // from (0, 0, -10) along (1, 0, 1) reaches z = 0 at x = 10, so a collider there spanning x
        // from 2 to 4 was a candidate but is dropped.
        if (!hit.collider->OverlapPoint(p))
            continue;
        // The copy keeps the normal and centroid of the flat cast; the point is replaced by the
        // real crossing.
        RaycastHit2D kept = hit;
        kept.point = p;
        kept.distance = kept.fraction = t * scale;
        results.push_back(kept);
    }
    return int(results.size());
}

int Physics2DManager::GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask,
                                         RaycastHit2D* hits, int maxHits)
{
    PROFILER_AUTO(gQuery2DGetRayIntersection);
    if (maxHits <= 0 || hits == nullptr)
        return 0;
    HitList2D found(kMemTempAlloc);
    GetRayIntersectionAll(origin, direction, distance, layerMask, found);
    // GetRayIntersectionAll has already scaled the fractions, so they are copied as they are.
    return CopyHits2D(found, hits, maxHits, false);
}

int Physics2DManager::CircleCast(const Vector2f& origin, float radius, const Vector2f& direction, float distance, int layerMask,
                                 float minDepth, float maxDepth, RaycastHit2D* hits, int maxHits)
{
    PROFILER_AUTO(gQuery2DCircleCast);
    if (maxHits <= 0 || hits == nullptr)
        return 0;
    HitList2D found(kMemTempAlloc);
    bool rescale = false;
    // The result can be ignored: a refused cast leaves found empty, and the copy then answers 0.
    RunCircleCast2D(origin, radius, direction, distance, layerMask, minDepth, maxDepth, found, rescale);
    return CopyHits2D(found, hits, maxHits, rescale);
}

int Physics2DManager::CircleCastAll(const Vector2f& origin, float radius, const Vector2f& direction, float distance,
                                    int layerMask, float minDepth, float maxDepth, dynamic_array<RaycastHit2D>& results)
{
    PROFILER_AUTO(gQuery2DCircleCastAll);
    bool rescale = false;
    // Negative means the input was refused. Callers get 0 for that, the same as for a cast that
    // met nothing.
    if (RunCircleCast2D(origin, radius, direction, distance, layerMask, minDepth, maxDepth, results, rescale) < 0)
        return 0;
    if (rescale)
        RescaleFractions2D(results);
    return int(results.size());
}

// size holds full widths and angle is in degrees. The box keeps that angle for the whole cast.
int Physics2DManager::BoxCast(const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction, float distance,
                              int layerMask, float minDepth, float maxDepth, RaycastHit2D* hits, int maxHits)
{
    PROFILER_AUTO(gQuery2DBoxCast);
    if (maxHits <= 0 || hits == nullptr)
        return 0;
    HitList2D found(kMemTempAlloc);
    bool rescale = false;
    // As in CircleCast, a refusal shows up as an empty list, so the return value is not needed.
    RunBoxCast2D(origin, size, angle, direction, distance, layerMask, minDepth, maxDepth, found, rescale);
    return CopyHits2D(found, hits, maxHits, rescale);
}

int Physics2DManager::BoxCastAll(const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction,
                                 float distance, int layerMask, float minDepth, float maxDepth, dynamic_array<RaycastHit2D>& results)
{
    PROFILER_AUTO(gQuery2DBoxCastAll);
    bool rescale = false;
    if (RunBoxCast2D(origin, size, angle, direction, distance, layerMask, minDepth, maxDepth, results, rescale) < 0)
        return 0;
    // Refused casts have returned by now, so only the hits of an infinite cast are converted to
    // units.
    if (rescale)
        RescaleFractions2D(results);
    return int(results.size());
}

// Gives the first collider the 3D ray pierces, by asking for a buffer of one. outHit is written
// only on success, so on false the caller still has its old value.
bool Physics2DManager::Raycast(const Ray& ray, float distance, int layerMask, RaycastHit2D& outHit)
{
    RaycastHit2D hit;
    if (GetRayIntersection(ray.GetOrigin(), ray.GetDirection(), distance, layerMask, &hit, 1) != 1)
        return false;
    outHit = hit;
    return true;
}

// Null for a hit without collider. The attached body's game object stands for the hit, because one
// body can carry colliders of several objects; without a body it is the collider's own object.
Norvo::GameObject* Physics2DManager::GetGameObjectForRaycastHit(const RaycastHit2D& hit)
{
    if (hit.collider == nullptr)
        return nullptr;
    if (Rigidbody2D* body = hit.collider->GetAttachedRigidbody(false))
        return body->GetGameObjectPtr();
    return hit.collider->GetGameObjectPtr();
}

// Particle workers call this at once from several threads while the world
// is not stepping: per-call memory only, and no main-thread check.
int Physics2DManager::BatchIntersect(const dynamic_array<BatchedRaycast>& requests, dynamic_array<BatchedRaycastResult>& results,
                                     unsigned int layerMask, int limit)
{
    int count = 0;
    // One list serves all requests of this call; nothing is shared with calls on other threads.
    HitList2D found(kMemTempAlloc);
    for (const BatchedRaycast& request : requests)
    {
        // Never past the caller's room, whatever the limit says.
        if (size_t(count) >= results.size())
            break;
        const Vector2f origin(request.from.x, request.from.y);
        // The path is flattened to XY, so z takes no part in the cast. From (0, 5) to (0, 3) gives
        // the direction (0, -2) and a distance of 2.
        const Vector2f direction(request.to.x - request.from.x, request.to.y - request.from.y);
        bool rescale = false;
        found.clear();
        // Refused casts and misses are skipped alike, so particles too small to cast do not
        // collide. The depth range is unlimited, which leaves the layer mask and the trigger
        // setting as filters.
        if (RunCircleCast2D(origin, request.radius, direction, Magnitude(direction), int(layerMask),
                            -Vector2f::infinity, Vector2f::infinity, found, rescale) <= 0)
            continue;
        // The cast sorts by fraction, so the front is the collider met first on the path.
        const RaycastHit2D& hit = found[0];
        BatchedRaycastResult& result = results[count];
        // Results are packed without gaps, so the index ties each one back to its request: if only
        // the first and third requests hit, they fill results 0 and 1.
        result.index = request.index;
        // The circle's centre at impact, moved off the surface along the normal by Box2D's polygon
        // skin. The 2D hit has no depth, so z comes from the end of the path.
        result.point = Vector3f(hit.centroid.x + hit.normal.x * b2_polygonRadius, hit.centroid.y + hit.normal.y * b2_polygonRadius,
                                request.to.z);
        result.normal = Vector3f(hit.normal.x, hit.normal.y, 0.0F);
        result.colliderInstanceID = hit.collider->GetInstanceID();
        Rigidbody2D* body = hit.collider->GetAttachedRigidbody(false);
        // Without an attached body the collider's own id is repeated here, so the field holds a
        // real object's id either way.
        result.rigidbodyInstanceID = body != nullptr ? body->GetInstanceID() : result.colliderInstanceID;
        const bool atLimit = count == limit;
        ++count;
        if (atLimit)
            break;
    }
    return count;
}

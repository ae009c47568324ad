/*
 * Checks raycasts, sweeps, overlaps and body sweeps of the physics SDK against small scenes whose
 * hit distances can be worked out by hand. A fixture brings up the SDK, a material and a scene
 * before a test and takes them down after it. Tests add shapes to that scene and can mark them
 * through word0 of their query filter data, by which they later tell what was hit. Results arrive
 * in a buffer for the closest hit or, where many touches are expected, in a collector fed in
 * batches. Filter callbacks are passed together with filter data that ask for them, and decide
 * whether a shape blocks, touches or is skipped.
 */
#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Platform/PhysicsSdk/Cooking.h"
#include "Platform/PhysicsSdk/PhysicsSdk.h"

using namespace physicssdk;

namespace
{
    struct QuerySceneFixture
    {
        Sdk* sdk = nullptr;
        Material* material = nullptr;
        Scene* scene = nullptr;
        // Actors the destructor releases. A test that creates an actor itself must add it here,
        // once, or it outlives the scene it was put in.
        std::vector<Actor*> actors;

        QuerySceneFixture()
        {
            sdk = Sdk::create(SdkDesc());
            // Throwing here means the destructor does not run, so the null scene and material are
            // never released.
            if (!sdk)
                throw std::runtime_error("the physics services are started already");
            material = sdk->createMaterial(0.5f, 0.5f, 0.0f);
            SceneDesc desc;
            desc.gravity = Vec3(0, -9.81f, 0);
            scene = sdk->createScene(desc);
        }
        ~QuerySceneFixture()
        {
            // Teardown runs against the order of creation: actors before the scene that holds
            // them, and the SDK last because it made the rest.
            for (Actor* a : actors)
                a->release();
            scene->release();
            material->release();
            sdk->release();
        }

        // Takes half extents, not full sizes: a half of 0.5 gives a box one unit wide. The mark in
        // word0 defaults to 0, so tests that tell boxes apart must pass their own.
        RigidStatic* StaticBox(const Vec3& at, const Vec3& half, uint32_t word0 = 0)
        {
            RigidStatic* actor = sdk->createRigidStatic(Pose(at, Quat()));
            Shape* shape = actor->createShape(BoxGeometry(half), *material);
            shape->setQueryFilterData(FilterData(word0, 0, 0, 0));
            scene->addActor(*actor);
            actors.push_back(actor);
            return actor;
        }

        // Unit boxes centred at x = 2, 4, ... on the x axis.
        void BoxRow(int count)
        {
            // The index becomes word0, so the nearest box is marked 0. It spans x from 1.5 to 2.5,
            // which is why rays from the origin expect a hit at 1.5.
            for (int i = 0; i < count; ++i)
                StaticBox(Vec3(2.0f * (i + 1), 0, 0), Vec3(0.5f, 0.5f, 0.5f), (uint32_t)i);
        }
    };

    // Blocks or touches as asked; shapes whose word0 is in `rejected` are skipped.
    struct QueryTestFilter : QueryFilterCallback
    {
        // One answer serves both filter stages, so a test sets it once to turn a whole query from
        // blocks into touches.
        QueryHitType type = QueryHitType::Block;
        std::vector<uint32_t> rejected;
        int preCalls = 0;
        QueryHitType preFilter(const FilterData&, const Shape* shape, const RigidActor*, uint32_t&) override
        {
            // Counted before the rejection check, so skipped shapes count too.
            ++preCalls;
            for (uint32_t r : rejected)
                if (shape->getQueryFilterData().word0 == r)
                    return QueryHitType::None;
            return type;
        }
        QueryHitType postFilter(const FilterData&, const QueryHit&) override { return type; }
    };

    // Collects every touch, or stops after `limit`.
    template <class Hit>
    struct QueryTestCollector : HitCallback<Hit>
    {
        Hit buffer[128];
        std::vector<Hit> all;
        size_t limit = (size_t)-1;
        int batches = 0;
        // The base is constructed before the buffer member, so at this point it is handed the
        // address of hits that do not exist yet and may only keep it.
        QueryTestCollector() : HitCallback<Hit>(buffer, 128) {}
        bool processTouches(const Hit* hits, uint32_t count) override
        {
            ++batches;
            for (uint32_t i = 0; i < count; ++i)
            {
                // Tested before storing, so with a limit of 3 the fourth touch returns false and
                // three stay stored; with 0 the first touch already ends the query with none. The
                // default limit is the largest size_t and is never reached.
                if (all.size() >= limit)
                    return false;
                all.push_back(hits[i]);
            }
            return true;
        }
    };

    struct QueryCookedBytes : OutputStream
    {
        std::vector<unsigned char> bytes;
        // Appends, so cooking may write in as many pieces as it likes; returning the full count
        // reports that nothing was cut short.
        uint32_t write(const void* data, uint32_t count) override
        {
            bytes.insert(bytes.end(), (const unsigned char*)data, (const unsigned char*)data + count);
            return count;
        }
    };

    // The callback is passed separately; this flag is what asks for its preFilter. Post-filtering
    // is not included, and the one test that needs it builds its own flags.
    const QueryFilterData kQueryWithFilter(kQueryDefault | kQueryPreFilter);
    const float kQueryInf = std::numeric_limits<float>::infinity();
    const float kQueryNaN = std::numeric_limits<float>::quiet_NaN();
}

SUITE(PhysicsSdkQueryTests)
{
    TEST_FIXTURE(QuerySceneFixture, Raycast_ClosestBlock_AtEveryDistanceUpToTheLargest)
    {
        BoxRow(10);
        // The first box's near face is at 2 - 0.5 = 1.5, so 1.5001 just reaches it and 1.49 stops
        // short. Infinity and the largest finite float are valid reaches; zero and negative ones
        // find nothing.
        struct Case
        {
            float distance;
            bool hit;
        } cases[] = {{kQueryInf, true}, {3.4028235e38f, true}, {1.5001f, true}, {1.49f, false}, {0.0f, false}, {-1.0f, false}};
        for (const Case& c : cases)
        {
            RaycastBuffer hits;
            bool any = scene->raycast(Vec3(0, 0, 0), Vec3(1, 0, 0), c.distance, hits);
            CHECK_EQUAL(c.hit, any);
            CHECK_EQUAL(c.hit, hits.hasBlock);
            if (hits.hasBlock)
            {
                CHECK_CLOSE(1.5f, hits.block.distance, 1e-3f);
                CHECK_CLOSE(1.5f, hits.block.position.x, 1e-3f);
                // The normal points back against the ray, out of the face it met.
                CHECK_CLOSE(-1.0f, hits.block.normal.x, 1e-3f);
                CHECK_EQUAL(0u, hits.block.shape->getQueryFilterData().word0);
                CHECK_EQUAL(kNoFace, hits.block.faceIndex);
            }
        }
        // From far outside the scene, with an infinite reach.
        RaycastBuffer far;
        REQUIRE CHECK(scene->raycast(Vec3(-1e6f, 0, 0), Vec3(1, 0, 0), kQueryInf, far));
        // Near 1e6 neighbouring floats are 0.0625 apart, so the millimetre tolerance used above
        // cannot hold here.
        CHECK_CLOSE(1e6f + 1.5f, far.block.distance, 1.0f);
    }

    // A ray aimed down at a box, a turned box, a sphere and a capsule lying
    // and standing meets the top where it is, however close above it the
    // ray starts (Bullet's own casts missed from within about 1 cm); one
    // that starts inside or leaves from the surface meets nothing.
    TEST_FIXTURE(QuerySceneFixture, Raycast_FromJustAboveAPrimitive_MeetsItsSurfaceWhereItIs)
    {
        // Sine and cosine of 45 degrees, half the turn, as a quaternion needs for 90 degrees about
        // z.
        const float quarterTurn = std::sqrt(0.5f);
        const Quat aboutZ(0, 0, quarterTurn, quarterTurn);
        // The targets below keep references to these geometries, so they have to be named locals
        // that outlive the array, not temporaries.
        const SphereGeometry sphere(0.5f);
        // Turned about z, the long box lies along x from 8 to 12 with its top at 0.5 + 0.5 = 1.
        // Its ray comes down at 11.4, where an unturned box, ending at 10.5, would be missed.
        const BoxGeometry box(0.5f, 0.5f, 0.5f), longBox(0.5f, 2.0f, 0.5f);
        // Unturned, a capsule's axis runs along x. Lying at x = 30, its straight part reaches 31,
        // so a ray at 30.9 still meets the flat top at 1. Standing, its top is 1.5 + 1 + 0.5 = 3.
        const CapsuleGeometry capsule(0.5f, 1.0f);
        struct Target
        {
            const char* name;
            const Geometry& geometry;
            Pose pose;
            // Where the rays come down, and the top's height there.
            float x, top;
        } targets[] = {{"box", box, Pose(Vec3(0, 0.5f, 0), Quat()), 0.2f, 1.0f},
                       {"turned box", longBox, Pose(Vec3(10, 0.5f, 0), aboutZ), 11.4f, 1.0f},
                       {"sphere", sphere, Pose(Vec3(20, 0.5f, 0), Quat()), 20.0f, 1.0f},
                       {"lying capsule", capsule, Pose(Vec3(30, 0.5f, 0), Quat()), 30.9f, 1.0f},
                       {"standing capsule", capsule, Pose(Vec3(40, 1.5f, 0), aboutZ), 40.0f, 3.0f}};
        // The whole set is in the scene before the first ray. Targets stand 10 m apart, so a ray
        // aimed down at one cannot meet another.
        for (const Target& target : targets)
        {
            RigidStatic* actor = sdk->createRigidStatic(target.pose);
            actor->createShape(target.geometry, *material);
            scene->addActor(*actor);
            actors.push_back(actor);
        }
        for (const Target& target : targets)
        {
            for (float above : {0.3f, 0.011f, 0.005f, 0.0005f})
            {
                RaycastBuffer hits;
                const bool any = scene->raycast(Vec3(target.x, target.top + above, 0), Vec3(0, -1, 0), 1.0f, hits);
                // Comparing strings instead of booleans puts the target's name into the failure
                // message.
                CHECK_EQUAL(std::string(target.name) + " hit", std::string(target.name) + (any ? " hit" : " missed"));
                // A failed CHECK does not end the test, so the hit must be skipped by hand when
                // there is none.
                if (!any)
                    continue;
                CHECK_CLOSE(above, hits.block.distance, 1e-5f);
                CHECK_CLOSE(target.top, hits.block.position.y, 1e-5f);
                CHECK_CLOSE(1.0f, hits.block.normal.y, 1e-5f);
            }
            RaycastBuffer inside, leaving;
            // Starts 1 cm below the top and travels 5 mm, so it stays inside the target; any hit
            // would come from the start point alone.
            CHECK(!scene->raycast(Vec3(target.x, target.top - 0.01f, 0), Vec3(0, -1, 0), 0.005f, inside));
            CHECK(!scene->raycast(Vec3(target.x, target.top, 0), Vec3(0, 1, 0), 1.0f, leaving));
        }
    }

    // A convex mesh's hull is met on its margin, 4 cm out from its faces,
    // where bodies rest on it: from just above that, however close (Bullet's
    // own cast missed from within about 1 cm of it); from within the margin
    // nothing, as from inside the hull.
    TEST_FIXTURE(QuerySceneFixture, Raycast_FromJustAboveAHullsMargin_MeetsItThere)
    {
        std::vector<Vec3> corners;
        for (float x : {-1.0f, 1.0f})
            for (float y : {0.0f, 1.0f})
                for (float z : {-1.0f, 1.0f})
                    corners.push_back(Vec3(x, y, z));
        ConvexMeshDesc desc;
        // The description only points at the corners, so the vector must stay unchanged until
        // cooking is done.
        desc.points = corners.data();
        desc.pointCount = uint32_t(corners.size());
        QueryCookedBytes cooked;
        REQUIRE CHECK(cookConvexMesh(desc, cooked));
        ConvexMesh* hull = sdk->createConvexMesh(cooked.bytes.data(), cooked.bytes.size());
        REQUIRE CHECK(hull != nullptr);
        RigidStatic* actor = sdk->createRigidStatic(Pose(Vec3(0, 0, 0), Quat()));
        actor->createShape(ConvexMeshGeometry(hull), *material);
        scene->addActor(*actor);
        actors.push_back(actor);
        // Gives up the test's own reference while the shape still uses the mesh. The rays below
        // therefore also rely on the shape keeping the hull alive.
        hull->release();
        const float margin = 0.04f;
        for (float above : {0.3f, 0.011f, 0.005f, 0.0005f})
        {
            RaycastBuffer hits;
            // The top face is at y = 1, so the margin's surface is at 1.04 and the ray starts
            // above that.
            REQUIRE CHECK(scene->raycast(Vec3(0.3f, 1 + margin + above, -0.2f), Vec3(0, -1, 0), 1.0f, hits));
            CHECK_CLOSE(above, hits.block.distance, 1e-5f);
            CHECK_CLOSE(1.0f, hits.block.normal.y, 1e-5f);
        }
        RaycastBuffer withinMargin;
        // Starts at y = 1.02, inside the margin but outside the hull, and is long enough to cross
        // the face at 1, yet must report nothing.
        CHECK(!scene->raycast(Vec3(0.3f, 1 + margin / 2, -0.2f), Vec3(0, -1, 0), 1.0f, withinMargin));
    }

    TEST_FIXTURE(QuerySceneFixture, Raycast_Touches_AllDeliveredInBuffers_OrStoppedByTheCallback)
    {
        // More boxes than the collector's 128 slots, so the touches take at least three
        // deliveries, such as 128, 128 and 44.
        BoxRow(300);
        QueryTestFilter touch;
        touch.type = QueryHitType::Touch;
        struct Case
        {
            size_t limit;
            size_t expected;
        } cases[] = {{(size_t)-1, 300}, {3, 3}, {0, 0}};
        for (const Case& c : cases)
        {
            // A new collector per case, since stored hits would otherwise count against the next
            // limit.
            QueryTestCollector<RaycastHit> hits;
            hits.limit = c.limit;
            scene->raycast(Vec3(0, 0, 0), Vec3(1, 0, 0), kQueryInf, hits, kHitDefault, kQueryWithFilter, &touch);
            CHECK_EQUAL(c.expected, hits.all.size());
            CHECK(!hits.hasBlock);
        }
        // Touches beyond the closest block are not reported.
        QueryTestFilter mixed;
        mixed.type = QueryHitType::Touch;
        // A thin wall between the boxes at 4 and 6: its near face is at 5 - 0.1 = 4.9, past the
        // near faces at 1.5 and 3.5 and before the one at 5.5.
        StaticBox(Vec3(5, 0, 0), Vec3(0.1f, 2, 2), 999);
        struct BlockAt999 : QueryTestFilter
        {
            QueryHitType preFilter(const FilterData&, const Shape* shape, const RigidActor*, uint32_t&) override
            {
                return shape->getQueryFilterData().word0 == 999 ? QueryHitType::Block : QueryHitType::Touch;
            }
        } blockAt;
        QueryTestCollector<RaycastHit> before;
        scene->raycast(Vec3(0, 0, 0), Vec3(1, 0, 0), kQueryInf, before, kHitDefault, kQueryWithFilter, &blockAt);
        REQUIRE CHECK(before.hasBlock);
        CHECK_CLOSE(4.9f, before.block.distance, 1e-3f);
        CHECK_EQUAL(2u, before.all.size());  // the boxes at 2 and 4
    }

    TEST_FIXTURE(QuerySceneFixture, Filter_IsAskedPerShape_OfACompoundActor)
    {
        RigidStatic* actor = sdk->createRigidStatic(Pose(Vec3(0, 0, 0), Quat()));
        for (int i = 0; i < 2; ++i)
        {
            Shape* shape = actor->createShape(BoxGeometry(0.5f, 0.5f, 0.5f), *material);
            // The shapes sit at x = 2 and 5, with near faces at 1.5 and 4.5. Rejecting mark 10
            // must uncover the second one, though both belong to the same actor.
            shape->setLocalPose(Pose(Vec3(2.0f + 3.0f * i, 0, 0), Quat()));
            shape->setQueryFilterData(FilterData(10 + i, 0, 0, 0));
        }
        scene->addActor(*actor);
        actors.push_back(actor);
        struct Case
        {
            std::vector<uint32_t> rejected;
            bool hit;
            float distance;
        } cases[] = {{{}, true, 1.5f}, {{10}, true, 4.5f}, {{10, 11}, false, 0}};
        for (const Case& c : cases)
        {
            QueryTestFilter filter;
            filter.rejected = c.rejected;
            RaycastBuffer ray;
            CHECK_EQUAL(c.hit, scene->raycast(Vec3(0, 0, 0), Vec3(1, 0, 0), 100, ray, kHitDefault, kQueryWithFilter, &filter));
            // Both shapes are asked about in each case, even when the nearer one blocks.
            CHECK_EQUAL(2, filter.preCalls);
            if (ray.hasBlock)
                CHECK_CLOSE(c.distance, ray.block.distance, 1e-3f);
            filter.preCalls = 0;
            SweepBuffer sweep;
            // The sphere's surface runs 0.25 ahead of its centre, so it meets the faces that much
            // sooner than the ray: 1.25 instead of 1.5.
            CHECK_EQUAL(c.hit, scene->sweep(SphereGeometry(0.25f), Pose(), Vec3(1, 0, 0), 100, sweep, kHitDefault, kQueryWithFilter, &filter));
            if (sweep.hasBlock)
                CHECK_CLOSE(c.distance - 0.25f, sweep.block.distance, 1e-2f);
        }
        // Static-only and dynamic-only selections.
        RaycastBuffer dynamicOnly;
        // The compound is a static actor, so a query for dynamic ones alone must pass it by.
        CHECK(!scene->raycast(Vec3(0, 0, 0), Vec3(1, 0, 0), 100, dynamicOnly, kHitDefault, QueryFilterData(kQueryDynamic)));
        RaycastBuffer staticOnly;
        CHECK(scene->raycast(Vec3(0, 0, 0), Vec3(1, 0, 0), 100, staticOnly, kHitDefault, QueryFilterData(kQueryStatic)));
    }

    TEST_FIXTURE(QuerySceneFixture, NonFiniteQueries_FindNothing)
    {
        BoxRow(3);
        const Quat nanTurn(kQueryNaN, 0, 0, 1);
        struct Case
        {
            Vec3 origin, dir;
            float distance;
            Quat rotation;
            Vec3 half;
        } cases[] = {
            {{kQueryNaN, 0, 0}, {1, 0, 0}, 10, Quat(), {0.2f, 0.2f, 0.2f}},
            {{0, 0, 0}, {kQueryInf, 0, 0}, 10, Quat(), {0.2f, 0.2f, 0.2f}},
            {{0, 0, 0}, {1, 0, 0}, kQueryNaN, Quat(), {0.2f, 0.2f, 0.2f}},
            {{0, 0, 0}, {1, 0, 0}, 10, nanTurn, {0.2f, 0.2f, 0.2f}},
            {{0, 0, 0}, {1, 0, 0}, 10, Quat(), {kQueryInf, 0.2f, 0.2f}},
        };
        for (const Case& c : cases)
        {
            // Only x is examined because the cases put their bad values there. An infinite
            // distance is a valid reach, so distance is tested for NaN alone, while origin and
            // direction must be finite.
            bool rayValid = std::isfinite(c.origin.x) && std::isfinite(c.dir.x) && !std::isnan(c.distance);
            // An overlap has neither direction nor distance, so bad values there do not spoil it.
            // With a NaN distance the ray and the sweep find nothing, but the overlap still
            // succeeds.
            bool shapeValid = std::isfinite(c.origin.x) && std::isfinite(c.rotation.x) && std::isfinite(c.half.x);
            bool poseValid = rayValid && shapeValid;
            RaycastBuffer ray;
            CHECK_EQUAL(rayValid, scene->raycast(c.origin, c.dir, c.distance, ray));
            RaycastHit single;
            CHECK_EQUAL(rayValid, scene->raycastClosestConcurrent(c.origin, c.dir, c.distance, single));
            SweepBuffer sweep;
            CHECK_EQUAL(poseValid, scene->sweep(BoxGeometry(c.half), Pose(c.origin, c.rotation), c.dir, c.distance, sweep));
            OverlapBuffer over;
            // Moved 2 along x, onto the first box, so a valid overlap is sure to find something. A
            // NaN origin stays NaN after the addition.
            Pose at(Vec3(c.origin.x + 2, c.origin.y, c.origin.z), c.rotation);
            CHECK_EQUAL(shapeValid, scene->overlap(BoxGeometry(c.half), at, over));
        }
    }

    TEST_FIXTURE(QuerySceneFixture, Sweeps_MeetTheGround_AndShapesTheyStartIn)
    {
        StaticBox(Vec3(0, -0.5f, 0), Vec3(50, 0.5f, 50), 1);
        // All three reach 0.5 below their centre, the capsule because it lies along x. That lets
        // one expected distance serve them: from y = 5 down to the ground's top at 0 is 4.5.
        const Geometry* geometries[] = {new SphereGeometry(0.5f), new BoxGeometry(0.5f, 0.5f, 0.5f), new CapsuleGeometry(0.5f, 1.0f)};
        for (const Geometry* g : geometries)
        {
            SweepBuffer hits;
            REQUIRE CHECK(scene->sweep(*g, Pose(Vec3(0, 5, 0), Quat()), Vec3(0, -1, 0), kQueryInf, hits));
            CHECK_CLOSE(4.5f, hits.block.distance, 0.05f);
            CHECK_CLOSE(1.0f, hits.block.normal.y, 1e-3f);
            CHECK_CLOSE(0.0f, hits.block.position.y, 0.05f);
            CHECK_EQUAL(1u, hits.block.shape->getQueryFilterData().word0);
        }
        // Starting inside the ground, with a box further along: the ground at
        // distance 0, the box where the sweep reaches it.
        StaticBox(Vec3(0, -10, 0), Vec3(1, 1, 1), 2);
        QueryTestFilter touch;
        // Touches do not end the sweep, so the ground at distance 0 leaves the box further down
        // reportable.
        touch.type = QueryHitType::Touch;
        for (const Geometry* g : geometries)
        {
            QueryTestCollector<SweepHit> hits;
            scene->sweep(*g, Pose(Vec3(0, 0, 0), Quat()), Vec3(0, -1, 0), 100, hits, kHitDefault, kQueryWithFilter, &touch);
            REQUIRE CHECK_EQUAL(2u, hits.all.size());
            for (const SweepHit& h : hits.all)
            {
                // Hits are told apart by mark, so nothing here depends on the order of delivery.
                if (h.shape->getQueryFilterData().word0 == 1)
                {
                    // Exactly zero, without a tolerance: the start overlap is reported as such and
                    // not as a tiny travel. The box's top is at -9, which gives the others 9 - 0.5
                    // = 8.5.
                    CHECK_EQUAL(0.0f, h.distance);
                    CHECK_CLOSE(1.0f, h.normal.y, 1e-6f);
                }
                else
                    CHECK_CLOSE(8.5f, h.distance, 0.05f);
            }
        }
        // A post-filter that drops hits at distance 0 leaves the box only.
        struct DropStartInside : QueryTestFilter
        {
            int postCalls = 0;
            QueryHitType postFilter(const FilterData&, const QueryHit& hit) override
            {
                ++postCalls;
                // The cast holds only because this filter is used with sweeps, whose hits carry a
                // distance; a query with another hit type must not use it.
                return static_cast<const SweepHit&>(hit).distance > 0 ? QueryHitType::Block : QueryHitType::None;
            }
        };
        for (const Geometry* g : geometries)
        {
            DropStartInside drop;
            SweepBuffer hits;
            REQUIRE CHECK(scene->sweep(*g, Pose(), Vec3(0, -1, 0), 100, hits, kHitDefault,
                                       QueryFilterData(kQueryDefault | kQueryPreFilter | kQueryPostFilter), &drop));
            // The post-filter sees the ground and the box once each, so dropping the nearer hit
            // does not lose the farther one.
            CHECK_EQUAL(2, drop.postCalls);
            CHECK_EQUAL(2u, hits.block.shape->getQueryFilterData().word0);
            CHECK_CLOSE(8.5f, hits.block.distance, 0.05f);
        }
        for (const Geometry* g : geometries)
            delete g;
    }

    // Shapes resting on the ground (their lowest point at its top) are not
    // inside it: swept up they meet nothing, swept down they meet it at
    // once; sunk 1 cm in, every sweep starts inside it, up as well.
    TEST_FIXTURE(QuerySceneFixture, Sweeps_FromRestingOnTheGround_LeaveIt_AndFromSunkInMeetItAtOnce)
    {
        StaticBox(Vec3(0, -0.5f, 0), Vec3(50, 0.5f, 50), 1);
        struct Case
        {
            const char* name;
            // Each lowest value is the shape's reach below its centre: the sphere's radius, the
            // box's half height, and for the capsule 0.55 + 0.35 = 0.9, which is true only once it
            // is stood up.
            Geometry* geometry;
            float lowest; // below the pose's centre
        } cases[] = {{"sphere", new SphereGeometry(0.35f), 0.35f},
                     {"box", new BoxGeometry(0.3f, 0.4f, 0.3f), 0.4f},
                     {"capsule", new CapsuleGeometry(0.35f, 0.55f), 0.9f}};
        const Quat upright(0, 0, 0.70710678f, 0.70710678f); // a capsule's axis along y
        for (const Case& c : cases)
            for (float sunk : {0.0f, 0.01f})
                for (float up : {1.0f, -1.0f})
                {
                    const Quat turn = c.geometry->getType() == GeometryType::Capsule ? upright : Quat();
                    SweepBuffer hits;
                    // Puts the lowest point at y = -sunk. The sphere's centre is at 0.35 when
                    // resting and at 0.34 when sunk by 1 cm.
                    scene->sweep(*c.geometry, Pose(Vec3(3, c.lowest - sunk, 3), turn), Vec3(0, up, 0), 1.0f, hits);
                    char label[64];
                    std::snprintf(label, sizeof(label), "%s sunk %.2f swept %s: ", c.name, sunk,
                                  up > 0 ? "up" : "down");
                    // Only the resting shape swept upwards gets away; the other three combinations
                    // meet the ground at distance 0.
                    const bool meetsAtOnce = sunk > 0.0f || up < 0.0f;
                    std::string expected = std::string(label) + (meetsAtOnce ? "ground at 0" : "nothing");
                    std::string seen = std::string(label) + "nothing";
                    if (hits.hasBlock)
                    {
                        char what[48];
                        // Distances under a millimetre print as 0 to match the expected text;
                        // anything larger shows its value in the failure message.
                        std::snprintf(what, sizeof(what), "ground at %.4g",
                                      std::fabs(hits.block.distance) < 1e-3f ? 0.0f : hits.block.distance);
                        seen = std::string(label) + what;
                    }
                    CHECK_EQUAL(expected, seen);
                }
        for (const Case& c : cases)
            delete c.geometry;
    }

    TEST_FIXTURE(QuerySceneFixture, Overlaps_ReportTouchedShapesOnly)
    {
        BoxRow(3);  // x in [1.5, 2.5], [3.5, 4.5], [5.5, 6.5]
        QueryTestFilter touch;
        touch.type = QueryHitType::Touch;
        // The gap between the first two boxes runs from 2.5 to 3.5. A sphere of 0.4 at x = 3 spans
        // 2.6 to 3.4 and touches neither, one of 0.6 spans 2.4 to 3.6 and touches both. The
        // capsule raised to y = 1 ends at 0.8, above the boxes' tops at 0.5.
        struct Case
        {
            const char* what;
            // Holds any kind of geometry by one type, so spheres, boxes and capsules can share the
            // table.
            GeometryHolder geometry;
            Vec3 at;
            size_t expected;
        } cases[] = {
            {"sphere between", GeometryHolder(SphereGeometry(0.4f)), {3, 0, 0}, 0},
            {"sphere across two", GeometryHolder(SphereGeometry(0.6f)), {3, 0, 0}, 2},
            {"box inside one", GeometryHolder(BoxGeometry(0.1f, 0.1f, 0.1f)), {4, 0, 0}, 1},
            {"box over all", GeometryHolder(BoxGeometry(3, 1, 1)), {4, 0, 0}, 3},
            {"capsule along x", GeometryHolder(CapsuleGeometry(0.2f, 1.0f)), {3, 0, 0}, 2},
            {"capsule above", GeometryHolder(CapsuleGeometry(0.2f, 1.0f)), {3, 1, 0}, 0},
        };
        for (const Case& c : cases)
        {
            QueryTestCollector<OverlapHit> hits;
            scene->overlap(c.geometry.any(), Pose(c.at, Quat()), hits, kQueryWithFilter, &touch);
            CHECK_EQUAL(c.expected, hits.all.size());
            // A block ends the query at the first shape.
            OverlapBuffer any;
            CHECK_EQUAL(c.expected > 0, scene->overlap(c.geometry.any(), Pose(c.at, Quat()), any));
        }
    }

    TEST_FIXTURE(QuerySceneFixture, BodySweeps_SweepEveryShape_AndNeverHitTheBody)
    {
        StaticBox(Vec3(0, -0.5f, 0), Vec3(50, 0.5f, 50), 1);
        RigidDynamic* body = sdk->createRigidDynamic(Pose(Vec3(0, 5, 0), Quat()));
        body->createShape(SphereGeometry(0.5f), *material);
        // The second shape, so its index is 1. Lowered by 1, its underside is at 5 - 1 - 0.5 =
        // 3.5, while the sphere's is at 4.5; the closest hit must therefore come from the box at
        // 3.5.
        Shape* low = body->createShape(BoxGeometry(0.5f, 0.5f, 0.5f), *material);
        low->setLocalPose(Pose(Vec3(0, -1, 0), Quat()));
        scene->addActor(*body);
        actors.push_back(body);

        SweepHit closest;
        // Starts at a value no shape of this body has, so the check below shows that the call
        // wrote it.
        uint32_t index = 99;
        REQUIRE CHECK(linearSweepSingle(*body, *scene, Vec3(0, -1, 0), 100, kHitDefault, closest, index));
        CHECK_EQUAL(1u, index);
        CHECK_CLOSE(3.5f, closest.distance, 0.05f);
        CHECK(closest.actor != body);

        QueryTestFilter touch;
        touch.type = QueryHitType::Touch;
        SweepHit touches[4], block;
        uint32_t indices[4];
        // This and the overflow flag start out opposite to what is expected, so leaving them
        // untouched would fail the checks.
        int32_t blockIndex = 5;
        bool overflow = true;
        // Two shapes each touch the ground once, giving two touches. With room for only one in the
        // second call, the count stays at the capacity and overflow tells that more were found.
        uint32_t n = linearSweepMultiple(*body, *scene, Vec3(0, -1, 0), 100, kHitDefault, touches, indices, 4, block, blockIndex,
                                         overflow, kQueryWithFilter, &touch);
        CHECK_EQUAL(2u, n);
        CHECK_EQUAL(-1, blockIndex);
        CHECK(!overflow);
        n = linearSweepMultiple(*body, *scene, Vec3(0, -1, 0), 100, kHitDefault, touches, indices, 1, block, blockIndex, overflow,
                                kQueryWithFilter, &touch);
        CHECK_EQUAL(1u, n);
        CHECK(overflow);
        // Upwards there is nothing but the body itself.
        CHECK(!linearSweepSingle(*body, *scene, Vec3(0, 1, 0), 100, kHitDefault, closest, index));
    }

    TEST_FIXTURE(QuerySceneFixture, ConcurrentRays_FromEightThreads_MatchASerialRun)
    {
        // Heights vary from 0 to 4 and half heights from 0.5 to 1.4, so the rays meet boxes at
        // many depths. The slab added below has its top at -1.5 and catches many rays that pass
        // between them.
        for (int x = 0; x < 10; ++x)
            for (int z = 0; z < 10; ++z)
                StaticBox(Vec3(x * 3.0f, (float)((x * 7 + z * 3) % 5), z * 3.0f), Vec3(0.5f, 0.5f + 0.1f * x, 0.5f), (uint32_t)(x * 10 + z));
        StaticBox(Vec3(15, -2, 15), Vec3(40, 0.5f, 40), 1000);
        const int rays = 2000;
        // The ray depends on i alone, so any thread casts the same one. Origins lie on a circle of
        // radius 20 and targets on one of radius 10 about the same centre, 8 lower, so the length
        // is at least about 12.8 and never divides by zero.
        auto castOne = [&](int i, RaycastHit& hit) {
            float a = i * 0.37f, b = i * 0.11f;
            Vec3 origin(std::cos(a) * 20 + 15, 8, std::sin(a) * 20 + 15);
            Vec3 target(15 + std::cos(b) * 10, 0, 15 + std::sin(b) * 10);
            Vec3 d(target.x - origin.x, target.y - origin.y, target.z - origin.z);
            float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            return scene->raycastClosestConcurrent(origin, Vec3(d.x / len, d.y / len, d.z / len), 100, hit);
        };
        std::vector<RaycastHit> serial(rays);
        std::vector<char> serialHit(rays);
        for (int i = 0; i < rays; ++i)
            serialHit[i] = castOne(i, serial[i]);
        // The serial run agrees with the single-threaded query.
        int hits = 0;
        for (int i = 0; i < rays; ++i)
            hits += serialHit[i];
        // Guards against a comparison of misses with misses, which would match without proving
        // anything.
        CHECK(hits > rays / 2);

        std::vector<RaycastHit> parallel(rays);
        // Chars rather than bools: a vector of bool packs its elements into shared bytes, and
        // threads writing neighbouring ones would race.
        std::vector<char> parallelHit(rays);
        std::vector<std::thread> threads;
        // The thread number is captured by value because the loop variable changes while threads
        // run; the rest is shared by reference.
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                // Thread t takes rays t, t + 8, t + 16 and so on, 250 each. No two threads write
                // the same element, and the vectors have their full size already, so no lock is
                // needed.
                for (int i = t; i < rays; i += 8)
                    parallelHit[i] = castOne(i, parallel[i]);
            });
        // The results may be read only after the joins.
        for (auto& t : threads)
            t.join();
        int mismatches = 0;
        // Distances are compared exactly, since the same ray through an unchanged scene should
        // give the same bits. Shape and distance are looked at only where the serial run hit.
        for (int i = 0; i < rays; ++i)
            mismatches += serialHit[i] != parallelHit[i] ||
                          (serialHit[i] && (serial[i].shape != parallel[i].shape || serial[i].distance != parallel[i].distance));
        CHECK_EQUAL(0, mismatches);
        // And with the scene's own ray query.
        int disagree = 0;
        for (int i = 0; i < rays; i += 7)
        {
            // Repeats the formulas of castOne; the two must change together, or ray i here is no
            // longer the ray whose result is stored at i.
            float a = i * 0.37f, b = i * 0.11f;
            Vec3 origin(std::cos(a) * 20 + 15, 8, std::sin(a) * 20 + 15);
            Vec3 target(15 + std::cos(b) * 10, 0, 15 + std::sin(b) * 10);
            Vec3 d(target.x - origin.x, target.y - origin.y, target.z - origin.z);
            float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            RaycastBuffer buffer;
            bool any = scene->raycast(origin, Vec3(d.x / len, d.y / len, d.z / len), 100, buffer);
            // Only whether it hit and which shape are compared here, not the distance.
            disagree += any != (bool)serialHit[i] || (any && buffer.block.shape != serial[i].shape);
        }
        CHECK_EQUAL(0, disagree);
    }
}

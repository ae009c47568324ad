/*
 * Checks the physics manager's rays, sweeps, overlaps and body sweeps in scenes whose answers can
 * be worked out by hand. The fixture lays a row of unit boxes along +Z, and the tests compare
 * hits, distances and counts with the positions of those boxes. Mask -1 admits every layer, and
 * most calls leave triggers to the manager's global setting. List queries return references to
 * storage that a later query may overwrite, so results are read or copied first. The last test has
 * no hand-made answers: it takes the nearest entry of the full list as the reference for the
 * closest-hit queries.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/ColliderTestFixture.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsQuery.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Geometry/Ray.h"
#include <cfloat>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace
{
    // Unit boxes along +Z at z = 2, 4, 6 ...
    struct QueryRowFixture : ColliderTestFixture
    {
        // Box i is centred at 2(i + 1) and spans half a metre either way: row[0] covers z 1.5 to
        // 2.5 and row[1] covers 3.5 to 4.5. The distances in the tests below follow from these
        // faces.
        void MakeRow(int count)
        {
            for (int i = 0; i < count; ++i)
                row.push_back(&Get<BoxCollider>(NewObject("Box", Vector3f(0, 0, 2.0F * (i + 1)), nullptr, "BoxCollider", nullptr)));
        }
        PhysicsManager& Manager() { return GetPhysicsManager(); }
        std::vector<BoxCollider*> row;
        const Ray alongZ = Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1));
    };
}

SUITE(PhysicsQueryTests)
{
    TEST_FIXTURE(QueryRowFixture, RaycastAll_ThroughMoreCollidersThanTheTouchBufferReturnsEveryOne)
    {
        MakeRow(300);
        // The 300th box stands at z 600, so the ray needs an unlimited length to reach them all.
        const dynamic_array<RaycastHit>& hits = Manager().RaycastAll(alongZ, INFINITY, -1, kQueryTriggerUseGlobal);
        CHECK_EQUAL(300u, hits.size());
        std::set<Collider*> seen;
        for (const RaycastHit& hit : hits)
        {
            // The set counts different colliders. A list that named one box twice and left another
            // out would pass the size check but not this one.
            seen.insert(hit.collider);
            CHECK_EQUAL(0xFFFFFFFFu, hit.faceID);
        }
        CHECK_EQUAL(300u, seen.size());

        // The list is shared: the next query overwrites it.
        const dynamic_array<RaycastHit>& again = Manager().RaycastAll(alongZ, 5.0F, -1, kQueryTriggerUseGlobal);
        CHECK_EQUAL(&hits, &again);
        // Faces at 1.5 and 3.5 lie within the 5 m, the third at 5.5 does not. The first reference
        // now shows these two hits as well, so a caller that needs the old ones must copy them.
        CHECK_EQUAL(2u, again.size());
    }

    TEST_FIXTURE(QueryRowFixture, RaycastNonAlloc_StopsAtTheCapacityAndMakesNoQueryWithoutRoom)
    {
        MakeRow(10);
        RaycastHit buffer[4];
        // The buffer has one slot more than the capacity passed in. This mark shows whether the
        // call writes past its limit.
        buffer[3].distance = -7.0F;
        CHECK_EQUAL(3, Manager().RaycastNonAlloc(alongZ, buffer, 3, INFINITY, -1, kQueryTriggerUseGlobal));
        // Ten boxes compete for three places. Which three get in is not checked, only that each
        // place is filled.
        for (int i = 0; i < 3; ++i)
            CHECK(buffer[i].collider != nullptr);
        CHECK_EQUAL(-7.0F, buffer[3].distance);

        RaycastHit untouched;
        untouched.distance = -3.0F;
        // With no room the call returns 0 even though ten boxes lie on the ray, and the record
        // keeps its mark.
        CHECK_EQUAL(0, Manager().RaycastNonAlloc(alongZ, &untouched, 0, INFINITY, -1, kQueryTriggerUseGlobal));
        CHECK_EQUAL(-3.0F, untouched.distance);
        CHECK(untouched.collider == nullptr);
    }

    TEST_FIXTURE(QueryRowFixture, Raycast_ReportsTheClosestHitWithItsColliderPointNormalAndDistance)
    {
        MakeRow(3);
        RaycastHit hit;
        REQUIRE CHECK(Manager().Raycast(alongZ, INFINITY, hit, -1, kQueryTriggerUseGlobal));
        CHECK_EQUAL(static_cast<Collider*>(row[0]), hit.collider);
        // The first box is centred at 2 with a half size of 0.5. As the ray starts at the origin
        // and runs along Z, distance and z are both 1.5.
        CHECK_CLOSE(1.5F, hit.distance, 1e-4F);
        CHECK_CLOSE(1.5F, hit.point.z, 1e-4F);
        CHECK_CLOSE(-1.0F, hit.normal.z, 1e-4F);
        CHECK_EQUAL(0xFFFFFFFFu, hit.faceID);
        CHECK(Manager().RaycastTest(alongZ, 10.0F, -1, kQueryTriggerUseGlobal));
        // A ray 1 m long ends half a metre before the first face.
        CHECK(!Manager().RaycastTest(alongZ, 1.0F, -1, kQueryTriggerUseGlobal));
    }

    TEST_FIXTURE(QueryRowFixture, RaysThatStartInsideAShapeSkipItButShapeSweepListsReportItAtDistanceZero)
    {
        MakeRow(2);
        // The ray starts at the centre of row[0], so the first hit it can report is row[1].
        Ray inside(Vector3f(0, 0, 2), Vector3f(0, 0, 1));
        RaycastHit hit;
        REQUIRE CHECK(Manager().Raycast(inside, 10.0F, hit, -1, kQueryTriggerUseGlobal));
        CHECK_EQUAL(static_cast<Collider*>(row[1]), hit.collider);
        CHECK_EQUAL(1u, Manager().RaycastAll(inside, 10.0F, -1, kQueryTriggerUseGlobal).size());

        // The closest-hit sweep also passes over the box it starts in. The list form below
        // includes that box, so the two forms do not agree on the first collider.
        REQUIRE CHECK(Manager().BoxCast(Vector3f(0, 0, 2), Vector3f(0.1F, 0.1F, 0.1F), Vector3f(0, 0, 1), Quaternionf::identity(),
                                        10.0F, hit, -1, kQueryTriggerUseGlobal));
        CHECK_EQUAL(static_cast<Collider*>(row[1]), hit.collider);

        const dynamic_array<RaycastHit>& all = Manager().BoxCastAll(Vector3f(0, 0, 2), Vector3f(0.1F, 0.1F, 0.1F),
                                                                    Vector3f(0, 0, 1), Quaternionf::identity(), 10.0F, -1,
                                                                    kQueryTriggerUseGlobal);
        REQUIRE CHECK_EQUAL(2u, all.size());
        int startInside = 0;
        // The entry is found by its collider, as nothing here relies on the order of the list.
        for (const RaycastHit& each : all)
        {
            if (each.collider == row[0])
            {
                ++startInside;
                CHECK_EQUAL(0.0F, each.distance);
                // A shape that overlaps from the start has no point of impact. The zeros are no
                // position, since the sweep began at z 2, so code that uses the point should look
                // at the distance first.
                CHECK_EQUAL(0.0F, each.point.x + each.point.y + each.point.z);
                CHECK_EQUAL(0.0F, each.uv.x + each.uv.y);
            }
        }
        CHECK_EQUAL(1, startInside);
        CHECK_EQUAL(2u, Manager().CapsuleCastAll(Vector3f(0, 0, 2), Vector3f(0, 0.2F, 2), 0.1F, Vector3f(0, 0, 1), 10.0F, -1,
                                                 kQueryTriggerUseGlobal).size());
    }

    TEST_FIXTURE(QueryRowFixture, LayerMask_AdmitsAShapeOnlyWhenItsLayerBitIsSet)
    {
        MakeRow(1);
        // Layer 31 is the sign bit of the mask. 0x7FFFFFFF sets bits 0 to 30 and misses it,
        // 0x80000000 sets it alone, and -1 sets every bit. The last row sets every bit but the
        // box's own.
        struct Case
        {
            int layer;
            int mask;
            bool hit;
        } cases[] = {
            {31, 0x7FFFFFFF, false},
            {31, int(0x80000000u), true},
            {31, -1, true},
            {0, 0, false},
            {0, 1, true},
            {5, ~(1 << 5), false},
        };
        for (const Case& c : cases)
        {
            // The layer changes on a box that is already in the world, so the change has to reach
            // its shape before the queries below.
            row[0]->GetGameObjectPtr()->SetLayer(c.layer);
            RaycastHit hit;
            // The closest ray, the list and the sphere test are asked in turn, so that all three
            // must apply the mask alike.
            CHECK_EQUAL(c.hit, Manager().Raycast(alongZ, 10.0F, hit, c.mask, kQueryTriggerUseGlobal));
            CHECK_EQUAL(c.hit ? 1u : 0u, Manager().RaycastAll(alongZ, 10.0F, c.mask, kQueryTriggerUseGlobal).size());
            CHECK_EQUAL(c.hit, Manager().SphereTest(Vector3f(0, 0, 2), 0.2F, c.mask, kQueryTriggerUseGlobal));
        }
    }

    TEST_FIXTURE(QueryRowFixture, TriggerInteraction_FollowsTheManagersSettingOnlyWhenAskedTo)
    {
        MakeRow(1);
        row[0]->SetIsTrigger(true);
        // With UseGlobal the answer follows the setting. Ignore misses the trigger although the
        // setting is on, and Collide finds it although the setting is off.
        struct Case
        {
            QueryTriggerInteraction triggers;
            bool setting;
            bool hit;
        } cases[] = {
            {kQueryTriggerUseGlobal, true, true},  {kQueryTriggerUseGlobal, false, false},
            {kQueryTriggerIgnore, true, false},    {kQueryTriggerCollide, false, true},
        };
        // The manager is shared, so its setting is kept and put back at the end. A failed CHECK
        // does not leave the test, so the restore still runs.
        bool before = Manager().GetQueriesHitTriggers();
        for (const Case& c : cases)
        {
            Manager().SetQueriesHitTriggers(c.setting);
            RaycastHit hit;
            CHECK_EQUAL(c.hit, Manager().Raycast(alongZ, 10.0F, hit, -1, c.triggers));
            CHECK_EQUAL(c.hit ? 1u : 0u, Manager().OverlapSphere(Vector3f(0, 0, 2), 0.2F, -1, c.triggers).size());
        }
        Manager().SetQueriesHitTriggers(before);
    }

    TEST_FIXTURE(QueryRowFixture, NonFiniteQueries_FindNothing)
    {
        MakeRow(2);
        const float nan = std::numeric_limits<float>::quiet_NaN();
        RaycastHit hit;
        CHECK(!Manager().Raycast(Ray(Vector3f(nan, 0, 0), Vector3f(0, 0, 1)), 10.0F, hit, -1, kQueryTriggerUseGlobal));
        CHECK(!Manager().Raycast(Ray(Vector3f(0, 0, 0), Vector3f(0, nan, 1)), 10.0F, hit, -1, kQueryTriggerUseGlobal));
        // A box of infinite size would cover the whole row, yet the answer is an empty list and
        // not two hits.
        CHECK_EQUAL(0u, Manager().BoxCastAll(Vector3f(0, 0, 0), Vector3f(INFINITY, 1, 1), Vector3f(0, 0, 1),
                                             Quaternionf::identity(), 10.0F, -1, kQueryTriggerUseGlobal).size());
        // The largest float and +inf reach the far box.
        CHECK(Manager().Raycast(alongZ, FLT_MAX, hit, -1, kQueryTriggerUseGlobal));
        // Infinity is accepted as a distance, unlike in the box's size above.
        CHECK(Manager().CapsuleCast(Vector3f(0, 0, 0), Vector3f(0, 0.5F, 0), 0.2F, Vector3f(0, 0, 1), INFINITY, hit, -1,
                                    kQueryTriggerUseGlobal));
    }

    TEST_FIXTURE(QueryRowFixture, Overlaps_ListTheCollidersAndTheNonAllocFormsStopAtTheCapacity)
    {
        MakeRow(4);
        // The box reaches from z 3 to 7, which takes in the boxes at 4 and 6. The one at 2 ends at
        // 2.5 and the one at 8 begins at 7.5.
        const dynamic_array<Collider*>& inside = Manager().OverlapBox(Vector3f(0, 0, 5), Vector3f(0.2F, 0.2F, 2.0F),
                                                                      Quaternionf::identity(), -1, kQueryTriggerUseGlobal);
        CHECK_EQUAL(2u, inside.size());
        Collider* buffer[3] = {nullptr, nullptr, nullptr};
        // A radius of 1.2 covers z 3.8 to 6.2 and touches the same two boxes, so the third slot
        // stays null.
        CHECK_EQUAL(2, Manager().OverlapSphereNonAlloc(Vector3f(0, 0, 5), 1.2F, buffer, 3, -1, kQueryTriggerUseGlobal));
        CHECK(buffer[2] == nullptr);
        // The same box as above finds two colliders, but the count returned is what was written,
        // not what was there.
        CHECK_EQUAL(1, Manager().OverlapBoxNonAlloc(Vector3f(0, 0, 5), Vector3f(0.2F, 0.2F, 2.0F), Quaternionf::identity(),
                                                    buffer, 1, -1, kQueryTriggerUseGlobal));
        CHECK_EQUAL(0, Manager().OverlapSphereNonAlloc(Vector3f(0, 0, 5), 1.2F, buffer, 0, -1, kQueryTriggerUseGlobal));
        CHECK(Manager().BoxTest(Vector3f(0, 0, 4), Vector3f(0.1F, 0.1F, 0.1F), Quaternionf::identity(), -1,
                                kQueryTriggerUseGlobal));
        // The capsule's side reaches x 2.5, while the row ends at x 0.5.
        CHECK(!Manager().CapsuleTest(Vector3f(3, 0, 0), Vector3f(3, 1, 0), 0.5F, -1, kQueryTriggerUseGlobal));
        // Both ends lie far above and below the box at z 4, so only the length between them can
        // touch it.
        CHECK(Manager().CapsuleTest(Vector3f(0, -3, 4), Vector3f(0, 3, 4), 0.1F, -1, kQueryTriggerUseGlobal));
    }

    TEST_FIXTURE(QueryRowFixture, BodySweeps_NeverHitTheBodysOwnColliders)
    {
        MakeRow(3);
        Norvo::GameObject& mover = NewObject("Mover", Vector3f(0, 0, 0), nullptr, "Rigidbody", "SphereCollider", nullptr);
        // The child has no body of its own, so its sphere belongs to the mover's body and is swept
        // along with it.
        NewObject("Child", Vector3f(0, 0, 0.6F), &mover, "SphereCollider", nullptr);
        Rigidbody& body = Get<Rigidbody>(mover);
        body.SetUseGravity(false);
        RaycastHit hit;
        REQUIRE CHECK(Manager().SweepRigidbodyTest(*body.GetActor(), Vector3f(0, 0, 1), 10.0F, hit, -1, kQueryTriggerUseGlobal));
        // The two spheres overlap from the start. If the sweep counted the body's own colliders,
        // one of them would come before the box.
        CHECK_EQUAL(static_cast<Collider*>(row[0]), hit.collider);
        // The child sphere (radius 0.5 at z 0.6) reaches the first box (face at 1.5) first.
        CHECK_CLOSE(0.4F, hit.distance, 1e-3F);
        const dynamic_array<RaycastHit>& all = Manager().SweepRigidbodyTestAll(*body.GetActor(), Vector3f(0, 0, 1), 10.0F, -1,
                                                                               kQueryTriggerUseGlobal);
        // A lower limit only: the body moves two spheres, and the check leaves open whether each
        // reports a box for itself.
        CHECK(all.size() >= 3u);
        for (const RaycastHit& each : all)
            CHECK(each.collider != &Get<SphereCollider>(mover));
    }
    TEST_FIXTURE(QueryRowFixture, HeightFieldHits_NameTheirColliderWithTheFieldsSurface)
    {
        // The collider's own box covers just half a metre around (100, 0, 100). The rays below
        // fall well outside it and can meet only the added field.
        BoxCollider& ground = Get<BoxCollider>(NewObject("Ground", Vector3f(100, 0, 100), nullptr, "BoxCollider", nullptr));
        // Three samples a side at 10 m spacing make two cells, so the field runs from 100 to 120
        // on both axes.
        REQUIRE CHECK(AddTestHeightFieldShape(ground, 3, 10.0F) != nullptr);
        RaycastHit hit;
        REQUIRE CHECK(Manager().Raycast(Ray(Vector3f(105, 10, 115), Vector3f(0, -1, 0)), 100.0F, hit, -1, kQueryTriggerUseGlobal));
        CHECK_EQUAL(static_cast<Collider*>(&ground), hit.collider);
        // The ray starts at height 10 and the surface lies at 3 there, which leaves 7.
        CHECK_CLOSE(7.0F, hit.distance, 1e-3F);
        CHECK(Magnitude(hit.point - Vector3f(105, 3, 115)) < 1e-3F);
        CHECK_CLOSE(1.0F, hit.normal.y, 1e-4F);
        CHECK_EQUAL(0xFFFFFFFFu, hit.faceID);
        // Beyond the field's 20 x 20 nothing is there, and a box sweep meets the surface too.
        CHECK(!Manager().Raycast(Ray(Vector3f(125, 10, 105), Vector3f(0, -1, 0)), 100.0F, hit, -1, kQueryTriggerUseGlobal));
        REQUIRE CHECK(Manager().GetPhysicsQuery().BoxCast(Vector3f(110, 10, 110), Vector3f(1, 1, 1), Vector3f(0, -1, 0),
                                                          Quaternionf::identity(), 100.0F, hit, -1, kQueryTriggerUseGlobal));
        // The box has a half size of 1, so its underside starts at 9 and falls 6 to the surface at
        // 3.
        CHECK_CLOSE(6.0F, hit.distance, 1e-2F);
        CHECK_EQUAL(static_cast<Collider*>(&ground), hit.collider);
    }
    TEST_FIXTURE(QueryRowFixture, ClosestRaycast_IsTheNearestOfAllHitsThroughACrowdedField)
    {
        // Overlapping boxes of mixed sizes, so that most rays cross several
        // boxes and many enter one box before the nearest box is hit.
        uint32_t seed = 7;
        auto next = [&seed] {
            // The seed is fixed, so a failing ray comes back when the same build runs again.
            seed = seed * 1664525u + 1013904223u;
            // Dropping the low 8 bits leaves 24, which a float holds exactly. The largest result
            // is 16777215 / 16777216, so the value stays below 1.
            return float(seed >> 8) / 16777216.0F;
        };
        for (int i = 0; i < 150; ++i)
        {
            BoxCollider& box = Get<BoxCollider>(
                NewObject("Crowd", Vector3f(next() * 20 - 10, next() * 4, next() * 20 - 10), nullptr, "BoxCollider", nullptr));
            box.SetSize(Vector3f(0.5F + next() * 3, 0.5F + next() * 3, 0.5F + next() * 3));
        }
        int hits = 0;
        for (int r = 0; r < 5000; ++r)
        {
            // Centres reach height 4 and half sizes stay below 1.75, so no box rises to 5.75.
            // Starting at 12 keeps each ray outside all boxes, where a box around the origin would
            // be skipped.
            Vector3f origin(next() * 30 - 15, 12, next() * 30 - 15);
            Vector3f target(next() * 20 - 10, next() * 4, next() * 20 - 10);
            Ray ray(origin, Normalize(target - origin));
            const dynamic_array<RaycastHit>& all = Manager().RaycastAll(ray, 100.0F, -1, kQueryTriggerUseGlobal);
            const RaycastHit* nearest = nullptr;
            for (const RaycastHit& hit : all)
                if (nearest == nullptr || hit.distance < nearest->distance)
                    nearest = &hit;
            RaycastHit expected;
            // Copied because nearest points into the manager's list, which the queries below may
            // overwrite.
            if (nearest != nullptr)
                expected = *nearest;
            RaycastHit closest;
            bool found = Manager().Raycast(ray, 100.0F, closest, -1, kQueryTriggerUseGlobal);
            // Both must agree on whether there is a hit at all before the distances can be
            // compared.
            REQUIRE CHECK_EQUAL(nearest != nullptr, found);
            if (!found)
                continue;
            ++hits;
            CHECK_CLOSE(expected.distance, closest.distance, 1e-4F);
            CHECK_EQUAL(expected.collider, closest.collider);
            RaycastHit concurrent;
            // The concurrent form has to give the same collider and distance as the manager's
            // call.
            REQUIRE CHECK(Manager().GetPhysicsQuery().RaycastConcurrent(ray, 100.0F, concurrent, -1, kQueryTriggerUseGlobal));
            CHECK_EQUAL(closest.collider, concurrent.collider);
            CHECK_CLOSE(closest.distance, concurrent.distance, 1e-4F);
        }
        // More than half of the 5000 rays must hit, so that the test cannot pass on misses alone.
        CHECK(hits > 2500);
    }
}

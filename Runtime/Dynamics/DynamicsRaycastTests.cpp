/*
 * Checks the raycast interface in small worlds of boxes, spheres, capsules, meshes and height
 * fields. The fixture holds one DynamicsRaycast with a batch and a results array. A test places
 * objects, fills the batch and calls Run, or calls the interface directly where it needs another
 * layer mask, static shapes only or several threads. Expected values follow from the geometry: a
 * default box is one unit wide, so one at z = 3 is met at z = 2.5. The threaded tests compare the
 * answers of eight threads with answers collected before the threads start.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/ColliderTestFixture.h"
#include "Runtime/Dynamics/CookingTestMeshes.h"
#include "Runtime/Dynamics/DynamicsRaycast.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Geometry/Ray.h"
#include <cmath>
#include <thread>
#include <vector>

namespace
{
    struct RaycastInterfaceFixture : ColliderTestFixture
    {
        // Numbers segments from 1000, away from their places in the batch, so a result that
        // carried the segment's own index would fail the index checks. The number comes from the
        // batch's present size, so each segment has to be pushed before the next is made.
        BatchedRaycast Segment(const Vector3f& from, const Vector3f& to)
        {
            BatchedRaycast segment;
            segment.index = 1000 + uint32_t(batch.size());
            segment.from = from;
            segment.to = to;
            return segment;
        }
        // A room of 0 means one result per segment. Results are cleared first, so values from an
        // earlier run can't pass for new ones. The array keeps the size of the room, and only the
        // return value tells how many entries count.
        int Run(int maxShapes = 64, QueryTriggerInteraction triggers = kQueryTriggerUseGlobal, bool interior = false,
                size_t room = 0)
        {
            results.clear();
            results.resize_initialized(room != 0 ? room : batch.size());
            return raycast.BatchIntersect(batch, results, 0xFFFFFFFFu, true, maxShapes, triggers, interior);
        }
        DynamicsRaycast raycast;
        dynamic_array<BatchedRaycast> batch;
        dynamic_array<BatchedRaycastResult> results;
    };

    bool SameBatchResult(const BatchedRaycastResult& a, const BatchedRaycastResult& b)
    {
        return a.index == b.index && a.point == b.point && a.normal == b.normal && a.colliderInstanceID == b.colliderInstanceID &&
               a.rigidbodyInstanceID == b.rigidbodyInstanceID;
    }
}

SUITE(DynamicsRaycastTests)
{
    TEST_FIXTURE(RaycastInterfaceFixture, BatchIntersect_FromEightThreadsMatchesASerialRun)
    {
        // A hundred objects stand 3 units apart. The 34 whose x + z is divisible by 3 get a
        // Rigidbody, so both static and dynamic shapes are searched.
        for (int x = 0; x < 10; ++x)
            for (int z = 0; z < 10; ++z)
                NewObject("Box", Vector3f(x * 3.0F, 0, z * 3.0F), nullptr, (x + z) % 3 == 0 ? "Rigidbody" : "BoxCollider",
                          "BoxCollider", nullptr);
        for (int i = 0; i < 400; ++i)
        {
            // The starts form a 20 by 20 grid with a step of 1.5, so every second row and column
            // lines up with the boxes. For i = 42, x and z are both 3 and the segment goes down
            // through a box; for i = 43, x is 4.5 and it passes between two.
            float x = float(i % 20) * 1.5F, z = float(i / 20) * 1.5F;
            batch.push_back(Segment(Vector3f(x, 3, z), Vector3f(x + 0.2F, -3, z + 0.1F)));
        }
        // The maximum lies above the number of shapes, so no candidate is dropped for lack of
        // places.
        int serial = Run(1000);
        // Keeps the comparison below from passing on few or no hits; 60 is a floor, not the exact
        // count.
        REQUIRE CHECK(serial > 60);
        dynamic_array<BatchedRaycastResult> expected = results;

        // Each thread writes only to its own element, so no lock is needed. Both vectors get their
        // full size before the first thread starts and don't move while the threads run.
        std::vector<dynamic_array<BatchedRaycastResult>> perThread(8);
        std::vector<int> counts(8, 0);
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
        {
            perThread[t].resize_initialized(batch.size());
            // t is captured by value because the loop goes on changing it; the batch is shared by
            // reference and only read.
            threads.emplace_back([&, t] {
                for (int repeat = 0; repeat < 4; ++repeat)
                    counts[t] = raycast.BatchIntersect(batch, perThread[t], 0xFFFFFFFFu, true, 1000, kQueryTriggerUseGlobal, false);
            });
        }
        // Counts and results may be read only after every thread has been joined.
        for (std::thread& thread : threads)
            thread.join();
        for (int t = 0; t < 8; ++t)
        {
            REQUIRE CHECK_EQUAL(serial, counts[t]);
            for (int i = 0; i < serial; ++i)
                CHECK(SameBatchResult(expected[i], perThread[t][i]));
        }
    }

    TEST_FIXTURE(RaycastInterfaceFixture, BatchIntersect_ReportsTheNearestShapeWithItsBodysID)
    {
        // Its near face is at z = 2.5, in front of the wall's at z = 5.5.
        Norvo::GameObject& body = NewObject("Body", Vector3f(0, 0, 3), nullptr, "Rigidbody", "BoxCollider", nullptr);
        Norvo::GameObject& wall = NewObject("Wall", Vector3f(0, 0, 6), nullptr, "BoxCollider", nullptr);
        batch.push_back(Segment(Vector3f(0, 0, 0), Vector3f(0, 0, 10)));
        // Runs backwards from behind the wall and meets the wall's far face at z = 6.5; it ends at
        // z = 5, short of the body.
        batch.push_back(Segment(Vector3f(0, 0, 10), Vector3f(0, 0, 5)));
        // Passes 5 units to the side of both boxes and hits nothing, hence two results for three
        // segments.
        batch.push_back(Segment(Vector3f(5, 0, 0), Vector3f(5, 0, 10)));
        REQUIRE CHECK_EQUAL(2, Run());
        CHECK_EQUAL(0u, results[0].index);
        CHECK_CLOSE(2.5F, results[0].point.z, 1e-4F);
        CHECK_CLOSE(-1.0F, results[0].normal.z, 1e-4F);
        CHECK_EQUAL(Get<BoxCollider>(body).GetInstanceID(), results[0].colliderInstanceID);
        CHECK_EQUAL(Get<Rigidbody>(body).GetInstanceID(), results[0].rigidbodyInstanceID);
        CHECK_EQUAL(1u, results[1].index);
        CHECK_EQUAL(Get<BoxCollider>(wall).GetInstanceID(), results[1].colliderInstanceID);
        // The wall has no body, so the collider's ID is expected in this field too.
        CHECK_EQUAL(Get<BoxCollider>(wall).GetInstanceID(), results[1].rigidbodyInstanceID);

        // Static shapes only.
        results.resize_initialized(batch.size());
        // With dynamic shapes left out, the first segment goes through the body's box and reaches
        // the wall, so the count is still 2.
        CHECK_EQUAL(2, raycast.BatchIntersect(batch, results, 0xFFFFFFFFu, false, 64, kQueryTriggerUseGlobal, false));
        CHECK_EQUAL(Get<BoxCollider>(wall).GetInstanceID(), results[0].colliderInstanceID);
    }

    TEST_FIXTURE(RaycastInterfaceFixture, BatchIntersect_EdgeCasesGiveNoResultsOrOnlyWhatFits)
    {
        BoxCollider& box = Get<BoxCollider>(NewObject("Box", Vector3f(0, 0, 0), nullptr, "BoxCollider", nullptr));
        // Spans z = 3.5 to 4.5, out of reach of the segments that end at z = 3.
        NewObject("Far", Vector3f(0, 0, 4), nullptr, "BoxCollider", nullptr);
        // Start and end are the same point, so there is no direction to cast along.
        batch.push_back(Segment(Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
        CHECK_EQUAL(0, Run());
        batch.clear();
        batch.push_back(Segment(Vector3f(0, 0, -3), Vector3f(0, 0, 3)));
        batch.push_back(Segment(Vector3f(0.1F, 0, -3), Vector3f(0.1F, 0, 3)));
        batch.push_back(Segment(Vector3f(0.2F, 0, -3), Vector3f(0.2F, 0, 3)));
        // Allowing no shapes gives no results, although all three segments cross the box.
        CHECK_EQUAL(0, Run(0));
        // Room for two results of three hits.
        CHECK_EQUAL(2, Run(64, kQueryTriggerUseGlobal, false, 2));
        CHECK_EQUAL(2u, results.size());

        // Starting inside the box: with interior hits it is hit, else the far box is.
        batch.clear();
        // Starts at the box's centre and goes on into the far box, whose near face is at z = 3.5.
        batch.push_back(Segment(Vector3f(0, 0, 0), Vector3f(0, 0, 6)));
        REQUIRE CHECK_EQUAL(1, Run(64, kQueryTriggerUseGlobal, false));
        CHECK(results[0].colliderInstanceID != box.GetInstanceID());
        REQUIRE CHECK_EQUAL(1, Run(64, kQueryTriggerUseGlobal, true));
        CHECK_EQUAL(box.GetInstanceID(), results[0].colliderInstanceID);

        // A trigger is never a result, whatever the interaction.
        batch.clear();
        // Ends before the far box, which leaves the trigger as the only shape it could meet.
        batch.push_back(Segment(Vector3f(0, 0, -3), Vector3f(0, 0, 2)));
        box.SetIsTrigger(true);
        for (QueryTriggerInteraction triggers : {kQueryTriggerUseGlobal, kQueryTriggerIgnore, kQueryTriggerCollide})
            CHECK_EQUAL(0, Run(64, triggers));
    }

    TEST_FIXTURE(RaycastInterfaceFixture, RaycastAllAppendsAndTheGameObjectOfAChildColliderIsTheBodys)
    {
        Norvo::GameObject& body = NewObject("Body", Vector3f(0, 0, 3), nullptr, "Rigidbody", nullptr);
        // Sits at the body's position but on a child object, so the collider that is hit and the
        // game object reported for it belong to different objects.
        Norvo::GameObject& child = NewObject("Child", Vector3f(0, 0, 3), &body, "SphereCollider", nullptr);
        Norvo::GameObject& wall = NewObject("Wall", Vector3f(0, 0, 6), nullptr, "BoxCollider", nullptr);
        Get<Rigidbody>(body).SetUseGravity(false);

        dynamic_array<RaycastHit> hits;
        // An empty entry put in first shows that RaycastAll appends: with the sphere and the wall
        // the size becomes 3, and the empty one is still in front.
        hits.push_back(RaycastHit());
        raycast.RaycastAll(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), 10.0F, -1, kQueryTriggerUseGlobal, hits);
        REQUIRE CHECK_EQUAL(3u, hits.size());
        CHECK(hits[0].collider == nullptr);

        RaycastHit hit;
        REQUIRE CHECK(raycast.Raycast(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), 10.0F, -1, kQueryTriggerUseGlobal, hit));
        CHECK_EQUAL(static_cast<Collider*>(&Get<SphereCollider>(child)), hit.collider);
        CHECK_EQUAL(&body, raycast.GetGameObjectForRaycastHit(hit));
        // The same hit is reused with other colliders: one without a body leads to its own object,
        // and a null one to null.
        hit.collider = &Get<BoxCollider>(wall);
        CHECK_EQUAL(&wall, raycast.GetGameObjectForRaycastHit(hit));
        hit.collider = nullptr;
        CHECK(raycast.GetGameObjectForRaycastHit(hit) == nullptr);
    }

    TEST_FIXTURE(RaycastInterfaceFixture, Raycast_FromEightThreadsMatchesTheMainThreadsAnswers)
    {
        // Six columns 2 units apart along x and five rows 2 units apart along z, the first row at
        // z = 3.
        for (int i = 0; i < 30; ++i)
            NewObject("Box", Vector3f(float(i % 6) * 2.0F, 0, float(i / 6) * 2.0F + 3.0F), nullptr, "BoxCollider", nullptr);
        std::vector<Ray> rays;
        // Each ray's x lies on a side face of some column: i = 3 gives 2.5, the edge of the boxes
        // at x = 2. The answers therefore have to agree even where a ray only grazes a box.
        for (int i = 0; i < 64; ++i)
            rays.push_back(Ray(Vector3f(float(i % 12) - 0.5F, 0.1F * float(i % 5), -2.0F), Vector3f(0, 0, 1)));
        std::vector<RaycastHit> expected(rays.size());
        std::vector<char> hitOnMain(rays.size());
        int hits = 0;
        // Stores each answer as 0 or 1 and adds it to the count in the same expression. Called on
        // the main thread, Raycast takes its other branch than in the threads below.
        for (size_t i = 0; i < rays.size(); ++i)
            hits += hitOnMain[i] = raycast.Raycast(rays[i], 50.0F, -1, kQueryTriggerUseGlobal, expected[i]);
        REQUIRE CHECK(hits > 20);

        // Differences are counted per thread and checked after the join, so no CHECK runs inside a
        // thread.
        std::vector<int> mismatches(8, 0);
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                for (int repeat = 0; repeat < 10; ++repeat)
                    for (size_t i = 0; i < rays.size(); ++i)
                    {
                        RaycastHit hit;
                        bool found = raycast.Raycast(rays[i], 50.0F, -1, kQueryTriggerUseGlobal, hit);
                        // Collider and distance are compared only when a hit was found; after a
                        // miss they carry no answer.
                        if (found != bool(hitOnMain[i]) || (found && (hit.collider != expected[i].collider || hit.distance != expected[i].distance)))
                            ++mismatches[t];
                    }
            });
        for (std::thread& thread : threads)
            thread.join();
        for (int t = 0; t < 8; ++t)
            CHECK_EQUAL(0, mismatches[t]);
    }
    TEST_FIXTURE(RaycastInterfaceFixture, BatchIntersect_KeepsHeightFieldsOfAnyLayerInPlaceOfTheLastCandidates)
    {
        Norvo::GameObject& groundObject = NewObject("Ground", Vector3f(0, 0, 0), nullptr, "BoxCollider", nullptr);
        // The mask below leaves out this layer, and with it the object's own box, so hits on this
        // collider come from its height field.
        groundObject.SetLayer(3);
        BoxCollider& ground = Get<BoxCollider>(groundObject);
        REQUIRE CHECK(AddTestHeightFieldShape(ground, 2, 10.0F) != nullptr);
        BoxCollider& roof = Get<BoxCollider>(NewObject("Roof", Vector3f(5, 5, 5), nullptr, "BoxCollider", nullptr));
        // Comes down on the roof, whose top is at y = 5.5, with the ground's surface at y = 2
        // beneath it. The next segment has only the ground below.
        batch.push_back(Segment(Vector3f(5, 10, 5), Vector3f(5, -10, 5)));
        batch.push_back(Segment(Vector3f(15, 10, 15), Vector3f(15, -10, 15)));
        const uint32_t notLayer3 = ~(1u << 3);
        // With a maximum of 1 the height field takes the roof's place, and the first segment goes
        // through to 2. From 2 places on there is room for both, and the roof is met first at 5.5.
        struct Case
        {
            int maxShapes;
            float firstHeight;
        } cases[] = {{1, 2.0F}, {2, 5.5F}, {64, 5.5F}};
        for (const Case& c : cases)
        {
            results.clear();
            results.resize_initialized(batch.size());
            REQUIRE CHECK_EQUAL(2, raycast.BatchIntersect(batch, results, notLayer3, true, c.maxShapes, kQueryTriggerUseGlobal, false));
            CHECK_EQUAL(0u, results[0].index);
            CHECK_CLOSE(c.firstHeight, results[0].point.y, 1e-3F);
            // An expected height above 3 stands for the roof, since the ground lies at 2.
            CHECK_EQUAL(c.firstHeight > 3.0F ? roof.GetInstanceID() : ground.GetInstanceID(), results[0].colliderInstanceID);
            CHECK_EQUAL(1u, results[1].index);
            CHECK_CLOSE(2.0F, results[1].point.y, 1e-3F);
            CHECK_EQUAL(ground.GetInstanceID(), results[1].colliderInstanceID);
        }
    }

    // Each kind of collider with a start inside it and one inside its box
    // but outside the shape; every segment goes up by 3.
    TEST_FIXTURE(RaycastInterfaceFixture, BatchIntersect_InteriorHitsMeetEveryShapeKindAtTheStart)
    {
        // A turn of 45 degrees, given in radians, about the vertical axis.
        const Quaternionf turned = EulerToQuaternion(Vector3f(0, 0.78539816F, 0));
        Mesh& cube = *NewTestObject<Mesh>(true);
        FillUnitCube(cube);
        struct Case
        {
            const char* kind;
            Collider* collider;
            Vector3f inside, outside;
        };
        std::vector<Case> cases;
        // Puts each case 10 units further along x, so that segments can't reach a neighbour. The
        // place comes from the number of cases so far, so it is worked out before the push. The
        // collider stays null until the calling block fills it in through cases.back(), which must
        // happen before the next call.
        auto place = [&](const char* kind, const char* component, const Vector3f& inside, const Vector3f& outside) -> Norvo::GameObject& {
            const Vector3f at(float(cases.size()) * 10.0F, 0, 0);
            Norvo::GameObject& object = NewObject(kind, at, nullptr, component, nullptr);
            cases.push_back({kind, nullptr, at + inside, at + outside});
            return object;
        };
        // inBox is 0.37 from the centre, so a unit box holds it however it is turned. turnedCorner
        // is 0.85 from the centre, straight out through a face of the turned box that lies at 0.5,
        // yet still within its world box, which reaches 0.71 along x and z.
        const Vector3f inBox(0.3F, 0.2F, 0.1F), turnedCorner(0.6F, 0, 0.6F);
        {
            Norvo::GameObject& box = place("turned box", "BoxCollider", inBox, turnedCorner);
            box.GetTransformPtr()->SetLocalRotation(turned);
            cases.back().collider = &Get<BoxCollider>(box);
        }
        {
            // The first point is 0.35 from the centre, within the radius of 0.5. The second is
            // 0.64 away, outside the sphere but inside its box.
            Norvo::GameObject& sphere = place("sphere", "SphereCollider", Vector3f(0.2F, 0.2F, 0.2F), Vector3f(0.45F, 0.45F, 0));
            cases.back().collider = &Get<SphereCollider>(sphere);
        }
        {
            // Both points are near the upper cap: one on the axis, the other in the corner of the
            // box beside the rounding.
            Norvo::GameObject& capsule = place("capsule", "CapsuleCollider", Vector3f(0, 0.8F, 0), Vector3f(0.45F, 0.95F, 0));
            Get<CapsuleCollider>(capsule).SetHeight(2.0F);
            cases.back().collider = &Get<CapsuleCollider>(capsule);
        }
        // The same points serve both kinds: a triangle mesh has to count its enclosed space as
        // inside too, just as the convex one does.
        for (bool convex : {true, false})
        {
            Norvo::GameObject& mesh = place(convex ? "convex mesh" : "triangle mesh", "MeshCollider", inBox, turnedCorner);
            mesh.GetTransformPtr()->SetLocalRotation(turned);
            MeshCollider& collider = Get<MeshCollider>(mesh);
            collider.SetConvex(convex);
            collider.SetSharedMesh(PPtr<Mesh>(&cube));
            cases.back().collider = &collider;
        }
        {
            // A flat field at height 2 over two cells of 1: far below the surface is inside too.
            Norvo::GameObject& ground = place("height field", "BoxCollider", Vector3f(0.7F, -3, 0.4F), Vector3f(0.7F, 2.5F, 0.4F));
            // At x = 0.7 the segments stay clear of the object's own box, which ends at 0.5. The
            // inside start rises from y = -3 to 0 and never reaches the surface at 2; the outside
            // one starts above it at 2.5.
            REQUIRE CHECK(AddTestHeightFieldShape(Get<BoxCollider>(ground), 2, 1.0F) != nullptr);
            cases.back().collider = &Get<BoxCollider>(ground);
        }
        {
            // A turned child of a body: its shape sits in the body's compound.
            Norvo::GameObject& body = place("compound child", "Rigidbody", Vector3f(0.5F, 0, 0) + inBox, Vector3f(0.5F, 0, 0) + turnedCorner);
            Get<Rigidbody>(body).SetUseGravity(false);
            const Vector3f at = body.GetTransformPtr()->GetPosition();
            // A radius of 0.1 keeps the hub away from both test points, so only the arm can hold
            // the start.
            Get<SphereCollider>(NewObject("Hub", at, &body, "SphereCollider", nullptr)).SetRadius(0.1F);
            Norvo::GameObject& arm = NewObject("Arm", at + Vector3f(0.5F, 0, 0), &body, "BoxCollider", nullptr);
            arm.GetTransformPtr()->SetLocalRotation(turned);
            cases.back().collider = &Get<BoxCollider>(arm);
        }

        const Vector3f up(0, 3, 0);
        for (const Case& c : cases)
        {
            batch.clear();
            batch.push_back(Segment(c.inside, c.inside + up));
            batch.push_back(Segment(c.outside, c.outside + up));
            const int found = Run(64, kQueryTriggerUseGlobal, true);
            // A plain CHECK, so that a failing kind is named and the remaining kinds still run.
            CHECK(found >= 1);
            if (found < 1)
            {
                printf("case: %s\n", c.kind);
                continue;
            }
            CHECK_EQUAL(0u, results[0].index);
            CHECK_EQUAL(c.collider->GetInstanceID(), results[0].colliderInstanceID);
            CHECK(results[0].point == c.inside);
            // The segment goes straight up, and a start inside a shape reports the opposite
            // direction as its normal.
            CHECK(results[0].normal == Vector3f(0, -1, 0));
            // Outside the shape the start is no hit, whatever the segment meets later.
            for (int r = 1; r < found; ++r)
                CHECK(!(results[r].point == c.outside));
            if (results[0].colliderInstanceID != c.collider->GetInstanceID() || (found > 1 && results[1].point == c.outside))
                printf("case: %s\n", c.kind);

            // Without interior hits the start inside counts for nothing.
            CHECK_EQUAL(0, Run(64, kQueryTriggerUseGlobal, false));
        }
    }
}

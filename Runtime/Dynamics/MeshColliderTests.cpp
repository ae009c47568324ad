/*
 * Builds colliders on one small mesh, a cube reaching 0.5 from the origin along each axis, and
 * checks the shapes they get, what rays hit and what is logged. MeshColliderFixture supplies the
 * cube and NewCollider, which sets scale and convexity before the mesh. The tests cover sharing
 * against baking, refusals for non-convex meshes, rebuilding after changes, and physics meshes
 * cooked under many threads or loaded from a file. The message about a concave mesh on a dynamic
 * body is queued, so tests look for it after Step, while refused setters and failed scales log at
 * once.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/PhysicsSdk/PhysicsSdk.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/ColliderTestFixture.h"
#include "Runtime/Dynamics/CookingTestMeshes.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/MeshCooking.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PhysicsQuery.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/testing/PersistenceScope.h"
#include "Runtime/Serialize/testing/SerializedFileBuilder.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // Cooks as the module does, counting the cooks and holding each a while so
    // that every thread asks while the first one cooks.
    std::atomic<int> gMeshColliderTestCooks{0};
    void* SlowCountedSharedCook(Mesh& mesh, bool convex)
    {
        // Atomic because several threads would be in here together if the mesh did not hold back
        // the later requests.
        ++gMeshColliderTestCooks;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return CreateMeshFromNorvoMesh(&mesh, convex, Matrix4x4f::identity, 0);
    }
    // The releases are the ones the module installs, since the cooked meshes are real; the cook
    // alone differs.
    const CollisionMeshHooks kSlowCountedCookHooks = {&SlowCountedSharedCook, &ReleaseCookedTriangleMesh, &ReleaseCookedConvexMesh};

    // One crate serves all colliders of a test, so refilling it also changes what later colliders
    // find: its shared meshes go stale.
    struct MeshColliderFixture : ColliderTestFixture
    {
        MeshColliderFixture() : crate(*NewTestObject<Mesh>(true))
        {
            crate.SetName("Crate");
            FillUnitCube(crate);
        }
        // Until SetSharedMesh the collider has no mesh, so ExtractMeshGeometry returns null and
        // the scale and convex calls make no shape. The last call then builds it from the final
        // values. A component named by body is on the object before that, so the shape is made, or
        // refused, with the body in place.
        MeshCollider& NewCollider(const char* name, const Vector3f& scale, bool convex, const char* body = nullptr)
        {
            Norvo::GameObject& object = NewObject(name, Vector3f(0, 0, 0), nullptr, "MeshCollider", body, nullptr);
            object.GetTransformPtr()->SetLocalScale(scale);
            MeshCollider& collider = Get<MeshCollider>(object);
            collider.SetConvex(convex);
            collider.SetSharedMesh(PPtr<Mesh>(&crate));
            return collider;
        }
        static Vector3f ShapeMeshScale(const physicssdk::Shape& shape)
        {
            // Treats geometry that is not convex as a triangle mesh, so the shape passed in has to
            // be a MeshCollider's.
            physicssdk::GeometryHolder holder = shape.getGeometry();
            const physicssdk::MeshScale& scale = holder.getType() == physicssdk::GeometryType::ConvexMesh ? holder.convexMesh().scale
                                                                                                       : holder.triangleMesh().scale;
            return Vector3f(scale.scale.x, scale.scale.y, scale.scale.z);
        }
        Mesh& crate;
    };
}

SUITE(MeshColliderTests)
{
    // The mesh scale tells the two paths apart: beside a shared mesh the shape carries the
    // object's scale, while a baked mesh has it in the vertices and the shape shows (1, 1, 1). The
    // three scales run for both kinds of mesh, six colliders in all.
    TEST_FIXTURE(MeshColliderFixture, Scale_IsSharedAsAMeshScaleUnlessItMirrors)
    {
        struct Case
        {
            Vector3f scale;
            bool shared;
            Vector3f meshScale;
        } cases[] = {
            {Vector3f(2, 2, 2), true, Vector3f(2, 2, 2)},
            {Vector3f(1, 2, 3), true, Vector3f(1, 2, 3)},
            {Vector3f(-1, 1, 1), false, Vector3f(1, 1, 1)},
        };
        for (bool convex : {false, true})
            for (const Case& c : cases)
            {
                MeshCollider& collider = NewCollider("Crate", c.scale, convex);
                REQUIRE CHECK(collider.GetShape() != nullptr);
                CHECK_EQUAL(c.shared, collider.UsesSharedMesh());
                CHECK(ShapeMeshScale(*collider.GetShape()) == c.meshScale);
            }
        // Every shared one is the mesh's own mesh.
        MeshCollider& a = NewCollider("A", Vector3f(2, 2, 2), false);
        MeshCollider& b = NewCollider("B", Vector3f(3, 3, 3), false);
        // Equal pointers at scales 2 and 3 show that the size lives in the shapes alone; two
        // cooked copies would have two addresses.
        CHECK(a.GetShape()->getGeometry().triangleMesh().triangleMesh == b.GetShape()->getGeometry().triangleMesh().triangleMesh);
    }

    TEST_FIXTURE(MeshColliderFixture, ScaledShapes_AreHitWhereTheScaledMeshIs)
    {
        MeshCollider& collider = NewCollider("Crate", Vector3f(4, 4, 4), false);
        // Moved after the shape exists, so the ray also checks that the shape follows its
        // transform.
        collider.GetGameObjectPtr()->GetTransformPtr()->SetPosition(Vector3f(0, 0, 10));
        RaycastHit hit;
        REQUIRE CHECK(GetPhysicsManager().Raycast(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), 100.0F, hit, -1, kQueryTriggerUseGlobal));
        // Half size 0.5 times scale 4 is 2, so with the centre at z = 10 the near face lies at z =
        // 8.
        CHECK_CLOSE(8.0F, hit.distance, 1e-3F);
        // Six faces of two triangles make 12, so the indices run from 0 to 11.
        CHECK(hit.faceID < 12u);
        CHECK_EQUAL(static_cast<Collider*>(&collider), hit.collider);
    }

    TEST_FIXTURE(MeshColliderFixture, ConcaveUnderADynamicBody_HasNoShapeAndReportsOnceAtTheNextStep)
    {
        MeshCollider& collider = NewCollider("Crate", Vector3f(1, 1, 1), false, "Rigidbody");
        CHECK(collider.GetShape() == nullptr);
        // Opened after the failed creation, so what is found below was logged during the step and
        // not at the refusal.
        logtest::LogCapture capture;
        Step(1);
        std::string text = capture.Text();
        const std::string message = "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Norvo 5.\n";
        size_t first = text.find(message);
        REQUIRE CHECK(first != std::string::npos);
        // Searching from one past the first match finds a second report if there is one.
        CHECK(text.find(message, first + 1) == std::string::npos);
        // Then the collider's place and the mesh's, each joined by one separator.
        CHECK(text.find(
                  message +
                  "If you want to use a non-convex mesh either make the Rigidbody kinematic or remove the "
                  "Rigidbody component. Scene hierarchy path \"Crate\", Mesh asset path \"\" Mesh name \"Crate\"") !=
              std::string::npos);

        // With the obstacle gone the shape has to appear without a further call on the collider.
        Get<Rigidbody>(*collider.GetGameObjectPtr()).SetIsKinematic(true);
        CHECK(collider.GetShape() != nullptr);
    }

    // Between the failed creation and the next step the game moves the object
    // (each move tries again), makes the body kinematic or turns the collider
    // off: the step reports what still holds, once.
    TEST_FIXTURE(MeshColliderFixture, ConcaveUnderADynamicBody_ReportsAtMostOnceAndOnlyWhileStillShapeless)
    {
        enum Then
        {
            kMovedManyTimes,
            kBodyMadeKinematic,
            kColliderDisabled
        };
        // Gives the reports expected after one step. A move finds the collider shapeless and runs
        // Create again, which withdraws the message and queues it anew, so 200 moves still give 1.
        // The other two changes have to withdraw it for good.
        const struct Case
        {
            Then then;
            size_t reports;
        } cases[] = {{kMovedManyTimes, 1}, {kBodyMadeKinematic, 0}, {kColliderDisabled, 0}};
        // The first line of the message is enough to count reports; the collider's place comes
        // later in the text.
        const std::string message =
            "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Norvo 5.\n";
        for (const Case& c : cases)
        {
            MeshCollider& collider = NewCollider("Crate", Vector3f(1, 1, 1), false, "Rigidbody");
            REQUIRE CHECK(collider.GetShape() == nullptr);
            Transform& transform = *collider.GetGameObjectPtr()->GetTransformPtr();
            logtest::LogCapture capture;
            // Counting from 1 makes each position differ from the one before, as the object starts
            // at 0, so all 200 are real moves.
            if (c.then == kMovedManyTimes)
                for (int move = 1; move <= 200; ++move)
                    transform.SetPosition(Vector3f(float(move), 0, 0));
            else if (c.then == kBodyMadeKinematic)
                Get<Rigidbody>(*collider.GetGameObjectPtr()).SetIsKinematic(true);
            else
                collider.SetEnabled(false);
            Step(1);
            const std::string text = capture.Text();
            size_t reports = 0;
            // Moving on by one after a match keeps the loop from finding the same report again. If
            // the moves piled up 200 reports, the check below would compare "0:1" with "0:200".
            for (size_t at = text.find(message); at != std::string::npos; at = text.find(message, at + 1))
                ++reports;
            // The case's number leads, so a failure names its case.
            CHECK_EQUAL(std::to_string(c.then) + ":" + std::to_string(c.reports),
                        std::to_string(c.then) + ":" + std::to_string(reports));
            // The capture spans both steps, so equal text means the second step logged nothing
            // more, even for the moved collider that still has no shape.
            Step(1);
            CHECK_EQUAL(text, capture.Text());
        }
    }

    TEST_FIXTURE(MeshColliderFixture, ConcaveTriggers_AreRefused)
    {
        MeshCollider& concave = NewCollider("Concave", Vector3f(1, 1, 1), false);
        {
            // The inner scope keeps the two refusals in separate captures, so neither check can
            // pass on the other's text.
            logtest::LogCapture capture;
            concave.SetIsTrigger(true);
            CHECK(capture.Text().find("Triggers on concave MeshColliders are not supported") != std::string::npos);
        }
        CHECK(!concave.GetIsTrigger());
        MeshCollider& convex = NewCollider("Convex", Vector3f(1, 1, 1), true);
        convex.SetIsTrigger(true);
        CHECK(convex.GetIsTrigger());
        logtest::LogCapture capture;
        // The same rule from the other side: while the trigger is on, SetConvex(false) returns
        // before it touches m_Convex.
        convex.SetConvex(false);
        CHECK(capture.Text().find("Triggers on concave MeshColliders are not supported") != std::string::npos);
        CHECK(convex.GetConvex());
    }

    TEST_FIXTURE(MeshColliderFixture, PhysicsInterface_NamesTheCollidersMaterialAndSharedMesh)
    {
        MeshCollider& collider = NewCollider("Crate", Vector3f(1, 1, 1), false);
        PhysicMaterial* ice = NewTestObject<PhysicMaterial>(true);
        PhysicsModule module;
        IPhysics& physics = module;
        // Without a material the interface answers 0, so the ID checked next can come from
        // SetMaterial alone.
        CHECK_EQUAL(0, physics.GetColliderMaterialInstanceID(collider));
        collider.SetMaterial(PPtr<PhysicMaterial>(ice));
        CHECK_EQUAL(ice->GetInstanceID(), physics.GetColliderMaterialInstanceID(collider));
        CHECK_EQUAL(crate.GetInstanceID(), physics.GetColliderSharedMeshInstanceID(collider));
        // A component of another class has neither.
        Transform& transform = collider.GetComponentTransform();
        CHECK_EQUAL(0, physics.GetColliderMaterialInstanceID(transform));
        CHECK_EQUAL(0, physics.GetColliderSharedMeshInstanceID(transform));
    }

    TEST_FIXTURE(MeshColliderFixture, ChangedVertices_RebuildOnlyWhenTheMeshIsSetAgain)
    {
        MeshCollider& collider = NewCollider("Crate", Vector3f(2, 2, 2), false);
        physicssdk::Shape* before = collider.GetShape();
        // Same mesh and no modification, so SetSharedMesh returns early and the shape stays the
        // same object.
        collider.SetSharedMesh(PPtr<Mesh>(&crate));
        CHECK_EQUAL(before, collider.GetShape());

        // Refilling with equal vertices still counts as a modification, since m_MeshModified does
        // not look at the contents. The rebuild is then recognised by the baked mesh; comparing
        // with before would prove little, as a new shape can get the old one's address.
        FillUnitCube(crate);
        collider.SetSharedMesh(PPtr<Mesh>(&crate));
        REQUIRE CHECK(collider.GetShape() != nullptr);
        // The mesh's shared meshes are stale now: the collider bakes its own.
        CHECK(!collider.UsesSharedMesh());
    }

    TEST_FIXTURE(MeshColliderFixture, HitTexcoords_AreTheBarycentricMixOfTheHitTrianglesCoordinates)
    {
        // Each corner's coordinate is its (x, y) shifted into 0..1.
        dynamic_array<Vector3f> corners(crate.GetVertexCount(), kMemTempAlloc);
        crate.ExtractVertexArray(corners.data());
        dynamic_array<Vector2f> uvs(kMemTempAlloc);
        // The coordinate is linear in x and y, so mixing the corners' values gives the hit point's
        // own x and y plus 0.5, whichever triangle of the face is hit. The first ray, at (0.1,
        // 0.2), has to read (0.6, 0.7).
        for (const Vector3f& corner : corners)
            uvs.push_back(Vector2f(corner.x + 0.5F, corner.y + 0.5F));
        // Set before the collider is made, so the mesh does not change under an existing shape.
        crate.SetUv(0, uvs.data(), uint32_t(uvs.size()));
        MeshCollider& collider = NewCollider("Crate", Vector3f(1, 1, 1), false);
        collider.GetGameObjectPtr()->GetTransformPtr()->SetPosition(Vector3f(0, 0, 5));

        struct Case
        {
            float x, y;
        } cases[] = {{0.1F, 0.2F}, {-0.3F, 0.4F}, {0.45F, -0.35F}};
        for (const Case& c : cases)
        {
            // The cube spans z from 4.5 to 5.5, and the three points lie within 0.5 of its axis,
            // so the rays meet the near face.
            RaycastHit hit;
            REQUIRE CHECK(GetPhysicsManager().Raycast(Ray(Vector3f(c.x, c.y, 0), Vector3f(0, 0, 1)), 100.0F, hit, -1,
                                                      kQueryTriggerUseGlobal));
            Vector2f texcoord = CalculateRaycastTexcoord(hit, 0);
            CHECK_CLOSE(c.x + 0.5F, texcoord.x, 1e-4F);
            CHECK_CLOSE(c.y + 0.5F, texcoord.y, 1e-4F);
        }
        // A hit that no raycast has filled in gives (0, 0) instead of a lookup in a mesh.
        RaycastHit none;
        CHECK(CalculateRaycastTexcoord(none, 0) == Vector2f(0, 0));
    }
    TEST_FIXTURE(MeshColliderFixture, SharedMesh_AskedFromManyThreadsAtOnce_IsCookedOnceAndHandedToAll)
    {
        // Declared first so that the slow cook is in place before a thread asks. No collider is
        // made in this test, so the cooks counted are those the threads cause.
        ScopedHook<const CollisionMeshHooks*> slowCooks(gCollisionMeshHooks, &kSlowCountedCookHooks);
        for (bool convex : {false, true})
        {
            // The triangle mesh and the convex mesh are cooked separately, so the count starts
            // again for each kind and has to reach 1 both times.
            gMeshColliderTestCooks = 0;
            std::atomic<int> waiting{8};
            // Sized before the threads start: they write to separate slots, so the vector does not
            // reallocate under them and needs no lock.
            std::vector<void*> seen(8, nullptr);
            std::vector<std::thread> threads;
            // The index is captured by value because the loop goes on changing it while the
            // threads run.
            for (int i = 0; i < 8; ++i)
                threads.emplace_back([&, i] {
                    // Works as a starting gate: a thread counts itself in and yields until the
                    // eighth has arrived. The requests then fall close together, and the 20 ms
                    // hold of the first cook gives the others time to run into it.
                    --waiting;
                    while (waiting.load() > 0)
                        std::this_thread::yield();
                    seen[i] = crate.GetCollisionMesh().GetSharedPhysicsMesh(crate, convex);
                });
            // Joining first makes seen complete and leaves the checks to the test's own thread.
            for (std::thread& thread : threads)
                thread.join();
            CHECK_EQUAL(1, gMeshColliderTestCooks.load());
            CHECK(seen[0] != nullptr);
            for (void* mesh : seen)
                CHECK_EQUAL(seen[0], mesh);
        }
        // Drops the cooked meshes while the table they were cooked through is still installed.
        crate.GetCollisionMesh().Cleanup();
    }
    TEST_FIXTURE(MeshColliderFixture, AddedBesideAMeshFilter_CollidesWithTheFiltersMesh)
    {
        Norvo::GameObject& object = NewObject("Filtered", Vector3f(0, 0, 10), nullptr, "MeshFilter", nullptr);
        // The filter gets its mesh before the collider is added, because Reset takes what the
        // filter holds at that moment.
        Get<MeshFilter>(object).SetSharedMesh(PPtr<Object>(&crate));
        AddComponents(object, "MeshCollider", nullptr);
        MeshCollider& collider = Get<MeshCollider>(object);
        CHECK_EQUAL(crate.GetInstanceID(), collider.GetSharedMesh());
        CHECK(!collider.GetConvex());
        RaycastHit hit;
        REQUIRE CHECK(GetPhysicsManager().Raycast(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), 100.0F, hit, -1, kQueryTriggerUseGlobal));
        CHECK_EQUAL(static_cast<Collider*>(&collider), hit.collider);

        // A mesh of its own is kept.
        Mesh& other = *NewTestObject<Mesh>(true);
        FillUnitCube(other);
        collider.SetSharedMesh(PPtr<Mesh>(&other));
        // Reset asks the filter only when the collider's mesh ID is 0, so the filter's crate must
        // not replace this mesh.
        collider.Reset();
        CHECK_EQUAL(other.GetInstanceID(), collider.GetSharedMesh());
    }

    TEST_FIXTURE(MeshColliderFixture, AFlattenedScaleAxis_WarnsAndKeepsThePreviousShape)
    {
        const char* const warning = "Setting scale failed, ignoring request. Please check all scaling axes are non-zero.";
        for (bool convex : {true, false})
        {
            MeshCollider& collider = NewCollider("Crate", Vector3f(2, 2, 2), convex);
            REQUIRE CHECK(collider.GetShape() != nullptr);
            const physicssdk::Shape* shape = collider.GetShape();
            // Both scales have a determinant of 0. The second is mirrored as well and would call
            // for baking, but it is rejected before that choice, so the collider still reports the
            // shared mesh.
            for (const Vector3f& flat : {Vector3f(2, 0, 2), Vector3f(-1, 1, 0)})
            {
                // A fresh capture for each scale, so the first warning cannot satisfy the second
                // check.
                logtest::LogCapture capture;
                collider.GetGameObjectPtr()->GetTransformPtr()->SetLocalScale(flat);
                CHECK(capture.Text().find(warning) != std::string::npos);
                CHECK(collider.GetShape() == shape);
                CHECK(ShapeMeshScale(*collider.GetShape()) == Vector3f(2, 2, 2));
                CHECK(collider.UsesSharedMesh());
            }
            // A usable scale has to reach the kept shape, which shows that the two rejected ones
            // left the collider able to follow its transform.
            collider.GetGameObjectPtr()->GetTransformPtr()->SetLocalScale(Vector3f(3, 3, 3));
            CHECK(ShapeMeshScale(*collider.GetShape()) == Vector3f(3, 3, 3));
        }
    }

    // A game's file may carry a mesh's cooked physics meshes: the loader
    // hands them to the physics module, so a collider of a mesh whose
    // vertices were freed after the upload still collides; bytes the module
    // cannot read leave the collider to cook the mesh itself.
    TEST_FIXTURE(MeshColliderFixture, CookedStreamsOfTheFile_AreTheCollidersMeshes)
    {
        // Starts the physics module only when none is running, and the end of the test takes down
        // only what was started here.
        const bool ownPhysics = GetIPhysics() == nullptr;
        if (ownPhysics)
            InitializePhysicsModule();
        PersistenceScope persistence;
        logtest::TemporaryFolder folder;
        // The first two cases pair a good stream with an unreadable mesh, so the collider has to
        // come from the stream. The last two turn both around, so a hit there shows a mesh cooked
        // from the vertices.
        const struct Case
        {
            bool convex;
            bool readable;
            bool foreignBytes;
        } cases[] = {{false, false, false}, {true, false, false}, {false, true, true}, {true, true, true}};
        SerializedFileBuilder file;
        for (size_t i = 0; i < std::size(cases); ++i)
        {
            const Case& c = cases[i];
            std::vector<unsigned char> stream;
            // Baked from the crate, which stays readable; the stored mesh below is filled with the
            // same cube, so the stream fits it.
            REQUIRE CHECK(GetIPhysics()->BakeNxMeshStreamFromNorvoMesh(&crate, c.convex, false, stream));
            if (c.foreignBytes)
                stream.assign({'N', 'X', 'S', 1, 'M', 'E', 'S', 'H', 0, 0, 0, 0});
            Mesh& stored = *NewTestObject<Mesh>(true);
            FillUnitCube(stored);
            stored.SetIsReadable(c.readable);
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            WriteTypeToVector(stored, &bytes, kNoTransferInstructionFlags);
            // The writer ends with both collision arrays empty (two counts of
            // 0); the stream takes the place of one of them.
            REQUIRE CHECK(bytes.size() >= 8 &&
                          std::all_of(bytes.end() - 8, bytes.end(), [](uint8_t b) { return b == 0; }));
            bytes.resize_uninitialized(bytes.size() - 8);
            // Writes an array in the file's form: a four-byte count, the bytes, then zeros up to a
            // multiple of four. From an aligned start a 12-byte stream takes 16 bytes and needs no
            // padding; 13 bytes would take 20.
            auto appendArray = [&bytes](const std::vector<unsigned char>& array) {
                const int32_t count = int32_t(array.size());
                bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&count),
                             reinterpret_cast<const uint8_t*>(&count) + 4);
                bytes.insert(bytes.end(), array.data(), array.data() + array.size());
                while (bytes.size() % 4 != 0)
                    bytes.push_back(0);
            };
            // The convex array comes first and the triangle array second. Both are written in
            // either case, the unused one as a bare count of 0, so that the data still ends with
            // two arrays.
            appendArray(c.convex ? stream : std::vector<unsigned char>());
            appendArray(c.convex ? std::vector<unsigned char>() : stream);
            // The objects get IDs 1 to 4 in the order of cases; the loop that loads them has to
            // ask with the same i + 1.
            file.AddObject(int64_t(i + 1), Mesh::kClassID, bytes.data(), bytes.size());
        }
        REQUIRE CHECK(file.WriteToFile(folder / "sharedassets4.assets"));
        PersistentManager& persistent = GetPersistentManager();
        // Lets the manager find the file in the temporary folder under the path that the loads
        // below use.
        persistent.SetPathRemap("meshcollidertests/sharedassets4.assets", folder / "sharedassets4.assets");
        for (size_t i = 0; i < std::size(cases); ++i)
        {
            const Case& c = cases[i];
            logtest::LogCapture capture;
            Mesh* loaded = dynamic_cast<Mesh*>(ReadObjectFromPersistentManager(
                persistent.GetInstanceIDFromPathAndFileID("meshcollidertests/sharedassets4.assets", int64_t(i + 1))));
            REQUIRE CHECK(loaded != nullptr);
            CHECK_EQUAL(c.readable, loaded->IsReadable());
            Norvo::GameObject& object = NewObject("Stored", Vector3f(0, 0, 10), nullptr, "MeshCollider", nullptr);
            MeshCollider& collider = Get<MeshCollider>(object);
            collider.SetConvex(c.convex);
            collider.SetSharedMesh(PPtr<Mesh>(loaded));
            // The unscaled cube at z = 10 has its near face at 10 - 0.5 = 9.5.
            RaycastHit hit;
            CHECK(GetPhysicsManager().Raycast(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), 100.0F, hit, -1,
                                              kQueryTriggerUseGlobal));
            CHECK_EQUAL(static_cast<Collider*>(&collider), hit.collider);
            // A convex mesh is met on the layer's margin, a few centimetres out.
            CHECK_CLOSE(9.5F, hit.distance, c.convex ? 0.05F : 1e-3F);
            CHECK_EQUAL("", capture.Text());
            // The cases share one position and one ray, so an object left alive could take the
            // next case's hit. It goes before the mesh that its collider uses.
            DestroyObjectHighLevel(&object, true);
            DestroySingleObject(loaded);
        }
        if (ownPhysics)
            CleanupPhysicsModule();
    }
}

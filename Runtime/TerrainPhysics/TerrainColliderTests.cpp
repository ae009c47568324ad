/*
 * Tests the terrain collider against a real physics scene: resting bodies, rays, texture
 * coordinates, rebuilds, loading and tree actors. The fixtures start the physics module if none is
 * running, build a 32 m height map on a fresh TerrainData and, on the way out, drop its physics
 * field before the module goes. Most tests then add a TerrainCollider to an object and hand it the
 * data through SetTerrainData, which builds the shape. Expected heights come from the height map's
 * own interpolation, so physics and terrain data are checked against each other.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Dynamics/DynamicsBindings.h"
#include "Runtime/Dynamics/ColliderTestFixture.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Interfaces/ITerrainPhysics.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/TerrainPhysics/TerrainCollider.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cmath>

namespace
{
    // Supplies terrain data without a collider, so that each test decides when and how often a
    // shape is built.
    struct TerrainColliderFixture : ColliderTestFixture
    {
        TerrainColliderFixture() : ownPhysics(GetIPhysics() == nullptr), data(*NewTestObject<TerrainData>(true))
        {
            // The height map builds its field through the physics module.
            if (ownPhysics)
                InitializePhysicsModule();
            // A 32 x 32 m field of 33 samples, 8 m high: gentle waves about 2 m.
            Heightmap& map = data.GetHeightmap();
            // 33 samples span 32 intervals, so the samples stand 1 m apart.
            map.SetResolution(33);
            map.SetSize(Vector3f(32.0f, 8.0f, 32.0f));
            // Heights are fractions of the 8 m: 0.25 gives 2 m and the waves add at most 0.02 * 8
            // = 0.16 m. The slope stays below 0.05, which the resting test depends on.
            dynamic_array<float> heights(size_t(33 * 33), 0.0f, kMemTempAlloc);
            for (int j = 0; j < 33; ++j)
                for (int i = 0; i < 33; ++i)
                    heights[size_t(j * 33 + i)] = 0.25f + 0.02f * std::sin(i * 0.3f) * std::cos(j * 0.2f);
            map.SetHeights(0, 0, 33, 33, heights.data(), false);
        }

        ~TerrainColliderFixture() override
        {
            // The field was built through the physics module, so it has to go before the module
            // does. A module that was running beforehand is left alone.
            data.GetHeightmap().CleanupPhysics();
            if (ownPhysics)
                CleanupPhysicsModule();
        }

        // World height of the ground at a world x and z. The 32 is the size set in the constructor
        // and has to change with it: with the terrain at x = -10, a point at 3.3 is looked up at
        // 13.3 / 32, about 0.416.
        float GroundAt(const Vector3f& terrainPosition, float x, float z) const
        {
            return terrainPosition.y + data.GetHeightmap().GetInterpolatedHeight((x - terrainPosition.x) / 32.0f,
                                                                                 (z - terrainPosition.z) / 32.0f);
        }

        // Declared first so that it is set before anything else in the fixture is created.
        bool ownPhysics;
        TerrainData& data;
    };

    // A terrain 32 x 32 m wide at (-10, 1.5, 4) under the game's scripts, in a world of the test's own.
    struct TerrainScriptFixture : physicstest::ScopedPhysicsServices, physicstest::ScopedWorldReceiver, scriptframetest::ScriptFrameFixture
    {
        TerrainScriptFixture() : ownPhysics(GetIPhysics() == nullptr), data(*NewTestObject<TerrainData>(true))
        {
            // A manager is added just when the context has none, and before the module starts.
            // ownManager remembers it for the destructor.
            if (GetPhysicsManagerPtr() == nullptr)
            {
                ownManager = NewTestObject<PhysicsManager>(true);
                SetManagerPtrInContext(ManagerContext::kPhysicsManager, ownManager);
            }
            if (ownPhysics)
                InitializePhysicsModule();
            // Bindings and script support are in place before the reload, so the freshly loaded
            // scripts find them.
            ExportDynamicsBindings();
            InstallDynamicsScriptSupport();
            scope.Reload();
            // No heights are set here: the tests with this fixture look at x and z of the hit, not
            // at the ground's height.
            Heightmap& map = data.GetHeightmap();
            map.SetResolution(33);
            map.SetSize(Vector3f(32.0f, 8.0f, 32.0f));
            Norvo::GameObject& terrain = Make("Terrain");
            // The position comes before the data, so the shape is first built where the terrain
            // stands. The values are off zero on purpose, to show up a texture coordinate that
            // forgets the corner.
            terrain.GetTransformPtr()->SetPosition(Vector3f(-10.0f, 1.5f, 4.0f));
            AddComponents(terrain, "TerrainCollider", nullptr);
            collider = static_cast<TerrainCollider*>(terrain.QueryComponentImplementation(TerrainCollider::kClassID));
            collider->SetTerrainData(PPtr<TerrainData>(&data));
        }
        ~TerrainScriptFixture() override
        {
            // Undoes the constructor roughly backwards: script support, height field, module,
            // manager.
            UninstallDynamicsScriptSupport();
            data.GetHeightmap().CleanupPhysics();
            if (ownPhysics)
                CleanupPhysicsModule();
            // The slot is emptied just if it still holds this fixture's manager, so one installed
            // later by somebody else stays.
            if (ownManager != nullptr && GetManagerPtrFromContext(ManagerContext::kPhysicsManager) == ownManager)
                SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
        }

        bool ownPhysics;
        TerrainData& data;
        TerrainCollider* collider = nullptr;
        PhysicsManager* ownManager = nullptr;
    };

    // The stored fields of a collider written before the tree flag's rename.
    struct OldStoredTerrainCollider
    {
        // False, the opposite of the collider's default, so a value that failed to load would be
        // noticed.
        bool m_CreateTreeColliders = false;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_CreateTreeColliders, "m_CreateTreeColliders");
        }
    };
}

SUITE(TerrainColliderTests)
{
    TEST_FIXTURE(TerrainColliderFixture, DroppedSphere_RestsOnTheInterpolatedHeight)
    {
        const Vector3f at(-10.0f, 1.5f, 4.0f);
        Norvo::GameObject& terrain = NewObject("Terrain", at, nullptr, "TerrainCollider", nullptr);
        // The terrain's rotation is ignored.
        terrain.GetTransformPtr()->SetRotation(Quaternionf(0.0f, 0.3826834f, 0.0f, 0.9238795f));
        TerrainCollider& collider = Get<TerrainCollider>(terrain);
        collider.SetTerrainData(PPtr<TerrainData>(&data));
        // REQUIRE ends the test on failure, as the rest makes no sense without a shape.
        REQUIRE CHECK(collider.GetShape() != nullptr);
        CHECK_EQUAL(1, collider.GetCreateCount());
        // The same reference again must not rebuild, so the count stays at 1.
        collider.SetTerrainData(PPtr<TerrainData>(&data));
        CHECK_EQUAL(1, collider.GetCreateCount());

        const float x = at.x + 13.3f, z = at.z + 21.7f, radius = 0.5f;
        // The centre starts 1 m above the ground, so the ball of radius 0.5 falls about half a
        // metre.
        Norvo::GameObject& ball = NewObject("Ball", Vector3f(x, GroundAt(at, x, z) + 1.0f, z), nullptr, "SphereCollider",
                                            "Rigidbody", nullptr);
        Get<SphereCollider>(ball).SetRadius(radius);
        Rigidbody& body = Get<Rigidbody>(ball);
        // Strong drag on movement and spin lets the ball settle within the steps instead of
        // rolling down the waves.
        body.SetDrag(10.0f);
        body.SetAngularDrag(50.0f);
        Step(150);
        // The ground is looked up where the ball came to rest, as it may have rolled a little. On
        // a slope of 0.05 the centre sits 0.5 * sqrt(1 + 0.05 * 0.05), about 0.5006 m, above the
        // ground, well inside the tolerance of 0.01.
        const Vector3f rest = ball.GetTransformPtr()->GetPosition();
        // The slopes are gentle enough for the centre to sit a radius above the ground under it.
        CHECK_CLOSE(GroundAt(at, rest.x, rest.z) + radius, rest.y, 0.01f);
        // Catches a ball that rolled or was thrown away but still happens to lie on the ground.
        CHECK(std::fabs(rest.x - x) < 2.0f && std::fabs(rest.z - z) < 2.0f);
    }

    TEST_FIXTURE(TerrainScriptFixture, ScriptRaycastHit_TextureCoordinateIsThePointOverTheTerrainsSize)
    {
        using runtimebindingstest::Float;
        REQUIRE CHECK(collider->GetShape() != nullptr);
        // The numbers are thousandths: x is (-2 + 10) / 32 = 0.25 and z is (28 - 4) / 32 = 0.75.
        // The next probe gives 16 / 32 = 0.5 and 3.2 / 32 = 0.1.
        CHECK_EQUAL("TerrainCollider 250 750 250", ProbeOf("PhysicsQueryProbe", "TexcoordBelow", Float(-2.0f), Float(28.0f)));
        CHECK_EQUAL("TerrainCollider 500 100 500", ProbeOf("PhysicsQueryProbe", "TexcoordBelow", Float(6.0f), Float(7.2f)));
        // The terrain moved: measured from where it stands now.
        collider->GetComponentTransform().SetPosition(Vector3f(-18.0f, 1.5f, 4.0f));
        // The same world point is now (-2 + 18) / 32 = 0.5 along x, while z is unchanged. A corner
        // remembered from the time the shape was built would still give 250.
        CHECK_EQUAL("TerrainCollider 500 750 500", ProbeOf("PhysicsQueryProbe", "TexcoordBelow", Float(-2.0f), Float(28.0f)));
    }

    // Picking a point on the terrain with the collider's own ray meets the
    // ground where the world's ray does; beside the terrain both miss.
    TEST_FIXTURE(TerrainColliderFixture, ColliderRaycast_MeetsTheGroundWherePhysicsRaycastDoes)
    {
        const Vector3f at(-10.0f, 1.5f, 4.0f);
        Norvo::GameObject& terrain = NewObject("Terrain", at, nullptr, "TerrainCollider", nullptr);
        TerrainCollider& collider = Get<TerrainCollider>(terrain);
        collider.SetTerrainData(PPtr<TerrainData>(&data));
        REQUIRE CHECK(collider.GetShape() != nullptr);
        // Two points over the terrain and one 3 m outside its edge, where both rays have to miss.
        const Vector3f points[] = {Vector3f(at.x + 13.3f, 0.0f, at.z + 21.7f),
                                   Vector3f(at.x + 2.0f, 0.0f, at.z + 30.0f), Vector3f(at.x - 3.0f, 0.0f, at.z + 5.0f)};
        for (const Vector3f& point : points)
        {
            // Starts at 20 m, well above the ground at roughly 3.5 m, and looks straight down.
            const Ray ray(Vector3f(point.x, 20.0f, point.z), -Vector3f::yAxis);
            RaycastHit own;
            RaycastHit world;
            const bool ownHit = collider.Raycast(ray, 100.0f, own);
            const bool worldHit = GetPhysicsManager().Raycast(ray, 100.0f, world, -1, kQueryTriggerUseGlobal);
            // Compared before the misses are skipped, so a hit by just one of the two rays fails
            // the test.
            CHECK_EQUAL(worldHit, ownHit);
            if (!ownHit || !worldHit)
                continue;
            CHECK(own.collider == &collider && world.collider == &collider);
            CHECK_CLOSE(GroundAt(at, point.x, point.z), own.point.y, 1e-3f);
            CHECK_CLOSE(world.distance, own.distance, 1e-4f);
            CHECK_CLOSE(world.normal.y, own.normal.y, 1e-4f);
        }
    }

    TEST_FIXTURE(TerrainColliderFixture, HeightChanges_RebuildEveryCollider_AndTheDatasEndRemovesThem)
    {
        Norvo::GameObject& a = NewObject("A", Vector3f(0, 0, 0), nullptr, "TerrainCollider", nullptr);
        // 50 m away, so that the two 32 m terrains don't overlap.
        Norvo::GameObject& b = NewObject("B", Vector3f(50, 0, 0), nullptr, "TerrainCollider", nullptr);
        TerrainCollider& first = Get<TerrainCollider>(a);
        TerrainCollider& second = Get<TerrainCollider>(b);
        first.SetTerrainData(PPtr<TerrainData>(&data));
        second.SetTerrainData(PPtr<TerrainData>(&data));
        const float flat = 0.5f;
        // Changing a single sample is enough for a rebuild: each collider goes from one build to
        // two.
        data.GetHeightmap().SetHeights(3, 3, 1, 1, &flat, false);
        CHECK_EQUAL(2, first.GetCreateCount());
        CHECK_EQUAL(2, second.GetCreateCount());
        // Each rebuild unlinks its node and links it again; a count of 2 shows that none was lost
        // or entered twice.
        CHECK_EQUAL(2u, data.GetHeightmap().GetColliderCount());

        // Only the first object is made a user of the data, so the message reaches its collider
        // and the second keeps its shape.
        data.AddUser(&a);
        data.NotifyUsers(TerrainData::kTerrainDataDestroyed);
        CHECK(first.GetShape() == nullptr);
        CHECK(second.GetShape() != nullptr);
        // A height message must not bring the shape back, as the handler reacts to the end of the
        // data and nothing else.
        data.NotifyUsers(TerrainData::kHeightmapChanged);
        CHECK(first.GetShape() == nullptr);
    }

    TEST_FIXTURE(TerrainColliderFixture, Trigger_IsRefusedAndTheOldTreeFlagNameLoads)
    {
        Norvo::GameObject& terrain = NewObject("Terrain", Vector3f(0, 0, 0), nullptr, "TerrainCollider", nullptr);
        TerrainCollider& collider = Get<TerrainCollider>(terrain);
        // Announced before the call, so that the warning counts as expected.
        ExpectLogMessageTriggeredByTest(LogType_Warning, "TerrainColliders can no longer act as triggers since Norvo 5.0");
        collider.SetIsTrigger(true);
        CHECK(!collider.GetIsTrigger());
        CHECK(!collider.SupportsTrigger());

        // The default is true, so the false read below can come from nowhere but the old field
        // name.
        CHECK(collider.GetEnableTreeColliders());
        OldStoredTerrainCollider stored;
        TerrainCollider* loaded = NewTestObject<TerrainCollider>(true);
        ReadStoredFormSafely(stored, "TerrainCollider", *loaded);
        CHECK(!loaded->GetEnableTreeColliders());
    }

    TEST_FIXTURE(TerrainColliderFixture, PhysicsModule_AttachesAColliderOnTheData)
    {
        InitializeModule_TerrainPhysics();
        ITerrainPhysics* physics = GetITerrainPhysics();
        REQUIRE CHECK(physics != nullptr);
        Norvo::GameObject& withData = NewObject("Terrain", Vector3f(0, 0, 0), nullptr, nullptr);
        Norvo::GameObject& without = NewObject("Empty", Vector3f(0, 0, 0), nullptr, nullptr);
        physics->AttachTerrainCollider(withData, &data);
        // Null data still attaches a collider, but one without a shape.
        physics->AttachTerrainCollider(without, nullptr);
        REQUIRE CHECK(withData.QueryComponentImplementation(TerrainCollider::kClassID) != nullptr);
        CHECK(Get<TerrainCollider>(withData).GetTerrainData() == &data);
        CHECK(Get<TerrainCollider>(withData).GetShape() != nullptr);
        REQUIRE CHECK(without.QueryComponentImplementation(TerrainCollider::kClassID) != nullptr);
        CHECK(Get<TerrainCollider>(without).GetShape() == nullptr);
        CleanupModule_TerrainPhysics();
        CHECK(GetITerrainPhysics() == nullptr);
    }

    TEST(TreeGrid_HoldsAbout64TreesACellAndClampsEveryPosition)
    {
        struct GridCase
        {
            // The pairs sit on both sides of each step: 64 and 65 trees, then 256 and 257, where
            // sqrt(257 / 64) is about 2.004 and rounds up to 3.
            size_t trees;
            int grid;
        } grids[] = {{0, 0}, {1, 1}, {64, 1}, {65, 2}, {256, 2}, {257, 3}};
        for (const GridCase& c : grids)
            CHECK_EQUAL(c.grid, TerrainCollider::TreeGridSize(c.trees));

        const float nan = std::nanf("");
        // All in a grid of 2. (0.6, 0, 0.2) scales to 1.2 and 0.4, so column 1 of row 0; (-0.5, 0,
        // 0.7) gives column 0 of row 1, which is cell 2; 1e30 is cut to 2 on both axes, and 2 + 4
        // = 6 is clamped to 3.
        struct CellCase
        {
            Vector3f position;
            int cell;
        } cells[] = {{Vector3f(0, 0, 0), 0},        {Vector3f(0.6f, 0, 0.2f), 1}, {Vector3f(1, 0, 0), 2},
                     {Vector3f(1, 0, 1), 3},        {Vector3f(nan, 0, nan), 0},   {Vector3f(-0.5f, 0, 0.7f), 2},
                     {Vector3f(1e30f, 0, 1e30f), 3}, {Vector3f(nan, 0, 0.9f), 2}};
        for (const CellCase& c : cells)
            CHECK_EQUAL(c.cell, TerrainCollider::TreeCell(c.position, 2));
    }

    TEST_FIXTURE(TerrainColliderFixture, Trees_StandOnOneActorPerOccupiedCellWhileTheWorldPlays)
    {
        const bool wasPlaying = IsWorldPlaying();
        // Create skips the trees unless the world plays. The former state is put back at the end.
        SetIsWorldPlaying(true);
        // The prefabs are far below the terrain, out of the way of its shapes; their own position
        // has no part in where the trees stand.
        Norvo::GameObject& spherePrefab = NewObject("Tree", Vector3f(0, -1000, 0), nullptr, "SphereCollider", nullptr);
        Norvo::GameObject& meshPrefab = NewObject("MeshTree", Vector3f(0, -2000, 0), nullptr, "MeshCollider", nullptr);
        TreeDatabase& trees = data.GetTreeDatabase();
        trees.GetTreePrototypes().resize_initialized(2);
        trees.GetTreePrototypes()[0].prefab = &spherePrefab;
        trees.GetTreePrototypes()[1].prefab = &meshPrefab;

        // 64 trees fit a grid of 1, so one actor. 65 need a grid of 2, and the trees are spread so
        // that all 4 cells are taken.
        struct Case
        {
            int count;
            size_t actors;
        } cases[] = {{0, 0}, {64, 1}, {65, 4}};
        Norvo::GameObject& terrain = NewObject("Terrain", Vector3f(0, 0, 0), nullptr, "TerrainCollider", nullptr);
        TerrainCollider& collider = Get<TerrainCollider>(terrain);
        for (const Case& c : cases)
        {
            trees.GetInstances().clear();
            for (int i = 0; i < c.count; ++i)
            {
                // Spread over all four quarters, one tree of the mesh prototype.
                TreeInstance tree;
                // An 8 x 8 pattern of steps of 0.125, so i = 4 starts the second half at 0.51. The
                // added 0.01 keeps trees off the borders between cells. Tree 64 wraps round to the
                // place of tree 0.
                tree.position = Vector3f((i % 8) / 8.0f + 0.01f, 0.1f, (i / 8 % 8) / 8.0f + 0.01f);
                tree.widthScale = tree.heightScale = 1.0f;
                tree.index = i == 0 ? 1 : 0;
                trees.GetInstances().push_back(tree);
            }
            // Prototypes are gathered before the instances are looked at, so the warning is due
            // even in the case without trees.
            ExpectLogMessageTriggeredByTest(LogType_Warning, "TerrainCollider: MeshCollider is not supported on terrain at the moment.");
            // The reference has to change for a rebuild, so it is emptied first. That step builds
            // nothing and logs no warning.
            collider.SetTerrainData(PPtr<TerrainData>());
            collider.SetTerrainData(PPtr<TerrainData>(&data));
            size_t actors = 0;
            // Empty cells are null entries in the array, so its size alone wouldn't do.
            for (physicssdk::RigidStatic* actor : collider.GetTreeActors())
                actors += actor != nullptr ? 1 : 0;
            CHECK_EQUAL(c.actors, actors);
        }

        // With only the mesh collider's prototype left there is no actor at all.
        trees.GetTreePrototypes()[0].prefab = PPtr<Norvo::GameObject>();
        ExpectLogMessageTriggeredByTest(LogType_Warning, "TerrainCollider: MeshCollider is not supported on terrain at the moment.");
        collider.SetTerrainData(PPtr<TerrainData>());
        collider.SetTerrainData(PPtr<TerrainData>(&data));
        // The 65 instances are still there, but without a usable collider the array isn't even
        // sized, so it holds no null entries either.
        CHECK(collider.GetTreeActors().empty());
        SetIsWorldPlaying(wasPlaying);
    }
}

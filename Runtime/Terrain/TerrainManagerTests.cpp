/*
 * Runs the terrain manager on real terrains, cameras and terrain data. The fixture installs a
 * manager of its own, the tests build a small scene, cull it and read back what was queued or
 * collected. The fixture's terrains share one TerrainData, and the draws of a cull gather in an
 * intermediate renderer queue, so tests clear that queue between culls they want to count apart.
 * Several tests run a table of cases on one terrain, which also shows that the settings of one
 * case do not stick in the next.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/testing/ShaderAssetTestFixture.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/DetailTestFixture.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/TreeInstanceRenderers.h"
#include "Runtime/Terrain/TreeLODTrees.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
    // The default (standard) splat shaders and the detail shaders are the
    // fixture's own.
    struct TerrainManagerFixture : shadertest::ShaderAssetFixture
    {
        TerrainManagerFixture() : previous(GetITerrainManager())
        {
            // The shaders are registered before a terrain exists, since the terrain and detail
            // materials are made with them.
            detailtest::RegisterDetailShaders(*this);
            const char* const* names = Terrain::GetDefaultShaderNames(Terrain::kBuiltInStandard);
            for (int i = 0; i < 3; ++i)
                Register(
                    Make(shadertest::ShaderText(names[i], "Properties { _MainTex (\"\", 2D) = \"\" {} } SubShader { " +
                                                              shadertest::PassWith("") + " }")),
                    names[i]);
            manager = new TerrainManager();
            // Installed at once, because terrains register with the installed manager and the
            // static callbacks look it up there.
            SetITerrainManager(manager);
            data = NewTestObject<TerrainData>(true);
            // 33 samples make 32 cells a side. On 100 by 50 units a cell is 3.125 by 1.5625, and a
            // sample of 1 stands 20 high.
            data->GetHeightmap().SetResolution(33);
            data->GetHeightmap().SetSize(Vector3f(100.0f, 20.0f, 50.0f));
        }
        ~TerrainManagerFixture() override
        {
            // The order matters. The queue lets go of its renderers before the objects behind them
            // go, and the objects are destroyed while this manager is still installed, so that the
            // terrains can leave it. The previous manager is back in place before this one is
            // deleted.
            QueueOf(nullptr).Clear();
            for (Norvo::GameObject* gameObject : gameObjects)
                DestroyObjectHighLevel(gameObject, true);
            SetITerrainManager(previous);
            delete manager;
        }

        // A terrain on the fixture's data, on an active game object.
        Terrain& MakeTerrain(int layer = 0)
        {
            Norvo::GameObject& gameObject = CreateGameObject("Terrain", "Transform", nullptr);
            gameObjects.push_back(&gameObject);
            // Inactive while it is put together: the terrain joins the manager and its data's
            // users on activation, and by then the data field has to be filled.
            gameObject.Deactivate(Norvo::kDeactivateNormal);
            gameObject.SetLayer(layer);
            Terrain* terrain = NewTestObject<Terrain>(false);
            terrain->m_TerrainData = data;
            gameObject.AddComponentInternal(terrain);
            gameObject.Activate();
            return *terrain;
        }

        Camera& MakeCamera(uint32_t mask)
        {
            Camera* camera = NewTestObject<Camera>(true);
            camera->SetCullingMask(mask);
            return *camera;
        }

        // A camera on its own game object, looking straight down from above
        // the given point.
        Camera& CameraAbove(const Vector3f& position)
        {
            Norvo::GameObject& gameObject = CreateGameObject("Camera", "Transform", "Camera", nullptr);
            gameObjects.push_back(&gameObject);
            gameObject.GetTransformPtr()->SetPosition(position);
            // The angles are in radians: a quarter turn about x tips the view from level to
            // straight down.
            gameObject.GetTransformPtr()->SetRotation(EulerToQuaternion(Vector3f(1.5707964f, 0.0f, 0.0f)));
            Camera* camera = static_cast<Camera*>(gameObject.QueryComponentImplementation(Camera::kClassID));
            camera->SetAspect(1.0f);
            camera->SetFar(500.0f);
            return *camera;
        }

        // One grass prototype grown in one cell of the asset's details.
        void GrassAt(int cellX, int cellY)
        {
            Texture2D* texture = NewTestObject<Texture2D>(true);
            texture->InitTexture(4, 4, kTexFormatARGB32, 0, 1, 1);
            DetailPrototype grass;
            grass.prototypeTexture = texture;
            grass.renderMode = kDetailMeshGrass;
            dynamic_array<DetailPrototype> prototypes(kMemTempAlloc);
            prototypes.push_back(grass);
            DetailDatabase& details = data->GetDetailDatabase();
            // 16 cells over 100 by 50 units are 6.25 by 3.125 each, so cell (4, 4) starts at (25,
            // 12.5).
            details.SetDetailResolution(16, 8);
            details.SetDetailPrototypes(prototypes);
            const int one = 1;
            details.SetLayer(cellX, cellY, 1, 1, 0, &one);
        }

        // One mesh tree prototype (2 wide, 10 tall) and trees at the given
        // normalised spots; the tree shaders are registered.
        void TreesAt(const std::vector<Vector2f>& spots)
        {
            const std::string pass = "SubShader { " + shadertest::PassWith("") + " }";
            Register(Make(shadertest::ShaderText("Hidden/TerrainEngine/BillboardTree", pass)), "Hidden/TerrainEngine/BillboardTree");
            Register(Make(shadertest::ShaderText("Hidden/TestTreeBillboard", pass)), "Hidden/TestTreeBillboard");
            // The tree shader names its billboard shader as a dependency, so that one is
            // registered first.
            Shader* shader = Register(Make(shadertest::ShaderText("Nature/TestTree", "Dependency \"BillboardShader\" = "
                                                                                     "\"Hidden/TestTreeBillboard\" " + pass)),
                                      "Nature/TestTree");
            Mesh* mesh = NewTestObject<Mesh>(true);
            // Centre and extents: 5 up with a half height of 5 puts the foot at 0 and the top at
            // 10.
            mesh->SetBounds(AABB(Vector3f(0, 5, 0), Vector3f(1, 5, 1)));
            Norvo::Material* material = NewTestObject<Norvo::Material>(true);
            material->SetShader(shader);
            Norvo::GameObject& prefab = CreateGameObject("TreePrefab", "Transform", "MeshFilter", "MeshRenderer", nullptr);
            gameObjects.push_back(&prefab);
            static_cast<MeshFilter*>(prefab.QueryComponentImplementation(MeshFilter::kClassID))->SetSharedMesh(PPtr<Object>(mesh));
            MeshRenderer& renderer = *static_cast<MeshRenderer*>(prefab.QueryComponentImplementation(MeshRenderer::kClassID));
            renderer.SetMaterialCount(1);
            renderer.SetMaterial(material, 0);
            dynamic_array<TreePrototype> prototypes(kMemTempAlloc);
            prototypes.resize_initialized(1);
            prototypes[0].prefab = &prefab;
            data->GetTreeDatabase().SetTreePrototypes(prototypes);
            for (const Vector2f& spot : spots)
            {
                TreeInstance tree;
                // The spot's y is the terrain's z. (0.25, 0.5) on 100 by 50 units stands at x =
                // 25, z = 25.
                tree.position = Vector3f(spot.x, 0.0f, spot.y);
                tree.widthScale = tree.heightScale = 1.0f;
                // Pushed straight into the database without going through a terrain, so the tests
                // plant these trees before their first cull.
                data->GetTreeDatabase().GetInstances().push_back(tree);
            }
        }

        // Trees at the given spots whose one prototype is a LOD group of one
        // level: a mesh renderer that interpolates light probes.
        void ProbeLitLODTreesAt(const std::vector<Vector2f>& spots)
        {
            // Supplies the shaders and the instances. Its mesh prototype is replaced by the LOD
            // group at the end.
            TreesAt(spots);
            Mesh* mesh = NewTestObject<Mesh>(true);
            mesh->SetBounds(AABB(Vector3f(0, 2, 0), Vector3f(1, 2, 1)));
            Norvo::GameObject& root = CreateGameObject("LODTree", "Transform", nullptr);
            gameObjects.push_back(&root);
            // The root stays inactive until its group has its level, so that activation finds the
            // group complete.
            root.Deactivate(Norvo::kDeactivateNormal);
            Norvo::GameObject& child = CreateGameObject("Level0", "Transform", "MeshFilter", "MeshRenderer", nullptr);
            child.GetTransformPtr()->SetParent(root.GetTransformPtr());
            static_cast<MeshFilter*>(child.QueryComponentImplementation(MeshFilter::kClassID))->SetSharedMesh(PPtr<Object>(mesh));
            MeshRenderer& renderer = *static_cast<MeshRenderer*>(child.QueryComponentImplementation(MeshRenderer::kClassID));
            Norvo::Material* material = NewTestObject<Norvo::Material>(true);
            material->SetShader(GetScriptMapper().FindShader("Nature/TestTree"));
            renderer.SetMaterialCount(1);
            renderer.SetMaterial(material, 0);
            // 1 is the usage that trees with interpolated probes report. A tree with a fixed slot
            // reports 2 instead.
            renderer.SetLightProbeUsage(1);
            LODGroup* group = NewTestObject<LODGroup>(false);
            root.AddComponentInternal(group);
            std::vector<LODGroup::LOD> lods(1);
            lods[0].screenRelativeHeight = 0.1f;
            LODGroup::LODRenderer entry;
            entry.renderer = &renderer;
            lods[0].renderers.push_back(entry);
            group->SetLODArray(lods);
            root.Activate();
            dynamic_array<TreePrototype> prototypes(kMemTempAlloc);
            prototypes.resize_initialized(1);
            prototypes[0].prefab = &root;
            data->GetTreeDatabase().SetTreePrototypes(prototypes);
        }

        void Cull(const Camera& camera, uint32_t mask)
        {
            SceneCullingParameters parameters;
            parameters.cullingMask = mask;
            manager->CullAllTerrains(camera, parameters);
        }

        static IntermediateRenderers& QueueOf(Camera* camera)
        {
            // A camera without a list of its own falls back to the scene's list, and so does a
            // null camera, which the destructor uses.
            IntermediateRenderers* list = camera != nullptr ? GetCameraIntermediateRenderers(*camera) : nullptr;
            return list != nullptr ? *list : GetSceneIntermediateRenderers();
        }

        // The renderers of one kind the camera's cull queued: node renderers
        // for patches, one-frame mesh draws for details.
        template<class Kind = QuadTreeNodeRenderer>
        static std::vector<Kind*> Queued(Camera& camera)
        {
            IntermediateRenderers& queue = QueueOf(&camera);
            std::vector<Kind*> queued;
            for (size_t i = 0; i < queue.GetRendererCount(); ++i)
                if (Kind* renderer = dynamic_cast<Kind*>(queue.GetSceneNodes()[i].renderer))
                    queued.push_back(renderer);
            return queued;
        }

        ITerrainManager* previous;
        // Keeps the hooks found before the terrain's own, to put them back.
        ScopedHook<TerrainUserHooks> savedHooks{gTerrainUserHooks, gTerrainUserHooks.Get()};
        TerrainManager* manager = nullptr;
        TerrainData* data = nullptr;
        std::vector<Norvo::GameObject*> gameObjects;
    };

    // Each N makes a separate function with its own address, which is what the callback list tells
    // its entries apart by.
    template<int N>
    void Filler(const IndexList*, const RendererCullData*) {}

    template<int... N>
    std::vector<GlobalCallbacks::CullingOutputReadyCallback> Fillers(std::integer_sequence<int, N...>)
    {
        return {&Filler<N>...};
    }
}

SUITE(TerrainManagerTests)
{
    TEST(Module_InstallsTheManagerAndRemovesItAgain)
    {
        // A host that started the modules has the module's manager already.
        if (GetITerrainManager() != nullptr)
        {
            CHECK(TerrainManager::GetInstalled() != nullptr);
            return;
        }
        InitializeModule_Terrain();
        CHECK(TerrainManager::GetInstalled() != nullptr);
        // The cleanup has to take the manager out again, or later fixtures would find it and
        // restore it as the previous one.
        CleanupModule_Terrain();
        CHECK(GetITerrainManager() == nullptr);
    }

    TEST_FIXTURE(TerrainManagerFixture, Installed_ListsTerrainsOnceInTheOrderTheyCame)
    {
        CHECK(TerrainManager::GetInstalled() == manager);
        CHECK(manager->GetActiveTerrain() == nullptr);
        Terrain& first = MakeTerrain();
        Terrain& second = MakeTerrain();
        // Activation in MakeTerrain has already added this terrain, so this is a duplicate and the
        // size must stay at 2.
        manager->AddTerrain(&first);
        REQUIRE CHECK_EQUAL(2u, manager->GetActiveTerrains().size());
        CHECK(manager->GetActiveTerrain() == &first);
        CHECK(data->HasUser(first.GetGameObjectPtr()));
        manager->RemoveTerrain(&first);
        // Removing it a second time changes nothing, and the second terrain moves up to be the
        // active one.
        manager->RemoveTerrain(&first);
        CHECK_EQUAL(1u, manager->GetActiveTerrains().size());
        CHECK(manager->GetActiveTerrain() == &second);
        // Deactivating the game object takes the terrain out of the manager's list and out of its
        // data's users alike.
        second.GetGameObjectPtr()->Deactivate(Norvo::kDeactivateNormal);
        CHECK(manager->GetActiveTerrains().empty());
        CHECK(!data->HasUser(second.GetGameObjectPtr()));
    }

    // Only a terrain missing from its data's users leaves and rejoins (to the
    // end of the list, a user again); one without data stays as it is.
    TEST_FIXTURE(TerrainManagerFixture, ReconnectTerrainData_RejoinsOnlyTheTerrainsTheirDataLost)
    {
        Terrain& kept = MakeTerrain();
        Terrain& lost = MakeTerrain();
        Terrain& empty = MakeTerrain();
        empty.SetTerrainData(PPtr<TerrainData>());
        Terrain& last = MakeTerrain();
        // Just the data forgets the terrain; the manager still lists it. That is the state
        // ReconnectTerrainData looks for.
        data->RemoveUser(lost.GetGameObjectPtr());
        REQUIRE CHECK(!data->HasUser(lost.GetGameObjectPtr()));
        manager->ReconnectTerrainData();
        const dynamic_array<Terrain*>& active = manager->GetActiveTerrains();
        const std::vector<Terrain*> order(active.begin(), active.end());
        // The lost terrain moves from second place to the end, while the other three keep their
        // order, the one without data included.
        CHECK(order == (std::vector<Terrain*>{&kept, &empty, &last, &lost}));
        for (Terrain* terrain : {&kept, &lost, &last})
            CHECK(data->HasUser(terrain->GetGameObjectPtr()));
        CHECK(!data->HasUser(empty.GetGameObjectPtr()));
        CHECK(lost.GetSplatMaterials() != nullptr);
    }

    TEST_FIXTURE(TerrainManagerFixture, CreateTerrainGameObject_WithoutDataIsSafe)
    {
        Norvo::GameObject* made = manager->CreateTerrainGameObject(nullptr);
        REQUIRE CHECK(made != nullptr);
        // Handed to the fixture, which destroys it with the rest.
        gameObjects.push_back(made);
        CHECK_EQUAL(std::string("Terrain"), std::string(made->GetName()));
        CHECK(made->GetTransformPtr() != nullptr);
        Terrain* terrain = dynamic_cast<Terrain*>(made->QueryComponentImplementation(ClassIDType(Terrain::kClassID)));
        REQUIRE CHECK(terrain != nullptr);
        CHECK(terrain->GetTerrainData() == nullptr);
        // Registered, but without data it has no materials to make yet.
        CHECK(manager->GetActiveTerrain() == terrain);
        CHECK(terrain->GetSplatMaterials() == nullptr);
        // Data that arrives after registration has to bring the materials and the user entry with
        // it.
        terrain->SetTerrainData(PPtr<TerrainData>(data));
        REQUIRE CHECK(terrain->GetSplatMaterials() != nullptr);
        CHECK(data->HasUser(made));
        dynamic_array<Norvo::Material*> materials(kMemTempAlloc);
        terrain->GetMaterials(materials);
        // The fixture's data has no splat layers, and one pass is still made.
        CHECK_EQUAL(1u, materials.size());
    }

    TEST_FIXTURE(TerrainManagerFixture, Cull_MakesSetsOnlyForCulledLayersAndRebuildsMovedTerrains)
    {
        Terrain& shown = MakeTerrain(0);
        Terrain& hidden = MakeTerrain(3);
        Camera& a = MakeCamera(~0u);
        Camera& b = MakeCamera(~0u);
        // Every layer but 3, so the hidden terrain fails the mask of the culling parameters and no
        // set is made for it.
        Cull(a, ~0u & ~(1u << 3));
        CHECK_EQUAL(1u, shown.GetRendererSetCount());
        CHECK_EQUAL(0u, hidden.GetRendererSetCount());
        // The camera's own mask counts too.
        Camera& noLayer3 = MakeCamera(~(1u << 3));
        // Here the parameters allow all layers, so it is GetRenderer that refuses a set, going by
        // the camera's mask.
        Cull(noLayer3, ~0u);
        CHECK_EQUAL(0u, hidden.GetRendererSetCount());

        Cull(b, ~0u);
        // One set each for a, noLayer3 and b.
        CHECK_EQUAL(3u, shown.GetRendererSetCount());
        shown.GetGameObjectPtr()->GetTransformPtr()->SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
        Cull(a, ~0u);
        // The move drops all three sets, and this cull makes just the one for camera a.
        CHECK_EQUAL(1u, shown.GetRendererSetCount());
        CHECK(shown.GetRenderer(a, false) != nullptr);
        CHECK(shown.GetRenderer(b, false) == nullptr);

        // New prototypes drop every set.
        data->NotifyUsers(TerrainData::kPrototypesChanged);
        // The sets are gone as soon as the notification returns; no cull is needed in between.
        CHECK_EQUAL(0u, shown.GetRendererSetCount());
    }

    TEST_FIXTURE(TerrainManagerFixture, LightmapIndices_ShiftUnlessTheyNameNoLightmap)
    {
        Terrain& loaded = MakeTerrain();
        struct Case
        {
            // With +5 baked and +2 realtime, the markers 0xFFFF and 0xFFFE stay, 1 becomes 6, and
            // 0xFFFC + 5 stops at 0xFFFD instead of turning into a marker.
            uint32_t baked, realtime, bakedAfter, realtimeAfter;
        } cases[] = {{0xFFFF, 3, 0xFFFF, 5}, {1, 0xFFFE, 6, 0xFFFE}, {0xFFFC, 0, 0xFFFD, 2}};
        for (const Case& c : cases)
        {
            loaded.SetLightmapIndices(c.baked | (c.realtime << 16));
            AwakeFromLoadQueue queue(kMemTempAlloc);
            // This overload goes by the queue's items, so the terrain has to be in the queue to be
            // shifted.
            queue.Add(loaded);
            manager->OffsetLightmapIndices(queue, 5, 2);
            CHECK_EQUAL(c.bakedAfter, loaded.GetLightmapIndices() & 0xFFFFu);
            CHECK_EQUAL(c.realtimeAfter, loaded.GetLightmapIndices() >> 16);
        }

        // After an unload: only indices from the first removed one move.
        RemapLightmapIndex baked, realtime;
        baked.first = 4;
        baked.offset = -2;
        realtime.first = 0;
        realtime.offset = -1;
        // Baked 3 lies below the first moved index 4 and stays. Realtime moves from 0 on, so 7
        // becomes 6.
        loaded.SetLightmapIndices(3 | (7u << 16));
        manager->OffsetLightmapIndices(baked, realtime);
        CHECK_EQUAL(3u, loaded.GetLightmapIndices() & 0xFFFFu);
        CHECK_EQUAL(6u, loaded.GetLightmapIndices() >> 16);
        // Baked 6 is past the first moved index and becomes 4, while the realtime marker is kept
        // although the range starts at 0.
        loaded.SetLightmapIndices(6 | (0xFFFFu << 16));
        manager->OffsetLightmapIndices(baked, realtime);
        CHECK_EQUAL(4u, loaded.GetLightmapIndices() & 0xFFFFu);
        CHECK_EQUAL(0xFFFFu, loaded.GetLightmapIndices() >> 16);

        // Something other than the identity, so that the reset below can be seen.
        loaded.SetLightmapScaleOffset(1, Vector4f(2.0f, 2.0f, 0.5f, 0.5f));
        manager->ClearLightmapsOnAllTerrains();
        // Both halves hold 0xFFFF, the marker for no lightmap.
        CHECK_EQUAL(0xFFFFFFFFu, loaded.GetLightmapIndices());
        CHECK(loaded.GetLightmapScaleOffset(1) == Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
    }

    TEST_FIXTURE(TerrainManagerFixture, GetInterpolatedHeight_InsideTheRectangleOnly)
    {
        // Half of the height of 20 is 10, and the terrain stands at y = 2, so the expected height
        // is 12 throughout.
        dynamic_array<float> half(size_t(33 * 33), 0.5f, kMemTempAlloc);
        data->GetHeightmap().SetHeights(0, 0, 33, 33, half.data(), false);
        const Vector3f at(10.0f, 2.0f, -5.0f);
        struct Case
        {
            float u, v;
            // The borders at exactly 0 and 1 belong to the terrain; a ten-thousandth beyond them
            // does not.
            bool inside;
        } cases[] = {{0.0f, 0.0f, true}, {1.0f, 1.0f, true}, {0.5f, 1.0f, true}, {1.0001f, 0.5f, false},
                     {0.5f, -0.0001f, false}};
        for (const Case& c : cases)
        {
            float height = -1.0f;
            // Built backwards from u and v, with y left at 0 because the query does not use it.
            const Vector3f position(at.x + c.u * 100.0f, 0.0f, at.z + c.v * 50.0f);
            CHECK_EQUAL(c.inside, manager->GetInterpolatedHeight(data, at, position, height));
            if (c.inside)
                CHECK_CLOSE(12.0f, height, 1e-3f);
        }
        float height = 0.0f;
        CHECK(!manager->GetInterpolatedHeight(nullptr, at, at, height));
        // An object that is not terrain data is refused in the same way as null.
        CHECK(!manager->GetInterpolatedHeight(MakeTerrain().GetGameObjectPtr(), at, at, height));
    }

    TEST_FIXTURE(TerrainManagerFixture, GetWorldAABB_IsTheMapAtTheTerrainAndNothingForOtherComponents)
    {
        dynamic_array<float> heights(size_t(33 * 33), 0.25f, kMemTempAlloc);
        // One sample at 0.75 reaches 15 and the others at 0.25 lie at 5. The bounds therefore run
        // from 5 to 15 above the terrain's y of 2, not from 0 to the full height of 20.
        heights[0] = 0.75f;
        data->GetHeightmap().SetHeights(0, 0, 33, 33, heights.data(), false);
        Terrain& terrain = MakeTerrain();
        terrain.GetGameObjectPtr()->GetTransformPtr()->SetPosition(Vector3f(10.0f, 2.0f, -5.0f));
        AABB bounds;
        REQUIRE CHECK(manager->GetWorldAABB(terrain, bounds));
        CHECK_CLOSE(10.0f, bounds.GetMin().x, 1e-3f);
        // The position plus the full size: 10 + 100 here, and -5 + 50 for z below.
        CHECK_CLOSE(110.0f, bounds.GetMax().x, 1e-3f);
        CHECK_CLOSE(2.0f + 5.0f, bounds.GetMin().y, 1e-2f);
        CHECK_CLOSE(2.0f + 15.0f, bounds.GetMax().y, 1e-2f);
        CHECK_CLOSE(-5.0f, bounds.GetMin().z, 1e-3f);
        CHECK_CLOSE(45.0f, bounds.GetMax().z, 1e-3f);
        // A transform is a component too, but not a terrain.
        CHECK(!manager->GetWorldAABB(*terrain.GetGameObjectPtr()->GetTransformPtr(), bounds));
    }

    TEST_FIXTURE(TerrainManagerFixture, FullAfterCullingList_IsReported)
    {
        CallbackArray<GlobalCallbacks::CullingOutputReadyCallback>& list = GlobalCallbacks::Get().afterCullingOutputReady;
        CHECK(list.IsRegistered(&TerrainManager::AfterCullingOutputReady));
        // 64 distinct functions are enough to fill the list whatever it already holds.
        const std::vector<GlobalCallbacks::CullingOutputReadyCallback> fillers = Fillers(std::make_integer_sequence<int, 64>());
        std::vector<GlobalCallbacks::CullingOutputReadyCallback> added;
        for (auto filler : fillers)
        {
            // Callbacks of other modules may already take up places, so filling stops at 64
            // entries. The ones added here are remembered, so that just those are removed again.
            if (list.GetNumRegistered() >= 64)
                break;
            list.Register(filler);
            added.push_back(filler);
        }
        // Announced beforehand, because the constructor of the extra manager is what triggers the
        // error.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Callback registration failed. Increase kMaxCallback.");
        {
            // Built and destroyed in a scope of its own. Its registration is refused, so its
            // destructor must leave alone the entry of the same function that the installed
            // manager made.
            TerrainManager extra;
        }
        for (auto filler : added)
            list.Unregister(filler);
        // The installed manager's entry is still there.
        CHECK(list.IsRegistered(&TerrainManager::AfterCullingOutputReady));
    }

    // A script gives a terrain with a custom material other data, whose five
    // layers need a second pass.
    TEST_FIXTURE(TerrainManagerFixture, NewDataWithMoreLayers_EveryPassStartsFromTheCustomMaterial)
    {
        // _Tint is 0 by default, so the custom material's 0.625 can reach a pass just by being
        // copied. The value is exact in binary, which allows a comparison without a tolerance.
        const std::string properties = "Properties { _MainTex (\"\", 2D) = \"\" {} _Tint (\"\", Float) = 0 } ";
        const std::string sub = "SubShader { " + shadertest::PassWith("") + " }";
        // The shader of the second pass declares _Tint as well, or it would have nothing to
        // receive the value with.
        Register(Make(shadertest::ShaderText("Test/CustomTerrain-AddPass", properties + sub)), "Test/CustomTerrain-AddPass");
        Shader* shader = Register(Make(shadertest::ShaderText("Test/CustomTerrain", properties +
                                                                  "Dependency \"AddPassShader\" = \"Test/CustomTerrain-AddPass\" "
                                                                  "Dependency \"BaseMapShader\" = \"Test/CustomTerrain-AddPass\" " + sub)),
                                  "Test/CustomTerrain");
        Norvo::Material* custom = NewTestObject<Norvo::Material>(true);
        custom->SetShader(shader);
        custom->SetFloat(Prismal::MakeFastPropertyName("_Tint"), 0.625f);
        Terrain& terrain = MakeTerrain();
        terrain.SetMaterialTemplate(PPtr<Norvo::Material>(custom));
        terrain.SetMaterialType(Terrain::kCustom);

        TerrainData* other = NewTestObject<TerrainData>(true);
        other->GetHeightmap().SetResolution(33);
        other->GetSplatDatabase().Init(16, 16);
        dynamic_array<SplatPrototype> layers(kMemTempAlloc);
        // A pass blends four layers, so the fifth one calls for a second material.
        for (int i = 0; i < 5; ++i)
        {
            SplatPrototype layer;
            Texture2D* texture = NewTestObject<Texture2D>(true);
            texture->InitTexture(4, 4, kTexFormatRGB24, 0, 1, 1);
            layer.texture = texture;
            layers.push_back(layer);
        }
        other->GetSplatDatabase().SetSplatPrototypes(layers);
        // The data is swapped after the custom material is set, so the passes are made anew from
        // that material.
        terrain.SetTerrainData(PPtr<TerrainData>(other));

        dynamic_array<Norvo::Material*> passes(kMemTempAlloc);
        terrain.GetMaterials(passes);
        REQUIRE CHECK_EQUAL(2u, passes.size());
        for (Norvo::Material* pass : passes)
            CHECK_EQUAL(0.625f, pass->GetFloat(Prismal::MakeFastPropertyName("_Tint")));

        // The terrain goes first, so that no user of the other data is left.
        Norvo::GameObject* terrainObject = terrain.GetGameObjectPtr();
        // Taken off the fixture's list because it is destroyed right here; the destructor would
        // otherwise destroy it again.
        gameObjects.erase(std::find(gameObjects.begin(), gameObjects.end(), terrainObject));
        DestroyObjectHighLevel(terrainObject, true);
        other->MainThreadCleanup();
        for (const PPtr<Texture2D>& alphamap : other->GetSplatDatabase().GetAlphaTextures())
            DestroySingleObject(static_cast<Texture2D*>(alphamap));
    }

    TEST_FIXTURE(TerrainManagerFixture, Cull_SubmitsPatchesWithTheSplatMaterialsAndUnloadDropsTheirBuffers)
    {
        Terrain& terrain = MakeTerrain();
        // 50 units below the camera, so the patches are farther away than the splat distance of 1
        // set in the cases.
        terrain.GetGameObjectPtr()->GetTransformPtr()->SetPosition(Vector3f(0.0f, -50.0f, 0.0f));
        Camera& camera = MakeCamera(~0u);
        dynamic_array<Norvo::Material*> splat(kMemTempAlloc);
        terrain.GetMaterials(splat);
        REQUIRE CHECK_EQUAL(1u, splat.size());
        REQUIRE CHECK(terrain.TryGetSplatBaseMaterial() != nullptr);

        struct Case
        {
            int renderFlags;
            bool drawHeightmap;
            // Null stands for a case in which no patch may be queued. With just the heightmap
            // flagged the splat material is expected despite the short distance, and with
            // everything flagged the base material.
            Norvo::Material* material;
        } cases[] = {{Terrain::kRenderHeightmap, true, splat[0]}, {Terrain::kRenderAll, false, nullptr},
                     {Terrain::kRenderTrees, true, nullptr}, {Terrain::kRenderAll, true, terrain.TryGetSplatBaseMaterial()}};
        for (const Case& c : cases)
        {
            terrain.m_EditorRenderFlags = c.renderFlags;
            terrain.m_DrawHeightmap = c.drawHeightmap;
            terrain.m_SplatMapDistance = 1.0f;
            Cull(camera, ~0u);
            const std::vector<QuadTreeNodeRenderer*> queued = Queued(camera);
            CHECK_EQUAL(c.material != nullptr, !queued.empty());
            for (QuadTreeNodeRenderer* node : queued)
                CHECK_EQUAL(c.material->GetInstanceID(), node->GetMaterial(0).GetInstanceID());
            // Left in the queue, these patches would count for the next case too.
            QueueOf(&camera).Clear();
        }

        Cull(camera, ~0u);
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        for (QuadTreeNodeRenderer* node : Queued(camera))
            node->Render(0, channels);
        TerrainRendererSet* set = terrain.GetRenderer(camera, false);
        REQUIRE CHECK(set != nullptr && set->heightmap != nullptr);
        CHECK(set->heightmap->Root().vertexBuffer != nullptr);
        manager->UnloadTerrainsFromGfxDevice();
        CHECK(set->heightmap->Root().vertexBuffer == nullptr);
        // The unload also has to empty the pool of spare buffers, not just take them from the
        // nodes.
        CHECK_EQUAL(0u, set->heightmap->GetPooledVertexBufferCount());
        manager->ReloadTerrainsToGfxDevice();
        // The nodes queued before the unload are drawn once more and have to bring the root's
        // buffer back.
        for (QuadTreeNodeRenderer* node : Queued(camera))
            node->Render(0, channels);
        CHECK(set->heightmap->Root().vertexBuffer != nullptr);
    }

    TEST_FIXTURE(TerrainManagerFixture, Cull_DrawsDetailsWhenTheFlagsAndDistanceAllowWithTheTerrainsSettings)
    {
        Terrain& terrain = MakeTerrain(3);
        // Layer 3 and baked lightmap 6 are values the draws could not show by default, so finding
        // them there proves that the terrain's settings were passed on.
        terrain.SetLightmapIndex(6, 0);
        GrassAt(4, 4);
        // Ten units above the edge of the grass cell at (25, 12.5), well within the detail
        // distance of 80.
        Camera& camera = CameraAbove(Vector3f(25.0f, 10.0f, 12.0f));

        const struct
        {
            int renderFlags;
            bool drawTreesAndFoliage;
            // A distance of 0.001 is not greater than the threshold and so counts as off. The last
            // row repeats the first one, to show that the grass returns after a density of 0.
            float distance, density;
            size_t draws;
        } cases[] = {
            {Terrain::kRenderAll, true, 80.0f, 1.0f, 1},
            {Terrain::kRenderDetails, true, 80.0f, 1.0f, 1},
            {Terrain::kRenderHeightmap | Terrain::kRenderTrees, true, 80.0f, 1.0f, 0},
            {Terrain::kRenderAll, false, 80.0f, 1.0f, 0},
            {Terrain::kRenderAll, true, 0.001f, 1.0f, 0},
            // The density reaches the meshes: none grow at 0.
            {Terrain::kRenderAll, true, 80.0f, 0.0f, 0},
            {Terrain::kRenderAll, true, 80.0f, 1.0f, 1},
        };
        for (const auto& c : cases)
        {
            terrain.m_EditorRenderFlags = c.renderFlags;
            terrain.m_DrawTreesAndFoliage = c.drawTreesAndFoliage;
            terrain.m_DetailObjectDistance = c.distance;
            terrain.SetDetailObjectDensity(c.density);
            Cull(camera, ~0u);
            TerrainRendererSet* set = terrain.GetRenderer(camera, false);
            // The set has a detail renderer even in the cases without draws, so it is the flags
            // and distances that hold the draws back.
            REQUIRE CHECK(set != nullptr && set->details != nullptr);
            const std::vector<MeshIntermediateRenderer*> draws = Queued<MeshIntermediateRenderer>(camera);
            CHECK_EQUAL(c.draws, draws.size());
            for (MeshIntermediateRenderer* draw : draws)
            {
                CHECK_EQUAL(3, draw->GetLayer());
                CHECK_EQUAL(6, draw->GetLightmapIndexInt(kStaticLightmap));
                // The material has to be the one that this set's detail renderer keeps for mesh
                // grass, not merely one with the same shader.
                CHECK_EQUAL(set->details->GetModeMaterial(kDetailMeshGrass)->GetInstanceID(), draw->GetMaterial(0).GetInstanceID());
            }
            QueueOf(&camera).Clear();
        }
    }

    TEST_FIXTURE(TerrainManagerFixture, Cull_DrawsTreesWhenTheFlagsAndDistanceAllowAndHandsTheCameraTheirNodes)
    {
        Terrain& terrain = MakeTerrain(2);
        // Three trees in a row at x = 25, 50 and 75 with z = 25, the middle one right below the
        // camera.
        TreesAt({Vector2f(0.25f, 0.5f), Vector2f(0.5f, 0.5f), Vector2f(0.75f, 0.5f)});
        Camera& camera = CameraAbove(Vector3f(50.0f, 40.0f, 25.0f));
        const struct
        {
            int renderFlags;
            bool drawTreesAndFoliage;
            float distance;
            // Trees need their flag, the foliage switch and a distance above 0.001. The second,
            // third and fourth rows each take one of these away.
            size_t nodes;
        } cases[] = {
            {Terrain::kRenderAll, true, 500.0f, 3},
            {Terrain::kRenderHeightmap | Terrain::kRenderDetails, true, 500.0f, 0},
            {Terrain::kRenderAll, false, 500.0f, 0},
            {Terrain::kRenderAll, true, 0.001f, 0},
            {Terrain::kRenderTrees, true, 500.0f, 3},
        };
        for (const auto& c : cases)
        {
            terrain.m_EditorRenderFlags = c.renderFlags;
            terrain.m_DrawTreesAndFoliage = c.drawTreesAndFoliage;
            terrain.m_TreeDistance = c.distance;
            Cull(camera, ~0u);
            TerrainRendererSet* set = terrain.GetRenderer(camera, false);
            // The tree renderer exists in every case. Where no nodes are expected,
            // CollectTreeRenderers has to pass the terrain over instead of finding nothing there.
            REQUIRE CHECK(set != nullptr && set->trees != nullptr);
            CullResults results;
            manager->CollectTreeRenderers(camera, results);
            CHECK_EQUAL(c.nodes, results.treeSceneNodes.size());
            // Nodes and boxes run in parallel: the box at an index belongs to the node at the same
            // index.
            CHECK_EQUAL(c.nodes, results.treeBoundingBoxes.size());
            // The camera culls as many nodes as the count says.
            CHECK_EQUAL(int(c.nodes), results.treeCount);
            for (const SceneNode& node : results.treeSceneNodes)
                CHECK_EQUAL(2, node.renderer->GetLayer());
            QueueOf(&camera).Clear();
        }

        // A tree added through the terrain reaches the renderer at the next cull.
        TreeInstance added;
        added.position = Vector3f(0.5f, 0.0f, 0.25f);
        added.widthScale = added.heightScale = 1.0f;
        // Goes through the terrain, unlike the trees planted by TreesAt, after culls have already
        // built the renderer.
        CHECK(terrain.AddTreeInstance(added));
        Cull(camera, ~0u);
        CullResults results;
        manager->CollectTreeRenderers(camera, results);
        CHECK_EQUAL(4u, results.treeSceneNodes.size());
        CHECK_EQUAL(4u, terrain.GetRenderer(camera, false)->trees->GetFirstNodes().size());
        QueueOf(&camera).Clear();
    }

    // A script that resizes the terrain data moves its trees with it.
    TEST_FIXTURE(TerrainManagerFixture, Cull_AfterTheDataIsResized_DrawsTheTreesWhereTheNewSizePutsThem)
    {
        Terrain& terrain = MakeTerrain();
        TreesAt({Vector2f(0.25f, 0.5f)});
        Camera& camera = CameraAbove(Vector3f(50.0f, 40.0f, 25.0f));
        const struct
        {
            Vector3f size;
            // The normalised spot (0.25, 0.5) times the size: 25, 25 on 100 by 50 and 50, 50 on
            // 200 by 100.
            Vector3f treeFoot;
        } steps[] = {
            {Vector3f(100.0f, 20.0f, 50.0f), Vector3f(25.0f, 0.0f, 25.0f)},
            {Vector3f(200.0f, 20.0f, 100.0f), Vector3f(50.0f, 0.0f, 50.0f)},
        };
        for (const auto& step : steps)
        {
            // The terrain itself is not told anything here; the next cull has to notice the new
            // size.
            data->GetHeightmap().SetSize(step.size);
            Cull(camera, ~0u);
            REQUIRE CHECK(terrain.GetRenderer(camera, false) != nullptr);
            CullResults results;
            manager->CollectTreeRenderers(camera, results);
            REQUIRE CHECK_EQUAL(1u, results.treeBoundingBoxes.size());
            const AABB& bounds = results.treeBoundingBoxes[0];
            // The tree's box is centred over its foot in x and z, so the centre can be compared
            // with the foot.
            CHECK_CLOSE(step.treeFoot.x, bounds.GetCenter().x, 1e-3f);
            CHECK_CLOSE(step.treeFoot.z, bounds.GetCenter().z, 1e-3f);
            QueueOf(&camera).Clear();
        }
    }

    TEST_FIXTURE(TerrainManagerFixture, Cull_GivesTreesTheTerrainsBakedProbeSlotsWhileTheyCanBeFound)
    {
        // The settings belong to the whole process, so the previous ones are remembered and put
        // back at the end.
        Object* previousSettings = GetManagerPtrFromContext(ManagerContext::kLightmapSettings);
        LightmapSettings* settings = NewTestObject<LightmapSettings>(true);
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, settings);
        Terrain& terrain = MakeTerrain();
        terrain.m_TreeDistance = 500.0f;
        ProbeLitLODTreesAt({Vector2f(0.25f, 0.5f), Vector2f(0.5f, 0.5f), Vector2f(0.75f, 0.5f)});
        Camera& camera = CameraAbove(Vector3f(50.0f, 40.0f, 25.0f));

        // Twelve probes; the terrain's two trees' slots start at 10.
        const Hash128 terrainHash(77, 5), otherHash(78, 5);
        LightProbes::LightProbeData probeData;
        // Twelve entries make the slots 10 and 11 real ones, the last two of the probes.
        probeData.m_Positions.resize_initialized(12, Vector3f(0, 0, 0));
        ProbeSetIndex set;
        set.m_Hash = terrainHash;
        set.m_Offset = 10;
        // Two slots for three trees: the first two get a fixed probe, and the third has to
        // interpolate even when the slots are found.
        set.m_Size = 2;
        probeData.m_ProbeSets.push_back(set);
        // The hash leads to an index into the probe sets, here the first one, and that set holds
        // the offset and size.
        probeData.m_NonTetrahedralizedProbeSetIndexMap[terrainHash] = 0;
        LightProbes* probes = NewTestObject<LightProbes>(true);
        probes->SetLightProbeData(probeData);

        // Gives the settings a mapping with the terrain as its one entry. With the other hash the
        // terrain is still listed, but the probes hold no set under that hash.
        auto mapTerrainTo = [&](const Hash128& hash) {
            dynamic_array<EnlightenRendererInformation> renderers(kMemTempAlloc);
            renderers.resize_initialized(1);
            renderers[0].renderer.SetInstanceID(terrain.GetInstanceID());
            renderers[0].instanceHash = hash;
            EnlightenSceneMapping mapping;
            mapping.SetRenderers(renderers);
            settings->SetEnlightenSceneMapping(mapping);
        };

        const struct
        {
            const char* what;
            bool bake;
            bool probesPresent;
            bool settingsPresent;
            bool terrainMapped;
            // The slots are expected just when baking, probes, settings and hash are all in place.
            // Going back to baked slots in the fourth case shows that the fallback is not
            // permanent.
            bool fixedProbes;
        } cases[] = {
            {"baked slots", true, true, true, true, true},
            {"baking off", false, true, true, true, false},
            {"no probes", true, false, true, true, false},
            {"back to baked slots", true, true, true, true, true},
            {"terrain not in the mapping", true, true, true, false, false},
            {"no lightmap settings", true, true, false, true, false},
        };
        for (const auto& c : cases)
        {
            terrain.m_BakeLightProbesForTrees = c.bake;
            settings->SetLightProbes(c.probesPresent ? probes : nullptr);
            mapTerrainTo(c.terrainMapped ? terrainHash : otherHash);
            // Taken away after the mapping is written, so in the last case the settings as a whole
            // are what is missing.
            SetManagerPtrInContext(ManagerContext::kLightmapSettings, c.settingsPresent ? settings : nullptr);
            Cull(camera, ~0u);
            TreeRenderer* trees = terrain.GetRenderer(camera, false)->trees;
            REQUIRE CHECK(trees != nullptr);
            const dynamic_array<SceneNode>& nodes = trees->GetLODTrees().nodes;
            REQUIRE CHECK_EQUAL(3u, nodes.size());
            // usage/index per tree, named by the case so a failure says which.
            std::string expected = c.what, got = c.what;
            for (int i = 0; i < 3; ++i)
            {
                const TreeIntermediateRenderer& tree = *static_cast<TreeIntermediateRenderer*>(nodes[size_t(i)].renderer);
                // The node order need not be the order of the instances, so the tree is asked for
                // its instance index. Indices 0 and 1 fall within the two slots.
                const bool fixed = c.fixedProbes && tree.GetInstanceIndex() < 2;
                // With slots the trees read 2/10, 2/11 and 1/-1, without them 1/-1 three times
                // over.
                expected += fixed ? " 2/" + std::to_string(10 + tree.GetInstanceIndex()) : std::string(" 1/-1");
                got += " " + std::to_string(tree.GetLightProbeUsage()) + "/" + std::to_string(tree.GetLightProbeIndex());
            }
            CHECK_EQUAL(expected, got);
            QueueOf(&camera).Clear();
        }
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, previousSettings);
    }

    TEST_FIXTURE(TerrainManagerFixture, AfterCullingOutputReady_TakesOnlyTheTreeListsOwnNodes)
    {
        Terrain& terrain = MakeTerrain(2);
        TreesAt({Vector2f(0.25f, 0.5f), Vector2f(0.75f, 0.5f)});
        Camera& camera = CameraAbove(Vector3f(50.0f, 40.0f, 25.0f));
        terrain.m_TreeDistance = 500.0f;
        Cull(camera, ~0u);
        CullResults results;
        manager->CollectTreeRenderers(camera, results);
        REQUIRE CHECK_EQUAL(2, results.treeCount);

        // Indices beyond the nodes, a negative one and an empty list.
        int indices[] = {0, 1, -3, 7, 1 << 20};
        IndexList visible[kVisibleListCount];
        visible[kTreeRenderers].indices = indices;
        visible[kTreeRenderers].size = 5;
        RendererCullData lists[kVisibleListCount];
        lists[kTreeRenderers] = {results.treeBoundingBoxes.data(), results.treeSceneNodes.data(), results.treeCount};
        TerrainManager::AfterCullingOutputReady(visible, lists);
        // Now the five indices meet a list without nodes, so even 0 and 1 are out of range.
        lists[kTreeRenderers] = RendererCullData();
        TerrainManager::AfterCullingOutputReady(visible, lists);
        // Null lists return early. These calls have no result to compare; what counts is that they
        // come back and leave the nodes as they were.
        TerrainManager::AfterCullingOutputReady(nullptr, nullptr);
        CHECK_EQUAL(2u, results.treeSceneNodes.size());
        QueueOf(&camera).Clear();
    }

    TEST_FIXTURE(TerrainManagerFixture, CollectLODGroupManagers_PutsEachTreeRendererManagerAtItsID)
    {
        Terrain& terrain = MakeTerrain(2);
        TreesAt({Vector2f(0.5f, 0.5f)});
        Camera& camera = CameraAbove(Vector3f(50.0f, 40.0f, 25.0f));
        terrain.m_TreeDistance = 500.0f;
        Cull(camera, ~0u);
        TerrainRendererSet* set = terrain.GetRenderer(camera, false);
        REQUIRE CHECK(set != nullptr && set->trees != nullptr);
        const LODGroupManager& own = set->trees->GetLODGroupManager();
        // ID 0 belongs to the global manager, which the cases below expect in the first slot, so
        // the tree renderer's own has to be higher.
        REQUIRE CHECK(own.GetManagerID() > 0);

        const struct
        {
            // Asking for the global manager alone must leave the slot of the tree renderer's
            // manager without it.
            bool globalOnly;
            float treeDistance;
            bool collected;
        } cases[] = {
            {false, 500.0f, true},
            {true, 500.0f, false},
            // A terrain that draws no trees hands over no manager.
            {false, 0.001f, false},
        };
        for (const auto& c : cases)
        {
            // Changed without another cull: the set and its manager still exist, and the distance
            // alone decides whether the manager is handed over.
            terrain.m_TreeDistance = c.treeDistance;
            dynamic_array<LODGroupManager*> managers(kMemTempAlloc);
            LODGroupManager::CollectAllLODGroupManagers(&camera, managers, c.globalOnly);
            // The array has to be long enough for the ID, or the manager would be dropped by the
            // range check.
            REQUIRE CHECK(size_t(own.GetManagerID()) < managers.size());
            CHECK_EQUAL(c.collected, managers[size_t(own.GetManagerID())] == &own);
            CHECK(managers[0] == GetLODGroupManagerPtr());
        }
        // No camera, or no array: nothing happens.
        manager->CollectLODGroupManagers(nullptr, nullptr, 0);
        QueueOf(&camera).Clear();
    }

    TEST_FIXTURE(TerrainManagerFixture, Cull_HandsEachTerrainItsDrawnNeighboursRenderers)
    {
        Terrain& left = MakeTerrain();
        Terrain& right = MakeTerrain();
        // The map is 100 wide, so the two terrains meet along x = 100.
        right.GetGameObjectPtr()->GetTransformPtr()->SetPosition(Vector3f(100.0f, 0.0f, 0.0f));
        // The order is left, top, right, bottom. The two directions are set separately, one call
        // for each terrain.
        left.SetNeighbors(nullptr, nullptr, &right, nullptr);
        right.SetNeighbors(&left, nullptr, nullptr, nullptr);
        Camera& camera = MakeCamera(~0u);
        Cull(camera, ~0u);
        TerrainRendererSet* leftSet = left.GetRenderer(camera, false);
        TerrainRendererSet* rightSet = right.GetRenderer(camera, false);
        REQUIRE CHECK(leftSet != nullptr && rightSet != nullptr);
        // The link has to be to the renderer made for this same camera. The left terrain is culled
        // before the right one has a set, so the links can be made just after the loop over all
        // terrains.
        CHECK(leftSet->heightmap->GetNeighbor(TerrainRenderer::kRight) == rightSet->heightmap);
        CHECK(rightSet->heightmap->GetNeighbor(TerrainRenderer::kLeft) == leftSet->heightmap);
        CHECK(leftSet->heightmap->GetNeighbor(TerrainRenderer::kLeft) == nullptr);

        // A neighbour that hides its heightmap is the terrain's outer border.
        right.m_DrawHeightmap = false;
        QueueOf(&camera).Clear();
        Cull(camera, ~0u);
        // Neither terrain has moved, so leftSet is still the same set, and the second cull has to
        // overwrite its old link with null.
        CHECK(leftSet->heightmap->GetNeighbor(TerrainRenderer::kRight) == nullptr);
    }
}

/*
 * Exercises the tree renderer on prototypes that are LOD groups, from the scene nodes a tree is
 * given to the wind sheets, materials, probes and layers those nodes end up with. A typical test
 * registers prototypes, places trees and only then builds the renderer, because the renderer is
 * populated from what the database holds at that moment. WillRenderAll takes the place of culling:
 * it hands all nodes to the static WillRenderTrees, the step in which a node's renderer picks up
 * its current materials and wind sheet. Results are read through LODTrees and NodeRenderer, which
 * look into the current renderer and need one to exist. The wind manager is a singleton that
 * outlives a test, so times and counts are taken relative to its state.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Graphics/Billboard/BillboardAsset.h"
#include "Runtime/Graphics/Billboard/BillboardRenderer.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/testing/ShaderAssetTestFixture.h"
#include "Runtime/Terrain/SpeedTreeWindAsset.h"
#include "Runtime/Terrain/SpeedTreeWindManager.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/TreeInstanceRenderers.h"
#include "Runtime/Terrain/TreeInstanceTesting.h"
#include "Runtime/Terrain/TreeLODTrees.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Runtime/Terrain/WindZoneTesting.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <memory>
#include <string>
#include <vector>

namespace
{
    // A 1024 x 1024 terrain whose one prototype is a LOD group: level 0
    // holds the renderers "Near" and "Mid", level 1 "Near" again, level 2 a
    // billboard. "Near" carries a Tree naming a running wind asset.
    struct LODTreeFixture : shadertest::ShaderAssetFixture
    {
        // What NewTestObject makes with true is left alone by the destructor below, while the wind
        // asset, made with false, is destroyed there by hand.
        LODTreeFixture() : data(*NewTestObject<TerrainData>(true))
        {
            data.GetHeightmap().SetResolution(33);
            data.GetHeightmap().SetSize(Vector3f(1024.0f, 100.0f, 1024.0f));
            const std::string pass = "SubShader { " + shadertest::PassWith("") + " }";
            // The renderer looks its billboard shader up by name, so the registered name has to
            // match the name in the shader text.
            shader = Register(Make(shadertest::ShaderText("Hidden/TerrainEngine/BillboardTree", pass)),
                              "Hidden/TerrainEngine/BillboardTree");

            asset = NewTestObject<SpeedTreeWindAsset>(false);
            // Each oscillator gets a flat curve at its own value, 1 for the first, 2 for the
            // second and so on, so that whichever sample is read the wind is never zero.
            for (int o = 0; o < SpeedTreeWind::kOscillatorCount; ++o)
                for (int i = 0; i < SpeedTreeWind::kCurveSamples; ++i)
                    asset->m_Wind.m_sParams.m_afOscillation[o][i] = float(o + 1);
            asset->AwakeFromLoad(kAwakeDefault);

            mesh = NewTestObject<Mesh>(true);
            // Centre (0, 2, 0) with extents (1, 2, 1): the mesh is 2 wide and reaches from y 0 to
            // y 4. The height checks in the edit test rest on that 4.
            mesh->SetBounds(AABB(Vector3f(0, 2, 0), Vector3f(1, 2, 1)));
            root = &CreateGameObject("Pine", "Transform", nullptr);
            // The prefab stays inactive while children, Tree and LOD array are put in place.
            // Activate at the end of the constructor then wakes a finished object instead of a LOD
            // group without levels.
            root->Deactivate(Norvo::kDeactivateNormal);
            near = &Child("Near", 1.0f);
            mid = &Child("Mid", 1.0f);
            // The offset of 3 is what the populate test looks for at (100, 3, 100), to show that a
            // child's own place within the prefab is kept.
            mid->GetGameObjectPtr()->GetTransformPtr()->SetLocalPosition(Vector3f(0, 3, 0));
            // The billboard child is put together here because Child gives its objects a mesh
            // filter and mesh renderer.
            Norvo::GameObject& far = CreateGameObject("Far", "Transform", "BillboardRenderer", nullptr);
            far.GetTransformPtr()->SetParent(root->GetTransformPtr());
            picture = NewTestObject<BillboardAsset>(true);
            picture->SetWidth(2.0f);
            picture->SetHeight(4.0f);
            picture->SetMaterial(WindMaterial(1.0f));
            billboard = static_cast<BillboardRenderer*>(far.QueryComponentImplementation(BillboardRenderer::kClassID));
            billboard->SetBillboard(picture);

            windTree = NewTestObject<::Tree>(false);
            // The Tree sits on one child and not on the root, yet the asset it names is expected
            // to serve the whole tree: "Mid", which has no Tree, shares the same wind sheet in the
            // wind test.
            windTree->m_SpeedTreeWindAsset = asset;
            near->GetGameObjectPtr()->AddComponentInternal(windTree);

            group = NewTestObject<LODGroup>(false);
            root->AddComponentInternal(group);
            std::vector<LODGroup::LOD> lods(3);
            // "Near" is listed twice on purpose. It must still give one node, with a mask bit for
            // each of the two levels.
            const std::vector<std::vector<Renderer*> > levels = {{near, mid}, {near}, {billboard}};
            for (size_t l = 0; l < levels.size(); ++l)
            {
                // Heights fall from level to level: 0.6, 0.3 and 0.2.
                lods[l].screenRelativeHeight = 0.6f / float(l + 1);
                for (Renderer* renderer : levels[l])
                {
                    LODGroup::LODRenderer entry;
                    entry.renderer = renderer;
                    lods[l].renderers.push_back(entry);
                }
            }
            group->SetLODArray(lods);
            root->Activate();
        }

        ~LODTreeFixture() override
        {
            // The renderer was built over the terrain's tree database and draws with the prefab's
            // materials, so it is released before any of them.
            trees.reset();
            data.MainThreadCleanup();
            for (Norvo::GameObject* object : zones)
                DestroyObjectHighLevel(object, true);
            DestroyObjectHighLevel(root, true);
            // Materials made through WindMaterial are collected in this list, so a test can make
            // more without destroying them itself.
            for (Norvo::Material* material : materials)
                DestroySingleObject(material);
            // Tests that destroy the wind asset themselves set the pointer to null, which keeps it
            // from being destroyed a second time here.
            if (asset != nullptr)
                DestroySingleObject(asset);
        }

        // Makes a material whose wind quality is stored straight in its saved properties. The wind
        // tests rely on two values: 1 gives the renderer a wind sheet, 0 leaves it without one.
        Norvo::Material* WindMaterial(float windQuality)
        {
            Norvo::Material* material = Norvo::Material::CreateMaterial(*shader, 0);
            material->GetWritableSavedProperties().m_Floats[Prismal::MakeFastPropertyName("_WindQuality")] = windQuality;
            materials.push_back(material);
            return material;
        }

        // Adds a mesh child under root, so root has to exist first. Each child has a material of
        // its own, which lets a test change one renderer's wind or look without touching the
        // other.
        MeshRenderer& Child(const char* name, float windQuality)
        {
            Norvo::GameObject& child = CreateGameObject(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
            child.GetTransformPtr()->SetParent(root->GetTransformPtr());
            static_cast<MeshFilter*>(child.QueryComponentImplementation(MeshFilter::kClassID))->SetSharedMesh(PPtr<Object>(mesh));
            MeshRenderer& renderer = *static_cast<MeshRenderer*>(child.QueryComponentImplementation(MeshRenderer::kClassID));
            renderer.SetMaterialCount(1);
            renderer.SetMaterial(WindMaterial(windQuality), 0);
            return renderer;
        }

        void Prototypes()
        {
            dynamic_array<TreePrototype> prototypes(kMemTempAlloc);
            prototypes.resize_initialized(1);
            prototypes[0].prefab = root;
            data.GetTreeDatabase().SetTreePrototypes(prototypes);
        }

        // Inside this struct the method hides the component type of the same name, which is why
        // the type is written ::Tree throughout.
        void Tree(float x, float z, float widthScale = 1.0f) { AddTestTree(data.GetTreeDatabase(), x, z, widthScale); }

        // Replaces the renderer. The new one is constructed before reset destroys the old one, so
        // both exist for a moment. References taken from the old one, including those from
        // LODTrees and NodeRenderer, are invalid afterwards.
        TreeRenderer& MakeRenderer()
        {
            trees.reset(new TreeRenderer(data.GetTreeDatabase(), Vector3f(0, 0, 0)));
            return *trees;
        }

        const TreeLODTrees& LODTrees() const { return trees->GetLODTrees(); }

        // With the fixture's prototype a tree owns three nodes in a row, so tree t has "Near" at
        // 3t, "Mid" at 3t + 1 and the billboard at 3t + 2. The cast holds because the LOD nodes
        // carry tree renderers.
        TreeIntermediateRenderer& NodeRenderer(size_t node) const
        {
            return *static_cast<TreeIntermediateRenderer*>(LODTrees().nodes[node].renderer);
        }

        // Every LOD node visible, none done yet.
        void WillRenderAll()
        {
            const dynamic_array<SceneNode>& nodes = LODTrees().nodes;
            std::vector<int> indices;
            for (size_t i = 0; i < nodes.size(); ++i)
                indices.push_back(int(i));
            // The list only points at the vector's memory, so the vector has to stay alive and
            // unchanged until the call below returns.
            IndexList visible;
            visible.indices = indices.data();
            visible.size = int(indices.size());
            // A new array for each call lets a test run this twice and have materials looked at
            // again. That wind is not ticked twice is decided by a flag in the wind record, not by
            // this array.
            dynamic_array<bool> done(kMemTempAlloc);
            done.resize_initialized(nodes.size(), false);
            TreeRenderer::WillRenderTrees(visible, nodes.data(), int(nodes.size()), done);
        }

        TerrainData& data;
        Shader* shader = nullptr;
        // Null once a test has destroyed it.
        SpeedTreeWindAsset* asset = nullptr;
        Mesh* mesh = nullptr;
        Norvo::GameObject* root = nullptr;
        MeshRenderer* near = nullptr;
        MeshRenderer* mid = nullptr;
        BillboardRenderer* billboard = nullptr;
        BillboardAsset* picture = nullptr;
        ::Tree* windTree = nullptr;
        LODGroup* group = nullptr;
        // Owned here and destroyed with the fixture.
        std::vector<Norvo::Material*> materials;
        std::vector<Norvo::GameObject*> zones;
        // Held by pointer so that a test can rebuild the renderer or drop it early to see what its
        // destruction gives back.
        std::unique_ptr<TreeRenderer> trees;
    };
}

SUITE(TreeRendererLODTreesTests)
{
    TEST_FIXTURE(LODTreeFixture, Populate_OneRendererPerDistinctMeshRendererAndABillboardForTheLastLevel)
    {
        Prototypes();
        // The type comes from the prefab carrying a LOD group. Stopping here on a mismatch avoids
        // indexing into nodes that would not exist.
        REQUIRE CHECK_EQUAL(int(kTreeTypeLODGroup), data.GetTreeDatabase().GetPrototypes()[0].type);
        Tree(100, 100);
        Tree(200, 100, 0.0f);
        TreeRenderer& renderer = MakeRenderer();
        // LOD-group trees never enter the spatial tree.
        CHECK(renderer.GetSpatialTree() == nullptr);
        const TreeLODTrees& lod = LODTrees();
        // Two trees of three distinct renderers give 2 x 3 = 6 nodes. The zero-width tree gets its
        // three as well, so that it can be enabled later by an update.
        REQUIRE CHECK_EQUAL(6u, lod.nodes.size());
        CHECK_EQUAL(0, renderer.GetFirstNodes()[0]);
        CHECK_EQUAL(3, renderer.GetFirstNodes()[1]);

        // Bit l of the mask is set when level l uses the renderer. "Near" is in levels 0 and 1, so
        // 1 | 2 = 3; the billboard is in level 2 alone, so 1 << 2 = 4.
        const struct
        {
            int kind;
            uint32_t mask;
        } expected[] = {
            {TreeIntermediateRenderer::kKindLODMesh, 3u},   // "Near", in levels 0 and 1
            {TreeIntermediateRenderer::kKindLODMesh, 1u},   // "Mid"
            {TreeIntermediateRenderer::kKindBillboard, 4u}, // the last level only
        };
        const LODGroupManager& manager = renderer.GetLODGroupManager();
        // Index 0 stands for no group, so two trees make three records and tree t has group index
        // t + 1.
        CHECK_EQUAL(3u, manager.GetRecordCount());
        for (size_t n = 0; n < 3; ++n)
        {
            CHECK_EQUAL(expected[n].kind, int(NodeRenderer(n).GetKind()));
            CHECK_EQUAL(expected[n].mask, lod.nodes[n].lodMask);
            // The nodes name the manager that belongs to this renderer, since a group index means
            // something only together with its manager.
            CHECK_EQUAL(manager.GetManagerID(), int(lod.nodes[n].lodArrayIndex));
            CHECK_EQUAL(1, int(lod.nodes[n].lodGroupIndex));
            CHECK_EQUAL(2, int(lod.nodes[n + 3].lodGroupIndex));
        }
        // "Mid" keeps its place in the tree.
        CHECK(CompareApproximately(Vector3f(100, 3, 100), NodeRenderer(1).GetCachedTransformInfo().worldMatrix.GetPosition()));
        CHECK_EQUAL(picture, static_cast<BillboardTreeInstanceRenderer&>(NodeRenderer(2)).GetBillboardAsset());

        // One wind record per tree, with both sheets laid out.
        REQUIRE CHECK_EQUAL(2u, lod.data.size());
        // Both sheets exist as soon as the renderer is built, before any wind was computed.
        REQUIRE CHECK(lod.data[0].meshWindSheet != nullptr && lod.data[0].billboardWindSheet != nullptr);
        CHECK(lod.data[0].meshWindSheet->GetPropertyCount() > lod.data[0].billboardWindSheet->GetPropertyCount());
        CHECK(lod.data[0].billboardWindSheet->GetPropertyCount() > 0);

        // The zero-width tree's nodes are disabled and not handed out.
        for (size_t n = 3; n < 6; ++n)
            CHECK(lod.disabled[n]);
        dynamic_array<SceneNode> nodes(kMemTempAlloc);
        dynamic_array<AABB> bounds(kMemTempAlloc);
        // Nodes and bounds are filled side by side, with disabled nodes left out: 6 - 3 = 3.
        renderer.CollectTreeRenderers(nodes, bounds);
        REQUIRE CHECK_EQUAL(3u, nodes.size());
        CHECK_EQUAL(3u, bounds.size());
        CHECK(nodes[0].renderer == lod.nodes[0].renderer);
    }

    // A tree's renderer draws with its prototype renderer's materials as they
    // are when it is next about to be drawn: a game that swaps a prototype's
    // material sees its trees on screen follow.
    TEST_FIXTURE(LODTreeFixture, PrototypeMaterialSwapped_TheTreesRendererFollowsAtItsNextDraw)
    {
        Prototypes();
        Tree(100, 100);
        MakeRenderer();
        // The first pass gives the renderer the prefab's original material, so that the later
        // change can be told from a first assignment.
        WillRenderAll();
        TreeIntermediateRenderer& nearTree = NodeRenderer(0);
        REQUIRE CHECK_EQUAL(int(TreeIntermediateRenderer::kKindLODMesh), int(nearTree.GetKind()));
        CHECK(nearTree.GetMaterial(0) == near->GetMaterial(0));
        Norvo::Material* autumn = WindMaterial(0.0f);
        // "Near" starts with one slot. Growing it first makes slot 1 exist, and lets the test see
        // that the count follows as well as the materials.
        near->SetMaterialCount(2);
        near->SetMaterial(autumn, 0);
        near->SetMaterial(autumn, 1);
        // Nothing tells the renderer about the swap. It is noticed because this pass reads the
        // prototype's renderer again, and nearTree stays valid because no node is rebuilt.
        WillRenderAll();
        CHECK_EQUAL(2, nearTree.GetMaterialCount());
        CHECK(nearTree.GetMaterial(0) == PPtr<Norvo::Material>(autumn));
        CHECK(nearTree.GetMaterial(1) == PPtr<Norvo::Material>(autumn));
    }

    TEST_FIXTURE(LODTreeFixture, Wind_TickedOnceBetweenCollectionsAndSharedByTheTreesRenderers)
    {
        Prototypes();
        Tree(100, 100);
        TreeRenderer& renderer = MakeRenderer();
        WindZone* zone = nullptr;
        zones.push_back(&CreateWindZoneObject(*this, zone));
        zone->m_Mode = WindZone::kDirectional;
        zone->m_WindMain = 1.0f;
        // Shared by the whole process, so each step below adds 0.25 to the manager's own time
        // instead of counting from zero.
        SpeedTreeWindManager& winds = SpeedTreeWindManager::GetInstance();
        // The wind blows once the asset's wind was in use for a frame.
        for (int frame = 0; frame < 2; ++frame)
        {
            winds.Update(winds.GetCurrentTime() + 0.25f);
            // Computing marks the wind as in use and ticks it once; the collection below clears
            // that mark, so the second pass can tick again.
            renderer.ComputeWindProperties(0, false);
            dynamic_array<SceneNode> nodes(kMemTempAlloc);
            dynamic_array<AABB> bounds(kMemTempAlloc);
            renderer.CollectTreeRenderers(nodes, bounds);
        }
        winds.Update(winds.GetCurrentTime() + 0.25f);
        WillRenderAll();
        // A reference into the renderer's record, so the checks further down see its later values.
        const LODTreeInstanceData& wind = LODTrees().data[0];
        CHECK_EQUAL(int(LODTreeInstanceData::kWindTicked), wind.flags & LODTreeInstanceData::kWindTicked);
        // "Near" and "Mid" point at the same sheet object, while the billboard has the other sheet
        // of the same record.
        CHECK(NodeRenderer(0).GetCustomProperties() == wind.meshWindSheet);
        CHECK(NodeRenderer(1).GetCustomProperties() == wind.meshWindSheet);
        CHECK(NodeRenderer(2).GetCustomProperties() == wind.billboardWindSheet);
        const float first = wind.times.times[0];
        CHECK_EQUAL(first, static_cast<BillboardTreeInstanceRenderer&>(NodeRenderer(2)).GetWindTime());

        // A later frame before the next collection does not tick again.
        winds.Update(winds.GetCurrentTime() + 0.25f);
        // The time has moved on, but the ticked flag is still set, so the stored times have to
        // stay as they were.
        renderer.ComputeWindProperties(0, false);
        CHECK_EQUAL(first, wind.times.times[0]);
        // Collecting opens the next tick.
        dynamic_array<SceneNode> nodes(kMemTempAlloc);
        dynamic_array<AABB> bounds(kMemTempAlloc);
        renderer.CollectTreeRenderers(nodes, bounds);
        CHECK_EQUAL(0, int(wind.flags));
        // Passing true asks for the billboard's sheet. The flag was cleared just above, so this
        // call ticks and picks up the later time.
        const TreeRenderer::WindProperties again = renderer.ComputeWindProperties(0, true);
        CHECK(again.sheet == wind.billboardWindSheet);
        CHECK(again.present);
        CHECK(wind.times.times[0] != first);

        // Out of range or none: no sheet.
        for (int k : {-1, 1, 99})
        {
            // Minus 1 stands for no record, 1 is just past the single record there is, and 99 is
            // far beyond it. All three must be answered without reading the array.
            const TreeRenderer::WindProperties none = renderer.ComputeWindProperties(k, false);
            CHECK(none.sheet == nullptr);
            CHECK(!none.present);
            CHECK_EQUAL(0.0f, none.time);
        }
    }

    TEST_FIXTURE(LODTreeFixture, Wind_NoAssetOrAStillMaterialGivesNoSheet)
    {
        // "Mid" draws a material whose wind quality is 0.
        mid->SetMaterial(WindMaterial(0.0f), 0);
        Prototypes();
        Tree(100, 100);
        MakeRenderer();
        WillRenderAll();
        // Wind is decided for each renderer by its own materials, so "Near" keeps its sheet
        // although "Mid" in the same tree has none.
        CHECK(NodeRenderer(0).GetCustomProperties() != nullptr);
        CHECK(NodeRenderer(1).GetCustomProperties() == nullptr);
        CHECK(static_cast<LODTreeInstanceRenderer&>(NodeRenderer(1)).WantsNoWind());

        // Without a wind asset there is no wind record at all.
        windTree->m_SpeedTreeWindAsset = PPtr<SpeedTreeWindAsset>();
        // The database is refreshed before the next renderer is built, so that the prototype is
        // read again without its wind asset.
        data.GetTreeDatabase().RefreshPrototypes();
        TreeRenderer& bare = MakeRenderer();
        CHECK(bare.GetLODTrees().data.empty());
        WillRenderAll();
        for (size_t n = 0; n < 3; ++n)
            CHECK(NodeRenderer(n).GetCustomProperties() == nullptr);
        // Minus 1 marks a renderer without a wind record.
        CHECK_EQUAL(-1, static_cast<LODTreeInstanceRenderer&>(NodeRenderer(0)).GetLODDataIndex());
        CHECK_EQUAL(0.0f, static_cast<BillboardTreeInstanceRenderer&>(NodeRenderer(2)).GetWindTime());
    }

    TEST_FIXTURE(LODTreeFixture, WillRenderTrees_SkipsDoneAndOutOfRangeNodes)
    {
        Prototypes();
        Tree(100, 100);
        MakeRenderer();
        const dynamic_array<SceneNode>& nodes = LODTrees().nodes;
        // With three nodes, -5 lies below the range, 3 is the first index past it and 1000 is far
        // outside. Only 0 and 2 name real nodes.
        int indices[] = {-5, 0, 2, 3, 1000};
        IndexList visible;
        visible.indices = indices;
        visible.size = 5;
        dynamic_array<bool> done(kMemTempAlloc);
        done.resize_initialized(3, false);
        // Node 2 is marked before the call, so its missing sheet afterwards shows that it was
        // skipped.
        done[2] = true;
        TreeRenderer::WillRenderTrees(visible, nodes.data(), int(nodes.size()), done);
        CHECK(done[0]);
        // Node 1 exists but is not in the visible list, so it must not be marked.
        CHECK(!done[1]);
        CHECK(NodeRenderer(0).GetCustomProperties() != nullptr);
        CHECK(NodeRenderer(2).GetCustomProperties() == nullptr);
        // With no visible index the null node array must not be touched.
        IndexList empty;
        TreeRenderer::WillRenderTrees(empty, nullptr, 0, done);
    }

    TEST_FIXTURE(LODTreeFixture, Edits_InjectedAndUpdatedTreesFollowAndProbesAreAssigned)
    {
        Prototypes();
        Tree(100, 100);
        TreeRenderer& renderer = MakeRenderer();
        Tree(300, 300);
        // The tree has to be in the database already: the call is told about the last instance and
        // appends nodes for it, here 3 to 5.
        renderer.InjectTree(data.GetTreeDatabase().GetInstances().back());
        REQUIRE CHECK_EQUAL(6u, LODTrees().nodes.size());
        CHECK_EQUAL(3, renderer.GetFirstNodes()[1]);
        REQUIRE CHECK_EQUAL(2u, LODTrees().data.size());
        CHECK(LODTrees().data[1].meshWindSheet->GetPropertyCount() > 0);
        CHECK_EQUAL(3u, renderer.GetLODGroupManager().GetRecordCount());

        TreeInstance& moved = data.GetTreeDatabase().GetInstances()[1];
        // Read before the update, which overwrites these bounds.
        const float top = LODTrees().data[1].bounds.GetMax().y;
        moved.heightScale = 2.0f;
        renderer.TreeUpdated(1);
        // The terrain is flat at height 0 and the tree stands on it, so doubling the height scale
        // doubles the top edge.
        CHECK_CLOSE(2.0f * top, LODTrees().data[1].bounds.GetMax().y, 1e-4f);
        // "Near" is 4 tall.
        CHECK_CLOSE(8.0f, LODTrees().bounds[3].GetMax().y, 1e-4f);
        // Record 2 belongs to the second tree. Its size doubles although the width scale is still
        // 1.
        CHECK_CLOSE(2.0f * group->GetSize(), renderer.GetLODGroupManager().GetRecord(2).worldSpaceSize, 1e-5f);
        moved.widthScale = 0.0f;
        renderer.TreeUpdated(1);
        CHECK(LODTrees().disabled[3] && LODTrees().disabled[5]);
        CHECK(!LODTrees().disabled[0]);

        // Probe slots: the billboard renderer uses probes from its renderer.
        for (size_t n : {0u, 3u})
            NodeRenderer(n).SetLightProbeUsage(1);
        // One slot starting at 0 covers tree 0 alone. Its renderer goes from usage 1 to usage 2
        // with index 0, while the second tree keeps usage 1 and index -1.
        renderer.UpdateProbeIndex(0, 1);
        CHECK_EQUAL(2, NodeRenderer(0).GetLightProbeUsage());
        CHECK_EQUAL(0, NodeRenderer(0).GetLightProbeIndex());
        CHECK_EQUAL(1, NodeRenderer(3).GetLightProbeUsage());
        CHECK_EQUAL(-1, NodeRenderer(3).GetLightProbeIndex());
    }

    TEST_FIXTURE(LODTreeFixture, ClearingRenderersReturnsEveryLocalWindToThePool)
    {
        WindZone* zone = nullptr;
        zones.push_back(&CreateWindZoneObject(*this, zone));
        zone->m_Mode = WindZone::kSpherical;
        // The radius covers the whole terrain, so each of the trees placed below stands inside the
        // zone.
        zone->m_Radius = 2000.0f;
        zone->m_WindMain = 3.0f;
        zones.back()->GetTransformPtr()->SetPosition(Vector3f(100, 0, 100));
        Prototypes();
        for (int i = 0; i < 20; ++i)
            Tree(90.0f + float(i), 100);
        SpeedTreeWindManager& winds = SpeedTreeWindManager::GetInstance();
        // The manager may hold winds from elsewhere, so the test compares with this count and not
        // with zero.
        const size_t before = winds.GetLocalWindCount();
        TreeRenderer& renderer = MakeRenderer();
        winds.Update(winds.GetCurrentTime() + 0.25f);
        WillRenderAll();
        CHECK(winds.GetLocalWindCount() > before);
        // A rebuild gives them back, and so does destruction.
        renderer.ReloadTrees();
        dynamic_array<Light*> none(kMemTempAlloc);
        Norvo::GameObject& viewer = CreateGameObject("Viewer", "Transform", "Camera", nullptr);
        // ReloadTrees only asks for the rebuild; this call carries it out. New nodes take no local
        // wind until they are about to be drawn, so the count is back at its start.
        renderer.Render(*static_cast<Camera*>(viewer.QueryComponentImplementation(Camera::kClassID)), none, 200, 50, 5, 50, 5);
        CHECK_EQUAL(before, winds.GetLocalWindCount());
        // The rebuilt nodes take the frame's layer.
        REQUIRE CHECK_EQUAL(60u, LODTrees().nodes.size());
        CHECK_EQUAL(5u, LODTrees().nodes[0].layer);
        // Node 59 is the last tree's billboard. The layer has to reach the renderer as well as the
        // scene node.
        CHECK_EQUAL(5, NodeRenderer(59).GetLayer());
        // Takes local winds again, without which the check after the reset would have nothing to
        // give back.
        WillRenderAll();
        trees.reset();
        CHECK_EQUAL(before, winds.GetLocalWindCount());
        DestroyObjectHighLevel(&viewer);
    }

    TEST_FIXTURE(LODTreeFixture, AssetPointers_ALostBillboardOrWindAssetIsDroppedAtTheNextRender)
    {
        BillboardAsset* doomed = NewTestObject<BillboardAsset>(false);
        doomed->SetWidth(2.0f);
        doomed->SetHeight(4.0f);
        doomed->SetMaterial(WindMaterial(1.0f));
        billboard->SetBillboard(doomed);
        Prototypes();
        Tree(100, 100);
        TreeRenderer& renderer = MakeRenderer();
        // The reference stays valid across the render below: the lost pointer is replaced in the
        // existing renderer and no node is rebuilt.
        BillboardTreeInstanceRenderer& far = static_cast<BillboardTreeInstanceRenderer&>(NodeRenderer(2));
        REQUIRE CHECK(far.GetBillboardAsset() == doomed);
        REQUIRE CHECK(LODTrees().data[0].windAsset == asset);

        DestroySingleObject(doomed);
        DestroySingleObject(asset);
        // Keeps the fixture's destructor from destroying the asset again.
        asset = nullptr;
        Norvo::GameObject& viewer = CreateGameObject("Viewer", "Transform", "Camera", nullptr);
        dynamic_array<Light*> none(kMemTempAlloc);
        // The lost assets are looked up again here, so this has to come before WillRenderAll uses
        // the pointers.
        renderer.Render(*static_cast<Camera*>(viewer.QueryComponentImplementation(Camera::kClassID)), none, 200, 50, 5, 50, 0);
        CHECK(far.GetBillboardAsset() == nullptr);
        CHECK(LODTrees().data[0].windAsset == nullptr);
        // Nothing left to blow: no sheets, and nothing dereferenced.
        WillRenderAll();
        CHECK(NodeRenderer(0).GetCustomProperties() == nullptr);
        CHECK(far.GetCustomProperties() == nullptr);
        DestroyObjectHighLevel(&viewer);
    }

    // A tree of prototype 65,536 keeps its own prototype's wind when the
    // assets are looked up again, not prototype 0's.
    TEST_FIXTURE(LODTreeFixture, AssetPointers_ATreeOfAPrototypePast65535KeepsItsOwnWind)
    {
        // A second asset, so that the test can tell which prototype the tree's wind came from.
        SpeedTreeWindAsset* own = NewTestObject<SpeedTreeWindAsset>(false);
        own->AwakeFromLoad(kAwakeDefault);
        Norvo::GameObject& oak = CreateGameObject("Oak", "Transform", nullptr);
        oak.Deactivate(Norvo::kDeactivateNormal);
        MeshRenderer& oakRenderer = Child("OakMesh", 1.0f);
        // Child attaches to root, so the renderer is moved under the second prefab before that
        // prefab's LOD array is built.
        oakRenderer.GetGameObjectPtr()->GetTransformPtr()->SetParent(oak.GetTransformPtr());
        ::Tree* oakTree = NewTestObject<::Tree>(false);
        oakTree->m_SpeedTreeWindAsset = own;
        oakRenderer.GetGameObjectPtr()->AddComponentInternal(oakTree);
        LODGroup* oakGroup = NewTestObject<LODGroup>(false);
        oak.AddComponentInternal(oakGroup);
        std::vector<LODGroup::LOD> lods(1);
        lods[0].screenRelativeHeight = 0.5f;
        LODGroup::LODRenderer entry;
        entry.renderer = &oakRenderer;
        lods[0].renderers.push_back(entry);
        oakGroup->SetLODArray(lods);
        oak.Activate();

        // 65,536 cut to 16 bits is 0. An index stored that way would find the first prototype and
        // its asset.
        const size_t kOak = 0x10000;
        dynamic_array<TreePrototype> prototypes(kMemTempAlloc);
        prototypes.resize_initialized(kOak + 1);
        for (size_t i = 0; i < kOak; ++i)
            prototypes[i].prefab = root;
        prototypes[kOak].prefab = &oak;
        data.GetTreeDatabase().SetTreePrototypes(prototypes);
        // Filled in by hand because the fixture's helper takes no prototype index. Positions are
        // fractions of the terrain size, so 0.5 is 512 in world units.
        TreeInstance tree;
        tree.position = Vector3f(0.5f, 0.0f, 0.5f);
        tree.widthScale = tree.heightScale = 1.0f;
        tree.index = int(kOak);
        data.GetTreeDatabase().GetInstances().push_back(tree);
        TreeRenderer& renderer = MakeRenderer();
        REQUIRE CHECK_EQUAL(1u, LODTrees().data.size());
        REQUIRE CHECK(LODTrees().data[0].windAsset == own);

        // Prototype 0's asset goes: the lookup runs again at the next render.
        DestroySingleObject(asset);
        asset = nullptr;
        Norvo::GameObject& viewer = CreateGameObject("Viewer", "Transform", "Camera", nullptr);
        dynamic_array<Light*> none(kMemTempAlloc);
        renderer.Render(*static_cast<Camera*>(viewer.QueryComponentImplementation(Camera::kClassID)), none, 200, 50, 5, 50, 0);
        CHECK(LODTrees().data[0].windAsset == own);

        // The renderer still points at the second prefab and its asset, so it has to go before
        // they do; the fixture's destructor would come too late.
        trees.reset();
        DestroyObjectHighLevel(&viewer);
        DestroyObjectHighLevel(&oak, true);
        DestroySingleObject(own);
    }

    // A scene node names its group in 16 bits: the 65,536th LOD-group tree
    // of a terrain would take another tree's record, so it and the ones
    // after it are not drawn, and the warning says how many.
    TEST_FIXTURE(LODTreeFixture, Populate_TreesPastTheLastGroupIndexAreRefusedWithAWarning)
    {
        data.SetName("Hills");
        Prototypes();
        // Group indices 1 to 65,535 can be used, so of trees 0 to 65,536 the last two are left
        // over.
        const int kTrees = 65537;
        // Rows of 1000 trees, 10 apart. The last tree, 65,536, falls in row 65 at x 537 and z 651,
        // well inside the terrain.
        for (int t = 0; t < kTrees; ++t)
            Tree(float(t % 1000) + 1.0f, float(t / 1000) * 10.0f + 1.0f);
        // Started after the trees are placed and before the renderer is built, since building it
        // gives the warning.
        logtest::LogCapture log;
        TreeRenderer& renderer = MakeRenderer();
        const dynamic_array<int>& first = renderer.GetFirstNodes();
        const TreeLODTrees& lod = LODTrees();
        REQUIRE CHECK_EQUAL(size_t(kTrees), first.size());
        // One entry for each value a 16-bit index can take, to find two trees that name the same
        // group.
        std::vector<bool> named(0x10000, false);
        int drawn = 0, shared = 0;
        for (int t = 0; t < kTrees; ++t)
        {
            if (first[size_t(t)] < 0)
                continue;
            ++drawn;
            const unsigned index = lod.nodes[size_t(first[size_t(t)])].lodGroupIndex;
            if (index == 0 || named[index])
                ++shared;
            named[index] = true;
        }
        CHECK_EQUAL(0, shared);
        CHECK_EQUAL(65535, drawn);
        CHECK_EQUAL(-1, first[65535]);
        CHECK_EQUAL(-1, first[65536]);
        // 65,535 trees and the unused record 0 make 65,536.
        CHECK_EQUAL(0x10000u, renderer.GetLODGroupManager().GetRecordCount());
        CHECK(log.Text().find("Terrain 'Hills': 2 LOD-group trees from tree 65535 on are not drawn: one terrain draws at most "
                              "65535 of them.") != std::string::npos);

        // A tree added later is refused the same way.
        Tree(500, 500);
        // A second capture, so that the text of the first warning cannot satisfy the check below.
        logtest::LogCapture added;
        renderer.InjectTree(data.GetTreeDatabase().GetInstances().back());
        // A refused tree still gets an entry, holding -1, which keeps this array in step with the
        // database's instances.
        CHECK_EQUAL(-1, renderer.GetFirstNodes()[size_t(kTrees)]);
        CHECK_EQUAL(0x10000u, renderer.GetLODGroupManager().GetRecordCount());
        CHECK(added.Text().find("Terrain 'Hills': 1 LOD-group trees from tree 65537 on are not drawn") != std::string::npos);
    }
}

/*
 * Exercises the tree renderer on a prototype that is a plain mesh prefab: the distances that split
 * meshes from billboards, the walk through the spatial tree, the billboard meshes, and the
 * rebuilds that edits and setting changes bring about. Tests register prototypes, place trees and
 * build the renderer, then either run the walk directly with squared distances or call Render for
 * a whole frame. Leaves of the spatial tree carry state from frame to frame, namely their
 * billboard batch, its state and the side the camera was last on, so several tests render more
 * than once and compare. Edits go to the database first and the renderer is told afterwards.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/testing/ShaderAssetTestFixture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Terrain/ImposterRenderTexture.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainDrawTesting.h"
#include "Runtime/Terrain/TreeInstanceTesting.h"
#include "Runtime/Terrain/TreeBillboards.h"
#include "Runtime/Terrain/TreeBinaryTree.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/TreeInstanceRenderers.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include <memory>
#include <string>
#include <vector>

namespace
{
    // The renderer looks for its billboard material's shader under this name, and one fixture
    // below leaves it unregistered.
    const char* kBillboardTreeShader = "Hidden/TerrainEngine/BillboardTree";

    // A 1024 x 1024 terrain at the origin whose trees are one mesh tree
    // prototype, 2 wide and 10 tall, placed by hand (positions are exact in
    // binary so that distances land on the limits).
    struct TreeRendererFixture : shadertest::ShaderAssetFixture
    {
        // The flag decides whether the billboard shader is registered, which has to be settled
        // before a test builds its renderer.
        explicit TreeRendererFixture(bool withBillboardShader = true) : data(*NewTestObject<TerrainData>(true))
        {
            data.GetHeightmap().SetResolution(33);
            data.GetHeightmap().SetSize(Vector3f(1024.0f, 100.0f, 1024.0f));
            const std::string pass = "SubShader { " + shadertest::PassWith("") + " }";
            // The tree shader below refers to this one by name in its Dependency line, so both
            // spellings have to agree.
            Register(Make(shadertest::ShaderText("Hidden/TestTreeBillboard", pass)), "Hidden/TestTreeBillboard");
            Shader* tree = Register(Make(shadertest::ShaderText("Nature/TestTree", "Dependency \"BillboardShader\" = "
                                                                                   "\"Hidden/TestTreeBillboard\" " + pass)),
                                    "Nature/TestTree");
            if (withBillboardShader)
                Register(Make(shadertest::ShaderText(kBillboardTreeShader, pass)), kBillboardTreeShader);
            // The shader the renderer falls back to when the billboard shader cannot be found.
            Register(Make(shadertest::ShaderText("Diffuse", pass)), "Diffuse");

            mesh = NewTestObject<Mesh>(true);
            // Centre (0, 5, 0) with extents (1, 5, 1): x from -1 to 1 and y from 0 to 10. The half
            // width of 1 returns in the leaf bounds checked below.
            mesh->SetBounds(AABB(Vector3f(0, 5, 0), Vector3f(1, 5, 1)));
            material = Norvo::Material::CreateMaterial(*tree, 0);
            prefab = &CreateGameObject("TreePrefab", "Transform", "MeshFilter", "MeshRenderer", nullptr);
            static_cast<MeshFilter*>(prefab->QueryComponentImplementation(MeshFilter::kClassID))->SetSharedMesh(PPtr<Object>(mesh));
            MeshRenderer& renderer = *static_cast<MeshRenderer*>(prefab->QueryComponentImplementation(MeshRenderer::kClassID));
            renderer.SetMaterialCount(1);
            renderer.SetMaterial(material, 0);
            viewer = &CreateGameObject("TreeViewer", "Transform", "Camera", nullptr);
        }
        ~TreeRendererFixture() override
        {
            // The renderer works on the terrain's database and the prefab's material, so it is
            // released before them.
            trees.reset();
            data.MainThreadCleanup();
            for (Norvo::GameObject* light : lights)
                DestroyObjectHighLevel(light);
            DestroyObjectHighLevel(viewer);
            DestroyObjectHighLevel(prefab);
            DestroySingleObject(material);
        }

        // Points all the entries at the same prefab. It has to run before MakeRenderer, which
        // finds no usable prototype otherwise.
        void Prototypes(int count = 1)
        {
            dynamic_array<TreePrototype> prototypes(kMemTempAlloc);
            prototypes.resize_initialized(size_t(count));
            for (TreePrototype& prototype : prototypes)
                prototype.prefab = prefab;
            data.GetTreeDatabase().SetTreePrototypes(prototypes);
        }

        // x and z in world units on the 1024 terrain.
        void Tree(float x, float z, float widthScale = 1.0f) { AddTestTree(data.GetTreeDatabase(), x, z, widthScale); }

        TreeRenderer& MakeRenderer()
        {
            trees.reset(new TreeRenderer(data.GetTreeDatabase(), Vector3f(0, 0, 0)));
            return *trees;
        }

        // There is one camera, so a reference from an earlier call moves along with a later one.
        // The far plane at 5000 lies well past the tree distance of 200, which leaves the distance
        // limit to the renderer.
        Camera& CameraAt(const Vector3f& position)
        {
            viewer->GetTransformPtr()->SetPosition(position);
            Camera& camera = *static_cast<Camera*>(viewer->QueryComponentImplementation(Camera::kClassID));
            camera.SetFar(5000.0f);
            return camera;
        }

        Light* AddLight(const Vector3f& eulerDegrees)
        {
            Norvo::GameObject& object = CreateGameObject("TreeLight", "Transform", "Light", nullptr);
            lights.push_back(&object);
            // The factor is pi / 180: 10 degrees become about 0.1745 radians.
            object.GetTransformPtr()->SetRotation(EulerToQuaternion(eulerDegrees * 0.017453292f));
            return static_cast<Light*>(object.QueryComponentImplementation(Light::kClassID));
        }

        // Sets the general flag and the ARGB32 one together, which switches billboards on or off
        // for frames rendered afterwards.
        void RenderTextures(bool supported)
        {
            GetGraphicsCaps().supportsRenderTextures = supported;
            GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGB32] = supported;
        }

        // Distances 200 / 50 / 30: meshes to 80, billboards to 200.
        void RenderFrom(const Vector3f& position)
        {
            Camera& camera = CameraAt(position);
            // Draws from an earlier frame are dropped first, so that CameraDraws reports this
            // frame's alone.
            ClearCameraDraws(camera);
            dynamic_array<Light*> none(kMemTempAlloc);
            trees->Render(camera, none, 200, 50, 30, 50, 4);
        }

        TerrainData& data;
        Mesh* mesh = nullptr;
        Norvo::Material* material = nullptr;
        Norvo::GameObject* prefab = nullptr;
        Norvo::GameObject* viewer = nullptr;
        // Lights made by AddLight, kept so that the destructor can remove them.
        std::vector<Norvo::GameObject*> lights;
        std::unique_ptr<TreeRenderer> trees;
    };

    struct WithoutBillboardShader : TreeRendererFixture
    {
        // TEST_FIXTURE constructs its fixture without arguments, so the variant without the shader
        // needs a type of its own.
        WithoutBillboardShader() : TreeRendererFixture(false) {}
    };

    // Six planes every box is inside of.
    struct EverythingVisible
    {
        // A point p is inside a plane when normal · p + distance is positive. With a distance of
        // 1e6 that holds for coordinates up to a million either way, so the walk is decided by
        // distance alone.
        Plane planes[6] = {Plane(1, 0, 0, 1e6f), Plane(-1, 0, 0, 1e6f), Plane(0, 1, 0, 1e6f),
                           Plane(0, -1, 0, 1e6f), Plane(0, 0, 1, 1e6f), Plane(0, 0, -1, 1e6f)};
    };

    // Counts leaves by recursion; a missing child counts as none, so the root may be null too.
    size_t LeafCount(const TreeBinaryTree* node)
    {
        if (node == nullptr)
            return 0;
        return node->IsLeaf() ? 1 : LeafCount(node->left.get()) + LeafCount(node->right.get());
    }

    // Reads a vector from the shared properties that Render writes. A missing name gives -99 in
    // each component, so a value that was never set cannot pass for the zero that the light test
    // expects.
    Vector4f GlobalVector(const char* name)
    {
        const ShaderPropertySheet& sheet = g_SharedPassContext->properties;
        const int offset = sheet.FindVectorOffset(Prismal::MakeFastPropertyName(name));
        return offset >= 0 ? sheet.GetVectorValue(offset) : Vector4f(-99, -99, -99, -99);
    }

    // Same idea for one float of a given sheet: -99 means that the sheet lacks the property.
    float SheetFloat(const ShaderPropertySheet& sheet, const char* name)
    {
        const int offset = sheet.FindFloatOffset(Prismal::MakeFastPropertyName(name));
        return offset >= 0 ? sheet.GetFloatValue(offset) : -99.0f;
    }
}

SUITE(TreeRendererTests)
{
    TEST(Distances_FadeBandAndWeightFollowTheTerrainSettings)
    {
        // Inputs come first, then the expected result. A negative fade becomes 0. With tree
        // distance 50 and billboard distance 80, meshes stop at 50 and no fade is left. With 60,
        // 50 and a fade of 30, only 60 - 50 = 10 of the fade fits.
        struct Case
        {
            bool imposters;
            float treeDistance, billboardDistance, crossFade;
            float maximum, mesh, fade;
        } cases[] = {
            {true, 200, 50, 30, 200, 50, 30},
            {true, 200, 50, -3, 200, 50, 0},
            {true, 50, 80, 10, 50, 50, 0},
            {true, 60, 50, 30, 60, 50, 10},
            // Without billboards meshes reach the billboard distance and nothing beyond.
            {false, 200, 50, 30, 50, 50, 0},
        };
        for (const Case& c : cases)
        {
            const TreeRenderer::Distances d =
                TreeRenderer::ComputeDistances(c.imposters, c.treeDistance, c.billboardDistance, c.crossFade);
            CHECK_EQUAL(c.maximum, d.maximum);
            CHECK_EQUAL(c.mesh, d.mesh);
            CHECK_EQUAL(c.fade, d.fade);
            CHECK_EQUAL(c.mesh + c.fade, d.outer);
        }
        const TreeRenderer::Distances band = TreeRenderer::ComputeDistances(true, 200, 50, 30);
        // The weight takes a squared distance. In the band from 50 to 80, a tree at 65 has (80 -
        // 65) / 30 = 0.5 of its mesh form left.
        const float g = TreeRenderer::ComputeFadeWeight(band, 65.0f * 65.0f);
        CHECK_CLOSE(0.5f, g, 1e-6f);
        // The squash amount made from that weight: 0.5 x 0.04 + 0.5 = 0.52, the value that the
        // fade test below expects on the tree's sheet.
        CHECK_CLOSE(0.52f, (1.0f - g) * 0.04f + g, 1e-6f);
        CHECK_EQUAL(1.0f, TreeRenderer::ComputeFadeWeight(band, 40.0f * 40.0f));
        CHECK_EQUAL(0.0f, TreeRenderer::ComputeFadeWeight(band, 90.0f * 90.0f));
        const TreeRenderer::Distances none = TreeRenderer::ComputeDistances(true, 200, 50, -3);
        // With no band at all, a tree inside the mesh distance still has the full weight.
        CHECK_EQUAL(1.0f, TreeRenderer::ComputeFadeWeight(none, 49.0f * 49.0f));
    }

    TEST_FIXTURE(TreeRendererFixture, SpatialTree_SplitsSpreadTreesAlongXAndKeepsOneSpotInOneLeaf)
    {
        Prototypes();
        for (int i = 0; i < 501; ++i)
            Tree(512.0f, 512.0f);
        // The last argument is the number of trees above which a leaf is split. 501 is one too
        // many, but trees on one spot cannot be separated by a plane, so the builder has to stop
        // with a single leaf.
        std::unique_ptr<TreeBinaryTree> spot = TreeBinaryTreeBuilder::Build(data.GetTreeDatabase(), Vector3f(0, 0, 0),
                                                                            Vector3f(1024, 100, 1024), 500);
        REQUIRE CHECK(spot != nullptr);
        CHECK(spot->IsLeaf());
        CHECK_EQUAL(501u, spot->indices.size());

        // Only the instances go; the prototype stays registered for the second half.
        data.GetTreeDatabase().GetInstances().clear();
        for (int i = 0; i < 501; ++i)
            Tree(float(i), 100.0f);
        std::unique_ptr<TreeBinaryTree> spread = TreeBinaryTreeBuilder::Build(data.GetTreeDatabase(), Vector3f(0, 0, 0),
                                                                              Vector3f(1024, 100, 1024), 500);
        REQUIRE CHECK(spread != nullptr && !spread->IsLeaf());
        // The trees differ in x alone, from 0 to 500, so the split must run across x.
        CHECK_EQUAL(1.0f, spread->splitPlane.normal.x);
        CHECK_EQUAL(2u, LeafCount(spread.get()));
        // The plane runs through x 250: the tree standing on it goes right.
        CHECK_EQUAL(250u, spread->left->indices.size());
        CHECK_EQUAL(251u, spread->right->indices.size());
        // The right side holds trees 250 to 500 and ends with tree 250, so the order inside a leaf
        // is not the order of the database.
        CHECK_EQUAL(250u, spread->right->indices.back());
        // Bounds take in the trees' width: the outer trees at 0 and 500 reach to -1 and 501.
        CHECK(spread->bounds.m_Min.x <= -1.0f && spread->bounds.m_Max.x >= 501.0f);
    }

    TEST_FIXTURE(TreeRendererFixture, NoUsablePrototype_GivesARendererThatDrawsNothing)
    {
        // An empty prototype list leaves the renderer without a database. The calls below must
        // then return without drawing or handing out anything.
        data.GetTreeDatabase().SetTreePrototypes(dynamic_array<TreePrototype>(kMemTempAlloc));
        TreeRenderer& renderer = MakeRenderer();
        CHECK(!renderer.HasDatabase());
        dynamic_array<Light*> none(kMemTempAlloc);
        renderer.Render(CameraAt(Vector3f(0, 10, 0)), none, 200, 50, 30, 50, 0);
        dynamic_array<SceneNode> nodes(kMemTempAlloc);
        dynamic_array<AABB> bounds(kMemTempAlloc);
        renderer.CollectTreeRenderers(nodes, bounds);
        CHECK(nodes.empty());
        CHECK(renderer.GetBillboardMaterial() == nullptr);
    }

    TEST_FIXTURE(WithoutBillboardShader, MissingBillboardShader_LogsAndFallsBackToDiffuse)
    {
        Prototypes();
        Tree(10, 10);
        // Announced before the renderer is built, because its constructor is what logs the error.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unable to find shaders used for the terrain engine. Please include "
                                                       "Nature/Terrain/Diffuse shader in Graphics settings.");
        TreeRenderer& renderer = MakeRenderer();
        REQUIRE CHECK(renderer.GetBillboardMaterial() != nullptr);
        CHECK_EQUAL(std::string("Diffuse"), std::string(renderer.GetBillboardMaterial()->GetShader()->GetName()));
    }

    TEST_FIXTURE(TreeRendererFixture, Walk_TreesAtTheLimits_OuterIsABillboardMaximumIsNotDrawn)
    {
        Prototypes();
        Tree(10, 0);   // near
        Tree(80, 0);   // exactly at the outer mesh distance
        Tree(200, 0);  // exactly at the maximum
        Tree(30, 0);   // near, between the others
        TreeRenderer& renderer = MakeRenderer();
        REQUIRE CHECK(renderer.GetSpatialTree() != nullptr);
        EverythingVisible visible;
        dynamic_array<uint32_t> billboards(kMemTempAlloc);
        // The walk is called directly with squared limits, 6400 and 40000. Both comparisons are
        // strict: a tree at exactly 6400 is no longer a mesh, and one at exactly 40000 is no
        // longer a billboard.
        renderer.RenderRecurse(renderer.GetSpatialTree(), visible.planes, billboards, Vector3f(0, 0, 0), 80.0f * 80.0f,
                               200.0f * 200.0f);
        REQUIRE CHECK_EQUAL(1u, billboards.size());
        CHECK_EQUAL(1u, billboards[0]);
        // The walk adds trees as it meets them, so 10 comes before 30 here. Sorting by distance is
        // left to Render.
        const dynamic_array<uint32_t>& nearList = renderer.GetNearList();
        REQUIRE CHECK_EQUAL(2u, nearList.size());
        CHECK_EQUAL(0u, nearList[0]);
        CHECK_EQUAL(3u, nearList[1]);
        // The distance is stored on the instance even when the tree turns out too far away to be
        // drawn.
        CHECK_EQUAL(200.0f * 200.0f, data.GetTreeDatabase().GetInstances()[2].squaredCameraDistance);
    }

    TEST_FIXTURE(TreeRendererFixture, Walk_ALeafWhollyBeyondTheMeshZoneIsOneBatchAndALeafTouchingItIsWalkedTreeByTree)
    {
        Prototypes();
        // The leaf spans x 99..101 (trees are 2 wide): nearest point 99.
        Tree(100, 0);
        TreeRenderer& renderer = MakeRenderer();
        EverythingVisible visible;
        dynamic_array<uint32_t> billboards(kMemTempAlloc);
        // The mesh limit is 98 and the leaf begins at 99, so no tree in it can be a mesh. The leaf
        // is queued as a whole and the list of single billboards stays empty.
        renderer.RenderRecurse(renderer.GetSpatialTree(), visible.planes, billboards, Vector3f(0, 0, 0), 98.0f * 98.0f,
                               200.0f * 200.0f);
        CHECK(billboards.empty());
        REQUIRE CHECK_EQUAL(1u, renderer.GetBatchedLeaves().size());
        CHECK_EQUAL(int(TreeBinaryTree::kBatchDrawn), renderer.GetSpatialTree()->batchState);
        // The camera is beyond neither maximum: region 3 (between the z limits, x below the leaf).
        CHECK_EQUAL(3, renderer.GetSpatialTree()->sortRegion);

        // The limit now equals the leaf's nearest point, which counts as touching. The leaf is
        // walked, and its tree, at 100, lies past 99 and becomes a single billboard.
        renderer.RenderRecurse(renderer.GetSpatialTree(), visible.planes, billboards, Vector3f(0, 0, 0), 99.0f * 99.0f,
                               200.0f * 200.0f);
        CHECK_EQUAL(1u, billboards.size());
    }

    TEST_FIXTURE(TreeRendererFixture, Render_NearListFarthestFirstAndOnlyFourLightsCount)
    {
        Prototypes();
        // Deliberately out of order, so that neither database order nor its reverse passes for a
        // sorted list.
        const float xs[] = {5, 40, 20, 30, 10};
        for (float x : xs)
            Tree(x, 0);
        TreeRenderer& renderer = MakeRenderer();
        dynamic_array<Light*> six(kMemTempAlloc);
        // Each light is pitched 10 degrees further than the one before, so a direction tells which
        // light it came from.
        for (int i = 0; i < 6; ++i)
            six.push_back(AddLight(Vector3f(10.0f * float(i), 0, 0)));
        Camera& camera = CameraAt(Vector3f(0, 5, -1));
        renderer.Render(camera, six, 200, 50, 5, 50, 3);

        const dynamic_array<uint32_t>& nearList = renderer.GetNearList();
        REQUIRE CHECK_EQUAL(5u, nearList.size());
        // Trees 1, 3, 2, 4 and 0 stand at 40, 30, 20, 10 and 5.
        const uint32_t farthestFirst[] = {1, 3, 2, 4, 0};
        for (size_t i = 0; i < 5; ++i)
            CHECK_EQUAL(farthestFirst[i], nearList[i]);
        for (int j = 0; j < 4; ++j)
        {
            // A light shines along its forward axis, while the shader value points back towards
            // the light, hence the minus sign below.
            const Vector3f forward = six[size_t(j)]->GetGameObjectPtr()->GetTransformPtr()->GetRotation() * Vector3f::zAxis;
            const Vector4f direction = GlobalVector(("_TerrainTreeLightDirections" + std::to_string(j)).c_str());
            CHECK(CompareApproximately(-forward, Vector3f(direction.x, direction.y, direction.z), 1e-5f));
        }
        // The shared properties outlive a frame. With two lights, slots 2 and 3 must be written as
        // black, or the third and fourth light of the frame before would go on shining.
        dynamic_array<Light*> two(kMemTempAlloc);
        two.push_back(six[4]);
        two.push_back(six[5]);
        renderer.Render(camera, two, 200, 50, 5, 50, 3);
        for (int j = 2; j < 4; ++j)
        {
            const Vector4f colour = GlobalVector(("_TerrainTreeLightColors" + std::to_string(j)).c_str());
            // Colour components are not negative, so a sum of 0 means that all four are 0. A
            // missing property would give -396.
            CHECK_EQUAL(0.0f, colour.x + colour.y + colour.z + colour.w);
        }
        // The first light's direction is now that of the fifth.
        const Vector3f fifth = six[4]->GetGameObjectPtr()->GetTransformPtr()->GetRotation() * Vector3f::zAxis;
        const Vector4f direction = GlobalVector("_TerrainTreeLightDirections0");
        CHECK(CompareApproximately(-fifth, Vector3f(direction.x, direction.y, direction.z), 1e-5f));

        dynamic_array<SceneNode> nodes(kMemTempAlloc);
        dynamic_array<AABB> bounds(kMemTempAlloc);
        renderer.CollectTreeRenderers(nodes, bounds);
        REQUIRE CHECK_EQUAL(5u, nodes.size());
        // Collection follows the sorted near list, so the first node is that of tree 1, the
        // farthest, and not that of tree 0.
        CHECK_EQUAL(renderer.GetMeshTreeNodes()[size_t(renderer.GetFirstNodes()[1])].renderer, nodes[0].renderer);
        CHECK_EQUAL(3u, nodes[0].layer);
        // The layer passed to Render has to arrive at the renderer as well as in the scene node.
        CHECK_EQUAL(3, nodes[0].renderer->GetLayer());
    }

    TEST_FIXTURE(TreeRendererFixture, Render_MeshTreesInTheFadeBandAreSquashedAndLoseTheirShadows)
    {
        Prototypes();
        Tree(10, 0);
        Tree(48, 0);
        Tree(65, 0);
        // The near count depends on the outer mesh distance. With billboards it is 50 + 30 = 80
        // and takes in the tree at 65; without them it is 50 and leaves only those at 10 and 48.
        // The -99 fills a place that the loop does not reach.
        struct Case
        {
            bool renderTextures;
            size_t nearCount;
            float squash[3];
        } cases[] = {
            // Fade band 50..80: the tree at 65 is half way, g 0.5.
            {true, 3, {1.0f, 1.0f, 0.52f}},
            // No render textures: meshes to the billboard distance, no fade.
            {false, 2, {1.0f, 1.0f, -99.0f}},
        };
        for (const Case& c : cases)
        {
            GetGraphicsCaps().supportsRenderTextures = c.renderTextures;
            GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGB32] = c.renderTextures;
            // Built anew for each case, after the capability flags are set, so that nothing of the
            // first case carries over.
            TreeRenderer& renderer = MakeRenderer();
            dynamic_array<Light*> none(kMemTempAlloc);
            // The camera is 5 above the ground, but the expected values count only the distance
            // along x: 65 gives exactly the middle of the band.
            renderer.Render(CameraAt(Vector3f(0, 5, 0)), none, 200, 50, 30, 50, 0);
            CHECK_EQUAL(c.nearCount, renderer.GetNearList().size());
            for (size_t i = 0; i < c.nearCount; ++i)
            {
                LegacyTreeInstanceRenderer& tree = *renderer.GetMeshTreeRenderer(renderer.GetFirstNodes()[i]);
                REQUIRE CHECK(tree.GetCustomProperties() != nullptr);
                CHECK_CLOSE(c.squash[i], SheetFloat(*tree.GetCustomProperties(), "_SquashAmount"), 1e-5f);
                // A tree that is partly squashed is on its way to a billboard, so it neither casts
                // nor receives shadows. Only an amount of exactly 1 keeps both.
                const bool fullMesh = c.squash[i] == 1.0f;
                CHECK_EQUAL(int(fullMesh ? kShadowCastingOn : kShadowCastingOff), int(tree.GetShadowCastingMode()));
                CHECK_EQUAL(fullMesh, tree.GetReceiveShadows());
            }
        }
    }

    TEST_FIXTURE(TreeRendererFixture, LegacyRenderers_LostMeshStopsBatchingAndMissingCopiesAnswerNoMaterial)
    {
        // Made with false because the test destroys it itself, halfway through.
        Mesh* doomed = NewTestObject<Mesh>(false);
        doomed->SetBounds(AABB(Vector3f(0, 5, 0), Vector3f(1, 5, 1)));
        // Has to happen before the prototypes are registered, since the tree renderer takes its
        // mesh from the prototype.
        static_cast<MeshFilter*>(prefab->QueryComponentImplementation(MeshFilter::kClassID))->SetSharedMesh(PPtr<Object>(doomed));
        Prototypes();
        Tree(10, 0);
        TreeRenderer& renderer = MakeRenderer();
        LegacyTreeInstanceRenderer& tree = *renderer.GetMeshTreeRenderer(0);
        CHECK(tree.AllowsBatching());
        // The renderer draws with the material held by the prototype in the database, so the test
        // compares with that one and not with the fixture's own.
        CHECK_EQUAL(data.GetTreeDatabase().GetPrototypes()[0].materials[0]->GetInstanceID(), tree.GetMaterial(0).GetInstanceID());
        // A slot past the last answers an empty pointer, with instance ID 0, instead of reading
        // beyond the list.
        CHECK_EQUAL(0, tree.GetMaterial(1).GetInstanceID());

        DestroySingleObject(doomed);
        dynamic_array<Light*> none(kMemTempAlloc);
        // Render is where the lost mesh is noticed. The renderer object itself survives, so the
        // reference to it stays good.
        renderer.Render(CameraAt(Vector3f(0, 5, 0)), none, 200, 50, 5, 50, 0);
        CHECK(tree.GetMesh() == nullptr);
        CHECK(!tree.AllowsBatching());

        dynamic_array<Norvo::Material*> holes(kMemTempAlloc);
        // One slot that holds no material: it still counts as a slot but answers instance ID 0.
        holes.push_back(nullptr);
        TreeRendererAllocator allocator;
        // Tree renderers are allocated through this static pointer, so it has to be set before the
        // new below and stay set until the matching delete.
        TreeIntermediateRenderer::s_Allocator = &allocator;
        LegacyTreeInstanceRenderer* bare =
            new LegacyTreeInstanceRenderer(renderer, 0, nullptr, holes, Matrix4x4f::identity, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
        REQUIRE CHECK(bare != nullptr);
        CHECK_EQUAL(1, bare->GetMaterialCount());
        CHECK_EQUAL(0, bare->GetMaterial(0).GetInstanceID());
        delete bare;
        // Cleared before the local allocator goes out of scope. From here on allocation gives
        // null, and a new expression then skips the constructor and yields null.
        TreeIntermediateRenderer::s_Allocator = nullptr;
        // Without an allocator nothing is made.
        CHECK(new LegacyTreeInstanceRenderer(renderer, 0, nullptr, holes, Matrix4x4f::identity, AABB()) == nullptr);
    }

    TEST_FIXTURE(TreeRendererFixture, PerTreeRenderers_ZeroWidthIsDisabledAndProbeSlotsFollowTheInstance)
    {
        Prototypes();
        // Tree 2 has no width. It keeps its place in the arrays, so the trees after it keep their
        // numbers, but it is not handed out: 8 - 1 = 7 nodes below.
        for (int i = 0; i < 8; ++i)
            Tree(10.0f + float(i), 0, i == 2 ? 0.0f : 1.0f);
        TreeRenderer& renderer = MakeRenderer();
        REQUIRE CHECK_EQUAL(8u, renderer.GetMeshTreeNodes().size());
        CHECK(renderer.IsMeshTreeDisabled(renderer.GetFirstNodes()[2]));
        CHECK(!renderer.IsMeshTreeDisabled(renderer.GetFirstNodes()[3]));

        dynamic_array<Light*> none(kMemTempAlloc);
        renderer.Render(CameraAt(Vector3f(0, 5, 0)), none, 200, 50, 5, 50, 0);
        dynamic_array<SceneNode> nodes(kMemTempAlloc);
        dynamic_array<AABB> bounds(kMemTempAlloc);
        renderer.CollectTreeRenderers(nodes, bounds);
        CHECK_EQUAL(7u, nodes.size());
        for (const SceneNode& node : nodes)
            CHECK(node.renderer != renderer.GetMeshTreeRenderer(renderer.GetFirstNodes()[2]));

        for (int i : {3, 7})
            renderer.GetMeshTreeRenderer(renderer.GetFirstNodes()[size_t(i)])->SetLightProbeUsage(1);
        // Slots 10 to 14 belong to trees 0 to 4, so tree 3 gets 10 + 3 = 13. Tree 7 lies beyond
        // the five slots and keeps usage 1 and index -1.
        renderer.UpdateProbeIndex(10, 5);
        LegacyTreeInstanceRenderer& third = *renderer.GetMeshTreeRenderer(renderer.GetFirstNodes()[3]);
        LegacyTreeInstanceRenderer& seventh = *renderer.GetMeshTreeRenderer(renderer.GetFirstNodes()[7]);
        CHECK_EQUAL(2, third.GetLightProbeUsage());
        CHECK_EQUAL(13, third.GetLightProbeIndex());
        CHECK_EQUAL(1, seventh.GetLightProbeUsage());
        CHECK_EQUAL(-1, seventh.GetLightProbeIndex());
        // Renderers that use no probes are left alone.
        CHECK_EQUAL(0, renderer.GetMeshTreeRenderer(renderer.GetFirstNodes()[4])->GetLightProbeUsage());
        // The same slots again change nothing.
        third.SetLightProbeIndex(99);
        // The 99 written by hand survives only if a call with unchanged arguments returns before
        // touching the renderers.
        renderer.UpdateProbeIndex(10, 5);
        CHECK_EQUAL(99, third.GetLightProbeIndex());
    }

    TEST_FIXTURE(TreeRendererFixture, InjectTree_IntoAFullLeafRebuildsTheSpatialTree)
    {
        Prototypes();
        // One spot again, so all thousand trees stay in a single leaf however low the split limit
        // is.
        for (int i = 0; i < 1000; ++i)
            Tree(300, 300);
        TreeRenderer& renderer = MakeRenderer();
        REQUIRE CHECK(renderer.GetSpatialTree() != nullptr);
        REQUIRE CHECK_EQUAL(1000u, renderer.GetSpatialTree()->indices.size());
        Tree(300, 300);
        // Tried directly first, to show that the leaf has no room and that InjectTree therefore
        // cannot simply append.
        CHECK(!TreeBinaryTreeBuilder::AddLastTree(*renderer.GetSpatialTree(), Vector3f(0, 0, 0), Vector3f(1024, 100, 1024), 500));

        renderer.InjectTree(data.GetTreeDatabase().GetInstances().back());
        // The rebuilt tree holds every tree, the new one included, which
        // the full leaf refused.
        CHECK_EQUAL(1001u, renderer.GetSpatialTree()->indices.size());
        CHECK_EQUAL(1001u, renderer.GetFirstNodes().size());
        // Mesh trees have one node each, so the new tree, number 1000, gets node 1000.
        CHECK_EQUAL(1000, renderer.GetFirstNodes()[1000]);
        CHECK_EQUAL(1001u, renderer.GetMeshTreeNodes().size());
    }

    TEST_FIXTURE(TreeRendererFixture, InjectTree_GrowsItsLeafAndDropsTheLeafBatch)
    {
        Prototypes();
        Tree(300, 300);
        TreeRenderer& renderer = MakeRenderer();
        // State set by hand to look like a leaf whose batch was drawn in an earlier frame.
        renderer.GetSpatialTree()->batchState = TreeBinaryTree::kBatchDrawn;
        renderer.GetSpatialTree()->lastSortRegion = 2;
        Tree(310, 300);
        renderer.InjectTree(data.GetTreeDatabase().GetInstances().back());
        CHECK_EQUAL(2u, renderer.GetSpatialTree()->indices.size());
        // The old batch lacks the new tree, so it must be dropped. The region of -1 makes the next
        // batch sort afresh instead of trusting the last order.
        CHECK_EQUAL(int(TreeBinaryTree::kBatchNone), renderer.GetSpatialTree()->batchState);
        CHECK_EQUAL(-1, renderer.GetSpatialTree()->lastSortRegion);
        // The tree at 310 is 2 wide and reaches to 311. Without the growth, culling by the leaf's
        // bounds could lose it.
        CHECK(renderer.GetSpatialTree()->bounds.m_Max.x >= 311.0f);
    }

    TEST_FIXTURE(TreeRendererFixture, RemovingTrees_RebuildsEveryRendererAtTheNextRender)
    {
        Prototypes();
        for (int i = 0; i < 4; ++i)
            Tree(10.0f * float(i + 1), 0);
        TreeRenderer& renderer = MakeRenderer();
        // The database is shortened first; RemoveTrees on the next line only tells the renderer
        // that trees are gone.
        data.GetTreeDatabase().GetInstances().resize_uninitialized(2);
        renderer.RemoveTrees(Vector3f(0, 0, 0), 1.0f, -1);
        // Until the next Render the renderer is merely marked, and its node arrays may still
        // describe the removed trees.
        CHECK(renderer.IsDirty());
        dynamic_array<Light*> none(kMemTempAlloc);
        renderer.Render(CameraAt(Vector3f(0, 5, 0)), none, 200, 50, 5, 50, 0);
        CHECK(!renderer.IsDirty());
        CHECK_EQUAL(2u, renderer.GetFirstNodes().size());
        CHECK_EQUAL(2u, renderer.GetMeshTreeNodes().size());
    }

    TEST_FIXTURE(TreeRendererFixture, TreeUpdated_NewScaleMovesTheBoundsAndDisablesAtZero)
    {
        Prototypes();
        Tree(10, 10);
        TreeRenderer& renderer = MakeRenderer();
        TreeInstance& instance = data.GetTreeDatabase().GetInstances()[0];
        instance.heightScale = 2.0f;
        renderer.TreeUpdated(0);
        LegacyTreeInstanceRenderer& tree = *renderer.GetMeshTreeRenderer(0);
        // A mesh 10 tall, scaled by 2 and standing at height 0, reaches 20.
        CHECK_CLOSE(20.0f, tree.GetCachedTransformInfo().worldAABB.GetMax().y, 1e-4f);
        instance.widthScale = 0.0f;
        renderer.TreeUpdated(0);
        CHECK(renderer.IsMeshTreeDisabled(0));
        // There is one tree, so 5 and -1 name none, and both calls must return without effect.
        renderer.TreeUpdated(5);
        renderer.TreeUpdated(-1);
    }

    TEST_FIXTURE(TreeRendererFixture, Billboards_AFarLeafIsOneBatchReorderedOnlyWhenTheCameraChangesSide)
    {
        RenderTextures(true);
        Prototypes();
        // Trees at x 0, 4 and 8 make a leaf from -1 to 9 in x and 149 to 151 in z. From z 0 it is
        // past the mesh zone of 80 and within 200, so it becomes a batch.
        for (int i = 0; i < 3; ++i)
            Tree(4.0f * float(i), 150);
        TreeRenderer& renderer = MakeRenderer();
        RenderFrom(Vector3f(0, 5, 0));
        TreeBinaryTree& leaf = *renderer.GetSpatialTree();
        REQUIRE CHECK(leaf.batch != nullptr);
        CHECK_EQUAL(int(TreeBinaryTree::kBatchDrawn), leaf.batchState);
        CHECK_EQUAL(3u, leaf.batch->GetTreeCount());
        // Below the leaf in z, within it in x.
        CHECK_EQUAL(7, leaf.lastSortRegion);
        // Counts how often the batch was sorted, which is how the frames below are checked for
        // needless work.
        CHECK_EQUAL(1, leaf.batch->GetOrderCount());
        Mesh* batchMesh = leaf.batch->GetMesh(0);
        REQUIRE CHECK(batchMesh != nullptr);
        // Four vertices for each of the three trees.
        CHECK_EQUAL(12u, batchMesh->GetVertexCount());

        // Only fetches the camera again at the same place; the draws recorded by RenderFrom are
        // still there.
        Camera& camera = CameraAt(Vector3f(0, 5, 0));
        const std::vector<IntermediateRenderer*> draws = CameraDraws(camera);
        REQUIRE CHECK_EQUAL(1u, draws.size());
        CHECK(draws[0]->GetMesh() == batchMesh);
        CHECK_EQUAL(renderer.GetBillboardMaterial()->GetInstanceID(), draws[0]->GetMaterial(0).GetInstanceID());
        CHECK_EQUAL(4, draws[0]->GetLayer());
        REQUIRE CHECK(draws[0]->GetCustomProperties() != nullptr);
        const ShaderPropertySheet& sheet = *draws[0]->GetCustomProperties();
        const int distances = sheet.FindVectorOffset(Prismal::MakeFastPropertyName("_TreeBillboardDistances"));
        REQUIRE CHECK(distances >= 0);
        // The limit is handed to the shader squared: 40000.
        CHECK_EQUAL(200.0f * 200.0f, sheet.GetVectorValue(distances).x);
        // No tree was left over for single drawing, so the frame mesh was not made.
        CHECK(renderer.GetDynamicBillboards() == nullptr);

        // Frames within one side keep the order and the mesh.
        for (float x : {0.0f, 0.5f, 1.0f})
            RenderFrom(Vector3f(x, 5, 0));
        // X 0, 0.5 and 1 all lie between -1 and 9, so the camera stays in region 7 and the first
        // order is still good.
        CHECK_EQUAL(1, leaf.batch->GetOrderCount());
        CHECK(leaf.batch->GetMesh(0) == batchMesh);
        // Beyond the leaf's maximum x: the next region, exactly one rebuild.
        RenderFrom(Vector3f(20, 5, 0));
        CHECK_EQUAL(8, leaf.lastSortRegion);
        CHECK_EQUAL(2, leaf.batch->GetOrderCount());
        // 21 is on the same side as 20, so moving on within the new region must not sort again.
        RenderFrom(Vector3f(21, 5, 0));
        CHECK_EQUAL(2, leaf.batch->GetOrderCount());

        // A frame that does not draw the leaf frees its mesh.
        const int meshID = batchMesh->GetInstanceID();
        // The leaf is now more than 2000 away, past the maximum of 200.
        RenderFrom(Vector3f(0, 5, -2000));
        CHECK(leaf.batch == nullptr);
        CHECK_EQUAL(int(TreeBinaryTree::kBatchNone), leaf.batchState);
        // Asked by ID because batchMesh points at a destroyed object by now.
        CHECK(Object::IDToPointer(meshID) == nullptr);
        CHECK(renderer.GetBatchedLeaves().empty());
    }

    TEST_FIXTURE(TreeRendererFixture, Billboards_SingleTreesBeyondTheMeshZoneShareTheFrameMesh)
    {
        RenderTextures(true);
        Prototypes();
        // The three trees share one leaf that starts at z 29, inside the mesh zone, so it cannot
        // be one batch and its trees are sorted one by one.
        Tree(0, 30);   // a mesh
        Tree(0, 120);  // a billboard: its leaf reaches into the mesh zone
        Tree(6, 130);  // another
        TreeRenderer& renderer = MakeRenderer();
        RenderFrom(Vector3f(0, 5, 0));
        CHECK(renderer.GetBatchedLeaves().empty());
        REQUIRE CHECK(renderer.GetDynamicBillboards() != nullptr);
        CHECK_EQUAL(2u, renderer.GetDynamicBillboards()->GetTreeCount());
        Mesh* frameMesh = renderer.GetDynamicBillboards()->GetMesh(0);
        REQUIRE CHECK(frameMesh != nullptr);
        // Two billboards of four vertices; the near tree adds none.
        CHECK_EQUAL(8u, frameMesh->GetVertexCount());
        const std::vector<IntermediateRenderer*> draws = CameraDraws(CameraAt(Vector3f(0, 5, 0)));
        REQUIRE CHECK_EQUAL(1u, draws.size());
        CHECK(draws[0]->GetMesh() == frameMesh);
        CHECK_EQUAL(1u, renderer.GetNearList().size());

        // The next frame rewrites the same mesh with that frame's list.
        RenderFrom(Vector3f(0, 5, 10));
        // The mesh object is reused from frame to frame. From z 10 the trees are 20, 110 and 120
        // away, so the same two remain billboards.
        CHECK(renderer.GetDynamicBillboards()->GetMesh(0) == frameMesh);
        CHECK_EQUAL(2u, renderer.GetDynamicBillboards()->GetTreeCount());
    }

    TEST_FIXTURE(TreeRendererFixture, Billboards_WithoutRenderTexturesNoFrameMeshAndTheSheetStaysAsItWas)
    {
        RenderTextures(false);
        Prototypes();
        // Both trees stand within 50, the limit for meshes when there are no billboards, so both
        // land in the near list.
        Tree(0, 30);
        Tree(0, 45);
        TreeRenderer& renderer = MakeRenderer();
        RenderFrom(Vector3f(0, 5, 0));
        CHECK(renderer.GetDynamicBillboards() == nullptr);
        REQUIRE CHECK(renderer.GetBillboardProperties() != nullptr);
        // A negative offset means that the property was never added. The sheet itself exists from
        // the start.
        CHECK(renderer.GetBillboardProperties()->FindVectorOffset(Prismal::MakeFastPropertyName("_TreeBillboardDistances")) < 0);
        CHECK(CameraDraws(CameraAt(Vector3f(0, 5, 0))).empty());
        CHECK_EQUAL(2u, renderer.GetNearList().size());
        RenderTextures(true);
    }

    TEST_FIXTURE(TreeRendererFixture, Billboards_AColourSpaceChangeRebuildsEveryBillboardMesh)
    {
        // The colour space is global, so it is put back at the end for the tests that follow.
        const ColorSpace saved = GetCachedActiveColorSpace();
        SetActiveColorSpaceForTests(kColorSpaceGamma);
        RenderTextures(true);
        Prototypes();
        Tree(0, 150);
        TreeRenderer& renderer = MakeRenderer();
        RenderFrom(Vector3f(0, 5, 0));
        REQUIRE CHECK(renderer.GetSpatialTree()->batch != nullptr);
        // Kept as an ID so that the test can still ask about this mesh after it has been
        // destroyed.
        const int leafMeshID = renderer.GetSpatialTree()->batch->GetMesh(0)->GetInstanceID();
        // Red 128 of a tree tinted (128, 255, 255): gamma keeps the byte.
        data.GetTreeDatabase().GetInstances()[0].color = ColorRGBA32(128, 255, 255, 255);
        RenderFrom(Vector3f(0, 5, 0));
        // The tint alone does not rebuild a drawn batch. The same mesh remains, still with the old
        // colour.
        CHECK_EQUAL(leafMeshID, renderer.GetSpatialTree()->batch->GetMesh(0)->GetInstanceID());

        SetActiveColorSpaceForTests(kColorSpaceLinear);
        // The colours are baked into the vertices, so the first frame after the change has to
        // throw the mesh away and build another.
        RenderFrom(Vector3f(0, 5, 0));
        REQUIRE CHECK(renderer.GetSpatialTree()->batch != nullptr);
        Mesh* rebuilt = renderer.GetSpatialTree()->batch->GetMesh(0);
        REQUIRE CHECK(rebuilt != nullptr);
        CHECK(Object::IDToPointer(leafMeshID) == nullptr);
        CHECK(rebuilt->GetInstanceID() != leafMeshID);
        // The new vertices carry the linear colour of the new tint.
        REQUIRE CHECK_EQUAL(4u, rebuilt->GetVertexCount());
        ColorRGBA32 colors[4];
        rebuilt->ExtractColorArray(colors);
        // Red 128 is 128 / 255 = 0.502 in sRGB, which is about 0.216 in linear light, and 0.216 x
        // 255 rounds to 55. In gamma space the byte would still be 128.
        CHECK_EQUAL(55, int(colors[0].r));
        SetActiveColorSpaceForTests(saved);
    }

    TEST_FIXTURE(TreeRendererFixture, Render_OwnLODManagerFollowsTheGlobalSettingsEvenWithoutMeshTrees)
    {
        Prototypes();
        TreeRenderer& renderer = MakeRenderer();
        // Without trees there is nothing to walk, yet the settings must still be taken over during
        // Render.
        CHECK(renderer.GetSpatialTree() == nullptr);
        LODGroupManager& global = GetLODGroupManager();
        // The global manager is shared with other tests, so its three settings are saved here and
        // restored at the end.
        const float bias = global.GetLODBias(), duration = global.GetCrossFadeAnimationDuration();
        const int level = global.GetMaximumLODLevel();
        global.SetLODBias(2.5f);
        global.SetMaximumLODLevel(1);
        global.SetCrossFadeAnimationDuration(0.75f);
        // The renderer's own manager takes the settings over in this call, so changes to the
        // global one show from the next frame on.
        RenderFrom(Vector3f(0, 5, 0));
        LODGroupManager& own = renderer.GetLODGroupManager();
        CHECK(&own != &global);
        // Different IDs keep a node's group index from being looked up in the wrong manager.
        CHECK(own.GetManagerID() != global.GetManagerID());
        CHECK_EQUAL(2.5f, own.GetLODBias());
        CHECK_EQUAL(1, own.GetMaximumLODLevel());
        CHECK_EQUAL(0.75f, own.GetCrossFadeAnimationDuration());
        CHECK_EQUAL(4, renderer.GetLastLayer());
        global.SetLODBias(bias);
        global.SetMaximumLODLevel(level);
        global.SetCrossFadeAnimationDuration(duration);
    }
}

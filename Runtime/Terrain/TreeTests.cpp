/*
 * Checks how a Tree turns wind into renderer properties when it is about to be drawn, and how it
 * gives its local wind back when it goes away. The fixture builds either a single tree or a
 * three-level LOD group, and the tests call OnWillRenderObject directly instead of drawing a
 * frame. A tree without a wind asset gets one "_Wind" vector, while a tree with an asset takes its
 * values from the shared wind manager. The tests of asset-driven wind set up their zones and call
 * Frame before the render call. Results are read back from the renderer's property sheet, from the
 * tree's stored time and from the manager's local wind count, which must return to its starting
 * value.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Billboard/BillboardAsset.h"
#include "Runtime/Graphics/Billboard/BillboardRenderer.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Terrain/SpeedTreeWindManager.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Terrain/WindManager.h"
#include "Runtime/Terrain/TreeWindTestFixture.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <UnitTest++/UnitTest++.h>

#include <vector>

namespace
{
    // Trees on game objects with a mesh renderer, beside the zones and the
    // running asset of the tree-wind fixture.
    struct TreeFixture : TreeWindFixture
    {
        // windQuality < 0: the material has no "_WindQuality" at all.
        Tree& AddTree(const Vector3f& position, bool withMeshRenderer, float windQuality, bool withAsset)
        {
            // The list of component names ends with a null pointer, so each variant needs its own
            // call.
            Norvo::GameObject& object = withMeshRenderer ? CreateGameObject("Tree", "Transform", "MeshRenderer", nullptr)
                                                          : CreateGameObject("Tree", "Transform", nullptr);
            // Every call appends exactly one entry. The thousand-tree test relies on this when it
            // treats everything behind a remembered list size as its own trees.
            objects.push_back(&object);
            object.GetTransformPtr()->SetPosition(position);
            if (withMeshRenderer)
            {
                Norvo::Material* material = NewTestObject<Norvo::Material>(true);
                if (windQuality >= 0.0f)
                    material->GetWritableSavedProperties().m_Floats[Prismal::MakeFastPropertyName("_WindQuality")] =
                        windQuality;
                MeshRenderer& renderer = MeshRendererOf(object);
                // The slot must exist before a material can go into index 0.
                renderer.SetMaterialCount(1);
                renderer.SetMaterial(material, 0);
            }
            Tree* tree = NewTestObject<Tree>(false);
            if (withAsset)
                tree->m_SpeedTreeWindAsset = asset;
            object.AddComponentInternal(tree);
            return *tree;
        }

        // A LOD group of three children: LOD 0 and 1 mesh renderers, LOD 2 a
        // billboard, each with a Tree naming the fixture's asset and a material
        // set up for tree wind. Only the root is listed: its children go with it.
        struct LODTree
        {
            // Both arrays are indexed by LOD level, so lods[i] and renderers[i] sit on the same
            // child object.
            Tree* lods[3];
            Renderer* renderers[3];
        };

        LODTree AddLODTree(const Vector3f& position)
        {
            Norvo::GameObject& root = CreateGameObject("LODTree", "Transform", nullptr);
            objects.push_back(&root);
            root.GetTransformPtr()->SetPosition(position);
            // The root stays inactive while children, renderers and the LOD array are put
            // together. It is activated only once the group has its full array, so the group never
            // goes live half built.
            root.Deactivate(Norvo::kDeactivateNormal);
            LODTree tree = {};
            std::vector<LODGroup::LOD> lods(3);
            const char* const kinds[3] = {"MeshRenderer", "MeshRenderer", "BillboardRenderer"};
            for (int l = 0; l < 3; ++l)
            {
                Norvo::GameObject& child = CreateGameObject("LOD", "Transform", kinds[l], nullptr);
                child.GetTransformPtr()->SetParent(root.GetTransformPtr());
                // Looked up by the Renderer base class, so the same line finds the mesh renderer
                // of levels 0 and 1 and the billboard renderer of level 2. The exact-type lookup
                // in MeshRendererOf could not serve both.
                Renderer& renderer = *static_cast<Renderer*>(child.QueryComponentImplementation(Renderer::kClassID));
                Norvo::Material* material = NewTestObject<Norvo::Material>(true);
                material->GetWritableSavedProperties().m_Floats[Prismal::MakeFastPropertyName("_WindQuality")] = 1.0f;
                if (l < 2)
                {
                    renderer.SetMaterialCount(1);
                    renderer.SetMaterial(material, 0);
                }
                else
                {
                    // A billboard draws its asset's material.
                    BillboardAsset* picture = NewTestObject<BillboardAsset>(true);
                    picture->SetWidth(2.0f);
                    picture->SetHeight(4.0f);
                    picture->SetMaterial(material);
                    static_cast<BillboardRenderer&>(renderer).SetBillboard(picture);
                }
                Tree* component = NewTestObject<Tree>(false);
                component->m_SpeedTreeWindAsset = asset;
                child.AddComponentInternal(component);
                tree.lods[l] = component;
                tree.renderers[l] = &renderer;
                // Heights fall with the level: 0.6 / 1 = 0.6, 0.6 / 2 = 0.3 and 0.6 / 3 = 0.2.
                lods[size_t(l)].screenRelativeHeight = 0.6f / float(l + 1);
                LODGroup::LODRenderer entry;
                entry.renderer = &renderer;
                lods[size_t(l)].renderers.push_back(entry);
            }
            LODGroup* group = NewTestObject<LODGroup>(false);
            root.AddComponentInternal(group);
            group->SetLODArray(lods);
            root.Activate();
            return tree;
        }

        // The result is dereferenced at once, so the object must have been made with a mesh
        // renderer; for AddTree that means withMeshRenderer was true.
        static MeshRenderer& MeshRendererOf(Norvo::GameObject& object)
        {
            return *static_cast<MeshRenderer*>(object.QueryComponentExactTypeImplementation(MeshRenderer::kClassID));
        }

        static MeshRenderer& MeshRendererOf(Tree& tree) { return MeshRendererOf(*tree.GetGameObjectPtr()); }
    };

    // A missing property reads as -99 in all four parts. A comparison with a zero vector therefore
    // also proves that the property was written, since an absent one would not match.
    Vector4f VectorOf(MeshRenderer& renderer, const char* name)
    {
        const ShaderPropertySheet& sheet = renderer.GetCustomPropertiesRememberToUpdateHash();
        const int offset = sheet.FindVectorOffset(Prismal::MakeFastPropertyName(name));
        return offset >= 0 ? sheet.GetVectorValue(offset) : Vector4f(-99, -99, -99, -99);
    }

    // Like VectorOf, a missing float reads as -99, which tests also use to prove that a property
    // is gone.
    float FloatOf(MeshRenderer& renderer, const char* name)
    {
        const ShaderPropertySheet& sheet = renderer.GetCustomPropertiesRememberToUpdateHash();
        const int offset = sheet.FindFloatOffset(Prismal::MakeFastPropertyName(name));
        return offset >= 0 ? sheet.GetFloatValue(offset) : -99.0f;
    }
}

SUITE(TreeTests)
{
    TEST_FIXTURE(TreeFixture, PlainWind_NoZone_IsZeroAndTheRendererStaysBatchable)
    {
        // Passing false for the asset selects the plain wind path, although the material has a
        // wind quality of 1.
        Tree& tree = AddTree(Vector3f(0, 0, 0), true, 1.0f, false);
        tree.GetGameObjectPtr()->GetTransformPtr()->SetLocalEulerAngles(Vector3f(0, 90, 0));
        tree.OnWillRenderObject();
        MeshRenderer& renderer = MeshRendererOf(tree);
        CHECK(VectorOf(renderer, "_Wind") == Vector4f(0, 0, 0, 0));
        CHECK(!renderer.GetTreeWind());
        CHECK(renderer.AllowsBatching());
    }

    TEST_FIXTURE(TreeFixture, PlainWind_IsTurnedIntoTheTreesOwnSpace_KeepingItsFourthValue)
    {
        // The zone blows along world +X; a tree turned 90 degrees about y has
        // that direction as its local +Z.
        AddZone(WindZone::kDirectional, Vector3f(0, 0, 0), 90.0f, 2.0f);
        Tree& tree = AddTree(Vector3f(0, 0, 0), true, 1.0f, false);
        tree.GetGameObjectPtr()->GetTransformPtr()->SetLocalEulerAngles(Vector3f(0, 90, 0));
        MeshRenderer& renderer = MeshRendererOf(tree);
        AABB bounds;
        renderer.GetWorldAABB(bounds);
        // The bounds are taken after the rotation, so the expected force is computed for the tree
        // as it stands when it renders.
        const Vector4f world = WindManager::GetInstance().ComputeWindForce(bounds);
        // Without a real force along world x, the later comparison of world.x with local.z could
        // pass with both at zero.
        REQUIRE CHECK(world.x > 1.0f);

        tree.OnWillRenderObject();
        const Vector4f local = VectorOf(renderer, "_Wind");
        // A world force of (f, 0, 0) should come out as (0, 0, f) in the turned tree. The three
        // directional parts get a tolerance because the rotation rounds; the fourth is not rotated
        // and must match exactly.
        CHECK_CLOSE(0.0f, local.x, 1e-4f);
        CHECK_CLOSE(0.0f, local.y, 1e-4f);
        CHECK_CLOSE(world.x, local.z, 1e-4f);
        CHECK_EQUAL(world.w, local.w);
        // Plain wind keeps the renderer batchable even while it blows, unlike the asset-driven
        // wind tested further down.
        CHECK(renderer.AllowsBatching());
    }

    TEST_FIXTURE(TreeFixture, TreeWind_MaterialNotSetUpForIt_ClearsThePropertiesAndForgetsTheTime)
    {
        AddZone(WindZone::kDirectional, Vector3f(0, 0, 0), 90.0f, 2.0f);
        Frame();
        // Two ways of not being set up: 0 stores the property with value zero, while -1 makes
        // AddTree leave it out.
        const float qualities[] = {0.0f, -1.0f};
        for (float quality : qualities)
        {
            Tree& tree = AddTree(Vector3f(0, 0, 0), true, quality, true);
            MeshRenderer& renderer = MeshRendererOf(tree);
            // Seeds a property and a time that only a real reset can remove. On a fresh tree, an
            // empty sheet and a time of -1 would prove nothing.
            renderer.GetCustomPropertiesRememberToUpdateHash().SetFloat(Prismal::MakeFastPropertyName("_Stale"), 3.0f);
            tree.m_LastWindUpdateTime = 5.0f;
            tree.OnWillRenderObject();
            CHECK_EQUAL(0, renderer.GetCustomPropertiesRememberToUpdateHash().GetPropertyCount());
            CHECK_EQUAL(-1.0f, tree.m_LastWindUpdateTime);
            CHECK(!renderer.GetTreeWind());
        }
    }

    TEST_FIXTURE(TreeFixture, TreeWind_Blowing_FillsTheSheetAndStopsBatching_AndTicksOncePerTime)
    {
        AddZone(WindZone::kDirectional, Vector3f(0, 0, 0), 90.0f, 2.0f);
        Frame();
        Tree& tree = AddTree(Vector3f(0, 0, 0), true, 1.0f, true);
        MeshRenderer& renderer = MeshRendererOf(tree);
        tree.OnWillRenderObject();
        CHECK_EQUAL(1.0f, FloatOf(renderer, "_WindEnabled"));
        CHECK(tree.m_LastWindUpdateTime != -1.0f);
        CHECK(renderer.GetTreeWind());
        CHECK(!renderer.AllowsBatching());

        // A second camera at the same time reuses the sheet as it is.
        const Prismal::FastPropertyName marker = Prismal::MakeFastPropertyName("_Marker");
        // The marker is foreign to the wind code. It survives only if the second render call
        // leaves the sheet alone, and it disappears once the sheet is laid out from scratch.
        renderer.GetCustomPropertiesRememberToUpdateHash().SetFloat(marker, 7.0f);
        tree.OnWillRenderObject();
        CHECK_EQUAL(7.0f, FloatOf(renderer, "_Marker"));
        CHECK(renderer.GetTreeWind());

        // A new time lays the sheet out again.
        tree.m_LastWindUpdateTime = -1.0f;
        // Resetting the stored time to -1 makes it differ from the manager's time, which forces a
        // new layout without advancing a frame.
        tree.OnWillRenderObject();
        CHECK_EQUAL(-99.0f, FloatOf(renderer, "_Marker"));
        CHECK_EQUAL(1.0f, FloatOf(renderer, "_WindEnabled"));
    }

    TEST_FIXTURE(TreeFixture, Removal_ClearsTheMeshRenderer_AndReturnsTheLocalWind)
    {
        // The tree stands 3 units from the centre of a sphere with radius 1000, well inside it.
        // This is what makes it take a local wind, which the count below shows.
        AddZone(WindZone::kSpherical, Vector3f(0, 0, 0), 0.0f, 1.0f).m_Radius = 1000.0f;
        Frame();
        // Taken after the zone and the frame but before the tree exists, so the difference is the
        // tree's share alone.
        const size_t before = manager.GetLocalWindCount();
        Tree& tree = AddTree(Vector3f(3, 0, 0), true, 1.0f, true);
        MeshRenderer& renderer = MeshRendererOf(tree);
        tree.OnWillRenderObject();
        REQUIRE CHECK(tree.m_LocalWind != nullptr);
        CHECK(renderer.GetTreeWind());
        CHECK_EQUAL(before + 1, manager.GetLocalWindCount());

        // Called directly, so the component and its object live on and the renderer can still be
        // inspected afterwards.
        tree.WillDestroyComponent();
        CHECK(tree.m_LocalWind == nullptr);
        CHECK_EQUAL(before, manager.GetLocalWindCount());
        CHECK(!renderer.GetTreeWind());
        CHECK_EQUAL(0, renderer.GetCustomPropertiesRememberToUpdateHash().GetPropertyCount());
        // A second removal has nothing left to return.
        tree.WillDestroyComponent();
        CHECK_EQUAL(before, manager.GetLocalWindCount());
    }

    TEST_FIXTURE(TreeFixture, AThousandTreesInSpheres_DestroyedWithTheirObjects_LeaveThePoolEmpty)
    {
        // The trees form a grid 40 wide and 25 deep, with x from 0 to 117 and z from 0 to 72, so
        // each one lies inside both spheres. The count must still rise by one per tree, not one
        // per zone.
        AddZone(WindZone::kSpherical, Vector3f(0, 0, 0), 0.0f, 1.0f).m_Radius = 1000.0f;
        AddZone(WindZone::kSpherical, Vector3f(50, 0, 0), 0.0f, 1.0f).m_Radius = 1000.0f;
        Frame();
        const size_t before = manager.GetLocalWindCount();
        const size_t zoneObjects = objects.size();
        for (int i = 0; i < 1000; ++i)
            AddTree(Vector3f(float(i % 40) * 3.0f, 2, float(i / 40) * 3.0f), true, 1.0f, true).OnWillRenderObject();
        CHECK_EQUAL(before + 1000, manager.GetLocalWindCount());
        // Starts behind the entries that were there before the trees, so the zones outlive them.
        // Here the local winds must come back through ordinary object destruction, with no direct
        // call to WillDestroyComponent.
        for (size_t i = zoneObjects; i < objects.size(); ++i)
            DestroyObjectHighLevel(objects[i], true);
        // Drops the pointers to the objects just destroyed, so that nothing later reaches them
        // through the list.
        objects.resize(zoneObjects);
        CHECK_EQUAL(before, manager.GetLocalWindCount());
    }

    TEST_FIXTURE(TreeFixture, LODGroupTree_TheFirstMeshLODTicksOnceAndTheOthersCopyIt)
    {
        LODTree tree = AddLODTree(Vector3f(3, 0, 3));
        // The copying between levels depends on the renderers knowing their group, so the test
        // stops here if activation did not connect them.
        REQUIRE CHECK(tree.renderers[1]->GetLODGroup() != nullptr);
        AddZone(WindZone::kDirectional, Vector3f(0, 0, 0), 0.0f, 1.0f);
        Frame();
        Frame();

        // LOD 1 draws first: LOD 0's tree owns the wind and ticks it.
        tree.lods[1]->OnWillRenderObject();
        CHECK(tree.lods[0]->m_LastWindUpdateTime != -1.0f);
        // A level that copies keeps no time of its own; -1 shows that it never ticked.
        CHECK_EQUAL(-1.0f, tree.lods[1]->m_LastWindUpdateTime);
        REQUIRE CHECK(tree.renderers[0]->GetCustomProperties() != nullptr);
        REQUIRE CHECK(tree.renderers[1]->GetCustomProperties() != nullptr);
        // Equal hashes and equal property counts together stand for equal sheets, without
        // comparing every value.
        CHECK_EQUAL(tree.renderers[0]->GetCustomProperties()->GetHash(), tree.renderers[1]->GetCustomProperties()->GetHash());
        CHECK_EQUAL(tree.renderers[0]->GetCustomProperties()->GetPropertyCount(),
                    tree.renderers[1]->GetCustomProperties()->GetPropertyCount());
        // The copied sheet says the wind blows: LOD 1 leaves batching too.
        CHECK(static_cast<MeshRenderer*>(tree.renderers[1])->GetTreeWind());
        const int enabled = tree.renderers[1]->GetCustomProperties()->FindFloatOffset(Prismal::MakeFastPropertyName("_WindEnabled"));
        REQUIRE CHECK(enabled >= 0);
        CHECK_EQUAL(1.0f, tree.renderers[1]->GetCustomProperties()->GetFloatValue(enabled));

        // Another camera in the same frame: no second tick.
        const SpeedTreeWindTimes ticked = tree.lods[0]->m_WindTimes;
        tree.lods[0]->OnWillRenderObject();
        tree.lods[1]->OnWillRenderObject();
        for (int i = 0; i < SpeedTreeWind::kOscillatorCount; ++i)
            CHECK_EQUAL(ticked.times[i], tree.lods[0]->m_WindTimes.times[i]);
    }

    TEST_FIXTURE(TreeFixture, LODGroupTree_BillboardLODGetsOnlyTheGlobalWindAndTheFirstOscillation)
    {
        LODTree tree = AddLODTree(Vector3f(-3, 0, 3));
        AddZone(WindZone::kDirectional, Vector3f(0, 0, 0), 90.0f, 2.0f);
        Frame();
        Frame();
        tree.lods[2]->OnWillRenderObject();
        BillboardRenderer& billboard = *static_cast<BillboardRenderer*>(tree.renderers[2]);
        // Only the billboard level was rendered, yet level 0 holds the ticked times. The billboard
        // takes the first of them as its fourth value and keeps no time itself.
        CHECK_EQUAL(tree.lods[0]->m_WindTimes.times[0], billboard.GetFourthValue());
        CHECK_EQUAL(-1.0f, tree.lods[2]->m_LastWindUpdateTime);
        const ShaderPropertySheet* full = tree.renderers[0]->GetCustomProperties();
        const ShaderPropertySheet* reduced = billboard.GetCustomProperties();
        REQUIRE CHECK(full != nullptr && reduced != nullptr);
        CHECK(reduced->GetPropertyCount() < full->GetPropertyCount());
        const Prismal::FastPropertyName global = Prismal::MakeFastPropertyName("_ST_WindGlobal");
        const int fullOffset = full->FindVectorOffset(global), reducedOffset = reduced->FindVectorOffset(global);
        REQUIRE CHECK(fullOffset >= 0 && reducedOffset >= 0);
        // The reduced sheet does not copy the global vector unchanged: x is set to zero, while y
        // matches the full sheet of level 0.
        CHECK_EQUAL(0.0f, reduced->GetVectorValue(reducedOffset).x);
        CHECK_EQUAL(full->GetVectorValue(fullOffset).y, reduced->GetVectorValue(reducedOffset).y);
    }

    TEST_FIXTURE(TreeFixture, WithoutRenderer_RenderingDoesNothing_AndRemovalOnlyReturnsTheLocalWind)
    {
        AddZone(WindZone::kSpherical, Vector3f(0, 0, 0), 0.0f, 1.0f).m_Radius = 1000.0f;
        Frame();
        const size_t before = manager.GetLocalWindCount();
        Tree& tree = AddTree(Vector3f(3, 0, 0), false, 1.0f, true);
        tree.OnWillRenderObject();
        CHECK(tree.m_LocalWind == nullptr);
        CHECK_EQUAL(-1.0f, tree.m_LastWindUpdateTime);

        // A handle the tree got elsewhere still goes back.
        SpeedTreeWindTimes times;
        const AABB box(Vector3f(3, 2, 0), Vector3f(1, 2, 1));
        // The tree's null handle is passed in and filled by the manager. The times go into a local
        // variable, so the tree's own m_WindTimes stay untouched.
        manager.TickWind(times, tree.m_LocalWind, box, *asset);
        REQUIRE CHECK(tree.m_LocalWind != nullptr);
        tree.WillDestroyComponent();
        CHECK(tree.m_LocalWind == nullptr);
        CHECK_EQUAL(before, manager.GetLocalWindCount());
    }

    TEST_FIXTURE(TreeFixture, ClassFacts_WillRenderObjectBit_DataPropertyIsNull_AssetIsSerialized)
    {
        Tree& tree = AddTree(Vector3f(0, 0, 0), true, 1.0f, true);
        CHECK_EQUAL(int(Norvo::kSupportsWillRenderObject), tree.CalculateSupportedMessages());
        // Pins the number itself, so renumbering the enum fails here even though the check above
        // would still pass.
        CHECK_EQUAL(16, tree.CalculateSupportedMessages());
        CHECK(tree.GetGameObjectPtr()->GetSupportedMessages() & Norvo::kSupportsWillRenderObject);
        tree.SetTreeData(PPtr<MonoBehaviour>());
        CHECK(tree.GetTreeData().IsNull());
        CHECK(tree.GetGameObjectPtr()->WillHandleMessage(kOnWillRenderObject));
    }

    TEST_FIXTURE(TreeFixture, StoredForm_IsTheComponentThenTheAssetReference)
    {
        Tree& tree = AddTree(Vector3f(0, 0, 0), true, 1.0f, true);
        TypeTree typeTree;
        ProxyTransfer proxy(typeTree, kNoTransferInstructionFlags, &tree, sizeof(Tree));
        tree.VirtualRedirectTransfer(proxy);
        std::string text;
        typeTree.Root().DebugPrint(text, 0);
        // The reference takes 12 bytes, 4 for the file ID plus 8 for the path ID. Its index is 4
        // because the root, m_GameObject and that reference's two parts take 0 to 3.
        const std::string expected =
            "\tm_SpeedTreeWindAsset Type:PPtr<SpeedTreeWindAsset> ByteSize:12 MetaFlag:0 (node index: 4)\n"
            "\t\tm_FileID Type:int ByteSize:4 MetaFlag:1 (node index: 5)\n"
            "\t\tm_PathID Type:SInt64 ByteSize:8 MetaFlag:1 (node index: 6)\n";
        CHECK(text.find("\tm_GameObject Type:PPtr<GameObject>") != std::string::npos);
        // Compares everything from the asset to the end of the text, so a field stored after it
        // breaks the match, and one stored before it shifts the node indices. The runtime wind
        // state must therefore stay out of the stored form.
        CHECK_EQUAL(expected, text.substr(text.find("\tm_SpeedTreeWindAsset")));
    }
}

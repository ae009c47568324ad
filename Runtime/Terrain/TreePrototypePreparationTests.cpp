/*
 * Builds small tree prefabs in memory, turns them into prepared tree records and checks the type,
 * bounds, material copies and warnings that come out. One fixture supplies three shaders, makers
 * for prefabs and materials, and a single record that most tests fill through its Set or
 * SetMaterial calls. The first suite covers rejected prefabs, mesh trees, the life of the material
 * copies and LOD-group trees; the second compares two ways of computing a LOD group's bounds. The
 * fixture's destructor clears up whatever a test left behind, so tests destroy objects themselves
 * only where destruction is the thing under test.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Billboard/BillboardAsset.h"
#include "Runtime/Graphics/Billboard/BillboardRenderer.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/testing/ShaderAssetTestFixture.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/TreePrototypePreparation.h"
#include <functional>
#include <string>
#include <vector>

namespace
{
    Prismal::FastPropertyName Name(const char* name)
    {
        return Prismal::MakeFastPropertyName(name);
    }

    // Holds what a test creates until teardown. Game objects and source materials made through the
    // helpers are listed here, so a new helper has to add what it creates to the matching list or
    // it outlives the test.
    struct PrototypeFixture : shadertest::ShaderAssetFixture
    {
        // The tree shader names the billboard shader as its "BillboardShader" dependency, and the
        // plain one has no such entry. The plain shader also lacks _Cutoff, so a material made
        // from it exercises both fallbacks: no billboard variant and no cutoff value to read.
        PrototypeFixture()
        {
            const std::string pass = "SubShader { " + shadertest::PassWith("") + " }";
            const std::string properties = "Properties { _Color (\"\", Color) = (1,1,1,1) _Cutoff (\"\", Float) = 0.5 } ";
            billboardShader = Register(Make(shadertest::ShaderText("Hidden/TestTreeBillboard", properties + pass)),
                                       "Hidden/TestTreeBillboard");
            treeShader = Register(Make(shadertest::ShaderText("Nature/TestTree",
                                                              properties + "Dependency \"BillboardShader\" = "
                                                                           "\"Hidden/TestTreeBillboard\" " + pass)),
                                  "Nature/TestTree");
            plainShader = Register(Make(shadertest::ShaderText("Test/Plain", "Properties { _Color (\"\", Color) = (1,1,1,1) } " + pass)),
                                   "Test/Plain");
        }
        // Looks each object up by instance ID instead of following a stored pointer, because an
        // earlier step of the loop may already have destroyed it along with its parent. In the
        // bounds test the cube is listed before its parent: the reverse walk destroys the parent
        // first, and the cube's lookup then yields null and is skipped.
        ~PrototypeFixture() override
        {
            // Destroys the copies the record made; the source materials in the list below are
            // separate objects and are not reached by this call.
            record.DestroyMaterials();
            // Destroying a parent takes its children: each goes once.
            for (auto it = objects.rbegin(); it != objects.rend(); ++it)
                if (Object* alive = Object::IDToPointer(it->GetInstanceID()))
                    DestroyObjectHighLevel(static_cast<Norvo::GameObject*>(alive));
            // These are raw pointers with no lookup before destruction, so a test must not destroy
            // a material it got from MaterialOf.
            for (Norvo::Material* material : materials)
                DestroySingleObject(material);
        }

        Norvo::Material* MaterialOf(Shader* shader)
        {
            Norvo::Material* material = Norvo::Material::CreateMaterial(*shader, 0);
            materials.push_back(material);
            return material;
        }

        Mesh* MeshWithBounds(const Vector3f& center, const Vector3f& extent)
        {
            Mesh* mesh = NewTestObject<Mesh>(true);
            mesh->SetBounds(AABB(center, extent));
            return mesh;
        }

        // The component names are a variadic list that ends at nullptr. Without meshRenderer the
        // object gets a transform alone, which suits LOD-group roots and the prefab that has
        // nothing to draw.
        Norvo::GameObject& NewObject(const char* name, bool meshRenderer)
        {
            Norvo::GameObject& object = meshRenderer ? CreateGameObject(name, "Transform", "MeshFilter", "MeshRenderer", nullptr)
                                                     : CreateGameObject(name, "Transform", nullptr);
            objects.push_back(PPtr<Norvo::GameObject>(&object));
            return object;
        }

        // Dereferences the query result unchecked, so the object must have been made with a mesh
        // renderer.
        static MeshRenderer& RendererOf(Norvo::GameObject& object)
        {
            return *static_cast<MeshRenderer*>(object.QueryComponentImplementation(MeshRenderer::kClassID));
        }

        // A mesh tree: the mesh filter's mesh and the renderer's materials.
        Norvo::GameObject& MeshTree(const char* name, Mesh* mesh, const std::vector<Norvo::Material*>& slots)
        {
            Norvo::GameObject& object = NewObject(name, true);
            static_cast<MeshFilter*>(object.QueryComponentImplementation(MeshFilter::kClassID))->SetSharedMesh(PPtr<Object>(mesh));
            MeshRenderer& renderer = RendererOf(object);
            renderer.SetMaterialCount(int(slots.size()));
            // A null entry in slots is passed on as it is, which is how a prefab with a missing
            // material is made. An empty list leaves the renderer with zero slots.
            for (size_t i = 0; i < slots.size(); ++i)
                renderer.SetMaterial(slots[i], int(i));
            return object;
        }

        // Puts the billboard on its own child object, which is listed for teardown even though the
        // parent would take it along; the lookup in the destructor copes with whichever goes
        // first.
        BillboardRenderer& Billboard(Norvo::GameObject& parent, float width, float height)
        {
            Norvo::GameObject& object = CreateGameObject("Billboard", "Transform", "BillboardRenderer", nullptr);
            objects.push_back(PPtr<Norvo::GameObject>(&object));
            object.GetTransformPtr()->SetParent(parent.GetTransformPtr());
            BillboardAsset* asset = NewTestObject<BillboardAsset>(true);
            asset->SetWidth(width);
            asset->SetHeight(height);
            BillboardRenderer& renderer =
                *static_cast<BillboardRenderer*>(object.QueryComponentImplementation(BillboardRenderer::kClassID));
            renderer.SetBillboard(asset);
            return renderer;
        }

        // A LOD-group prefab whose levels hold the given renderers.
        LODGroup& Group(Norvo::GameObject& root, const std::vector<std::vector<Renderer*> >& levels)
        {
            LODGroup* group = NewTestObject<LODGroup>(false);
            root.AddComponentInternal(group);
            std::vector<LODGroup::LOD> lods(levels.size());
            for (size_t l = 0; l < levels.size(); ++l)
            {
                // Gives each level a smaller height than the one before: 0.5, then 0.25, then
                // about 0.167.
                lods[l].screenRelativeHeight = 0.5f / float(l + 1);
                for (Renderer* renderer : levels[l])
                {
                    // The renderer is stored without a check, so a null pointer becomes a level
                    // entry with no renderer. An empty inner list gives a level with no entries at
                    // all.
                    LODGroup::LODRenderer entry;
                    entry.renderer = renderer;
                    lods[l].renderers.push_back(entry);
                }
            }
            group->SetLODArray(lods);
            return *group;
        }

        Norvo::GameObject& Child(Norvo::GameObject& parent, const char* name, Mesh* mesh, Norvo::Material* material)
        {
            Norvo::GameObject& child = MeshTree(name, mesh, {material});
            child.GetTransformPtr()->SetParent(parent.GetTransformPtr());
            return child;
        }

        Shader* treeShader = nullptr;
        Shader* billboardShader = nullptr;
        Shader* plainShader = nullptr;
        std::vector<PPtr<Norvo::GameObject> > objects;
        std::vector<Norvo::Material*> materials;
        // Shared by the whole test and cleaned once at teardown. A test that overwrites it after a
        // successful Set has to call DestroyMaterials first, since teardown sees only the last
        // contents.
        TreeDatabase::Prototype record;
    };

    // Takes an ID because a pointer to a destroyed object can't be followed. Callers therefore
    // read the ID while the object is still alive.
    bool IsDestroyed(int instanceID)
    {
        return Object::IDToPointer(instanceID) == nullptr;
    }
}

SUITE(TreePrototypePreparationTests)
{
    // Runs every bad prefab through Set and expects one exact warning for each. The record must
    // end with type none and no materials but still refer to the prefab.
    TEST_FIXTURE(PrototypeFixture, Rejections_EachWarnNamingThePrefabAndLeaveTheRecordUnusable)
    {
        Mesh* mesh = MeshWithBounds(Vector3f(0, 1, 0), Vector3f(1, 1, 1));
        Norvo::Material* good = MaterialOf(treeShader);
        struct Case
        {
            const char* warning;
            // A factory instead of a finished prefab, so each object is built only when its turn
            // comes. The lambdas capture the locals above by reference and must run inside this
            // test.
            std::function<Norvo::GameObject&()> make;
        };
        const std::vector<Case> cases = {
            {"The tree NoFilter couldn't be instanced because the prefab contains no valid mesh renderer.",
             [&]() -> Norvo::GameObject& { return NewObject("NoFilter", false); }},
            {"The tree NoMesh couldn't be instanced because the prefab contains no valid mesh renderer.",
             [&]() -> Norvo::GameObject& { return MeshTree("NoMesh", nullptr, {good}); }},
            {"The tree Bare couldn't be instanced because it has no material.",
             [&]() -> Norvo::GameObject& { return MeshTree("Bare", mesh, {}); }},
            {"The tree Holey couldn't be instanced because one of the materials is missing.",
             [&]() -> Norvo::GameObject& { return MeshTree("Holey", mesh, {good, nullptr}); }},
            {"The tree EarlyBillboard couldn't be instanced because billboard can only appear as the last LOD.",
             [&]() -> Norvo::GameObject& {
                 Norvo::GameObject& root = NewObject("EarlyBillboard", false);
                 Renderer* leaves = &RendererOf(Child(root, "Leaves", mesh, good));
                 // The billboard sits in level 0 with a mesh level after it, which breaks the rule
                 // that a billboard may only come last.
                 Group(root, {{&Billboard(root, 2, 4)}, {leaves}});
                 return root;
             }},
            {"The tree Stranger couldn't be instanced because one of its LODs contains renderer of type other than "
             "MeshRenderer and BillboardRenderer.",
             [&]() -> Norvo::GameObject& {
                 Norvo::GameObject& root = NewObject("Stranger", false);
                 // One level whose single entry has a null renderer. It is refused with the same
                 // warning as a renderer of an unsupported type.
                 Group(root, {{nullptr}});
                 return root;
             }},
            {"The tree NoLevels couldn't be instanced because bounds could not be determined.",
             [&]() -> Norvo::GameObject& {
                 Norvo::GameObject& root = NewObject("NoLevels", false);
                 // No levels means no renderer to take bounds from, so the refusal is about bounds
                 // and not about materials or renderer types.
                 Group(root, {});
                 return root;
             }},
        };
        for (const Case& c : cases)
        {
            Norvo::GameObject& prefab = c.make();
            // The expectation is registered before Set runs, because Set is what logs the warning.
            ExpectLogMessageTriggeredByTest(LogType_Warning, c.warning);
            // Replacing the record without DestroyMaterials is fine here: the previous round was
            // rejected, and the check at the end of the loop shows it kept no materials.
            record = TreeDatabase::Prototype();
            record.Set(&prefab, 1.0f, false);
            CHECK_EQUAL(int(kTreeTypeNone), record.type);
            CHECK_EQUAL(prefab.GetInstanceID(), record.prefab.GetInstanceID());
            CHECK(record.materials.empty());
        }
    }

    // Only the second slot lacks a billboard variant, so a single warning is expected for two
    // materials. The prefab is still accepted, unlike the ones in the test above.
    TEST_FIXTURE(PrototypeFixture, ShaderWithoutBillboardVariant_WarnsOncePerSlotAndKeepsTheMeshTree)
    {
        Mesh* mesh = MeshWithBounds(Vector3f(0, 1, 0), Vector3f(1, 1, 1));
        Norvo::GameObject& prefab = MeshTree("Mixed", mesh, {MaterialOf(treeShader), MaterialOf(plainShader)});
        ExpectLogMessageTriggeredByTest(LogType_Warning, "The tree Mixed must use the Nature/Soft Occlusion shader. "
                                                          "Otherwise billboarding/lighting will not work correctly.");
        record.Set(&prefab, 0.7f, false);
        CHECK_EQUAL(int(kTreeTypeMesh), record.type);
        // Stops the test on a wrong count, since the lines below index both slots.
        REQUIRE CHECK_EQUAL(2u, record.materials.size());
        CHECK_EQUAL(2u, record.billboardMaterials.size());
        CHECK_EQUAL(billboardShader, record.billboardMaterials[0]->GetShader());
        // The billboard copy keeps the source's shader.
        CHECK_EQUAL(plainShader, record.billboardMaterials[1]->GetShader());
        CHECK_EQUAL(plainShader, record.materials[1]->GetShader());
        CHECK_CLOSE(0.7f, record.bendFactor, 1e-6f);
    }

    // Separates two groups of figures. The bounds and scale follow the prefab's scale unless it is
    // ignored, while the heights and widths used for billboards stay those of the unscaled mesh.
    TEST_FIXTURE(PrototypeFixture, MeshBounds_GiveTheBillboardFiguresWhichThePrefabScaleLeavesAlone)
    {
        // Spans 0 to 10 in height, so boundsHeight and topHeight are both 10. At scale 2 the
        // centre moves to 10 and the half height becomes 10, a span of 0 to 20, yet both heights
        // remain 10.
        Mesh* mesh = MeshWithBounds(Vector3f(0, 5, 0), Vector3f(2, 5, 1));
        Norvo::GameObject& prefab = MeshTree("Oak", mesh, {MaterialOf(treeShader)});
        const struct
        {
            Vector3f scale;
            bool ignoreScale;
            Vector3f center, extent;
        } cases[] = {
            {Vector3f(1, 1, 1), false, Vector3f(0, 5, 0), Vector3f(2, 5, 1)},
            {Vector3f(2, 2, 2), false, Vector3f(0, 10, 0), Vector3f(4, 10, 2)},
            {Vector3f(2, 2, 2), true, Vector3f(0, 5, 0), Vector3f(2, 5, 1)},
        };
        for (const auto& c : cases)
        {
            prefab.GetTransformPtr()->SetLocalScale(c.scale);
            // Frees the previous round's copies before the record that refers to them is replaced.
            // In the first round the record is empty and this does nothing.
            record.DestroyMaterials();
            record = TreeDatabase::Prototype();
            record.Set(&prefab, 1.0f, c.ignoreScale);
            CHECK_EQUAL(int(kTreeTypeMesh), record.type);
            CHECK_EQUAL(mesh->GetInstanceID(), record.mesh.GetInstanceID());
            CHECK(CompareApproximately(c.center, record.bounds.m_Center));
            CHECK(CompareApproximately(c.extent, record.bounds.m_Extent));
            CHECK(CompareApproximately(c.ignoreScale ? Vector3f(1, 1, 1) : c.scale, record.scale));
            CHECK_CLOSE(10.0f, record.boundsHeight, 1e-5f);
            CHECK_CLOSE(10.0f, record.topHeight, 1e-5f);
            CHECK_CLOSE(3.8f, record.billboardWidth, 1e-5f);
            // The ratio of the two figures above: 3.8 / 10 = 0.38.
            CHECK_CLOSE(0.38f, record.widthToHeight, 1e-5f);
        }
    }

    TEST_FIXTURE(PrototypeFixture, SetMaterial_CopiesColourAndCutoffIntoTheBillboardCopy)
    {
        Norvo::Material* cutout = MaterialOf(treeShader);
        cutout->SetFloat(Name("_Cutoff"), 0.25f);
        cutout->SetColor(Name("_Color"), ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
        Norvo::Material* uncut = MaterialOf(plainShader);
        // SetMaterial does not grow these arrays, so they are sized by hand. The starting zeros
        // matter: the values checked later can only come from SetMaterial.
        record.materials.resize_initialized(2, nullptr);
        record.billboardMaterials.resize_initialized(2, nullptr);
        record.colors.resize_initialized(2, ColorRGBAf(0, 0, 0, 0));
        record.halfOverCutoff.resize_initialized(2, 0.0f);

        CHECK(record.SetMaterial(0, cutout));
        // The stored value is 0.5 divided by the cutoff: 0.5 / 0.25 = 2.
        CHECK_CLOSE(2.0f, record.halfOverCutoff[0], 1e-6f);
        CHECK_CLOSE(0.25f, record.colors[0].g, 1e-6f);
        Norvo::Material& billboard = *record.billboardMaterials[0];
        CHECK_CLOSE(2.0f, billboard.GetFloat(Name("_HalfOverCutoff")), 1e-6f);
        CHECK_CLOSE(0.5f, billboard.GetColor(Name("_Color")).r, 1e-6f);
        // The slot holds two separate copies, neither of them the source, so changing or
        // destroying one leaves the source material alone.
        CHECK(record.materials[0] != cutout && record.materials[0] != record.billboardMaterials[0]);
        CHECK_EQUAL(treeShader, record.materials[0]->GetShader());

        // False reports that the shader has no billboard variant. The slot is filled all the same,
        // and without a _Cutoff property the stored value is 1, as for a cutoff of 0.5.
        CHECK(!record.SetMaterial(1, uncut));
        CHECK_CLOSE(1.0f, record.halfOverCutoff[1], 1e-6f);
        // Out of range: nothing made, nothing refused.
        CHECK(record.SetMaterial(2, cutout));
        CHECK(record.SetMaterial(-1, cutout));
        CHECK_EQUAL(2u, record.materials.size());
    }

    TEST_FIXTURE(PrototypeFixture, SetMaterialAgain_ReplacesBothCopiesEvenFromTheSlotsOwnCopy)
    {
        Norvo::Material* source = MaterialOf(treeShader);
        source->SetFloat(Name("_Cutoff"), 0.25f);
        record.materials.resize_initialized(1, nullptr);
        record.billboardMaterials.resize_initialized(1, nullptr);
        record.colors.resize_initialized(1, ColorRGBAf(1, 1, 1, 1));
        record.halfOverCutoff.resize_initialized(1, 1.0f);
        CHECK(record.SetMaterial(0, source));
        // Both IDs are read now because the next SetMaterial call destroys these two copies.
        const int oldDrawing = record.materials[0]->GetInstanceID();
        const int oldBillboard = record.billboardMaterials[0]->GetInstanceID();

        // The slot's own copy as the source: it must be copied before it goes.
        CHECK(record.SetMaterial(0, record.materials[0]));
        CHECK(IsDestroyed(oldDrawing));
        CHECK(IsDestroyed(oldBillboard));
        REQUIRE CHECK(record.materials[0] != nullptr);
        CHECK(!IsDestroyed(record.materials[0]->GetInstanceID()));
        // The cutoff has passed through two copies, from the source to the first copy and from
        // that to the second. It would be lost if the old copy were destroyed before being read.
        CHECK_CLOSE(0.25f, record.materials[0]->GetFloat(Name("_Cutoff")), 1e-6f);
        CHECK_EQUAL(billboardShader, record.billboardMaterials[0]->GetShader());
    }

    // At engine clean-up every object goes in one pass, the copies possibly
    // before the terrain data that owns the record.
    TEST_FIXTURE(PrototypeFixture, DestroyMaterials_SkipsCopiesDestroyedBeforeIt_AndDestroysTheRest)
    {
        Norvo::Material* source = MaterialOf(treeShader);
        record.materials.resize_initialized(2, nullptr);
        record.billboardMaterials.resize_initialized(2, nullptr);
        record.colors.resize_initialized(2, ColorRGBAf(1, 1, 1, 1));
        record.halfOverCutoff.resize_initialized(2, 1.0f);
        CHECK(record.SetMaterial(0, source));
        CHECK(record.SetMaterial(1, source));
        // All four IDs are taken before anything is destroyed; afterwards the pointers in slot 0
        // are dangling and the arrays are empty.
        const int gone = record.materials[0]->GetInstanceID();
        const int goneBillboard = record.billboardMaterials[0]->GetInstanceID();
        const int kept = record.materials[1]->GetInstanceID();
        const int keptBillboard = record.billboardMaterials[1]->GetInstanceID();
        // Destroys slot 0's copies behind the record's back, leaving its pointers in place.
        // DestroyMaterials then has to get past them without touching freed memory and still reach
        // slot 1.
        DestroySingleObject(record.materials[0]);
        DestroySingleObject(record.billboardMaterials[0]);

        record.DestroyMaterials();
        CHECK(IsDestroyed(gone) && IsDestroyed(goneBillboard));
        CHECK(IsDestroyed(kept));
        CHECK(IsDestroyed(keptBillboard));
        CHECK(record.materials.empty() && record.billboardMaterials.empty());
        // A second clean-up finds nothing left to reach.
        record.DestroyMaterials();
        CHECK(record.ownedMaterialIDs.empty());
    }

    // The LOD group takes precedence over the mesh filter on the same object: the type is LOD
    // group, and no material copies are made even though the root has a material.
    TEST_FIXTURE(PrototypeFixture, LODGroupPrefab_IsALODGroupTreeEvenWithAMeshFilterAndNamesItsLastLevelBillboard)
    {
        Mesh* trunk = MeshWithBounds(Vector3f(0, 2, 0), Vector3f(1, 2, 1));
        Norvo::Material* bark = MaterialOf(treeShader);
        // The root itself carries a mesh filter and renderer too.
        Norvo::GameObject& root = MeshTree("Pine", trunk, {bark});
        Renderer* near = &RendererOf(Child(root, "Near", trunk, bark));
        BillboardRenderer& far = Billboard(root, 2.0f, 8.0f);
        // The middle level is empty on purpose, so that the level before the billboard can be told
        // apart from the last level that has a mesh.
        Group(root, {{near}, {}, {&far}});

        record.Set(&root, 1.0f, false);
        CHECK_EQUAL(int(kTreeTypeLODGroup), record.type);
        CHECK_EQUAL(far.GetInstanceID(), record.billboardRenderer.GetInstanceID());
        CHECK(record.materials.empty());
        // The bounds are 8 high, but this figure is not taken from them for a LOD-group tree.
        CHECK_EQUAL(1.0f, record.boundsHeight);
        // Trunk 0..4, billboard 0..8 and 2 wide.
        CHECK(CompareApproximately(Vector3f(0, 4, 0), record.bounds.m_Center));
        CHECK(CompareApproximately(Vector3f(1, 4, 1), record.bounds.m_Extent));

        dynamic_array<TreeMeshRepresentation> shown(kMemTempAlloc);
        GetTreePrototypeRepresentation(record, shown);
        // The billboard is last: the level before it (empty here) is shown.
        CHECK_EQUAL(0u, shown.size());
    }

    TEST_FIXTURE(PrototypeFixture, Representation_MeshTreeIsItsMeshAndALODTreeItsLastMeshLevel)
    {
        Mesh* trunk = MeshWithBounds(Vector3f(0, 2, 0), Vector3f(1, 2, 1));
        Norvo::Material* bark = MaterialOf(treeShader);
        Norvo::GameObject& root = NewObject("Birch", false);
        Norvo::GameObject& child = Child(root, "Near", trunk, bark);
        // An offset with three different parts, so the matrix check below would notice a lost or
        // swapped axis.
        child.GetTransformPtr()->SetLocalPosition(Vector3f(1, 2, 3));
        // With no billboard, the last level is itself the one shown.
        Group(root, {{&RendererOf(child)}});
        record.Set(&root, 1.0f, false);
        REQUIRE CHECK_EQUAL(int(kTreeTypeLODGroup), record.type);
        dynamic_array<TreeMeshRepresentation> shown(kMemTempAlloc);
        GetTreePrototypeRepresentation(record, shown);
        REQUIRE CHECK_EQUAL(1u, shown.size());
        CHECK_EQUAL(trunk, shown[0].mesh);
        CHECK(CompareApproximately(Vector3f(1, 2, 3), shown[0].matrix.GetPosition()));

        // Filled by hand with just the type and mesh, which is all the mesh-tree case needs. It
        // makes no material copies and so needs no clean-up.
        TreeDatabase::Prototype meshTree;
        meshTree.type = kTreeTypeMesh;
        meshTree.mesh = trunk;
        GetTreePrototypeRepresentation(meshTree, shown);
        // The function appends and does not clear the list, so the LOD tree's entry stays at index
        // 0 and the new one is at 1.
        REQUIRE CHECK_EQUAL(2u, shown.size());
        CHECK_EQUAL(trunk, shown[1].mesh);
        CHECK(CompareApproximately(Vector3f(0, 0, 0), shown[1].matrix.GetPosition()));
    }
}

SUITE(TreeDatabaseTests)
{
    // Requires the bounds worked out from a never-awoken group's data to match those from the
    // regular path, under changing scales of the root and of the child.
    TEST_FIXTURE(PrototypeFixture, TreeDatabaseTests_PrototypeAABB)
    {
        Mesh* cubeMesh = MeshWithBounds(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        Norvo::GameObject& cube = MeshTree("Cube", cubeMesh, {MaterialOf(plainShader)});
        // With the cube at (3, 1, -2) and half a unit in each direction, the box in the group's
        // space runs from (2.5, 0.5, -2.5) to (3.5, 1.5, -1.5).
        cube.GetTransformPtr()->SetPosition(Vector3f(3, 1, -2));
        Norvo::GameObject& lodObject = NewObject("LOD", false);
        cube.GetTransformPtr()->SetParent(lodObject.GetTransformPtr());
        LODGroup& group = Group(lodObject, {{&RendererOf(cube)}});

        // The steps add up, since each sets one scale and leaves the other as it was. Scaling the
        // cube to 0.5 shrinks the box to (2.75, 0.75, -2.25) to (3.25, 1.25, -1.75); scaling the
        // root does not change it, because the box is in the root's own space. The null first step
        // tests the untouched set-up.
        const struct
        {
            Norvo::GameObject* object;
            Vector3f scale;
        } steps[] = {{nullptr, Vector3f()},
                     {&lodObject, Vector3f(0.1f, 0.1f, 0.1f)},
                     {&cube, Vector3f(0.5f, 0.5f, 0.5f)},
                     {&lodObject, Vector3f(10, 10, 10)}};
        for (const auto& step : steps)
        {
            if (step.object != nullptr)
                step.object->GetTransformPtr()->SetLocalScale(step.scale);
            MinMaxAABB unawoken, regular;
            GetLODGroupAABBUnawaken(unawoken, group);
            GetLODGroupAABB(regular, group);
            // Without this, two empty boxes could agree and the comparisons would prove nothing.
            CHECK(regular.IsValid());
            CHECK(CompareApproximately(unawoken.m_Min, regular.m_Min));
            CHECK(CompareApproximately(unawoken.m_Max, regular.m_Max));
        }
    }
}

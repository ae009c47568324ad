/*
 * Takes one-frame renderers from initialisation through culling data, drawing, queueing and
 * destruction, with a test device that counts draw calls. Most tests build a renderer straight
 * from its pool and hand it to the fixture's list, which then owns it and destroys it in Clear.
 * The tests of the free Add functions put renderers in the renderer scene's list instead, so the
 * fixture's teardown empties that one too. Reference counts, pool addresses and device call counts
 * stand as evidence for effects that the renderers don't expose themselves.
 */
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include <UnitTest++/UnitTest++.h>
#include <algorithm>
#include <vector>

using Norvo::Material;

namespace
{
    struct IntermediateFixture : materialtest::MaterialFixture
    {
        IntermediateFixture() : queue(kMemTempAlloc)
        {
            channels.Bind(kShaderChannelVertex, kVertexCompVertex);
            material = MakeMaterial(*MakeShader("Intermediate"));
        }
        ~IntermediateFixture() override
        {
            // Queue nodes hold counts on material and mesh data, so they are dropped first. The
            // body finishes before the members and the base fixture are destroyed.
            queue.Cleanup();
            list.Clear(0);
            Norvo::GetRendererScene().ClearIntermediateRenderers();
            GetMeshVertexFormatManager().ReleaseAll();
        }

        // Two triangle sub-meshes over a quad; an untracked one is the test's to destroy.
        Mesh* NewMesh(bool tracked = true)
        {
            Mesh* mesh = NewTestObject<Mesh>(tracked);
            const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
            const uint32_t first[3] = {0, 1, 2};
            const uint32_t second[3] = {0, 2, 3};
            mesh->SetVertices(positions, 4);
            // The count comes before the indices because sub-mesh 1 has to exist when its triangle
            // is set. The vertices span 0 to 1 in x and y, which puts the centre of the bounds at
            // 0.5.
            mesh->SetSubMeshCount(2, false);
            mesh->SetIndices(first, 3, 0, kPrimitiveTriangles);
            mesh->SetIndices(second, 3, 1, kPrimitiveTriangles);
            return mesh;
        }

        // The list owns the result, so a test must not delete it. Without a mesh the bounds are
        // empty, and the default material is a null reference.
        MeshIntermediateRenderer* Add(Mesh* mesh, int layer = 0, int subMesh = 0, PPtr<Material> with = PPtr<Material>())
        {
            MeshIntermediateRenderer* renderer = new MeshIntermediateRenderer();
            renderer->Initialize(Matrix4x4f::identity, mesh, mesh != nullptr ? mesh->GetLocalAABB() : AABB(), with, layer,
                                 kShadowCastingOn, true, subMesh);
            // Adding copies the layer and world bounds into the list, so the renderer has to be
            // initialised by now.
            list.Add(renderer);
            return renderer;
        }

        RenderNodeQueue queue;
        // The camera class's lookup, put back after the tests that replace it.
        ScopedHook<CameraIntermediateRenderersFunc> keepCameraLists{gCameraIntermediateRenderersHook,
                                                                    gCameraIntermediateRenderersHook.Get()};
        IntermediateRenderers list;
        ChannelAssigns channels;
        Material* material = nullptr;
    };

    // The hook takes a plain function pointer, which can't capture a test's local list, so the
    // list is passed through this variable.
    IntermediateRenderers* gCameraList = nullptr;
    IntermediateRenderers* CameraList(Camera&)
    {
        return gCameraList;
    }
}

SUITE(IntermediateRendererTests)
{
    TEST_FIXTURE(IntermediateFixture, Initialize_LayersOutside0To31AndSubMeshesOutsideTheMeshBecome0)
    {
        Mesh* mesh = NewMesh();
        struct Case
        {
            int layer;
            int subMesh;
            int expectedLayer;
            int expectedSubMesh;
        };
        // The mesh has sub-meshes 0 and 1, so 2 is the first index outside it, as 32 is the first
        // layer outside the mask's 32 bits. Layer 31 is the last that stays as given.
        const Case cases[] = {{5, 1, 5, 1}, {31, 0, 31, 0}, {32, 2, 0, 0}, {40, 5, 0, 0}, {-1, -1, 0, 0}};
        for (const Case& c : cases)
        {
            MeshIntermediateRenderer* renderer = Add(mesh, c.layer, c.subMesh);
            CHECK_EQUAL(c.expectedLayer, renderer->GetLayer());
            CHECK_EQUAL(1u << c.expectedLayer, renderer->GetLayerMask());
            // The argument is ignored: a renderer draws one sub-mesh and answers with that index
            // for any material slot.
            CHECK_EQUAL(c.expectedSubMesh, renderer->GetSubsetIndex(7));
            CHECK(renderer->IsVisibleInScene());
            CHECK(!renderer->IsTransformInfoDirty());
        }
        // Nodes keep the order of adding, so node 0 belongs to the first case, with layer 5.
        CHECK_EQUAL(uint32_t(cases[0].expectedLayer), list.GetSceneNodes()[0].layer);
        CHECK_EQUAL(-1, list.GetSceneNodes()[0].occlusionIndex);
    }

    TEST_FIXTURE(IntermediateFixture, Initialize_WorldBoundsFromTheMatrix_AndMeshBoundChangesLeaveThemAlone)
    {
        Mesh* mesh = NewMesh();
        Matrix4x4f matrix;
        matrix.SetTranslate(Vector3f(10, 0, 0));
        MeshIntermediateRenderer* renderer = new MeshIntermediateRenderer();
        renderer->Initialize(matrix, mesh, mesh->GetLocalAABB(), PPtr<Material>(), 0, kShadowCastingOn, true, 0);
        list.Add(renderer);
        AABB world;
        renderer->GetWorldAABB(world);
        // The quad's centre at 0.5 moved by 10 gives 10.5, both in the renderer and in the list's
        // copy.
        CHECK_CLOSE(10.5f, world.GetCenter().x, 1e-5f);
        CHECK_CLOSE(10.5f, list.GetBoundingBoxes()[0].GetCenter().x, 1e-5f);

        mesh->SetBounds(AABB(Vector3f(50, 0, 0), Vector3f(1, 1, 1)));
        renderer->GetWorldAABB(world);
        // Bounds follow the mesh only at initialisation, so the centre isn't 60, which the new
        // bounds plus the translation would give.
        CHECK_CLOSE(10.5f, world.GetCenter().x, 1e-5f);
    }

    TEST_FIXTURE(IntermediateFixture, DeletedMesh_NoDrawNoNodeNoBatching)
    {
        Mesh* mesh = NewMesh(false);
        MeshIntermediateRenderer* renderer = Add(mesh);
        CHECK(renderer->AllowsBatching());
        // The mesh's end reaches the renderer through its asset link, which clears the mesh
        // pointer; the renderer itself stays in the list.
        DestroySingleObject(mesh);
        CHECK(renderer->GetMesh() == nullptr);
        CHECK(!renderer->AllowsBatching());
        device.ClearEntries();
        renderer->Render(0, channels);
        CHECK_EQUAL(0u, device.CountOf("DrawBuffers"));
        // With no mesh there is nothing to queue: the index is -1 and the queue stays empty.
        CHECK_EQUAL(-1, renderer->AddAsRenderNode(queue, 2, 0, -1));
        CHECK_EQUAL(0u, queue.GetNodeCount());
    }

    TEST_FIXTURE(IntermediateFixture, Render_DrawsItsOwnSubMeshWhateverTheSubset)
    {
        Mesh* mesh = NewMesh();
        MeshIntermediateRenderer* renderer = Add(mesh, 0, 1);
        device.ClearEntries();
        // Subset 0 is requested while the renderer holds sub-mesh 1. One draw results, not one for
        // each of the mesh's two sub-meshes.
        renderer->Render(0, channels);
        CHECK_EQUAL(1u, device.CountOf("DrawBuffers"));
    }

    TEST_FIXTURE(IntermediateFixture, AddAsRenderNode_MeshNodeWithTheMaterialOrNullAndBalancedCounts)
    {
        Mesh* mesh = NewMesh();
        const int tag = shadertag::GetShaderTagID("RenderType");
        material->SetOverrideTag(tag, shadertag::GetShaderTagID("Opaque"));
        // Acquire and release cancel out, so these lines leave no extra count behind before the
        // baselines are read.
        material->AcquireSharedMaterialData()->Release();
        Material::GetDefault()->AcquireSharedMaterialData()->Release();
        const int materialBefore = material->GetSharedMaterialData()->GetRefCount();
        const int defaultBefore = Material::GetDefault()->GetSharedMaterialData()->GetRefCount();
        const int meshBefore = mesh->GetSharedMeshData().GetRefCount();

        MeshIntermediateRenderer* withMaterial = Add(mesh, 4, 1, PPtr<Material>(material));
        // This id resolves to no material. The node then carries null data and tag -1 rather than
        // the default material, whose count must stay as it was.
        MeshIntermediateRenderer* without = Add(mesh, 4, 0, PPtr<Material>(12345678));
        CHECK_EQUAL(0, withMaterial->AddAsRenderNode(queue, 2, 0, tag));
        CHECK_EQUAL(1, without->AddAsRenderNode(queue, 2, 1, tag));

        const RenderNode& node = queue.GetNode(0);
        CHECK_EQUAL(uint32_t(RenderNode::kTypeMesh), node.type);
        CHECK_EQUAL(1, node.materialCount);
        CHECK(queue.GetMaterials(node)[0].sharedMaterialData == material->GetSharedMaterialData());
        CHECK_EQUAL(shadertag::GetShaderTagID("Opaque"), queue.GetMaterials(node)[0].overrideTag);
        CHECK_EQUAL(1, queue.GetSubMeshes(node)[0]);
        CHECK(node.drawCallback == &DrawUtil::DrawMeshRawFromNodeQueue);
        CHECK(queue.GetCustomData<MeshRenderingData>(node) != nullptr);
        const RenderNode& unresolved = queue.GetNode(1);
        CHECK(queue.GetMaterials(unresolved)[0].sharedMaterialData == nullptr);
        CHECK_EQUAL(-1, queue.GetMaterials(unresolved)[0].overrideTag);
        CHECK_EQUAL(materialBefore + 1, material->GetSharedMaterialData()->GetRefCount());
        CHECK_EQUAL(defaultBefore, Material::GetDefault()->GetSharedMaterialData()->GetRefCount());
        // Two nodes draw the same mesh, hence two more counts, while only one of them has a
        // material to hold.
        CHECK_EQUAL(meshBefore + 2, mesh->GetSharedMeshData().GetRefCount());

        queue.Cleanup();
        CHECK_EQUAL(materialBefore, material->GetSharedMaterialData()->GetRefCount());
        CHECK_EQUAL(defaultBefore, Material::GetDefault()->GetSharedMaterialData()->GetRefCount());
        CHECK_EQUAL(meshBefore, mesh->GetSharedMeshData().GetRefCount());
    }

    TEST_FIXTURE(IntermediateFixture, CopyCustomProperties_EqualHashCopiesOnce_ADifferentOneUnsharesFirst)
    {
        MeshIntermediateRenderer* renderer = Add(NewMesh());
        ShaderPropertySheet first(kMemTempAlloc);
        first.SetFloat(materialtest::N("_Gloss"), 0.25f);
        // The copy is decided by comparing hashes, so each sheet's hash is computed after its last
        // change.
        first.ComputeHash();
        ShaderPropertySheet second(kMemTempAlloc);
        second.SetFloat(materialtest::N("_Gloss"), 0.75f);
        second.ComputeHash();

        renderer->CopyCustomPropertiesFrom(first);
        const ShaderPropertySheet* shared = &renderer->GetSharedProperties();
        CHECK(renderer->GetCustomProperties() == shared);
        // A queued draw holds the sheet: an equal copy must not touch it.
        ShaderPropertySheet* held = renderer->GetCustomProperties();
        // The extra count marks the sheet as shared, which forces the later, different copy to go
        // to a new sheet.
        held->AddRef();
        renderer->CopyCustomPropertiesFrom(first);
        CHECK(&renderer->GetSharedProperties() == shared);

        renderer->CopyCustomPropertiesFrom(second);
        CHECK(&renderer->GetSharedProperties() != shared);
        CHECK(renderer->GetCustomProperties() == &renderer->GetSharedProperties());
        CHECK_EQUAL(0.25f, held->GetFloatValue(held->FindFloatOffset(materialtest::N("_Gloss"))));
        const ShaderPropertySheet& now = renderer->GetSharedProperties();
        CHECK_EQUAL(0.75f, now.GetFloatValue(now.FindFloatOffset(materialtest::N("_Gloss"))));
        // The renderer has let go of the old sheet, leaving only the count taken above; the
        // release below ends it.
        CHECK_EQUAL(1, held->GetRefCount());
        held->Release();
    }

    TEST_FIXTURE(IntermediateFixture, Clear_ReturnsRenderersToThePool_APositionAtOrPastTheEndDestroysNothing)
    {
        Mesh* mesh = NewMesh();
        std::vector<void*> first = {Add(mesh), Add(mesh), Add(mesh)};
        // With three renderers, position 3 equals the count and 10 lies past it, so both calls
        // return early.
        list.Clear(3);
        list.Clear(10);
        CHECK_EQUAL(3u, list.GetRendererCount());
        CHECK(!mesh->GetIntermediateUsers().IsEmpty());

        list.Clear(0);
        CHECK_EQUAL(0u, list.GetRendererCount());
        CHECK(mesh->GetIntermediateUsers().IsEmpty());
        std::vector<void*> again = {Add(mesh), Add(mesh), Add(mesh)};
        // The pool may hand blocks back in another order, so the addresses are compared sorted.
        std::sort(first.begin(), first.end());
        std::sort(again.begin(), again.end());
        CHECK(first == again);
    }

    TEST_FIXTURE(IntermediateFixture, AddMeshIntermediateRenderer_SceneListWithoutCamera_CamerasThroughTheLookup)
    {
        Mesh* mesh = NewMesh();
        MeshIntermediateRenderer* scene =
            AddMeshIntermediateRenderer(Matrix4x4f::identity, mesh, PPtr<Material>(material), 3, kShadowCastingOff, false, 0, nullptr);
        CHECK(scene != nullptr);
        CHECK_EQUAL(1u, GetSceneIntermediateRenderers().GetRendererCount());
        AABB local;
        scene->GetLocalAABB(local);
        CHECK_EQUAL(mesh->GetLocalAABB().GetExtent().x, local.GetExtent().x);

        IntermediateRenderers cameraList;
        gCameraList = &cameraList;
        ScopedHook cameraLists(gCameraIntermediateRenderersHook, &CameraList);
        // CameraList ignores its argument, so any non-null pointer serves as the camera, as long
        // as nothing on the way dereferences it.
        Camera* camera = reinterpret_cast<Camera*>(&cameraList);
        AddMeshIntermediateRenderer(Matrix4x4f::identity, nullptr, PPtr<Material>(), 0, kShadowCastingOff, false, 0, camera);
        CHECK_EQUAL(1u, cameraList.GetRendererCount());
        CHECK_EQUAL(1u, GetSceneIntermediateRenderers().GetRendererCount());
        cameraList.Clear(0);
        // The variable must not keep pointing at the local list once the test returns.
        gCameraList = nullptr;
    }

    TEST_FIXTURE(IntermediateFixture, CanvasBatch_DrawsEachSubBatchWithItsProperties_NothingWithoutSubBatches)
    {
        CanvasBatchIntermediateRenderer* canvas = AddCanvasIntermediateRenderer(
            nullptr, nullptr, 24, nullptr, Matrix4x4f::identity, 7, AABB(), PPtr<Material>(), 5, kShadowCastingOff, false, nullptr);
        CHECK(canvas != nullptr);
        // A failed CHECK only records the failure and carries on, so the null case has to leave
        // here.
        if (canvas == nullptr)
            return;
        CHECK_EQUAL(7, canvas->GetDistanceSortPriority());
        CHECK(!canvas->AllowsBatching());
        device.ClearEntries();
        canvas->Render(0, channels);
        CHECK_EQUAL(0u, device.CountOf("DrawBuffers"));

        ShaderPropertySheet sheet(kMemTempAlloc);
        DrawBuffersRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        canvas->AddSubBatch(range, &sheet);
        // A sub-batch without properties still draws but sets none: two draws, one property call.
        canvas->AddSubBatch(range, nullptr);
        canvas->Render(0, channels);
        CHECK_EQUAL(2u, device.CountOf("DrawBuffers"));
        CHECK_EQUAL(1u, device.CountOf("SetShaderPropertiesShared"));
        // Destroyed with the list before the sheet goes.
        Norvo::GetRendererScene().ClearIntermediateRenderers();
    }
}
